// The requests that delete or copy files by mask, on the tree of fstesting.h, whose links are
// one of each kind: {t}/toOutside leads to a folder, {t}/fileLink to a file and {t}/dangling
// nowhere. A link to a folder and a link that leads nowhere are folder-like to a search: they
// are neither deleted nor entered nor copied, and a copy goes on past them; a link to a file is
// deleted as the link and copied as the file's content. After every row the changes to {t},
// {o} and the folder copied into are exactly those listed, the tree laid out anew each time.
#include <filesystem>

#include "modules/filesystem/tests/fsbus.h"
#include "testing/foldersnapshot.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

using Kernel::Testing::ChangesIn;

class LinksByMask : public FileSystemBus {
 protected:
  void SetUp() override {
    FileSystemBus::SetUp();
    std::filesystem::copy(
        files.tree, pristine,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
  }
  // What the request changed, the tree laid out as it was first.
  std::vector<std::string> ChangesOf(Request const& request, std::string& answer) {
    std::filesystem::remove_all(files.tree);
    std::filesystem::remove_all(copies);
    std::filesystem::create_directory(copies);
    std::filesystem::copy(
        pristine, files.tree,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    return ChangesIn({{"{t}", files.tree}, {"{o}", files.outside}, {"{c}", copies}},
                     [&] { answer = Answer(request); });
  }

  std::string const pristine = files.root + "/pristine";
  std::string const copies = files.root + "/copies";
};

TEST_F(LinksByMask, LinksToFoldersAndLinksThatLeadNowhereAreNoFiles) {
  ChangeCase const rows[] = {
      {"delete files, one level",
       {Codes::DeleteFiles, {Text("{t}"), Text("*"), Variant(false)}},
       "DeleteFilesAnswer 4",
       {"-{t}/a.txt", "-{t}/b.log", "-{t}/fileLink", "-{t}/ro.txt"}},
      {"delete files, every level",
       {Codes::DeleteFiles, {Text("{t}"), Text("*"), Variant(true)}},
       "DeleteFilesAnswer 6",
       {"-{t}/a.txt", "-{t}/b.log", "-{t}/fileLink", "-{t}/ro.txt", "-{t}/sub/c.txt",
        "-{t}/sub/deeper/d.txt"}},
      {"delete the links by their names",
       {Codes::DeleteFiles, {Text("{t}"), Text("*n*"), Variant(true)}},
       "DeleteFilesAnswer 1",
       {"-{t}/fileLink"}},
      {"copy files by mask",
       {Codes::CopyFile, {Text("{t}/../copies"), Text("{t}/*")}},
       "CopyFileAnswer",
       {"+{c}/.hidden", "+{c}/a.txt", "+{c}/b.log", "+{c}/fileLink", "+{c}/ro.txt"}},
      {"copy files by mask to a folder",
       {Codes::CopyFileToFolder, {Text("{t}/../copies"), Text("{t}/*")}},
       "CopyFileToFolderAnswer",
       {"+{c}/.hidden", "+{c}/a.txt", "+{c}/b.log", "+{c}/fileLink", "+{c}/ro.txt"}},
      {"copy the links by their names",
       {Codes::CopyFile, {Text("{t}/../copies"), Text("{t}/*n*")}},
       "CopyFileAnswer",
       {"+{c}/.hidden", "+{c}/fileLink"}},
  };
  for (ChangeCase const& row : rows) {
    SCOPED_TRACE(row.name);
    std::string answer;
    EXPECT_EQ(ChangesOf(row.request, answer), row.changes);
    EXPECT_EQ(answer, row.answer);
  }
  // The copied link is the bytes it led to.
  EXPECT_EQ(TemporaryTree::Read(copies + "/fileLink"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(copies + "/fileLink"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
