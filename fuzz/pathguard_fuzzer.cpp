// The path guard of the requests that delete from or change a tree, on a small
// tree of its own: work/ with a link into a sibling outside/, a link inside the tree, a link
// to a file and one that stands for the root, laid in a temporary folder at the start and
// removed at the end. A relative input is taken inside that folder (the fuzzer keeps its own
// working folder, where libFuzzer reads and writes its files); the guard only ever looks at
// the file system (lstat, realpath), never changes it.
//
// Whatever the text: a resolved path is absolute, without "." or ".." components, doubled or
// trailing dividers; a text that climbs out of a link is refused as such, and for any other
// the named path is "/" or a part of the text from its start; a tree the guard allows holds no
// zero byte, does not name a link and is not the root; and a folder to delete is allowed only
// where the tree is.

#include <filesystem>
#include <fstream>
#include <optional>

#include "fuzz/fuzzsupport.h"
#include "platform/pathguard.h"
#include "testing/temporaryfolder.h"

using namespace Corvantis::Framework::Kernel;
using FuzzSupport::Require;

namespace {

// Removed when the fuzzer exits; the links go as links, so nothing outside it is removed.
std::optional<Testing::TemporaryFolder> folder;
std::filesystem::path tree;

bool IsResolved(std::string const& path) {
  if (path.empty() || path[0] != '/') return false;
  if (path == "/") return true;
  if (path.back() == '/' || path.find("//") != std::string::npos) return false;
  for (std::string const& component : FuzzSupport::Split(std::string_view(path).substr(1), '/'))
    if (component == "." || component == "..") return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder.emplace("pathguard");
  std::filesystem::path const root(folder->Path());
  std::filesystem::create_directories(root / "work/sub/deeper");
  std::filesystem::create_directories(root / "outside/keep/inner");
  std::ofstream(root / "outside/keep/file") << "keep";
  std::filesystem::create_directory_symlink("../outside/keep", root / "work/l");
  std::filesystem::create_directory_symlink("sub", root / "work/self");
  std::filesystem::create_directory_symlink("/", root / "work/rootlink");
  std::filesystem::create_symlink("../outside/keep/file", root / "work/filelink");
  tree = root;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  std::string const text = FuzzSupport::Text(data, size);
  std::string const path = !text.empty() && text[0] == '/' ? text : tree.string() + "/" + text;
  PathGuard::Verdict const tree = PathGuard::CheckTree(path);
  PathGuard::Verdict const deletion = PathGuard::CheckFolderToDelete(path);
  if (deletion == PathGuard::Verdict::Allowed) Require(tree == PathGuard::Verdict::Allowed);
  if (path.find('\0') != std::string::npos) {
    Require(tree == PathGuard::Verdict::Unnamed);
    return 0;
  }
  std::string const resolved = PathGuard::ResolvedPath(path);
  Require(IsResolved(resolved));
  bool const climbs = PathGuard::ClimbsOutOfLink(path);
  if (climbs) {
    Require(tree == PathGuard::Verdict::ParentOfLink);
    return 0;
  }
  std::string const named = PathGuard::NamedPath(path);
  Require(named == "/" || (!named.empty() && path.compare(0, named.size(), named) == 0));
  if (tree == PathGuard::Verdict::Allowed) Require(resolved != "/" && !PathGuard::IsSymbolicLink(named));
  return 0;
}
