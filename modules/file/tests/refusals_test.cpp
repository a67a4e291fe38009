// What the file module refuses at once: a path holding a zero byte, which the system would
// take for the shorter name before it, and a named pipe, which nobody writes to (a reader
// that waited for a writer would never answer). Each request is answered its failure and no
// file is touched.
#include <string>
#include <vector>

#include "modules/file/tests/filebus.h"
#include "testing/namedpipe.h"

namespace Corvantis::Framework::File::Testing {
namespace {

// "@/data" followed by a zero byte and more: to the system, "@/data".
std::string const Cut = std::string("@/data\0.bak", 11);

// Cut is built with an explicit length of 11 (6 for "@/data", 1 for the zero byte, 4 for ".bak"),
// because a plain literal would end at the zero. A file "data" really exists, so a request that
// let the path be cut short would find it: "exists" would answer True and "delete it" would remove
// it. Expecting the failure answer and an unchanged tree catches both.
TEST_F(FileModule, APathWithAZeroByteNamesNoFile) {
  // The same tree is the start and the expected end of each case. "out/" is there as a destination
  // for the copy and move cases, so that a missing folder cannot be what makes them fail.
  Tree const tree = {{"data", "data"}, {"out/", ""}};
  // Arguments stand in the order of each request: Copy and Move take Force, destination, source,
  // and Rename takes the new name before the old. Force is true wherever it is passed, so the
  // refusal cannot come from "data" already existing. The failure differs by request: False for
  // most, Code(5) for the replacements, Code(9) for copy and move, and an empty content beside
  // False for the reads.
  Case const cases[] = {
      {"exists", tree, G1::Codes::Exists, {P(Cut)}, Answer(G1::Codes::ExistsAnswer, False), tree},
      {"create",
       tree,
       G1::Codes::Create,
       {Bytes("x"), V(Variant(true)), P(Cut)},
       Answer(G1::Codes::CreateAnswer, False),
       tree},
      {"create a text",
       tree,
       G1::Codes::CreateText,
       {V(Variant(true)), P(Cut), V(Variant("x"))},
       Answer(G1::Codes::CreateTextAnswer, False),
       tree},
      {"create lines",
       tree,
       G1::Codes::CreateLines,
       {V(Variant(true)), LinesOf({"x"}), P(Cut)},
       Answer(G1::Codes::CreateLinesAnswer, False),
       tree},
      {"append",
       tree,
       G1::Codes::Append,
       {Bytes("x"), V(Variant(true)), P(Cut)},
       Answer(G1::Codes::AppendAnswer, False),
       tree},
      {"append a text",
       tree,
       G1::Codes::AppendText,
       {V(Variant(true)), P(Cut), V(Variant("x"))},
       Answer(G1::Codes::AppendTextAnswer, False),
       tree},
      {"replace",
       tree,
       G1::Codes::Replace,
       {Bytes("x"), V(Variant(true)), P(Cut)},
       Answer(G1::Codes::ReplaceAnswer, Code(5)),
       tree},
      {"replace a text",
       tree,
       G1::Codes::ReplaceText,
       {V(Variant(true)), P(Cut), V(Variant("x"))},
       Answer(G1::Codes::ReplaceTextAnswer, Code(5)),
       tree},
      {"read bytes",
       tree,
       G1::Codes::ReadBytes,
       {P(Cut)},
       Answer(G1::Codes::ReadBytesAnswer, "ByteVector{}, " + False),
       tree},
      {"read lines",
       tree,
       G1::Codes::ReadLines,
       {P(Cut)},
       Answer(G1::Codes::ReadLinesAnswer, "Array{}, " + False),
       tree},
      {"read a text",
       tree,
       G1::Codes::ReadText,
       {P(Cut)},
       Answer(G1::Codes::ReadTextAnswer, False + ", String \"\""),
       tree},
      {"copy from it",
       tree,
       G1::Codes::Copy,
       {V(Variant(true)), P("@/out"), P(Cut)},
       Answer(G1::Codes::CopyAnswer, Code(9)),
       tree},
      {"copy onto it",
       tree,
       G1::Codes::Copy,
       {V(Variant(true)), P(Cut), P("@/out/../data")},
       Answer(G1::Codes::CopyAnswer, Code(9)),
       tree},
      {"move it",
       tree,
       G1::Codes::Move,
       {V(Variant(true)), P("@/out"), P(Cut)},
       Answer(G1::Codes::MoveAnswer, Code(9)),
       tree},
      {"delete it", tree, G1::Codes::Delete, {P(Cut)}, Answer(G1::Codes::DeleteAnswer, False), tree},
      {"rename it",
       tree,
       G1::Codes::Rename,
       {P("@/new"), P(Cut)},
       Answer(G1::Codes::RenameAnswer, False),
       tree},
      {"rename to it",
       tree,
       G1::Codes::Rename,
       {P(Cut), P("@/data")},
       Answer(G1::Codes::RenameAnswer, False),
       tree},
  };
  for (Case const& c : cases) Run(c);
}

// The folder is set up once by hand and shared by the rows, as an Exchange brings no tree of its
// own. Each row must therefore leave the pipe and "out" as it found them.
TEST_F(FileModule, ANamedPipeIsNeitherReadNorCopiedNorWaitedFor) {
  // Clears what an earlier run may have left, since a pipe cannot be made under a name that
  // exists.
  fs::remove_all(root);
  // Creates root as well, so it must come before the pipe is made inside it.
  fs::create_directories(root / "out");
  Kernel::Testing::NamedPipe const pipe((root / "pipe").string());
  // The pattern "@/pi*" reaches the pipe without naming it, so the refusal must also hold for
  // names found by a search. The last two rows write: opening a pipe for writing alone normally
  // waits for a reader, just as reading waits for a writer.
  Exchange const rows[] = {
      {"read bytes",
       G1::Codes::ReadBytes,
       {P("@/pipe")},
       Answer(G1::Codes::ReadBytesAnswer, "ByteVector{}, " + False)},
      {"read lines",
       G1::Codes::ReadLines,
       {P("@/pipe")},
       Answer(G1::Codes::ReadLinesAnswer, "Array{}, " + False)},
      {"read a text",
       G1::Codes::ReadText,
       {P("@/pipe")},
       Answer(G1::Codes::ReadTextAnswer, False + ", String \"\"")},
      {"copy it",
       G1::Codes::Copy,
       {V(Variant(true)), P("@/out"), P("@/pipe")},
       Answer(G1::Codes::CopyAnswer, Code(9))},
      {"copy it by pattern",
       G1::Codes::Copy,
       {V(Variant(true)), P("@/out"), P("@/pi*")},
       Answer(G1::Codes::CopyAnswer, Code(9))},
      {"append to it",
       G1::Codes::AppendText,
       {V(Variant(false)), P("@/pipe"), V(Variant("x"))},
       Answer(G1::Codes::AppendTextAnswer, False)},
      {"replace it",
       G1::Codes::ReplaceText,
       {V(Variant(false)), P("@/pipe"), V(Variant("x"))},
       Answer(G1::Codes::ReplaceTextAnswer, Code(5))},
  };
  for (Exchange const& row : rows) {
    SCOPED_TRACE(row.name);
    Expect(row);
    // Still being a pipe rules out a replacement that removed it and created a regular file under
    // its name.
    EXPECT_TRUE(fs::is_fifo(root / "pipe"));
    // Checked after each row, so even an empty file left behind by a refused copy is noticed.
    EXPECT_TRUE(fs::is_empty(root / "out"));
  }
}

}  // namespace
}  // namespace Corvantis::Framework::File::Testing
