#pragma once

// A fresh folder under the system's temporary folder for one test, removed afterwards, with
// helpers that lay out real files and links in it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Corvantis::Framework::Kernel::PlatformTesting {

class TempFolder : public testing::Test {
 protected:
  void SetUp() override {
    auto const* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("platform_") + std::to_string(::getpid()) + "_" + test->test_suite_name() +
                       "_" + test->name();
    for (char& c : name)
      if (c == '/') c = '_';
    root = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  void TearDown() override {
    std::error_code ignored;
    // Read-only folders a test made must become writable again to be removed.
    for (auto& entry : std::filesystem::recursive_directory_iterator(root, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(root, ignored);
  }

  // The path of name inside the folder.
  std::string At(std::string const& name) const { return (root / name).string(); }

  void Write(std::string const& name, std::string const& bytes, mode_t mode = 0644) const {
    std::ofstream(At(name), std::ios::binary) << bytes;
    ::chmod(At(name).c_str(), mode);
  }
  std::string Read(std::string const& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Folder(std::string const& name) const { std::filesystem::create_directories(At(name)); }
  void Link(std::string const& target, std::string const& name) const {
    ASSERT_EQ(::symlink(target.c_str(), At(name).c_str()), 0);
  }
  mode_t Mode(std::string const& name) const {
    struct stat st {};
    ::stat(At(name).c_str(), &st);
    return st.st_mode & 07777;
  }

  std::filesystem::path root;
};

}  // namespace Corvantis::Framework::Kernel::PlatformTesting
