#pragma once

// Whole-file reads and writes of the kernel, through its file-access object Io::Platform.

#include <string>

namespace Corvantis::Framework::Kernel {

// The file's bytes followed by one zero byte (an empty file gives a text of length 1), or an
// empty text when the file cannot be opened, its size cannot be told, or it cannot be read
// whole. Throws NullReferenceException "p" when no file-access object is installed.
std::string GetFileContents(char const* path);

// Writes text as the whole file: 0 on success; the error number when the file cannot be
// opened or closed (its buffered bytes cannot be written); -1 for a short write, or for a
// failure whose error number is unknown.
int SetFileContents(char const* path, std::string const& text);

}  // namespace Corvantis::Framework::Kernel
