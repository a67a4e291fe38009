// The file-system module through the kernel: every request family as a table against the tree
// of fstesting.h, over a real bus, and what each request leaves on disk.
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>

#include "modules/filesystem/tests/fsbus.h"
#include "testing/ordinaryuser.h"

namespace Corvantis::Framework::Kernel::FileSystem::Testing {
namespace {

// The bool parameter settles which kind of variant is made, whatever the caller passes in.
Variant Flag(bool value) {
  return Variant(value);
}

// AppendPath takes the name first and the folder second. The extension starts after the last dot,
// so "archive.tar.gz" splits into "archive.tar" and "gz", and ".profile" into nothing and
// "profile". ExtractFilename refuses a lone "a.txt", while the two extension requests accept a
// lone name.
TEST_F(FileSystemBus, PathsAndNamesAreAnsweredFromTheTextAlone) {
  Case const cases[] = {
      {"append", {Codes::AppendPath, {Text("a.txt"), Text("dir")}}, "AppendPathAnswer \"dir/a.txt\""},
      {"append nothing", {Codes::AppendPath, {Text(""), Text("dir")}}, "AppendPathAnswer \"dir\""},
      {"append to a divider", {Codes::AppendPath, {Text("a"), Text("dir/")}}, "AppendPathAnswer \"dir/a\""},
      {"append to nothing", {Codes::AppendPath, {Text("a"), Text("")}}, "AppendPathAnswer \"a\""},
      {"file name", {Codes::ExtractFilename, {Text("dir/a.txt")}}, "ExtractFilenameAnswer \"a.txt\""},
      {"file name, backslashes",
       {Codes::ExtractFilename, {Text("C:\\dir\\f.txt")}},
       "ExtractFilenameAnswer \"f.txt\""},
      {"file name of a folder", {Codes::ExtractFilename, {Text("/dir/sub/")}}, "ExtractFilenameAnswer \"\""},
      {"file name, one segment", {Codes::ExtractFilename, {Text("a.txt")}}, "Error 4"},
      {"file name, three dots", {Codes::ExtractFilename, {Text("a/.../b")}}, "Error 4"},
      {"file name, empty", {Codes::ExtractFilename, {Text("")}}, "Error 4"},
      {"folder of a folder", {Codes::ExtractPath, {Text("dir/sub/")}}, "ExtractPathAnswer \"dir/sub/\""},
      {"folder of a file", {Codes::ExtractPath, {Text("dir/sub/a.txt")}}, "ExtractPathAnswer \"dir/sub/\""},
      {"folder at the root", {Codes::ExtractPath, {Text("/a.txt")}}, "ExtractPathAnswer \"/\""},
      {"no folder", {Codes::ExtractPath, {Text("a.txt")}}, "ExtractPathAnswer \"\""},
      {"without extension",
       {Codes::GetFileNameWithoutExtension, {Text("dir/archive.tar.gz")}},
       "GetFileNameWithoutExtensionAnswer \"archive.tar\""},
      {"without extension, dot name",
       {Codes::GetFileNameWithoutExtension, {Text(".profile")}},
       "GetFileNameWithoutExtensionAnswer \"\""},
      {"without extension, folder",
       {Codes::GetFileNameWithoutExtension, {Text("dir/")}},
       "GetFileNameWithoutExtensionAnswer \"\""},
      {"extension", {Codes::GetExtension, {Text("dir/archive.tar.gz")}}, "GetExtensionAnswer \"gz\""},
      {"extension, dot name", {Codes::GetExtension, {Text(".profile")}}, "GetExtensionAnswer \"profile\""},
      {"extension, folder", {Codes::GetExtension, {Text("dir/")}}, "GetExtensionAnswer \"\""},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
}

TEST_F(FileSystemBus, ExistenceInformationAndComparisonsReadTheTree) {
  // One file equal to a.txt in content and one longer by a single byte. With the times pinned
  // below, that byte is what turns the second and fifth results of CompareFiles false.
  TemporaryTree::Write(files.tree + "/a-copy.txt", "alpha");
  TemporaryTree::Write(files.tree + "/a-longer.txt", "alpha!");
  // The copy goes beside the tree, not into it, so it adds no entry to {t}; the rows reach it as
  // {t}/../sub-copy.
  std::filesystem::copy(files.tree + "/sub", files.root + "/sub-copy",
                        std::filesystem::copy_options::recursive);
  // The compared files share one time; the folders' own times differ.
  for (auto [folder, seconds] : {std::pair<std::string, long>{files.tree + "/a.txt", 1000},
                                 {files.tree + "/a-copy.txt", 1000},
                                 {files.tree + "/a-longer.txt", 1000},
                                 {files.tree, 2000},
                                 {files.tree + "/sub", 3000},
                                 {files.root + "/sub-copy", 4000}}) {
    ::utimbuf const times{seconds, seconds};
    // This has to follow the writes above, because creating an entry in a folder moves that
    // folder's own modification time. An assertion, since comparisons with unpinned times would
    // mean nothing.
    ASSERT_EQ(::utime(folder.c_str(), &times), 0);
  }
  // An existence request answers false for an empty or missing path, while information and
  // comparisons answer an error. The last number of GetFileInfo is the size, 5 for "alpha".
  // CompareFolders takes its tests as bits: 1 | 4 | 8 is 13 and allowed, 16 is beyond the highest
  // sum of 15.
  Case const cases[] = {
      {"file exists", {Codes::FileExists, {Text("{t}/a.txt")}}, "FileExistsAnswer true"},
      {"a folder is no file", {Codes::FileExists, {Text("{t}/sub")}}, "FileExistsAnswer false"},
      {"missing file", {Codes::FileExists, {Text("{t}/missing")}}, "FileExistsAnswer false"},
      {"empty file path", {Codes::FileExists, {Text("")}}, "FileExistsAnswer false"},
      {"a link that leads nowhere is no file",
       {Codes::FileExists, {Text("{t}/dangling")}},
       "FileExistsAnswer false"},
      {"nor a folder", {Codes::FolderExists, {Text("{t}/dangling")}}, "FolderExistsAnswer false"},
      {"a link to a file is the file", {Codes::FileExists, {Text("{t}/fileLink")}}, "FileExistsAnswer true"},
      {"folder exists", {Codes::FolderExists, {Text("{t}/sub/")}}, "FolderExistsAnswer true"},
      {"a file is no folder", {Codes::FolderExists, {Text("{t}/a.txt")}}, "FolderExistsAnswer false"},
      {"empty folder path", {Codes::FolderExists, {Text("")}}, "FolderExistsAnswer false"},
      {"one character", {Codes::FolderExists, {Text("/")}}, "FolderExistsAnswer false"},
      {"information", {Codes::GetFileInfo, {Text("{t}/a.txt")}}, "GetFileInfoAnswer 0 time time 5"},
      {"information, missing", {Codes::GetFileInfo, {Text("{t}/missing")}}, "Error 5"},
      {"information, dangling link", {Codes::GetFileInfo, {Text("{t}/dangling")}}, "Error 5"},
      {"file with itself",
       {Codes::CompareFiles, {Text("{t}/a.txt"), Text("{t}/a.txt")}},
       "CompareFilesAnswer true true true true true"},
      {"file with its copy",
       {Codes::CompareFiles, {Text("{t}/a.txt"), Text("{t}/a-copy.txt")}},
       "CompareFilesAnswer true true true true true"},
      {"one byte more",
       {Codes::CompareFiles, {Text("{t}/a.txt"), Text("{t}/a-longer.txt")}},
       "CompareFilesAnswer true false true true false"},
      {"file with a missing one", {Codes::CompareFiles, {Text("{t}/a.txt"), Text("{t}/missing")}}, "Error 5"},
      {"folder with its copy",
       {Codes::CompareFolders, {Text("{t}/sub"), Text("{t}/../sub-copy"), Variant(1 | 4 | 8)}},
       "CompareFoldersAnswer false false true"},
      {"tree with its part",
       {Codes::CompareFolders, {Text("{t}"), Text("{t}/sub"), Variant(0)}},
       "CompareFoldersAnswer false false false"},
      {"test above 15", {Codes::CompareFolders, {Text("{t}/sub"), Text("{t}/sub"), Variant(16)}}, "Error 4"},
      {"a file as folder",
       {Codes::CompareFolders, {Text("{t}/a.txt"), Text("{t}/sub"), Variant(1)}},
       "Error 4"},
      {"missing folder",
       {Codes::CompareFolders, {Text("{t}/missing"), Text("{t}/sub"), Variant(1)}},
       "Error 5"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }

  // The times are the file's own, in whole seconds.
  ::utimbuf const times{1000000000, 1234567890};
  // The access time and the modification time differ on purpose. Both dates are expected to be
  // 1234567890 below, so the creation date too is taken from the modification time and not from
  // the access time.
  ASSERT_EQ(::utime((files.tree + "/a.txt").c_str(), &times), 0);
  SmartPointer<IMessage> request;
  // The request is sent by hand here because the text form used in the rows shows a date only as
  // the word "time", which would hide its value.
  request.Attach(Build({Codes::GetFileInfo, {Text("{t}/a.txt")}}));
  auto const answers = Ask(request);
  // Stops the test before the first answer is read from what may be an empty list.
  ASSERT_EQ(answers.size(), 1u);
  Protocol::G2::GetFileInfoAnswer const info(answers[0]);
  EXPECT_EQ(std::chrono::system_clock::to_time_t(info.GetDateMod()), 1234567890);
  EXPECT_EQ(std::chrono::system_clock::to_time_t(info.GetDateCreation()), 1234567890);
}

TEST_F(FileSystemBus, FolderRequestsChangeOnlyTheNamedTree) {
  ::chmod((files.tree + "/sub").c_str(), 0750);
  // The rows run in order and build on each other: the first makes {t}/new, the second needs it,
  // the copies fill it and the last one deletes it. CopyFolder takes the target first and the
  // source second; ClearFolder takes the mask first. Clearing or deleting a missing folder
  // succeeds, as there is nothing left to do, but an empty path or any spelling of the root is
  // refused.
  Case const cases[] = {
      {"create", {Codes::CreateFolder, {Text("{t}/new")}}, "CreateFolderAnswer"},
      {"create inside it", {Codes::CreateFolder, {Text("{t}/new/er")}}, "CreateFolderAnswer"},
      {"create below a missing folder", {Codes::CreateFolder, {Text("{t}/none/er/est")}}, "Error 5"},
      {"create existing", {Codes::CreateFolder, {Text("{t}/sub")}}, "CreateFolderAnswer"},
      {"create below a file", {Codes::CreateFolder, {Text("{t}/a.txt/x")}}, "Error 5"},
      // The failure's text holds the path, which is never taken for a format.
      {"create, a long name with formats",
       {Codes::CreateFolder, {Variant("{t}/" + std::string(300, 'x') + "%s%n%s%n")}},
       "Error 3"},
      {"copy a folder", {Codes::CopyFolder, {Text("{t}/new"), Text("{t}/sub")}}, "CopyFolderAnswer"},
      {"copy a folder's content",
       {Codes::CopyFolder, {Text("{t}/new/er"), Text("{t}/sub/")}},
       "CopyFolderAnswer"},
      {"copy a missing folder", {Codes::CopyFolder, {Text("{t}/new"), Text("{t}/missing")}}, "Error 5"},
      {"copy into itself", {Codes::CopyFolder, {Text("{t}/sub/deeper"), Text("{t}/sub")}}, "Error 4"},
      {"copy onto itself", {Codes::CopyFolder, {Text("{t}"), Text("{t}/sub/")}}, "CopyFolderAnswer"},
      {"copy the tree into its part", {Codes::CopyFolder, {Text("{t}/sub/"), Text("{t}")}}, "Error 4"},
      {"clear by mask", {Codes::ClearFolder, {Text("*.txt"), Text("{t}/new/er")}}, "ClearFolderAnswer"},
      {"clear a missing folder", {Codes::ClearFolder, {Text("*"), Text("{t}/missing")}}, "ClearFolderAnswer"},
      {"clear a file", {Codes::ClearFolder, {Text("*"), Text("{t}/a.txt")}}, "Error 5"},
      {"clear through a link", {Codes::ClearFolder, {Text("*"), Text("{t}/toOutside")}}, "Error 4"},
      {"clear with no path", {Codes::ClearFolder, {Text("*"), Text("")}}, "Error 4"},
      {"clear the root", {Codes::ClearFolder, {Text("*"), Text("/")}}, "Error 4"},
      {"clear the root, disguised",
       {Codes::ClearFolder, {Text("*"), Text("{t}/../../../../../../../..")}},
       "Error 4"},
      {"clear above", {Codes::ClearFolder, {Text("../*"), Text("{t}/sub")}}, "Error 4"},
      {"clear the parent", {Codes::ClearFolder, {Text(".."), Text("{t}/sub")}}, "Error 4"},
      {"delete a missing folder", {Codes::DeleteFolder, {Text("{t}/missing")}}, "DeleteFolderAnswer"},
      {"delete with no path", {Codes::DeleteFolder, {Text("")}}, "Error 4"},
      {"delete the root", {Codes::DeleteFolder, {Text("/.")}}, "Error 4"},
      {"delete a folder", {Codes::DeleteFolder, {Text("{t}/new")}}, "DeleteFolderAnswer"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
  // An existing folder keeps its mode, a new one has the umask's; the refused requests made
  // nothing.
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/sub"), 0750u);
  // The mask belongs to the whole process, so it is put back right after the one request. A new
  // folder starts from 0777, and without the bits of 027 that leaves 0750.
  mode_t const umask = ::umask(027);
  EXPECT_EQ(Answer({Codes::CreateFolder, {Text("{t}/made")}}), "CreateFolderAnswer");
  ::umask(umask);
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/made"), 0750u);
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/none"));
  // This name and the next are where the two refused copies of a folder into its own part would
  // have started. Without the refusal, such a copy would meet its own output as further source.
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub/deeper/sub"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub/tree"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/new"));
  // The refused clearing of the parent, "..", and the refused copies would have touched this file.
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/sub/deeper/d.txt"), "delta");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/a.txt"), "alpha");
  // Proves that clearing through {t}/toOutside was refused before anything behind the link was
  // removed.
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/keep.txt"), "keep");
}

TEST_F(FileSystemBus, ACopiedTreeTakesWhatItsLinksLeadToAndADeletedOneOnlyUnlinksThem) {
  // Root passes permission checks that stop other users, so a run as root alone would not show
  // whether the walks manage with ordinary rights.
  Kernel::Testing::RerunAsOrdinaryUser();  // as the user nobody too, then here
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{o}/.."), Text("{t}")}}), "Error 4");
  // The dangling link has nothing to copy: the copy fails on it (after what came before it).
  std::string const copy = files.root + "/copy";
  // The trailing divider on the source makes its content land directly in the target: the checks
  // below look for copy/sub and not for the tree's own folder inside copy.
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copy"), Text("{t}/")}}), "Error 5");
  // Only the link is removed. The next request then runs over whatever the failed one had already
  // copied, and must still succeed.
  std::filesystem::remove(files.tree + "/dangling");
  EXPECT_EQ(Answer({Codes::CopyFolder, {Text("{t}/../copy"), Text("{t}/")}}), "CopyFolderAnswer");
  EXPECT_EQ(TemporaryTree::Read(copy + "/sub/deeper/d.txt"), "delta");
  EXPECT_EQ(TemporaryTree::Read(copy + "/fileLink"), "keep");  // the bytes the link leads to
  EXPECT_FALSE(std::filesystem::is_symlink(copy + "/fileLink"));
  // A folder copy enters a link to a folder and makes a real folder of it, unlike the copies by
  // mask, which leave such links out.
  EXPECT_EQ(TemporaryTree::Read(copy + "/toOutside/keep.txt"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(copy + "/toOutside"));
  // Dot names are passed over by a folder copy, whereas CopyFile with the mask "*" does take
  // .hidden.
  EXPECT_FALSE(TemporaryTree::Exists(copy + "/.hidden"));

  // The walk passes over the dot file, so the tree stays with it and cannot be removed;
  // everything else went, links as links.
  EXPECT_EQ(Answer({Codes::DeleteFolder, {Text("{t}")}}), "Error 3");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/.hidden"), "h");
  // The link itself is gone while the file behind it is still there, as the last line checks: the
  // walk removed the link without entering it.
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/toOutside"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub"));
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/keep.txt"), "keep");
}

TEST_F(FileSystemBus, AttributesChangeTheTreeAloneAndNeverItsSearchBits) {
  // Taken before any request, so the later comparison holds whatever mode the file was created
  // with.
  unsigned const outsideMode = TemporaryTree::Mode(files.outside + "/keep.txt");
  // The first three rows must be refused before they change anything; only the last one does its
  // work. Its value is 0x31. The refused 184 is 0x80 + 0x20 + 0x10 + 0x08, and 0x08 is in no
  // accepted request here.
  Case const cases[] = {
      {"beyond the bits", {Codes::SetFolderContentAttributes, {Variant(184), Text("{t}/*")}}, "Error 4"},
      {"the root's content", {Codes::SetFolderContentAttributes, {Variant(1), Text("/*")}}, "Error 4"},
      {"a mask above", {Codes::SetFolderContentAttributes, {Variant(1), Text("{t}/..")}}, "Error 4"},
      {"read-only",
       {Codes::SetFolderContentAttributes, {Variant(1 | 0x10 | 0x20), Text("{t}/*")}},
       "SetFolderContentAttributesAnswer"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
  // 0222 covers the write bits of owner, group and others: read-only has to clear all three. The
  // next line finds the same two levels further down, so the request goes through every level.
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/a.txt") & 0222, 0u);
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/sub/deeper/d.txt") & 0222, 0u);
  // Without its execute bits a folder cannot be passed through, and neither the checks here nor a
  // later request could reach what lies below it.
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/sub") & 0111, 0111u);  // still searchable
  EXPECT_EQ(TemporaryTree::Mode(files.outside + "/keep.txt"), outsideMode);
  // The outside folder keeps the owner's write bit: the walk changed neither the link's target nor
  // the file in it.
  EXPECT_EQ(TemporaryTree::Mode(files.outside) & 0222, 0200u);

  // The tree is still read-only from the row above. That a.txt becomes writable again therefore
  // shows this request at work, and b.log, which stays read-only, shows that the mask limits it.
  EXPECT_EQ(Answer({Codes::SetFolderContentAttributes, {Variant(0x80), Text("{t}/*.txt")}}),
            "SetFolderContentAttributesAnswer");
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/a.txt") & 0200, 0200u);
  EXPECT_EQ(TemporaryTree::Mode(files.tree + "/b.log") & 0222, 0u);  // outside the mask
}

TEST_F(FileSystemBus, FileRequestsNeverReplaceOrDestroyWhatTheyDidNotName) {
  Kernel::Testing::RerunAsOrdinaryUser();  // as the user nobody too, then here
  std::filesystem::create_directory(files.tree + "/into");
  // Already occupies the name a.txt in the target folder. Copying a.txt into that folder with
  // CopyFile succeeds all the same, while MoveFile answers Error 2 for the same pair.
  TemporaryTree::Write(files.tree + "/into/a.txt", "old");
  // The order of the rows matters, as the counts show. By the one-level deletion {t}/into holds
  // a.txt, c.txt and d.txt from the copies, which makes 3. The deletion at every level then finds
  // a.txt, sub/c.txt and sub/deeper/d.txt, again 3, because ro.txt was deleted by name before. A
  // row added or moved in between can change both numbers.
  Case const cases[] = {
      {"copy onto a file", {Codes::CopyFile, {Text("{t}/b.log"), Text("{t}/a.txt")}}, "Error 2"},
      {"copy into a folder", {Codes::CopyFile, {Text("{t}/into"), Text("{t}/a.txt")}}, "CopyFileAnswer"},
      {"copy onto itself", {Codes::CopyFile, {Text("{t}"), Text("{t}/a.txt")}}, "Error 3"},
      {"copy a missing file", {Codes::CopyFile, {Text("{t}/x.txt"), Text("{t}/missing")}}, "Error 5"},
      {"copy by mask", {Codes::CopyFile, {Text("{t}/into"), Text("{t}/sub/*.txt")}}, "CopyFileAnswer"},
      {"copy by mask, no folder",
       {Codes::CopyFile, {Text("{t}/into"), Text("{t}/missing/*.txt")}},
       "Error 5"},
      {"copy by mask onto themselves", {Codes::CopyFile, {Text("{t}"), Text("{t}/*.txt")}}, "Error 3"},
      {"copy by a mask above", {Codes::CopyFile, {Text("{t}/into"), Text("{t}/sub/*/..")}}, "Error 4"},
      {"to a folder",
       {Codes::CopyFileToFolder, {Text("{t}/into"), Text("{t}/b.log")}},
       "CopyFileToFolderAnswer"},
      {"to a folder, existing", {Codes::CopyFileToFolder, {Text("{t}/into"), Text("{t}/b.log")}}, "Error 2"},
      {"to a folder, missing",
       {Codes::CopyFileToFolder, {Text("{t}/into"), Text("{t}/missing.txt")}},
       "Error 5"},
      {"to a folder by mask",
       {Codes::CopyFileToFolder, {Text("{t}/into"), Text("{t}/sub/deeper/*")}},
       "CopyFileToFolderAnswer"},
      {"move a missing file", {Codes::MoveFile, {Text("{t}/into"), Text("{t}/missing")}}, "Error 5"},
      {"move onto an existing name", {Codes::MoveFile, {Text("{t}/into"), Text("{t}/a.txt")}}, "Error 2"},
      {"move a link that leads nowhere",
       {Codes::MoveFile, {Text("{t}/sub"), Text("{t}/dangling")}},
       "Error 5"},
      {"copy a folder as a file", {Codes::CopyFile, {Text("{t}/into/sub"), Text("{t}/sub")}}, "Error 1"},
      {"move", {Codes::MoveFile, {Text("{t}/sub"), Text("{t}/b.log")}}, "MoveFileAnswer"},
      {"rename",
       {Codes::RenameFile, {Text("{t}/sub/renamed.log"), Text("{t}/sub/b.log")}},
       "RenameFileAnswer true true"},
      {"rename onto an existing file",
       {Codes::RenameFile, {Text("{t}/ro.txt"), Text("{t}/a.txt")}},
       "Error 2"},
      {"rename onto a dangling link",
       {Codes::RenameFile, {Text("{t}/dangling"), Text("{t}/a.txt")}},
       "Error 2"},
      {"rename a missing file", {Codes::RenameFile, {Text("{t}/x"), Text("{t}/missing")}}, "Error 5"},
      {"delete a folder as a file", {Codes::DeleteFile, {Text("{t}/sub")}}, "DeleteFileAnswer false"},
      {"delete a missing file", {Codes::DeleteFile, {Text("{t}/missing")}}, "DeleteFileAnswer false"},
      {"delete a file link", {Codes::DeleteFile, {Text("{t}/fileLink")}}, "DeleteFileAnswer true"},
      {"delete a read-only file", {Codes::DeleteFile, {Text("{t}/ro.txt")}}, "DeleteFileAnswer true"},
      {"delete files, no mask",
       {Codes::DeleteFiles, {Text("{t}"), Text(""), Flag(true)}},
       "DeleteFilesAnswer 0"},
      {"delete files above", {Codes::DeleteFiles, {Text("{t}/sub"), Text(".."), Flag(true)}}, "Error 4"},
      {"delete files through a link",
       {Codes::DeleteFiles, {Text("{t}/toOutside"), Text("*"), Flag(true)}},
       "Error 4"},
      {"delete files at the root",
       {Codes::DeleteFiles, {Text("/."), Text("*.nothing"), Flag(true)}},
       "Error 4"},
      {"delete files, one level",
       {Codes::DeleteFiles, {Text("{t}/into"), Text("*.txt"), Flag(false)}},
       "DeleteFilesAnswer 3"},
      {"delete files, every level",
       {Codes::DeleteFiles, {Text("{t}"), Text("*.txt"), Flag(true)}},
       "DeleteFilesAnswer 3"},
  };
  // A failed row does not stop the loop, and since later rows use what earlier ones left, one
  // failure can bring others with it: look at the first.
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
  // What the refused requests named is as it was.
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/ro.txt"), "");  // deleted on request
  // This copy was made before {t}/b.log was moved away, and the deletions by "*.txt" do not match
  // it.
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/into/b.log"), "bravo");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/into/d.txt"), "");  // deleted by the one-level mask
  // The same content after a move and a rename: the file was carried along under both names.
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/sub/renamed.log"), "bravo");
  // The link survives three requests: it could not be moved, nothing could be renamed onto it, and
  // no deletion mask matched it. A name counts as taken even if it leads nowhere.
  EXPECT_TRUE(TemporaryTree::Exists(files.tree + "/dangling"));
  // Copying a folder as a file must fail without leaving an empty target behind.
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/into/sub"));
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/a.txt"));  // the every-level mask
  EXPECT_FALSE(TemporaryTree::Exists(files.tree + "/sub/c.txt"));
  // Deleting {t}/fileLink removed the link only, and the deletion through {t}/toOutside was
  // refused.
  EXPECT_EQ(TemporaryTree::Read(files.outside + "/keep.txt"), "keep");
}

// A mask right below the root is searched there, never in the working folder.
TEST_F(FileSystemBus, AMaskBelowTheRootCopiesFromTheRoot) {
  // The name matches the mask used below. If the leading divider were lost, the search would run
  // in the working folder, find this file and copy it.
  TemporaryTree::Write(files.tree + "/corvantis-below-the-root.txt", "here");
  std::filesystem::create_directory(files.tree + "/into");
  std::filesystem::path const previous = std::filesystem::current_path();
  std::filesystem::current_path(files.tree);
  std::string const copied =
      Answer({Codes::CopyFile, {Text("{t}/into"), Text("/corvantis-below-the-*.txt")}});
  std::string const toFolder =
      Answer({Codes::CopyFileToFolder, {Text("{t}/into"), Text("/corvantis-below-the-*.txt")}});
  // Put back before the expectations, so that the process does not stay in a temporary folder,
  // whatever they find.
  std::filesystem::current_path(previous);
  EXPECT_EQ(copied, "Error 5");
  EXPECT_EQ(toFolder, "Error 5");
  // Checks the disk as well as the answers: an error could also come after a file had been copied.
  EXPECT_TRUE(std::filesystem::is_empty(files.tree + "/into"));
}

// A copy that opened its target for writing first would empty the source when both are one file.
// The refusal must hold with a trailing divider on the folder and for files found by mask; the
// request in the middle shows that the same mask works when the folder is another one.
TEST_F(FileSystemBus, ACopyOntoItselfKeepsTheFile) {
  EXPECT_EQ(Answer({Codes::CopyFile, {Text("{t}/"), Text("{t}/a.txt")}}), "Error 3");
  EXPECT_EQ(Answer({Codes::CopyFileToFolder, {Text("{t}"), Text("{t}/sub/*.txt")}}),
            "CopyFileToFolderAnswer");
  EXPECT_EQ(Answer({Codes::CopyFileToFolder, {Text("{t}/sub"), Text("{t}/sub/*.txt")}}), "Error 3");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/a.txt"), "alpha");
  EXPECT_EQ(TemporaryTree::Read(files.tree + "/sub/c.txt"), "charlie");
}

TEST_F(FileSystemBus, ListingsGiveFullPathsWithoutDotNames) {
  std::filesystem::create_directory(files.tree + "/empty");
  // Folders are read in no fixed order, so the names in an answer are sorted before they are
  // compared. The rows must therefore list their names in sorted order themselves.
  auto sorted = [](std::string answer) {
    size_t const open = answer.find('{');
    // Errors and counts hold no list and pass through as they are.
    if (open == std::string::npos) return answer;
    std::vector<std::string> names;
    // Takes what stands between the braces. For "X {a, b}" the brace is at 2 and the size is 8, so
    // 4 characters from position 3 on: "a, b".
    std::string inner = answer.substr(open + 1, answer.size() - open - 2);
    for (size_t start = 0; start < inner.size();) {
      size_t end = inner.find(", ", start);
      if (end == std::string::npos) end = inner.size();
      names.push_back(inner.substr(start, end - start));
      // Steps over the comma and the blank. After the last name this lands beyond the end, which
      // finishes the loop; for "{}" the loop never starts. Names that contain ", " would be split,
      // so the rows use none.
      start = end + 2;
    }
    std::sort(names.begin(), names.end());
    std::string text = answer.substr(0, open + 1);
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + names[i];
    return text + "}";
  };
  // The order of the arguments differs: GetFiles takes the folder before the mask, GetFilesCount
  // the mask before the folder. The link {t}/dangling is expected in neither the files nor the
  // folders, while a link to a folder is listed as a folder and, when named itself, is followed.
  struct Listing {
    char const* name;
    Request request;
    char const* answer;
  } const cases[] = {
      {"files",
       {Codes::GetFiles, {Text("{t}"), Text("*")}},
       "GetFilesAnswer {\"{t}/a.txt\", \"{t}/b.log\", \"{t}/fileLink\", \"{t}/ro.txt\"}"},
      {"files by mask",
       {Codes::GetFiles, {Text("{t}/"), Text("*.txt")}},
       "GetFilesAnswer {\"{t}/a.txt\", \"{t}/ro.txt\"}"},
      {"files of an empty folder", {Codes::GetFiles, {Text("{t}/empty"), Text("*")}}, "GetFilesAnswer {}"},
      {"files of a file", {Codes::GetFiles, {Text("{t}/a.txt"), Text("*")}}, "Error 4"},
      {"files of nothing", {Codes::GetFiles, {Text(""), Text("*")}}, "Error 4"},
      {"files above", {Codes::GetFiles, {Text("{t}/sub"), Text("../*")}}, "Error 4"},
      {"files of a link that leads nowhere", {Codes::GetFiles, {Text("{t}/dangling"), Text("*")}}, "Error 4"},
      {"folders of a link that leads nowhere", {Codes::GetDirectories, {Text("{t}/dangling")}}, "Error 4"},
      {"folders",
       {Codes::GetDirectories, {Text("{t}")}},
       "GetDirectoriesAnswer {\"{t}/empty\", \"{t}/sub\", \"{t}/toOutside\"}"},
      {"folders of a missing folder", {Codes::GetDirectories, {Text("{t}/missing")}}, "Error 4"},
      {"count", {Codes::GetFilesCount, {Text("*.txt"), Text("{t}")}}, "GetFilesCountAnswer 2"},
      {"count through a link",
       {Codes::GetFilesCount, {Text("*"), Text("{t}/toOutside")}},
       "GetFilesCountAnswer 1"},
      {"count of a mask that matches nothing",
       {Codes::GetFilesCount, {Text("*.none"), Text("{t}")}},
       "GetFilesCountAnswer 0"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sorted(Answer(c.request)), c.answer);
  }
}

TEST_F(FileSystemBus, OldestAndMostRecentFilesGoByTheirTimes) {
  // The order by time, b.log, ro.txt, a.txt, differs from the order by name, so neither answer can
  // come out right by taking the first or last name. The time of fileLink is not set here, which
  // is why the rows for the most recent file use masks that do not match it.
  for (auto [name, seconds] :
       {std::pair<char const*, long>{"a.txt", 3000}, {"b.log", 1000}, {"ro.txt", 2000}}) {
    ::utimbuf const times{seconds, seconds};
    ASSERT_EQ(::utime((files.tree + "/" + name).c_str(), &times), 0);
  }
  // Having nothing to report is an empty name, both for a mask without a match and for the most
  // recent file of a missing folder. An empty path and a file in place of the folder are errors.
  Case const cases[] = {
      {"oldest",
       {Codes::GetOldestFileName, {Text("*"), Text("{t}")}},
       "GetOldestFileNameAnswer \"{t}/b.log\""},
      {"oldest by mask",
       {Codes::GetOldestFileName, {Text("*.txt"), Text("{t}")}},
       "GetOldestFileNameAnswer \"{t}/ro.txt\""},
      {"oldest, no match",
       {Codes::GetOldestFileName, {Text("*.none"), Text("{t}")}},
       "GetOldestFileNameAnswer \"\""},
      {"oldest, a file", {Codes::GetOldestFileName, {Text("*"), Text("{t}/a.txt")}}, "Error 4"},
      {"most recent",
       {Codes::GetMostRecentFileName, {Text("*.txt"), Text("{t}/")}},
       "GetMostRecentFileNameAnswer \"{t}/a.txt\""},
      {"most recent, one",
       {Codes::GetMostRecentFileName, {Text("*.log"), Text("{t}")}},
       "GetMostRecentFileNameAnswer \"{t}/b.log\""},
      {"most recent, missing folder",
       {Codes::GetMostRecentFileName, {Text("*"), Text("{t}/missing")}},
       "GetMostRecentFileNameAnswer \"\""},
      {"most recent, no path", {Codes::GetMostRecentFileName, {Text("*"), Text("")}}, "Error 4"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
}

TEST_F(FileSystemBus, SearchesGoStepByStepUnderTheirIndexes) {
  std::filesystem::create_directory(files.tree + "/two");
  TemporaryTree::Write(files.tree + "/two/x", "x");
  TemporaryTree::Write(files.tree + "/two/y", "y");
  // The first search meets every entry once, "." and ".." among them, in the platform's order.
  std::vector<std::string> names;
  // One FindFirst and three FindNext: two files and the two dot entries make four steps.
  for (int step = 0; step < 4; ++step) {
    SmartPointer<IMessage> request;
    request.Attach(Build(step == 0 ? Request{Codes::FindFirst, {Text("*"), Text("{t}/two")}}
                                   : Request{Codes::FindNext, {Variant(1)}}));
    auto const answers = Ask(request);
    ASSERT_EQ(answers.size(), 1u);
    MessageWrapper const answer(answers[0]);
    names.push_back(answer.GetArgument_string(1));
    // The same position holds two things: the index in the answer to FindFirst, which is 1 for the
    // first search, and the result in the answer to FindNext, where true reads as 1.
    EXPECT_EQ(answer.GetArgument_int(2), 1) << "index or result";
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "x", "y"}));
  // The fifth step finds nothing: both entry fields are empty and the result is false, which is an
  // answer and not an error.
  EXPECT_EQ(Answer({Codes::FindNext, {Variant(1)}}), "FindNextAnswer - - false");
  // A search that has run to its end keeps its index until it is closed, so closing number 1 still
  // succeeds once. A FindFirst that fails uses up no number: after the three refused ones the next
  // search gets 3. Numbering returns to 1 only when the last open search is closed, so the rows
  // must close 2 and 3 before the final one.
  Case const cases[] = {
      {"second search", {Codes::FindFirst, {Text("x"), Text("{t}/two/")}}, "FindFirstAnswer 128 \"x\" 2"},
      {"second search ends", {Codes::FindNext, {Variant(2)}}, "FindNextAnswer - - false"},
      {"and stays ended", {Codes::FindNext, {Variant(2)}}, "FindNextAnswer - - false"},
      {"no match", {Codes::FindFirst, {Text("*.none"), Text("{t}")}}, "Error 4"},
      {"no path", {Codes::FindFirst, {Text("*"), Text("")}}, "Error 4"},
      {"a mask above", {Codes::FindFirst, {Text("../*"), Text("{t}/two")}}, "Error 4"},
      {"index 0", {Codes::FindNext, {Variant(0)}}, "Error 4"},
      {"index never given", {Codes::FindNext, {Variant(7)}}, "Error 4"},
      {"close the first", {Codes::FindClose, {Variant(1)}}, "FindCloseAnswer true"},
      {"close it again", {Codes::FindClose, {Variant(1)}}, "Error 4"},
      {"next after close", {Codes::FindNext, {Variant(1)}}, "Error 4"},
      {"third while the second is open",
       {Codes::FindFirst, {Text("y"), Text("{t}/two")}},
       "FindFirstAnswer 128 \"y\" 3"},
      {"close the second", {Codes::FindClose, {Variant(2)}}, "FindCloseAnswer true"},
      {"close the third", {Codes::FindClose, {Variant(3)}}, "FindCloseAnswer true"},
      {"numbering starts again",
       {Codes::FindFirst, {Text("x"), Text("{t}/two")}},
       "FindFirstAnswer 128 \"x\" 1"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Answer(c.request), c.answer);
  }
}

TEST_F(FileSystemBus, OpenSearchesAreCapped) {
  // None of these searches is closed, so each takes a place and the next number. An assertion,
  // because the checks below count on exactly this many being open.
  for (size_t i = 1; i <= MaxOpenSearches; ++i)
    ASSERT_EQ(Answer({Codes::FindFirst, {Text("a.txt"), Text("{t}")}}),
              "FindFirstAnswer 128 \"a.txt\" " + std::to_string(i));
  // The search beyond the cap is refused, though its folder and mask are the same as before.
  EXPECT_EQ(Answer({Codes::FindFirst, {Text("a.txt"), Text("{t}")}}), "Error 3");
  // Frees one place but not its number. The next search gets MaxOpenSearches + 1 and not 5, so an
  // old index cannot reach a newer search while others are open; the refused request in between
  // used up no number either.
  EXPECT_EQ(Answer({Codes::FindClose, {Variant(5)}}), "FindCloseAnswer true");
  EXPECT_EQ(Answer({Codes::FindFirst, {Text("a.txt"), Text("{t}")}}),
            "FindFirstAnswer 128 \"a.txt\" " + std::to_string(MaxOpenSearches + 1));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::FileSystem::Testing
