// The path guard of the folder requests, as a careless or hostile requester meets it: each
// request named through links into the sibling {o}, and through dots, over a real bus. What
// deletes from, clears or changes a tree is refused when its path reaches past a link, before
// anything is touched, so after each such row both {t} and {o} are exactly as they were; what
// copies goes where the user named it, through links as through folders, and writes nothing
// but its copy. (Paths that resolve to the root are only judged by the guard's own tests.)
#include <unistd.h>

#include <filesystem>

#include "modules/filesystem/tests/fsbus.h"
#include "testing/foldersnapshot.h"
#include "testing/namedpipe.h"
#include "testing/ordinaryuser.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

using Kernel::Testing::ChangesIn;
using Kernel::Testing::FolderSnapshot;
using Kernel::Testing::RerunAsOrdinaryUser;
using Snapshot = std::map<std::string, std::string>;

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
    auto const tree = FolderSnapshot(files.tree), outside = FolderSnapshot(files.outside);
    EXPECT_EQ(Answer(c.request), c.answer);
    EXPECT_EQ(FolderSnapshot(files.tree), tree);
    EXPECT_EQ(FolderSnapshot(files.outside), outside);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(files.root), {}), 2) << "beside {t} and {o}";
  }

  // What the request changed in {t} and {o}, content and modes.
  std::vector<std::string> ChangesOf(Request const& request, std::string& answer) {
    return ChangesIn({{"{t}", files.tree}, {"{o}", files.outside}}, [&] { answer = Answer(request); });
  }
};

TEST_F(Guarded, DeletionsAndChangesThatReachPastALinkAreRefusedBeforeTheyTouchAnything) {
  RerunAsOrdinaryUser();
  Variant const all(true);
  Case const cases[] = {
      {"clear up from a link", {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner/..")}}, "Error 4"},
      {"clear up from a link to the folder above",
       {Codes::ClearFolder, {Text("*"), Text("{t}/toOutside/..")}},
       "Error 4"},
      {"clear up from a link inside the tree",
       {Codes::ClearFolder, {Text("*"), Text("{t}/self/..")}},
       "Error 4"},
      {"clear a link", {Codes::ClearFolder, {Text("*"), Text("{t}/intoInner")}}, "Error 4"},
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
      {"delete files in a link", {Codes::DeleteFiles, {Text("{t}/intoInner"), Text("*"), all}}, "Error 4"},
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
      {"clear a path with a zero byte",
       {Codes::ClearFolder, {Text("*"), Text(std::string("{t}/sub\0/x", 10))}},
       "Error 4"},
  };
  for (Case const& c : cases) ExpectUntouched(c);
}

TEST_F(Guarded, CopiesGoWhereTheUserNamedThemAndWriteNothingButTheCopy) {
  RerunAsOrdinaryUser();
  ChangeCase const rows[] = {
      {"a folder into a link",
       {Codes::CopyFolder, {Text("{t}/intoInner"), Text("{t}/sub")}},
       "CopyFolderAnswer",
       {"+{o}/inner/sub", "+{o}/inner/sub/c.txt", "+{o}/inner/sub/deeper", "+{o}/inner/sub/deeper/d.txt"}},
      {"a folder up from a link",
       {Codes::CopyFolder, {Text("{t}/intoInner/.."), Text("{t}/sub/deeper")}},
       "CopyFolderAnswer",
       {"+{o}/deeper", "+{o}/deeper/d.txt"}},
      {"a folder into a link's dot",
       {Codes::CopyFolder, {Text("{t}/intoInner/."), Text("{t}/sub/deeper")}},
       "CopyFolderAnswer",
       {"+{o}/inner/deeper/d.txt"}},
      {"a link's folder",
       {Codes::CopyFolder, {Text("{t}/sub"), Text("{t}/intoInner")}},
       "CopyFolderAnswer",
       {"+{t}/sub/intoInner", "+{t}/sub/intoInner/deeper", "+{t}/sub/intoInner/deeper/d.txt",
        "+{t}/sub/intoInner/sub", "+{t}/sub/intoInner/sub/c.txt", "+{t}/sub/intoInner/sub/deeper",
        "+{t}/sub/intoInner/sub/deeper/d.txt", "+{t}/sub/intoInner/x.txt"}},
      {"files into a link",
       {Codes::CopyFile, {Text("{t}/intoInner"), Text("{t}/*.txt")}},
       "CopyFileAnswer",
       {"+{o}/inner/a.txt", "+{o}/inner/ro.txt"}},
      {"files out of a link",
       {Codes::CopyFile, {Text("{t}/sub"), Text("{t}/intoInner/*.txt")}},
       "CopyFileAnswer",
       {"+{t}/sub/a.txt", "+{t}/sub/ro.txt", "+{t}/sub/x.txt"}},
      {"files to a folder up from a link",
       {Codes::CopyFileToFolder, {Text("{t}/intoInner/.."), Text("{t}/sub/c*")}},
       "CopyFileToFolderAnswer",
       {"+{o}/c.txt"}},
      {"a link to a file by mask, as the file",
       {Codes::CopyFileToFolder, {Text("{t}/sub/deeper"), Text("{t}/file*")}},
       "CopyFileToFolderAnswer",
       {"+{t}/sub/deeper/fileLink"}},
      {"one file into a folder named through a link",
       {Codes::CopyFile, {Text("{t}/toOutside/"), Text("{t}/b.log")}},
       "CopyFileAnswer",
       {"+{o}/b.log"}},
      // Still refused: a folder copied into itself, however the target is named.
      {"a folder into itself through a link",
       {Codes::CopyFolder, {Text("{t}/self/deeper"), Text("{t}")}},
       "Error 4",
       {}},
      {"a folder onto itself through dots",
       {Codes::CopyFolder, {Text("{t}"), Text("{t}/sub/deeper/../../sub")}},
       "Error 4",
       {}},
      {"a folder into itself through a link to it",
       {Codes::CopyFolder, {Text("{t}/self"), Text("{t}/sub")}},
       "Error 4",
       {}},
  };
  for (ChangeCase const& row : rows) {
    SCOPED_TRACE(row.name);
    std::string answer;
    std::vector<std::string> const changes = ChangesOf(row.request, answer);
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(changes, row.changes);
  }
  // Each copy is of the bytes: the link to a file became a file of its content.
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/sub/deeper/fileLink"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(files.tree + "/sub/deeper/fileLink"));
}

// A folder of the copy's own name in the destination that is a link would take the copy to
// wherever the link leads: the copy stops there, at the top before anything is written.
// The folder a copy goes to, named by the user, is followed once when it is a link, and
// judged by where it leads; a link where a folder inside the copy would go is never entered.
TEST_F(Guarded, ACopyFollowsALinkOfItsNameOnceAndNeverOneWhereAFolderInsideWouldGo) {
  std::filesystem::create_directory(files.tree + "/dest");
  std::filesystem::create_directory_symlink(files.outside + "/inner", files.tree + "/dest/sub");
  std::string answer;
  EXPECT_EQ(ChangesOf({Codes::CopyFolder, {Text("{t}/dest"), Text("{t}/sub")}}, answer),
            (std::vector<std::string>{"+{o}/inner/c.txt", "+{o}/inner/deeper/d.txt"}));
  EXPECT_EQ(answer, "CopyFolderAnswer");
  EXPECT_TRUE(std::filesystem::is_symlink(files.tree + "/dest/sub"));
  std::filesystem::remove(files.tree + "/dest/sub");
  std::filesystem::create_directory_symlink(files.tree + "/sub/deeper", files.tree + "/dest/sub");
  ExpectUntouched({"onto a link of its name into itself",
                   {Codes::CopyFolder, {Text("{t}/dest"), Text("{t}/sub")}},
                   "Error 4"});

  std::filesystem::create_directories(files.tree + "/nest/sub");
  std::filesystem::create_directory_symlink(files.outside + "/inner", files.tree + "/nest/sub/deeper");
  auto const outside = FolderSnapshot(files.outside);
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/nest"), Text("{t}/sub")}}), "Error 4");
  EXPECT_EQ(FolderSnapshot(files.outside), outside);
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

// "{t}/sub/.." is {t}: resolved once, before anything is deleted, so the walk does not lose
// its way when it has deleted sub.
TEST_F(Guarded, ATreeNamedThroughDotsIsClearedWhole) {
  auto const outside = FolderSnapshot(files.outside);
  EXPECT_EQ(Answer({Codes::ClearFolder, {Text("*"), Text("{t}/sub/deeper/../..")}}), "ClearFolderAnswer");
  Snapshot const left = FolderSnapshot(files.tree);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left.begin()->first, "/.hidden");
  EXPECT_EQ(FolderSnapshot(files.outside), outside);
}

TEST_F(Guarded, APipeIsNeitherReadNorCopiedNorWaitedFor) {
  Kernel::Testing::NamedPipe const pipe(files.tree + "/sub/pipe");
  Case const cases[] = {
      {"information", {Codes::GetFileInfo, {Text("{t}/sub/pipe")}}, "GetFileInfoAnswer 4096 time time 0"},
      {"compared", {Codes::CompareFiles, {Text("{t}/sub/pipe"), Text("{t}/a.txt")}}, "Error 5"},
      {"copied", {Codes::CopyFile, {Text("{t}/copied"), Text("{t}/sub/pipe")}}, "Error 3"},
      {"copied to a folder", {Codes::CopyFileToFolder, {Text("{t}"), Text("{t}/sub/pipe")}}, "Error 3"},
      {"copied by mask", {Codes::CopyFile, {Text("{t}"), Text("{t}/sub/p*")}}, "Error 3"},
      {"copied with its folder", {Codes::CopyFolder, {Text("{t}/.."), Text("{t}/sub")}}, "Error 3"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
  EXPECT_FALSE(TemporaryTree::Exists(files.root + "/sub/pipe"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/pipe"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/copied"));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
