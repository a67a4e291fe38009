/*
 * Joins, splits and tidies paths as text alone, without asking the file system, so a ".." takes
 * back the name before it even where that name is a symbolic link.
 */
#include "platform/paths.h"

#include <vector>

namespace Corvantis::Framework::Kernel::Paths {

std::string Combine(std::string const& folder, std::string const& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string FolderOf(std::string const& path) {
  size_t const slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Canonicalize(std::string const& path) {
  if (path.empty()) return path;
  bool const absolute = path.front() == '/';
  bool const trailingSlash = path.size() > 1 && path.back() == '/';
  // The components still standing, used as a stack: "a/../../b/" keeps a, drops it, keeps the
  // second ".." because nothing is left to drop, then keeps b, giving "../b/".
  std::vector<std::string> kept;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      if (absolute) continue;  // nothing is above the root
    }
    kept.push_back(std::move(component));
  }
  std::string result = absolute ? "/" : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i) result += '/';
    result += kept[i];
  }
  // Decided before the trailing "/" is put back, so "a/../" gives "." and "/../" gives "/".
  if (kept.empty()) return absolute ? "/" : ".";
  if (trailingSlash) result += '/';
  return result;
}

}  // namespace Corvantis::Framework::Kernel::Paths
