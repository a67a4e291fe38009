#pragma once

// Everything below a folder as a map that a test compares before and after a request: each
// path below the folder with what it is (a folder, a link and the text it holds, or a file's
// bytes) and its permission bits. Links are never followed, so a change beside the folder
// that a link reaches shows only in that folder's own snapshot.
//
// Changes(label, before, after) lists what a request changed: "+" made, "-" gone, "~" changed,
// then label and the path, in byte order. ChangesIn(folders, work) is what work changed in
// each of the labelled folders, all in one list in byte order.
//
// Header-only. Threading: the calling thread's.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Corvantis::Framework::Kernel::Testing {

inline std::map<std::string, std::string> FolderSnapshot(std::string const& folder) {
  std::map<std::string, std::string> seen;
  for (auto const& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string const path = entry.path().string().substr(folder.size());
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::string const mode = " mode " + std::to_string(st.st_mode & 07777);
    if (entry.is_symlink()) {
      seen[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      seen[path] = "folder" + mode;
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      seen[path] = "\"" + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) +
                   "\"" + mode;
    }
  }
  return seen;
}

inline std::vector<std::string> Changes(std::string const& label,
                                        std::map<std::string, std::string> const& before,
                                        std::map<std::string, std::string> const& after) {
  std::vector<std::string> changes;
  for (auto const& [path, what] : after) {
    auto const old = before.find(path);
    if (old == before.end())
      changes.push_back("+" + label + path);
    else if (old->second != what)
      changes.push_back("~" + label + path);
  }
  for (auto const& entry : before)
    if (!after.count(entry.first)) changes.push_back("-" + label + entry.first);
  std::sort(changes.begin(), changes.end());
  return changes;
}

struct LabelledFolder {
  std::string label;
  std::string folder;
};

inline std::vector<std::string> ChangesIn(std::vector<LabelledFolder> const& folders,
                                          std::function<void()> const& work) {
  std::vector<std::map<std::string, std::string>> before;
  for (LabelledFolder const& f : folders) before.push_back(FolderSnapshot(f.folder));
  work();
  std::vector<std::string> changes;
  for (size_t i = 0; i < folders.size(); ++i)
    for (std::string& change : Changes(folders[i].label, before[i], FolderSnapshot(folders[i].folder)))
      changes.push_back(std::move(change));
  std::sort(changes.begin(), changes.end());
  return changes;
}

}  // namespace Corvantis::Framework::Kernel::Testing
