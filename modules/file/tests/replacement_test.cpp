// The file module's requests that create or replace a whole content write the file itself: a
// hard link to it sees the new content, and the file keeps its mode. A full disk (a small
// tmpfs where the test may mount one) is answered before an old byte is overwritten; a write
// that fails part-way (a platform object that stops taking bytes) is answered, the file left
// partly new; an append still adds to the file.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "modules/file/tests/filebus.h"
#include "testing/shortwrites.h"

namespace Corvantis::Framework::File::Testing {
namespace {

using Kernel::Testing::ShortWrites;
using Kernel::Testing::SmallDisk;

std::string const OldContent = "old content";
Tree const Old = {{"f", OldContent}};

std::vector<Argument> BytesTo(std::string const& path, bool force, std::string const& data) {
  return {Bytes(data), V(Variant(force)), P(path)};
}
std::vector<Argument> TextTo(std::string const& path, bool force, std::string const& text) {
  return {V(Variant(force)), P(path), V(Variant(text))};
}
std::vector<Argument> LinesTo(std::string const& path, bool force, std::list<std::string> const& lines) {
  return {V(Variant(force)), LinesOf(lines), P(path)};
}

// A request that writes the whole content of "@/f", the bytes it writes, and its answer when
// it succeeds and when it fails.
struct Writing {
  char const* name;
  int code;
  std::vector<Argument> arguments;
  std::string content;
  std::string done, failed;
};

std::vector<Writing> WritingsOf(std::string const& text) {
  return {
      {"create with Force", G1::Codes::Create, BytesTo("@/f", true, text), text,
       Answer(G1::Codes::CreateAnswer, True), Answer(G1::Codes::CreateAnswer, False)},
      {"create a text with Force", G1::Codes::CreateText, TextTo("@/f", true, text), text,
       Answer(G1::Codes::CreateTextAnswer, True), Answer(G1::Codes::CreateTextAnswer, False)},
      {"create lines with Force", G1::Codes::CreateLines, LinesTo("@/f", true, {text, text}),
       text + "\n" + text + "\n", Answer(G1::Codes::CreateLinesAnswer, True),
       Answer(G1::Codes::CreateLinesAnswer, False)},
      {"replace", G1::Codes::Replace, BytesTo("@/f", false, text), text,
       Answer(G1::Codes::ReplaceAnswer, Code(0)), Answer(G1::Codes::ReplaceAnswer, Code(5))},
      {"replace a text", G1::Codes::ReplaceText, TextTo("@/f", false, text), text,
       Answer(G1::Codes::ReplaceTextAnswer, Code(0)), Answer(G1::Codes::ReplaceTextAnswer, Code(5))},
  };
}

ino_t InodeOf(fs::path const& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_ino;
}

using FileReplacement = FileModule;

TEST_F(FileReplacement, EveryWholeContentRequestWritesTheFileItself) {
  for (Writing const& w : WritingsOf("new text")) {
    SCOPED_TRACE(w.name);
    fs::remove_all(root);
    fs::create_directories(root);
    Plant(root, Old);
    fs::permissions(root / "f", fs::perms(0640));
    fs::create_hard_link(root / "f", root / "hard");
    ino_t const inode = InodeOf(root / "f");
    EXPECT_EQ(Describe(Ask(Build(w.code, w.arguments, root.string()))), std::vector<std::string>{w.done});
    EXPECT_EQ(Harvest(root), (Tree{{"f", w.content}, {"hard", w.content}}));
    EXPECT_EQ(InodeOf(root / "f"), inode);
    EXPECT_EQ(fs::status(root / "f").permissions(), fs::perms(0640));
  }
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

TEST_F(FullDisk, AWriteThatFailsPartWayIsAnsweredAndLeavesTheFilePartlyNew) {
  std::string const text(5000, 't');
  for (std::size_t allowed : {std::size_t(0), std::size_t(3), std::size_t(4096)}) {
    SCOPED_TRACE(allowed);
    std::string const kept = OldContent.substr(std::min(allowed, OldContent.size()));
    // Each write runs out of space after allowed bytes of its own.
    for (Writing const& w : WritingsOf(text)) {
      RunOutOfSpaceAfter(allowed);
      Run({w.name, Old, w.code, w.arguments, w.failed, {{"f", w.content.substr(0, allowed) + kept}}});
    }
    RunOutOfSpaceAfter(allowed);
    Run({"a new file",
         {},
         G1::Codes::CreateText,
         TextTo("@/new", false, text),
         Answer(G1::Codes::CreateTextAnswer, False),
         {{"new", text.substr(0, allowed)}}});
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
  if (!disk.Mounted()) GTEST_SKIP() << "a tmpfs may not be mounted here (mounting needs root)";
  std::string const old(100 * 1024, 'o');
  Plant(root, {{"disk/f", old}, {"disk/filler", std::string(800 * 1024, 'f')}});
  Tree const before = Harvest(root / "disk");
  for (Writing const& w : WritingsOf(std::string(300 * 1024, 'n'))) {
    SCOPED_TRACE(w.name);
    std::vector<Argument> arguments = w.arguments;
    for (Argument& argument : arguments)
      if (argument.isPath) argument.value = Variant(std::string("@/disk/f"));
    EXPECT_EQ(Describe(Ask(Build(w.code, arguments, root.string()))), std::vector<std::string>{w.failed});
    EXPECT_EQ(Harvest(root / "disk"), before);
  }
  // What fits in the room the old content leaves replaces it.
  EXPECT_EQ(Describe(Ask(Build(G1::Codes::ReplaceText, TextTo("@/disk/f", false, "short"), root.string()))),
            std::vector<std::string>{Answer(G1::Codes::ReplaceTextAnswer, Code(0))});
  EXPECT_EQ(Harvest(root / "disk")["f"], "short");
}

}  // namespace
}  // namespace Corvantis::Framework::File::Testing
