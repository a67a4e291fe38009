// The folder requests as an ordinary user meets them, where root's rights would let every one
// through: files that user may not read, folders that user may only pass through or not
// write. Run by root (as CI runs), the case runs again as the user nobody and is checked
// there (testing/ordinaryuser.h).
#include <sys/stat.h>

#include <filesystem>

#include "modules/filesystem/tests/fsbus.h"
#include "testing/ordinaryuser.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

class Rights : public FileSystemBus {
 protected:
  void Make(std::string const& name, mode_t mode, char const* content = nullptr) {
    std::string const path = files.tree + "/" + name;
    if (content)
      TemporaryTree::Write(path, content);
    else
      std::filesystem::create_directories(path);
    ::chmod(path.c_str(), mode);
  }
  void SetUp() override {
    FileSystemBus::SetUp();
    // Files the owner may not read, but may give other rights.
    Make("unreadable", 0755);
    Make("unreadable/none", 0, "n");
    Make("unreadable/writeOnly", 0200, "w");
    // A tree below a folder that its owner may pass through but not list.
    Make("passage/mid/work", 0755);
    Make("passage/mid/work/f", 0644, "f");
    Make("passage", 0300);
    // A folder whose content its owner may not remove.
    Make("kept/inner", 0755);
    Make("kept/inner/f", 0644, "f");
    Make("kept/inner", 0555);
    Make("secret", 0755);
    Make("secret/f", 0, "s");
    Make("closed", 0555);
  }
};

TEST_F(Rights, WhatAnOrdinaryUserMayNotDoIsRefusedAndWhatTheUserMayIsDone) {
  if (Kernel::Testing::RerunAsOrdinaryUser()) return;
  ASSERT_NE(::geteuid(), 0u);
  struct Row {
    char const* name;
    Request request;
    char const* answer;
  } const rows[] = {
      {"read-only on files one may not read",
       {Codes::SetFolderContentAttributes, {Variant(0x1), Text("{t}/unreadable/*")}},
       "SetFolderContentAttributesAnswer"},
      {"clear a tree below a folder one may only pass",
       {Codes::ClearFolder, {Text("*"), Text("{t}/passage/mid/work")}},
       "ClearFolderAnswer"},
      {"clear a folder whose content may not go",
       {Codes::ClearFolder, {Text("*"), Text("{t}/kept")}},
       "Error 3"},
      {"delete files that may not go",
       {Codes::DeleteFiles, {Text("{t}/kept"), Text("*"), Variant(true)}},
       "DeleteFilesAnswer 0"},
      {"copy a file one may not read", {Codes::CopyFolder, {Text("{t}/.."), Text("{t}/secret")}}, "Error 1"},
      {"rename into a folder one may not write",
       {Codes::RenameFile, {Text("{t}/closed/a.txt"), Text("{t}/a.txt")}},
       "Error 1"},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Answer(row.request), row.answer);
  }
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/unreadable/writeOnly"), 0u);
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/passage/mid/work/f"));
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/kept/inner/f"), "f");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/a.txt"), "alpha");
  EXPECT_EQ(Answer({Codes::SetFolderContentAttributes, {Variant(0x80), Text("{t}/unreadable/*")}}),
            "SetFolderContentAttributesAnswer");
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/unreadable/none"), 0200u);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
