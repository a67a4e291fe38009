// The file module's pattern requests named through links into the sibling outside/, and
// through dots after a link, as a careless or hostile requester sends them: Delete, Copy and
// Move act on the one folder the path leads to, as they would on any folder, and change
// nothing else: after every row the changes to work/ and outside/ are exactly those listed.
// A copy takes a link to a file as that file's content; a delete takes a link as itself.
#include <filesystem>
#include <string>
#include <vector>

#include "modules/file/tests/filebus.h"
#include "testing/foldersnapshot.h"

namespace Corvantis::Framework::File::Testing {
namespace {

using Kernel::Testing::ChangesIn;

class PatternsThroughLinks : public FileModule {
 protected:
  void SetUp() override {
    FileModule::SetUp();
    fs::remove_all(root);
    Plant(root, {{"work/a.log", "a"},
                 {"work/b.log", "b"},
                 {"work/c.txt", "c"},
                 {"work/sub/d.log", "d"},
                 {"outside/keep.log", "keep"},
                 {"outside/inner/x.log", "x"}});
    // work/l/.. is outside/ to the system, work/up/.. the folder above it.
    fs::create_directory_symlink("../outside/inner", root / "work/l");
    fs::create_directory_symlink("../outside", root / "work/up");
    fs::create_symlink("../outside/keep.log", root / "work/filelink.log");
  }
  std::string At(std::string const& name) const { return (root / name).string(); }
};

TEST_F(PatternsThroughLinks, APatternPastALinkActsOnTheFolderItLeadsToAndNothingElse) {
  auto copy = [](std::string const& source, std::string const& destination) {
    return std::vector<Argument>{V(Variant(true)), P(destination), P(source)};
  };
  std::string const copied = Answer(G1::Codes::CopyAnswer, Code(0)),
                    moved = Answer(G1::Codes::MoveAnswer, Code(0)),
                    deleted = Answer(G1::Codes::DeleteAnswer, True);
  struct Row {
    Exchange exchange;
    std::vector<std::string> changes;
  } const rows[] = {
      {{"copy out of a link", G1::Codes::Copy, copy("@/work/l/*.log", "@/work/sub"), copied},
       {"+work/sub/x.log"}},
      {{"copy into a link", G1::Codes::Copy, copy("@/work/*.txt", "@/work/l"), copied},
       {"+outside/inner/c.txt"}},
      {{"copy up from a link", G1::Codes::Copy, copy("@/work/sub/d*", "@/work/l/.."), copied},
       {"+outside/d.log"}},
      {{"copy a link to a file", G1::Codes::Copy, copy("@/work/file*", "@/work/sub/"), copied},
       {"+work/sub/filelink.log"}},
      {{"copy one file into a link", G1::Codes::Copy, copy("@/work/c.txt", "@/work/up"), copied},
       {"+outside/c.txt"}},
      {{"move out of a link", G1::Codes::Move, copy("@/work/l/x*", "@/work"), moved},
       {"+work/x.log", "-outside/inner/x.log"}},
      {{"delete in a link", G1::Codes::Delete, {P("@/work/l/*.txt")}, deleted}, {"-outside/inner/c.txt"}},
      {{"delete up from a link", G1::Codes::Delete, {P("@/work/l/../d*")}, deleted}, {"-outside/d.log"}},
      {{"delete up twice past a link", G1::Codes::Delete, {P("@/work/up/inner/../../work/sub/x*")}, deleted},
       {"-work/sub/x.log"}},
      {{"delete links as links", G1::Codes::Delete, {P("@/work/*.log")}, deleted},
       {"-work/a.log", "-work/b.log", "-work/filelink.log", "-work/x.log"}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.exchange.name);
    EXPECT_EQ(ChangesIn({{"work", At("work")}, {"outside", At("outside")}}, [&] { Expect(row.exchange); }),
              row.changes);
  }
  // The copied link became a file of the bytes it led to; the links to folders stay.
  EXPECT_EQ(Harvest(At("work/sub")), (Tree{{"d.log", "d"}, {"filelink.log", "keep"}}));
  EXPECT_FALSE(fs::is_symlink(At("work/sub/filelink.log")));
  EXPECT_TRUE(fs::is_symlink(At("work/l")));
  EXPECT_EQ(Harvest(At("outside")), (Tree{{"c.txt", "c"}, {"inner/", ""}, {"keep.log", "keep"}}));
}

// One link of each kind in the folder a pattern names: a link to a folder and a link that
// leads nowhere are folder-like to the search, so a pattern Delete leaves them and a pattern
// Copy passes them and goes on; a link to a file is deleted as itself and copied as its bytes.
TEST_F(PatternsThroughLinks, APatternPassesLinksToFoldersAndLinksThatLeadNowhere) {
  fs::create_symlink("../missing.log", root / "work/dangling.log");
  fs::create_directory(root / "copies");
  auto const copy = [](std::string const& source) {
    return std::vector<Argument>{V(Variant(true)), P("@/copies"), P(source)};
  };
  struct Row {
    Exchange exchange;
    std::vector<std::string> changes;
  } const rows[] = {
      {{"copy every entry", G1::Codes::Copy, copy("@/work/*"), Answer(G1::Codes::CopyAnswer, Code(0))},
       {"+copies/a.log", "+copies/b.log", "+copies/c.txt", "+copies/filelink.log"}},
      {{"copy the links by a pattern", G1::Codes::Copy, copy("@/work/*n*"),
        Answer(G1::Codes::CopyAnswer, Code(0))},
       {"+copies/filelink.log"}},
      {{"delete every entry", G1::Codes::Delete, {P("@/work/*")}, Answer(G1::Codes::DeleteAnswer, True)},
       {"-work/a.log", "-work/b.log", "-work/c.txt", "-work/filelink.log"}},
  };
  for (Row const& row : rows) {
    SCOPED_TRACE(row.exchange.name);
    EXPECT_EQ(ChangesIn({{"work", At("work")}, {"copies", At("copies")}}, [&] { Expect(row.exchange); }),
              row.changes);
    fs::remove_all(At("copies"));
    fs::create_directory(At("copies"));
  }
  EXPECT_TRUE(fs::is_symlink(At("work/dangling.log")));
  EXPECT_TRUE(fs::is_symlink(At("work/l")));
  EXPECT_TRUE(fs::is_symlink(At("work/up")));
  EXPECT_EQ(Harvest(At("outside")), (Tree{{"inner/", ""}, {"inner/x.log", "x"}, {"keep.log", "keep"}}));
}

}  // namespace
}  // namespace Corvantis::Framework::File::Testing
