#include "tests/readme/sourcetree.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "tests/hostrun.h"

namespace SourceTree {

namespace {

namespace fs = std::filesystem;

// Whether the walk leaves out folder, a folder of the tree (not a link to one).
bool LeftOut(fs::path const& folder, fs::path const& root) {
  std::string const name = folder.filename().string();
  std::error_code none;
  return name.front() == '.' || (folder.parent_path() == root && name == "build") ||
         fs::exists(folder / "CMakeCache.txt", none);
}

std::vector<std::string> Split(std::string const& text, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

}  // namespace

std::vector<std::string> Files(std::string const& root) {
  fs::path top = fs::path(root).lexically_normal();
  if (!top.has_filename()) top = top.parent_path();  // "/src/" as "/src"
  std::vector<std::string> files;
  // A folder the walk cannot read throws: a list with holes would pass a check it should fail.
  for (fs::recursive_directory_iterator entry(top), end; entry != end; ++entry) {
    if (entry->path().filename() == ".git") {
      entry.disable_recursion_pending();
    } else if (entry->is_symlink() || entry->is_regular_file()) {
      files.push_back(entry->path().lexically_relative(top).string());
    } else if (entry->is_directory() && LeftOut(entry->path(), top)) {
      entry.disable_recursion_pending();
    }  // a pipe or a socket is no source
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::string> FilesMatching(std::string const& root, std::string const& pattern) {
  std::vector<std::string> matching;
  for (std::string const& file : Files(root))
    if (::fnmatch(pattern.c_str(), file.c_str(), 0) == 0) matching.push_back(file);
  return matching;
}

std::optional<std::vector<std::string>> TrackedFiles(std::string const& root) {
  // git looks for a repository in the folders above too: only an empty prefix says that root
  // is the top of one.
  ProgramRun const prefix = RunProgram({"git", {"-C", root, "rev-parse", "--show-prefix"}, "", ""});
  if (prefix.exitStatus != 0 || prefix.out != "\n") return std::nullopt;
  ProgramRun const listed = RunProgram({"git", {"-C", root, "ls-files", "-z"}, "", ""});
  if (listed.exitStatus != 0) return std::nullopt;
  return Split(listed.out, '\0');
}

}  // namespace SourceTree
