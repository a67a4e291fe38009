// A full disk while the file module replaces a file's content: through a platform object whose
// writes run out of space after a few bytes, and on a small tmpfs where the test may mount
// one. Every replacing request answers its failure and leaves the old content whole, with no
// temporary behind; an append still adds to the file itself.
#include <string>
#include <vector>

#include "modules/file/tests/filebus.h"
#include "testing/shortwrites.h"

namespace Corvantis::Framework::File::Testing {
namespace {

using Kernel::Testing::ShortWrites;
using Kernel::Testing::SmallDisk;

Tree const Old = {{"f", "old content"}};

std::vector<Argument> BytesTo(std::string const& path, bool force, std::string const& data) {
  return {Bytes(data), V(Variant(force)), P(path)};
}
std::vector<Argument> TextTo(std::string const& path, bool force, std::string const& text) {
  return {V(Variant(force)), P(path), V(Variant(text))};
}
std::vector<Argument> LinesTo(std::string const& path, bool force, std::list<std::string> const& lines) {
  return {V(Variant(force)), LinesOf(lines), P(path)};
}

class FullDisk : public FileModule {
 protected:
  // The module writes through a platform object that takes allowed bytes in all.
  void RunOutOfSpaceAfter(std::size_t allowed) {
    SmartPointer<ShortWrites> files;
    files.Attach(new ShortWrites(allowed));
    SmartPointer<Kernel::IExportable> previous;
    previous.Attach(module->SetPlatformApiEndpoint("FileSystem", files));
  }
  void TearDown() override {
    SmartPointer<Kernel::IExportable> mine;
    mine.Attach(module->SetPlatformApiEndpoint("FileSystem", nullptr));
    FileModule::TearDown();
  }
};

TEST_F(FullDisk, EveryReplacementKeepsTheOldContentWhenTheDiskFillsUp) {
  std::string const text(5000, 't');
  for (std::size_t allowed : {std::size_t(0), std::size_t(3), std::size_t(4096)}) {
    SCOPED_TRACE(allowed);
    RunOutOfSpaceAfter(allowed);
    Case const cases[] = {
        {"create with Force", Old, G1::Codes::Create, BytesTo("@/f", true, text),
         Answer(G1::Codes::CreateAnswer, False), Old},
        {"create a text with Force", Old, G1::Codes::CreateText, TextTo("@/f", true, text),
         Answer(G1::Codes::CreateTextAnswer, False), Old},
        {"create lines with Force", Old, G1::Codes::CreateLines, LinesTo("@/f", true, {text, text}),
         Answer(G1::Codes::CreateLinesAnswer, False), Old},
        {"replace", Old, G1::Codes::Replace, BytesTo("@/f", false, text),
         Answer(G1::Codes::ReplaceAnswer, Code(5)), Old},
        {"replace a text", Old, G1::Codes::ReplaceText, TextTo("@/f", false, text),
         Answer(G1::Codes::ReplaceTextAnswer, Code(5)), Old},
        {"a new file",
         {},
         G1::Codes::CreateText,
         TextTo("@/new", false, text),
         Answer(G1::Codes::CreateTextAnswer, False),
         {}},
    };
    for (Case const& c : cases) Run(c);
  }
  // An append adds to the file itself, as far as the disk takes it.
  RunOutOfSpaceAfter(3);
  Run({"append",
       Old,
       G1::Codes::AppendText,
       TextTo("@/f", false, "+++++"),
       Answer(G1::Codes::AppendTextAnswer, False),
       {{"f", "old content+++"}}});
}

TEST_F(FullDisk, ASmallTmpfsThatFillsUpKeepsTheOldContent) {
  fs::remove_all(root);
  fs::create_directories(root);
  SmallDisk const disk((root / "disk").string(), 1 << 20);
  if (!disk.Mounted()) GTEST_SKIP() << "no tmpfs may be mounted here";
  std::string const old(300 * 1024, 'o'), text(300 * 1024, 'n');
  Plant(root, {{"disk/f", old}, {"disk/filler", std::string(600 * 1024, 'f')}});
  Tree const before = Harvest(root / "disk");
  auto ask = [&](int code, std::vector<Argument> const& arguments) {
    return Describe(Ask(Build(code, arguments, root.string())));
  };
  EXPECT_EQ(ask(G1::Codes::ReplaceText, TextTo("@/disk/f", false, text)),
            std::vector<std::string>{Answer(G1::Codes::ReplaceTextAnswer, Code(5))});
  EXPECT_EQ(ask(G1::Codes::CreateText, TextTo("@/disk/f", true, text)),
            std::vector<std::string>{Answer(G1::Codes::CreateTextAnswer, False)});
  EXPECT_EQ(ask(G1::Codes::Replace, BytesTo("@/disk/f", true, text)),
            std::vector<std::string>{Answer(G1::Codes::ReplaceAnswer, Code(5))});
  EXPECT_EQ(Harvest(root / "disk"), before);
}

}  // namespace
}  // namespace Corvantis::Framework::File::Testing
