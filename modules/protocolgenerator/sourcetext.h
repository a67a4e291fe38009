#pragma once

// Pieces of generated source text that every section writer uses, and the text of a
// description as the header takes it.
//
// Threading: constants and pure functions.

#include <string>
#include <vector>

#include "kernel/core/codepage.h"
#include "modules/protocolgenerator/headerscript.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

// A generated header is source code and, like every source of the repository, UTF-8: the
// generator's own lines are written from u8 literals, and the description's texts are UTF-8
// once DescriptionAsUtf8 has read them.
using CodePage::Utf8;

// The text of a description file in UTF-8. A text that is well-formed UTF-8 (as the
// repository's own descriptions are, and every ASCII text) passes unchanged; any other is read
// as Windows-1251, the code page of the system's TreeText files, and converted. So a string
// default compiled with the system's execution character set gives back its own bytes.
std::string DescriptionAsUtf8(std::string text);

// A documentation text cut into the lines that each stand in a comment: at every line end (a
// line feed, a carriage return, or the two together), so that no part of the text falls
// outside its comment. A line that ends in a backslash (blanks behind it dropped) would join
// the header's next line to the comment; it gets a "." behind the backslash. An empty text
// gives one empty line.
std::vector<std::string> CommentLines(std::string const& text);

// The lines of CommentLines(text) joined by separator, for a comment that must stay on one
// line of the header (or whose line feeds the separator writes itself).
std::string CommentText(std::string const& text, std::string const& separator);

// One line per line of the documentation text, each the prefix (a comment marker) followed
// by the line.
void WriteComment(HeaderScript& script, std::string const& prefix, std::string const& text);

// The line, with the documentation text as its trailing comment behind marker; the text's
// further lines follow as comment lines of their own, marker without its leading blank in
// front of each. Only the line when the text is empty.
void WriteWithComment(HeaderScript& script, std::string const& line, std::string const& marker,
                      std::string const& text);

// The indentation step of a block, in blanks.
inline constexpr int IndentStep = 2;

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
