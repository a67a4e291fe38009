#pragma once

// The syntax checks of paths and masks. CheckPath tells an absolute path (1) from a relative
// one (0) and from anything else (-1) in either of two syntaxes: the Windows one, divided by
// backslashes, where an absolute path begins with a backslash or a drive letter and a colon,
// and the same grammar divided by "/", the platform's divider. A name segment holds no
// divider, "|", "<", ">", ":", '"', "?" or "*" (the wildcard forms allow "*" after the first
// segment); three dots in a row are never a path.
//
//   CheckPath("C:\\dir\\file.txt", false) == 1     CheckPath("dir/file.txt", false) == 0
//   CheckPath("file.txt", false) == -1             CheckPath("\\dir\\*.txt", true) == 1
//
// The checks scan the text once, so a path of any length is checked in bounded stack.
//
// Threading: pure functions.

#include <string>

namespace Corvantis::Framework::Kernel::FileSystem {

// 1 absolute, 0 relative, -1 neither; with wildcardsAllowed "*" may stand in every segment but
// the first (and an absolute wildcard path takes no drive).
int CheckPath(std::string const& path, bool wildcardsAllowed);

// Whether mask is an acceptable file mask: not empty, without "/", "|", "<", ">", ":", '"'
// and "?".
bool CheckMask(std::string const& mask);

}  // namespace Corvantis::Framework::Kernel::FileSystem
