#pragma once

// Text for a person at a terminal. The system's texts are Windows-1251 bytes and are written
// unchanged into pipes and files, where programs compare them byte for byte. A terminal whose
// locale reads UTF-8 would show those bytes as garbage, so text bound for such a terminal is
// converted on its way out; everything else keeps its bytes.
//
// Threading: every function may be called from any thread. The terminal check is made once
// per process, on first use, and its answer is kept.

#include <cstdio>
#include <string>
#include <string_view>

#include "kernel/core/codepage.h"

namespace Corvantis::Framework::Kernel::TerminalText {

// The UTF-8 form of Windows-1251 text (kernel/core/codepage.h).
using CodePage::Cp1251ToUtf8;

// Whether a locale's code set names UTF-8 ("UTF-8", "utf8" and the like); false for null.
bool IsUtf8CodeSet(char const* codeSet);

// Whether standard output is a terminal and the locale of the process's environment reads
// UTF-8. Decided on the first call.
bool StandardOutputIsUtf8Terminal();

// The bytes to write for text on stream: converted when stream is the C standard output and
// that is a UTF-8 terminal, the text itself otherwise.
std::string ForStream(std::FILE* stream, std::string_view text);

}  // namespace Corvantis::Framework::Kernel::TerminalText
