#include "platform/pathguard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "kernel/core/usablepath.h"
#include "platform/paths.h"

namespace Corvantis::Framework::Kernel::PathGuard {

namespace {

// realpath of an existing path, or the empty text.
std::string RealPath(std::string const& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

std::string WorkingDirectory() {
  std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
  return folder ? std::string(folder.get()) : std::string("/");
}

std::string WithoutTrailingDividers(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The component of path that ends at end: the text after the "/" before it.
std::string LastComponent(std::string const& path) {
  std::size_t const slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Verdict CheckTree(std::string const& tree) {
  if (tree.empty() || !IsUsablePath(tree)) return Verdict::Unnamed;
  if (ClimbsOutOfLink(tree)) return Verdict::ParentOfLink;
  if (IsSymbolicLink(NamedPath(tree))) return Verdict::Link;
  if (ResolvedPath(tree) == "/") return Verdict::Root;
  return Verdict::Allowed;
}

Verdict CheckFolderToDelete(std::string const& folder) {
  Verdict const verdict = CheckTree(folder);
  if (verdict != Verdict::Allowed) return verdict;
  std::string const last = LastComponent(WithoutTrailingDividers(folder));
  return last == "." || last == ".." ? Verdict::DotName : Verdict::Allowed;
}

std::string ResolvedPath(std::string const& path) {
  std::string const absolute = !path.empty() && path[0] == '/' ? path : WorkingDirectory() + "/" + path;
  // The longest prefix that exists is resolved by the system itself, links and all; what
  // follows it does not exist yet and is joined as text.
  std::string head = WithoutTrailingDividers(absolute), tail;
  for (;;) {
    std::string const real = RealPath(head.empty() ? "/" : head);
    if (!real.empty()) {
      std::string const joined = tail.empty() ? real : (real == "/" ? real + tail : real + "/" + tail);
      return WithoutTrailingDividers(Paths::Canonicalize(joined));
    }
    std::size_t const slash = head.rfind('/');
    if (slash == std::string::npos || head.size() <= 1)
      return WithoutTrailingDividers(Paths::Canonicalize(absolute));
    std::string const last = head.substr(slash + 1);
    if (!last.empty()) tail = tail.empty() ? last : last + "/" + tail;
    head = head.substr(0, slash);
  }
}

namespace {

// What the components of a path come to once its "." and ".." are applied as the system
// applies them.
struct Components {
  // Some ".." takes back a component that is a symbolic link.
  bool climbsOutOfLink = false;
  // NamedPath's answer (meaningful when climbsOutOfLink is false).
  std::string named;
};

Components Apply(std::string const& path) {
  // Where each component still standing ends in the text: the text up to there is the path
  // the system would examine for it.
  std::vector<std::size_t> ends;
  std::size_t aboveStart = std::string::npos;  // the end of the last ".." above the path's start
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view const component(path.data() + start, end - start);
    if (component == "..") {
      if (!ends.empty()) {
        if (IsSymbolicLink(path.substr(0, ends.back()))) return {true, {}};
        ends.pop_back();
      } else {
        // A ".." above the start of a relative path climbs out of the working folder, whose
        // path is resolved already; at the root it stays there.
        aboveStart = end;
      }
    } else if (!component.empty() && component != ".") {
      ends.push_back(end);
    }
    start = end + 1;
  }
  if (!ends.empty()) return {false, path.substr(0, ends.back())};
  if (aboveStart != std::string::npos && (path.empty() || path[0] != '/'))
    return {false, path.substr(0, aboveStart)};
  return {false, !path.empty() && path[0] == '/' ? "/" : "."};
}

}  // namespace

bool ClimbsOutOfLink(std::string const& path) {
  return Apply(path).climbsOutOfLink;
}

std::string NamedPath(std::string const& path) {
  return Apply(path).named;
}

bool PathIsPresent(std::string const& path) {
  struct stat st;
  return !path.empty() && IsUsablePath(path) && ::lstat(path.c_str(), &st) == 0;
}

bool IsSymbolicLink(std::string const& path) {
  struct stat st;
  return !path.empty() && IsUsablePath(path) && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace Corvantis::Framework::Kernel::PathGuard
