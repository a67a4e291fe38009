// The file module's pattern requests as a careless or hostile requester sends them: Delete,
// Copy and Move of a pattern named through links into the sibling outside/, or through dots
// after a link. Each is refused before anything is touched, so after every row work/ and
// outside/ are exactly as they were; and a pattern copy leaves every link out.
#include <filesystem>
#include <string>
#include <vector>

#include "modules/file/tests/filebus.h"
#include "testing/foldersnapshot.h"

namespace Corvantis::Framework::File::Testing {
namespace {

using Kernel::Testing::FolderSnapshot;

// Sets work/ and outside/ side by side under root, with links in work/ that lead into outside/.
// The tests go through Expect or Ask, because Run would empty the root and take the links with it.
class GuardedPatterns : public FileModule {
 protected:
  void SetUp() override {
    FileModule::SetUp();
    // The root itself goes too; Plant brings it back, since it creates the parent folders of each
    // file.
    fs::remove_all(root);
    Plant(root, {{"work/a.log", "a"},
                 {"work/b.log", "b"},
                 {"work/c.txt", "c"},
                 {"work/sub/d.log", "d"},
                 {"outside/keep.log", "keep"},
                 {"outside/inner/x.log", "x"}});
    // work/l/.. is outside/ to the system, work/up/.. the folder above it.
    fs::create_directory_symlink("../outside/inner", root / "work/l");
    // A relative target is read from the folder that holds the link, so this one leads to
    // root/outside.
    fs::create_directory_symlink("../outside", root / "work/up");
    fs::create_symlink("../outside/keep.log", root / "work/filelink.log");
  }
  std::string At(std::string const& name) const { return (root / name).string(); }
};

TEST_F(GuardedPatterns, APatternPastALinkIsRefusedBeforeAnythingIsTouched) {
  int const deleted = G1::Codes::DeleteAnswer, copied = G1::Codes::CopyAnswer, moved = G1::Codes::MoveAnswer;
  // Force is true, so an existing target cannot be the reason for a refusal. The request carries
  // Force, destination, source.
  auto copy = [](std::string const& source, std::string const& destination) {
    return std::vector<Argument>{V(Variant(true)), P(destination), P(source)};
  };
  Exchange const rows[] = {
      {"delete up from a link", G1::Codes::Delete, {P("@/work/l/../*.log")}, Answer(deleted, False)},
      {"delete up from a link to the folder above",
       G1::Codes::Delete,
       {P("@/work/up/../*")},
       Answer(deleted, False)},
      {"delete in a link", G1::Codes::Delete, {P("@/work/l/*.log")}, Answer(deleted, False)},
      {"delete in a link's dot", G1::Codes::Delete, {P("@/work/l/./*.log")}, Answer(deleted, False)},
      {"delete up twice past a link",
       G1::Codes::Delete,
       {P("@/work/up/inner/../../*")},
       Answer(deleted, False)},
      {"delete in a link's folder, then up",
       G1::Codes::Delete,
       {P("@/work/up/inner/../*")},
       Answer(deleted, False)},
      {"copy up from a link", G1::Codes::Copy, copy("@/work/*.log", "@/work/l/.."), Answer(copied, Code(9))},
      {"copy into a link", G1::Codes::Copy, copy("@/work/*.log", "@/work/l"), Answer(copied, Code(9))},
      {"copy into a link's dot", G1::Codes::Copy, copy("@/work/*.log", "@/work/l/./"),
       Answer(copied, Code(9))},
      {"copy out of a link", G1::Codes::Copy, copy("@/work/l/../*.log", "@/work/sub"),
       Answer(copied, Code(9))},
      {"move out of a link", G1::Codes::Move, copy("@/work/l/*.log", "@/work/sub"), Answer(moved, Code(9))},
      {"move up from a link", G1::Codes::Move, copy("@/work/*.log", "@/work/l/.."), Answer(moved, Code(9))},
      {"copy into a link's folder, then up", G1::Codes::Copy, copy("@/work/*.log", "@/work/up/inner/.."),
       Answer(copied, Code(9))},
      {"move out of a link's folder, then up", G1::Codes::Move,
       copy("@/work/up/inner/../*.log", "@/work/sub"), Answer(moved, Code(9))},
  };
  for (Exchange const& row : rows) {
    SCOPED_TRACE(row.name);
    // Taken anew for each row, so a change made by one row is not reported again by the rows after
    // it.
    auto const work = FolderSnapshot(At("work")), outside = FolderSnapshot(At("outside"));
    Expect(row);
    EXPECT_EQ(FolderSnapshot(At("work")), work);
    EXPECT_EQ(FolderSnapshot(At("outside")), outside);
  }
}

TEST_F(GuardedPatterns, APatternCopyLeavesEveryLinkOutAndADeleteTakesALinkAsItself) {
  // A pattern copy needs its destination folder to exist; without it the answer would be code 6.
  fs::create_directory(At("copy"));
  EXPECT_EQ(
      Describe(Ask(Build(G1::Codes::Copy, {V(Variant(false)), P("@/copy"), P("@/work/*")}, root.string()))),
      std::vector<std::string>{Answer(G1::Codes::CopyAnswer, Code(0))});
  // The star matches filelink.log too, yet it is missing here, as are l, up and the subfolder sub.
  EXPECT_EQ(Harvest(At("copy")), (Tree{{"a.log", "a"}, {"b.log", "b"}, {"c.txt", "c"}}));
  auto const outside = FolderSnapshot(At("outside"));
  EXPECT_EQ(Describe(Ask(Build(G1::Codes::Delete, {P("@/work/*.log")}, root.string()))),
            std::vector<std::string>{Answer(G1::Codes::DeleteAnswer, True)});
  // symlink_status looks at the link itself. Plain exists would follow it, and a link left behind
  // with its target gone would pass as deleted.
  for (char const* gone : {"work/a.log", "work/b.log", "work/filelink.log"})
    EXPECT_FALSE(fs::exists(fs::symlink_status(At(gone)))) << gone;
  EXPECT_TRUE(fs::is_symlink(At("work/l")));
  // keep.log must outlive the deletion of the link that led to it.
  EXPECT_EQ(FolderSnapshot(At("outside")), outside);
}

}  // namespace
}  // namespace Corvantis::Framework::File::Testing
