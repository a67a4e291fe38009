// The path guard of the folder requests, as a careless or hostile requester meets it: each
// request named through links into the sibling {o}, and through dots, over a real bus. Every
// row is refused before anything is touched, so after each one both {t} and {o} are exactly
// as they were. (Paths that resolve to the root are only judged by the guard's own tests.)
#include <unistd.h>

#include <filesystem>

#include "modules/filesystem/tests/fsbus.h"
#include "testing/foldersnapshot.h"
#include "testing/namedpipe.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

Variant Text(std::string const& text) {
  return Variant(text);
}

class Guarded : public FileSystemBus {
 protected:
  void SetUp() override {
    FileSystemBus::SetUp();
    // {t}/intoInner/.. is {o} to the system; {t}/self/.. is {t}, from inside the tree.
    std::filesystem::create_directories(files.outside + "/inner/deeper");
    TemporaryTree::Write(files.outside + "/inner/x.txt", "x");
    std::filesystem::create_directory_symlink(files.outside + "/inner", files.tree + "/intoInner");
    std::filesystem::create_directory_symlink(files.tree + "/sub", files.tree + "/self");
  }

  // The request is answered answer, and nothing in the tree or beside it changed.
  void ExpectUntouched(Case const& c) {
    SCOPED_TRACE(c.name);
    using Kernel::Testing::FolderSnapshot;
    auto const tree = FolderSnapshot(files.tree), outside = FolderSnapshot(files.outside);
    EXPECT_EQ(Answer(c.request), c.answer);
    EXPECT_EQ(FolderSnapshot(files.tree), tree);
    EXPECT_EQ(FolderSnapshot(files.outside), outside);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.root), {}), 2) << "beside {t} and {o}";
  }
};

TEST_F(Guarded, RequestsThatReachPastALinkAreRefusedBeforeTheyTouchAnything) {
  Variant const all(true);
  Case const cases[] = {
      {"clear up from a link", {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner/..")}}, "Error 4"},
      {"clear up from a link to the folder above",
       {Codes::ClearFolder, {Text("*"), Text("{t}/toOutside/..")}},
       "Error 4"},
      {"clear up from a link inside the tree",
       {Codes::ClearFolder, {Text("*"), Text("{t}/self/..")}},
       "Error 4"},
      {"clear a link's dot", {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner/.")}}, "Error 4"},
      {"clear a link's dot and divider",
       {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner/./")}},
       "Error 4"},
      {"clear up twice past a link",
       {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner/deeper/../..")}},
       "Error 4"},
      {"clear a link's folder, then up",
       {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner/deeper/..")}},
       "Error 4"},
      {"delete a link's dot", {Codes::DeleteFolder, {Text("{t}/intoInner/.")}}, "Error 4"},
      {"delete up from a link", {Codes::DeleteFolder, {Text("{t}/intoInner/..")}}, "Error 4"},
      {"delete a link", {Codes::DeleteFolder, {Text("{t}/intoInner")}}, "Error 4"},
      {"delete a link with a divider", {Codes::DeleteFolder, {Text("{t}/intoInner/")}}, "Error 4"},
      {"delete a folder's dot", {Codes::DeleteFolder, {Text("{t}/sub/.")}}, "Error 4"},
      {"delete a folder's dot and divider", {Codes::DeleteFolder, {Text("{t}/sub/./")}}, "Error 4"},
      {"delete a folder's parent", {Codes::DeleteFolder, {Text("{t}/sub/..")}}, "Error 4"},
      {"delete files up from a link",
       {Codes::DeleteFiles, {Text("{t}/intoInner/.."), Text("*"), all}},
       "Error 4"},
      {"delete files in a link's dot",
       {Codes::DeleteFiles, {Text("{t}/intoInner/."), Text("*"), all}},
       "Error 4"},
      {"delete files in a link, a divider behind",
       {Codes::DeleteFiles, {Text("{t}/toOutside/./"), Text("*"), all}},
       "Error 4"},
      {"delete files in a link's folder, then up",
       {Codes::DeleteFiles, {Text("{t}/intoInner/deeper/.."), Text("*"), all}},
       "Error 4"},
      {"attributes in a link",
       {Codes::SetFolderContentAttributes, {Variant(1), Text("{t}/intoInner/*")}},
       "Error 4"},
      {"attributes in a link's dot",
       {Codes::SetFolderContentAttributes, {Variant(1), Text("{t}/intoInner/./*")}},
       "Error 4"},
      {"attributes up from a link",
       {Codes::SetFolderContentAttributes, {Variant(1), Text("{t}/intoInner/../*")}},
       "Error 4"},
      {"attributes in a link's folder, then up",
       {Codes::SetFolderContentAttributes, {Variant(1), Text("{t}/intoInner/deeper/../*")}},
       "Error 4"},
      {"copy a folder up from a link",
       {Codes::CopyFolder, {Text("{t}/intoInner/.."), Text("{t}/sub")}},
       "Error 4"},
      {"copy a folder into a link", {Codes::CopyFolder, {Text("{t}/intoInner"), Text("{t}/sub")}}, "Error 4"},
      {"copy a folder into a link's dot",
       {Codes::CopyFolder, {Text("{t}/intoInner/."), Text("{t}/sub")}},
       "Error 4"},
      {"copy a link's folder", {Codes::CopyFolder, {Text("{t}/sub"), Text("{t}/intoInner/.")}}, "Error 4"},
      {"copy a folder into a link's folder, then up",
       {Codes::CopyFolder, {Text("{t}/intoInner/deeper/.."), Text("{t}/sub")}},
       "Error 4"},
      {"copy a folder into itself through a link",
       {Codes::CopyFolder, {Text("{t}/self/deeper"), Text("{t}")}},
       "Error 4"},
      {"copy a folder into itself through dots",
       {Codes::CopyFolder, {Text("{t}/sub/deeper/../deeper"), Text("{t}/sub")}},
       "Error 4"},
      {"copy files up from a link",
       {Codes::CopyFile, {Text("{t}/intoInner/.."), Text("{t}/*.txt")}},
       "Error 4"},
      {"copy files into a link", {Codes::CopyFile, {Text("{t}/intoInner"), Text("{t}/*.txt")}}, "Error 4"},
      {"copy files out of a link",
       {Codes::CopyFile, {Text("{t}/sub"), Text("{t}/intoInner/../*.txt")}},
       "Error 4"},
      {"copy files to a link's dot",
       {Codes::CopyFileToFolder, {Text("{t}/intoInner/."), Text("{t}/*.txt")}},
       "Error 4"},
      {"copy files to a folder up from a link",
       {Codes::CopyFileToFolder, {Text("{t}/intoInner/.."), Text("{t}/sub/*.txt")}},
       "Error 4"},
      {"copy files into a link's folder, then up",
       {Codes::CopyFile, {Text("{t}/intoInner/deeper/.."), Text("{t}/*.txt")}},
       "Error 4"},
      {"copy files to a link's folder, then up",
       {Codes::CopyFileToFolder, {Text("{t}/intoInner/deeper/.."), Text("{t}/sub/*.txt")}},
       "Error 4"},
      {"clear a path with a zero byte",
       {Codes::ClearFolder, {Text("*"), Text(std::string("{t}/sub\0/x", 10))}},
       "Error 4"},
  };
  for (Case const& c : cases) ExpectUntouched(c);
}

// A folder of the copy's own name in the destination that is a link would take the copy to
// wherever the link leads: the copy stops there, at the top before anything is written.
TEST_F(Guarded, ACopyNeverGoesThroughALinkWhereOneOfItsFoldersWouldGo) {
  std::filesystem::create_directory(files.tree + "/dest");
  std::filesystem::create_directory_symlink(files.outside + "/inner", files.tree + "/dest/sub");
  ExpectUntouched(
      {"onto a link of its name", {Codes::CopyFolder, {Text("{t}/dest"), Text("{t}/sub")}}, "Error 4"});

  std::filesystem::create_directories(files.tree + "/nest/sub");
  std::filesystem::create_directory_symlink(files.outside + "/inner", files.tree + "/nest/sub/deeper");
  auto const outside = Kernel::Testing::FolderSnapshot(files.outside);
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/nest"), Text("{t}/sub")}}), "Error 4");
  EXPECT_EQ(Kernel::Testing::FolderSnapshot(files.outside), outside);
  EXPECT_TRUE(std::filesystem::is_symlink(files.tree + "/nest/sub/deeper"));
}

TEST_F(Guarded, DotsNameNoFolderToDeleteWhereverTheRequestComesFrom) {
  std::filesystem::path const previous = std::filesystem::current_path();
  std::filesystem::current_path(files.tree + "/sub");
  Case const cases[] = {
      {"the working folder", {Codes::DeleteFolder, {Text(".")}}, "Error 4"},
      {"the working folder, a divider behind", {Codes::DeleteFolder, {Text("./")}}, "Error 4"},
      {"its parent", {Codes::DeleteFolder, {Text("..")}}, "Error 4"},
      {"its parent, a divider behind", {Codes::DeleteFolder, {Text("../")}}, "Error 4"},
      {"a folder inside, then up", {Codes::DeleteFolder, {Text("deeper/..")}}, "Error 4"},
  };
  for (Case const& c : cases) ExpectUntouched(c);
  std::filesystem::current_path(previous);
}

TEST_F(Guarded, AFolderNamedWithADividerBehindIsDeleted) {
  EXPECT_EQ(Answer({Codes::DeleteFolder, {Text("{t}/sub/")}}), "DeleteFolderAnswer");
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub"));
  EXPECT_TRUE(TemporaryTree::Exists(files.tree + "/self"));  // the link that led there stays
  EXPECT_EQ(Answer({Codes::ClearFolder, {Text("*.txt"), Text("{o}/inner/.")}}), "ClearFolderAnswer");
  EXPECT_FALSE(TemporaryTree::Exists(files.outside + "/inner/x.txt"));
}

TEST_F(Guarded, APipeIsNeitherReadNorCopiedNorWaitedFor) {
  Kernel::Testing::NamedPipe const pipe(files.tree + "/sub/pipe");
  Case const cases[] = {
      {"information", {Codes::GetFileInfo, {Text("{t}/sub/pipe")}}, "GetFileInfoAnswer 4096 time time 0"},
      {"compared", {Codes::CompareFiles, {Text("{t}/sub/pipe"), Text("{t}/a.txt")}}, "Error 5"},
      {"copied", {Codes::CopyFile, {Text("{t}/copied"), Text("{t}/sub/pipe")}}, "Error 3"},
      {"copied to a folder", {Codes::CopyFileToFolder, {Text("{t}"), Text("{t}/sub/pipe")}}, "Error 3"},
      {"copied by mask", {Codes::CopyFile, {Text("{t}"), Text("{t}/sub/p*")}}, "CopyFileAnswer"},
      {"copied with its folder", {Codes::CopyFolder, {Text("{t}/.."), Text("{t}/sub")}}, "CopyFolderAnswer"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
  EXPECT_EQ(TemporaryTree::Read(files.root + "/sub/c.txt"), "charlie");
  EXPECT_FALSE(TemporaryTree::Exists(files.root + "/sub/pipe"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/pipe"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/copied"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
