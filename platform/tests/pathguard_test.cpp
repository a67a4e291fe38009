// The path guard on a real tree: a folder work/ with links into a sibling outside/ and one
// that stands for the root folder. Each path is judged by where the system takes it; the root
// cases are only ever judged here, never handed to anything that deletes.
#include "platform/pathguard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/tests/tempfolder.h"

namespace Corvantis::Framework::Kernel::PathGuard {

// Found by the failure messages through the verdict's namespace.
void PrintTo(Verdict verdict, std::ostream* out) {
  // The verdict's value is the index, so this list has to follow the order of the enumerators. A
  // verdict added to one side alone prints a wrong name or reads past the end.
  static char const* const names[] = {"Allowed", "Unnamed", "ParentOfLink", "Link", "Root", "DotName"};
  *out << names[static_cast<int>(verdict)];
}

namespace {

using PlatformTesting::TempFolder;

// {r} stands for the test's folder in the paths and the answers.
class Guard : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    Folder("work/sub/deeper");
    Folder("outside/keep/inner");
    Write("outside/keep/file", "keep");
    // A relative target starts at the folder that holds the link, so work/l leads to outside/keep.
    // That makes work/l/.. the folder outside for the system, while the text alone suggests work.
    Link("../outside/keep", "work/l");
    Link("sub", "work/self");  // a link that stays inside the tree
    Link("/", "work/rootlink");
    Link("../outside/keep/file", "work/filelink");
    // Resolved paths come back free of links, so the expected texts need the link-free form of the
    // test's folder as well, in case the temporary folder is itself reached through a link.
    real = std::filesystem::canonical(root).string();
  }
  // {top} stands for the first component of {r}, a folder at the root.
  std::string Expand(std::string text) const {
    for (std::size_t at; (at = text.find("{r}")) != std::string::npos;) text.replace(at, 3, real);
    // The search starts at 1 to pass over the leading slash: /tmp/x gives /tmp, and
    // rootlink{top}/.. becomes rootlink/tmp/.. there.
    std::string const top = real.substr(0, real.find('/', 1));
    for (std::size_t at; (at = text.find("{top}")) != std::string::npos;) text.replace(at, 5, top);
    return text;
  }
  std::string real;
};

// In work/l/inner/../.. the link is followed first, to outside/keep/inner, and the two steps up
// then end at outside. Missing components are kept as text, so missing/../sub/ still comes to
// work/sub, without its last divider.
TEST_F(Guard, ResolvesLinksBeforeTheDotsThatFollowThem) {
  struct Case {
    char const* path;
    char const* resolved;
  } const cases[] = {
      {"/", "/"},
      {"//", "/"},
      {"/.", "/"},
      {"{r}/work/rootlink", "/"},
      {"{r}/work/rootlink/.", "/"},
      {"{r}/work/l/..", "{r}/outside"},
      {"{r}/work/l/inner/../..", "{r}/outside"},
      {"{r}/work/sub/..", "{r}/work"},
      {"{r}/work/self/deeper/x", "{r}/work/sub/deeper/x"},
      {"{r}/work/missing/../sub/", "{r}/work/sub"},
      {"{r}/work/missing/new", "{r}/work/missing/new"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ResolvedPath(Expand(c.path)), Expand(c.resolved));
  }
  // A relative path starts at the working folder.
  std::filesystem::path const previous = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is put back at the end; otherwise later
  // relative paths would start in this test's folder.
  std::filesystem::current_path(At("work/sub"));
  EXPECT_EQ(ResolvedPath("../l/.."), real + "/outside");
  EXPECT_EQ(ResolvedPath("."), real + "/work/sub");
  std::filesystem::current_path(previous);
}

// A step up from a link is refused even where both readings agree: work/self/.. is work either
// way, yet it is ParentOfLink. Link comes before Root, as rootlink shows, and l/inner/.. is a Link
// because its text comes down to l.
TEST_F(Guard, RefusesEveryTreeWhoseTextAndSystemDisagreeOrThatIsTheRoot) {
  struct Case {
    char const* name;
    // A string with a length, not a plain pointer, because one row carries a zero byte: its 15
    // characters include the "/x" behind the zero, which a pointer would lose.
    std::string tree;
    Verdict treeVerdict;
    // This differs from the tree verdict only where an otherwise allowed path ends in a dot name,
    // as sub/. and sub/.. do. Links and the root keep their own verdict there: l/. is Link and /.
    // is Root, not DotName.
    Verdict deletionVerdict;
  } const cases[] = {
      {"a folder", "{r}/work/sub", Verdict::Allowed, Verdict::Allowed},
      {"with a divider", "{r}/work/sub/", Verdict::Allowed, Verdict::Allowed},
      {"its own dot", "{r}/work/sub/.", Verdict::Allowed, Verdict::DotName},
      {"its own dot and a divider", "{r}/work/sub/./", Verdict::Allowed, Verdict::DotName},
      {"its parent, no link on the way", "{r}/work/sub/..", Verdict::Allowed, Verdict::DotName},
      {"a link in the middle", "{r}/work/l/inner", Verdict::Allowed, Verdict::Allowed},
      {"a missing folder", "{r}/work/missing", Verdict::Allowed, Verdict::Allowed},
      {"up from a link", "{r}/work/l/..", Verdict::ParentOfLink, Verdict::ParentOfLink},
      {"up twice past a link", "{r}/work/l/inner/../..", Verdict::ParentOfLink, Verdict::ParentOfLink},
      {"up from a link inside the tree", "{r}/work/self/..", Verdict::ParentOfLink, Verdict::ParentOfLink},
      {"a link", "{r}/work/l", Verdict::Link, Verdict::Link},
      {"a link and its dot", "{r}/work/l/.", Verdict::Link, Verdict::Link},
      {"a link, dots and dividers", "{r}/work/l/././/", Verdict::Link, Verdict::Link},
      {"a link, a folder in it and up again", "{r}/work/l/inner/..", Verdict::Link, Verdict::Link},
      {"that, with a dot and a divider behind", "{r}/work/l/inner/.././", Verdict::Link, Verdict::Link},
      {"a folder, then up to a link beside it", "{r}/work/sub/../l", Verdict::Link, Verdict::Link},
      {"a link behind a doubled divider", "{r}/work//l", Verdict::Link, Verdict::Link},
      {"a folder behind a doubled divider", "{r}/work//sub", Verdict::Allowed, Verdict::Allowed},
      {"a link to a file", "{r}/work/filelink", Verdict::Link, Verdict::Link},
      {"the root", "/", Verdict::Root, Verdict::Root},
      {"the root twice", "//", Verdict::Root, Verdict::Root},
      {"the root's dot", "/.", Verdict::Root, Verdict::Root},
      {"up from the root", "/..", Verdict::Root, Verdict::Root},
      {"a link that stands for the root", "{r}/work/rootlink", Verdict::Link, Verdict::Link},
      {"that link and its dot", "{r}/work/rootlink/.", Verdict::Link, Verdict::Link},
      {"that link, a folder in it and up again", "{r}/work/rootlink{top}/..", Verdict::Link, Verdict::Link},
      {"nothing", "", Verdict::Unnamed, Verdict::Unnamed},
      {"a zero byte", std::string("{r}/work/sub\0/x", 15), Verdict::Unnamed, Verdict::Unnamed},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CheckTree(Expand(c.tree)), c.treeVerdict);
    EXPECT_EQ(CheckFolderToDelete(Expand(c.tree)), c.deletionVerdict);
  }
  // "." and ".." are refused as folders to delete wherever the process works.
  std::filesystem::path const previous = std::filesystem::current_path();
  std::filesystem::current_path(At("work/sub"));
  EXPECT_EQ(CheckTree("."), Verdict::Allowed);
  // The last name, deeper/.., comes down to the working folder just as "." does, so it is refused
  // although it begins with a real folder.
  for (char const* name : {".", "..", "./", "../", "deeper/.."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(CheckFolderToDelete(name), Verdict::DotName);
  }
  EXPECT_EQ(CheckTree("../l/.."), Verdict::ParentOfLink);
  std::filesystem::current_path(previous);
}

// No tree is needed, as the answer comes from the text alone. Dots are applied only at the end of
// a path: a/b/.. gives a, but a/b/../c stays whole. When nothing is left the answer is "." or, for
// an absolute path, "/". A path that climbs above its own start, such as a/../.., comes back
// unchanged.
TEST(GuardTexts, APathNamesTheLastComponentStandingOnceItsDotsAreApplied) {
  struct Case {
    char const* path;
    char const* named;
  } const cases[] = {
      {"a", "a"},
      {"a/", "a"},
      {"a/.", "a"},
      {"a/./", "a"},
      {"a/././/", "a"},
      {".", "."},
      {"./", "."},
      {"/", "/"},
      {"/.", "/"},
      {"a/..", "."},
      {"a/../.", "."},
      {"/a/..", "/"},
      {"/..", "/"},
      {"a/.b", "a/.b"},
      {"a/b/..", "a"},
      {"a/b/../.", "a"},
      {"a/b/../c", "a/b/../c"},
      {"a//b", "a//b"},
      {"../x", "../x"},
      {"../..", "../.."},
      {"a/../..", "a/../.."},
      {"", "."},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(NamedPath(c.path), c.named);
  }
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::PathGuard
