#pragma once

// The path texts of the file-system platform object: joining a folder and a name, and
// removing "." and ".." components. Paths use "/" as the separator.
//
// Threading: pure functions.

#include <string>

namespace Corvantis::Framework::Kernel::Paths {

// folder, a "/" unless folder is empty or already ends in one, and name.
std::string Combine(std::string const& folder, std::string const& name);

// The folder that holds path: the text before its last "/" ("/" for a name at the root, "."
// for a name without any folder).
std::string FolderOf(std::string const& path);

// The path without "." components, each ".." removed with the component before it (a ".."
// at the root stays at the root; leading ".." of a relative path are kept), repeated "/"
// made one. A trailing "/" is kept; a relative path that comes to nothing is ".".
std::string Canonicalize(std::string const& path);

}  // namespace Corvantis::Framework::Kernel::Paths
