#pragma once

// The file-system module's tests share a small tree in a temporary folder of each test:
//
//   {t}/a.txt "alpha"        {t}/b.log "bravo"        {t}/.hidden "h"
//   {t}/ro.txt "read only"   (no write permission)
//   {t}/sub/c.txt "charlie"  {t}/sub/deeper/d.txt "delta"
//   {t}/toOutside  -> {o}    (a link to a folder outside the tree)
//   {t}/fileLink   -> {o}/keep.txt
//   {t}/dangling   -> {t}/missing
//   {o}/keep.txt "keep"      (what no request on {t} may touch)
//
// "{t}" and "{o}" stand for the two folders in requests and answers.
//
// Threading: used by the test's thread only.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platformpointers.h"
#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {

class TemporaryTree {
 public:
  TemporaryTree() {
    std::filesystem::create_directories(tree + "/sub/deeper");
    std::filesystem::create_directories(outside);
    Write(tree + "/a.txt", "alpha");
    Write(tree + "/b.log", "bravo");
    Write(tree + "/.hidden", "h");
    Write(tree + "/ro.txt", "read only");
    ::chmod((tree + "/ro.txt").c_str(), 0444);
    Write(tree + "/sub/c.txt", "charlie");
    Write(tree + "/sub/deeper/d.txt", "delta");
    Write(outside + "/keep.txt", "keep");
    std::filesystem::create_directory_symlink(outside, tree + "/toOutside");
    std::filesystem::create_symlink(outside + "/keep.txt", tree + "/fileLink");
    std::filesystem::create_symlink(tree + "/missing", tree + "/dangling");
  }

  static void Write(std::string const& path, std::string const& content) {
    std::ofstream(path, std::ios::binary) << content;
  }
  static std::string Read(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static bool Exists(std::string const& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }
  static unsigned Mode(std::string const& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  // "{t}" and "{o}" replaced by the folders.
  std::string Expand(std::string text) const {
    for (auto [key, value] : {std::pair<char const*, std::string const*>{"{t}", &tree}, {"{o}", &outside}})
      for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, 3, *value);
    return text;
  }
  // The folders replaced by "{t}" and "{o}".
  std::string Abbreviate(std::string text) const {
    for (auto [value, key] : {std::pair<std::string const*, char const*>{&tree, "{t}"}, {&outside, "{o}"}})
      for (size_t at; (at = text.find(*value)) != std::string::npos;) text.replace(at, value->size(), key);
    return text;
  }

  Kernel::Testing::TemporaryFolder const folder{"fs"};
  std::string const root = folder.Path();
  std::string const tree = root + "/tree";
  std::string const outside = root + "/outside";
};

// Puts a file-system platform object in place of the module's for one scope.
class PlatformSwap {
 public:
  explicit PlatformSwap(IExportable* replacement) : old(FileSystem::Platform.Exchange(replacement)) {}
  PlatformSwap(PlatformSwap const&) = delete;
  PlatformSwap& operator=(PlatformSwap const&) = delete;
  ~PlatformSwap() {
    if (IExportable* mine = FileSystem::Platform.Exchange(old)) mine->Release();
    old->Release();
  }

 private:
  IExportable* old;
};

}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
