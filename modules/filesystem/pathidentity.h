#pragma once

// The questions about a path that the platform objects cannot answer and that the module's
// safety rests on: whether anything (a dangling link included) has the name, whether a name
// is a symbolic link (a search describes a link to a file as the file), and where a path
// really leads once its links are resolved. They ask the operating system directly, without
// following the last link.
//
// Threading: pure functions of the file system's state.

#include <string>

namespace Corvantis::Framework::Kernel::FileSystem {

// Whether something has the name path (a link counts, whether or not it leads anywhere).
bool PathIsPresent(std::string const& path);

// Whether path names a symbolic link.
bool IsSymbolicLink(std::string const& path);

// The absolute form of path: the part that exists with its links resolved, the rest with its
// "." and ".." components removed. Relative paths start at the working directory.
std::string ResolvedPath(std::string const& path);

// Whether inner is outer or lies below it, both as ResolvedPath gives them.
bool IsSameOrInside(std::string const& inner, std::string const& outer);

// Whether path leads to the root folder ("/", "/.", "//", "/x/.." and the like).
bool IsRootFolder(std::string const& path);

}  // namespace Corvantis::Framework::Kernel::FileSystem
