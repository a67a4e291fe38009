#pragma once

// A fresh folder under the system's temporary folder for one test (testing/temporaryfolder.h),
// removed afterwards, with helpers that lay out real files and links in it.
//
// Threading: the test's thread alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/temporaryfolder.h"

namespace Corvantis::Framework::Kernel::PlatformTesting {

class TempFolder : public testing::Test {
 protected:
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

  Testing::TemporaryFolder const temporary{"platform"};
  std::filesystem::path const root{temporary.Path()};
};

}  // namespace Corvantis::Framework::Kernel::PlatformTesting
