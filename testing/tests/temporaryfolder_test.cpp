// A temporary folder goes with everything in it, with the folders a test made read-only too,
// and never with what a link in it points to.
#include "testing/temporaryfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "testing/unprivileged.h"

namespace Corvantis::Framework::Kernel::Testing {
namespace {

namespace fs = std::filesystem;

// Whether a folder with read-only folders and links in it goes whole, leaving the targets of
// its links as they were.
bool RemovedWithoutItsLinkTargets() {
  TemporaryFolder const outside("outside");
  outside.Write("keep/file", "keep");
  ::chmod((outside / "keep").c_str(), 0500);
  std::optional<TemporaryFolder> folder;
  folder.emplace("removed");
  std::string const path = folder->Path();
  folder->Write("a/b/file", "bytes");
  fs::create_directory_symlink(outside / "keep", *folder / "a/folderlink");
  fs::create_symlink(outside / "keep/file", *folder / "a/filelink");
  ::chmod((*folder / "a/b").c_str(), 0500);
  ::chmod((*folder / "a").c_str(), 0500);
  folder.reset();
  std::error_code ignored;
  return !fs::exists(fs::symlink_status(path, ignored)) && outside.Read("keep/file") == "keep" &&
         fs::status(outside / "keep").permissions() == fs::perms(0500);
}

// Root may remove a read-only folder's entries anyway: the removal runs as an ordinary user.
TEST(TemporaryFolder, GoesWithReadOnlyFoldersAndLeavesWhatItsLinksPointTo) {
  EXPECT_EQ(RunAsNobody([] { return RemovedWithoutItsLinkTargets() ? 0 : 1; }), 0);
}

TEST(TemporaryFolder, EachHasANameOfItsOwnThatNamesItsPurpose) {
  TemporaryFolder const first("same"), second("same");
  EXPECT_NE(first.Path(), second.Path());
  EXPECT_EQ(first.Path().rfind((fs::temp_directory_path() / "corvantis-same-").string(), 0), 0u)
      << first.Path();
  EXPECT_TRUE(fs::is_empty(first.Path()));
  EXPECT_EQ(first.Read(first.Write("a/b/file", "bytes").substr(first.Path().size() + 1)), "bytes");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Testing
