// The file module through the kernel: its library loaded by the factory, each request sent
// over a real bus against a small folder made for it, the answer read as the requester gets
// it and the folder read back afterwards.
#include <cerrno>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "modules/file/tests/filebus.h"
#include "platform/filesystemplatformapi.h"

namespace Corvantis::Framework::File::Testing {
namespace {

// The answer is one Boolean for files, folders and patterns alike, and each row expects its tree
// unchanged.
TEST_F(FileModule, ExistsFindsFilesFoldersAndPatternsButNoPathEndingInASlash) {
  Tree const tree = {{"a.txt", "1"}, {"sub/", ""}};
  int const exists = G1::Codes::ExistsAnswer;
  Case const cases[] = {
      {"a file", tree, G1::Codes::Exists, {P("@/a.txt")}, Answer(exists, True), tree},
      {"a folder", tree, G1::Codes::Exists, {P("@/sub")}, Answer(exists, True), tree},
      {"a folder with a slash", tree, G1::Codes::Exists, {P("@/sub/")}, Answer(exists, False), tree},
      {"a pattern that matches", tree, G1::Codes::Exists, {P("@/*.txt")}, Answer(exists, True), tree},
      {"a pattern that does not", tree, G1::Codes::Exists, {P("@/*.log")}, Answer(exists, False), tree},
      {"a bracket expression that matches",
       tree,
       G1::Codes::Exists,
       {P("@/[ab].txt")},
       Answer(exists, True),
       tree},
      {"a bracket expression that does not",
       tree,
       G1::Codes::Exists,
       {P("@/[xy].txt")},
       Answer(exists, False),
       tree},
      // Delete would not delete it either: the name is taken as its pattern.
      {"a name that is a bracket expression",
       {{"[b].txt", "1"}},
       G1::Codes::Exists,
       {P("@/[b].txt")},
       Answer(exists, False),
       {{"[b].txt", "1"}}},
      {"nothing there", tree, G1::Codes::Exists, {P("@/b.txt")}, Answer(exists, False), tree},
      {"in a folder that is missing",
       tree,
       G1::Codes::Exists,
       {P("@/none/a.txt")},
       Answer(exists, False),
       tree},
  };
  // Run empties and replants the folder for each case, so the rows do not depend on their order
  // and can share a tree.
  for (Case const& c : cases) Run(c);
  // A name without any folder is looked for where the process works.
  Plant(root, tree);
  // The working folder belongs to the whole process, so it is kept here to be put back after the
  // two requests.
  fs::path const previous = fs::current_path();
  fs::current_path(root);
  // These paths hold no "@", so the root given to Build is not put into them and the names go out
  // bare.
  auto const here = Describe(Ask(Build(G1::Codes::Exists, {P("a.txt")}, "")));
  auto const pattern = Describe(Ask(Build(G1::Codes::Exists, {P("*.txt")}, "")));
  // Put back before the answers are compared, so later tests do not run inside this case's folder.
  fs::current_path(previous);
  EXPECT_EQ(here, std::vector<std::string>{Answer(exists, True)});
  EXPECT_EQ(pattern, std::vector<std::string>{Answer(exists, True)});
}

// The folder is compared along with the code, because a pattern that fails for one file keeps what
// it did for the others.
TEST_F(FileModule, CopyAndMoveAnswerSuccessOnlyWhenEverythingWentAndSayWhyOtherwise) {
  int const copied = G1::Codes::CopyAnswer, moved = G1::Codes::MoveAnswer;
  Tree const one = {{"a.txt", "A"}, {"out/", ""}};
  // src/d.txt/ is a folder whose name matches *.txt, and out/b.txt holds other bytes than
  // src/b.txt. One tree thus serves the rows on skipped folders and on blocked targets.
  Tree const several = {{"src/", ""},       {"src/a.txt", "A"}, {"src/b.txt", "B"},  {"src/c.log", "C"},
                        {"src/d.txt/", ""}, {"out/", ""},       {"out/b.txt", "old"}};
  // The request carries Force first, then the destination, then the source; the lambda takes the
  // two paths the other way round.
  auto copy = [](std::string const& source, std::string const& destination, bool force) {
    return std::vector<Argument>{V(Variant(force)), P(destination), P(source)};
  };
  Case const cases[] = {
      {"a file to a new name",
       one,
       G1::Codes::Copy,
       copy("@/a.txt", "@/b.txt", false),
       Answer(copied, Code(0)),
       {{"a.txt", "A"}, {"b.txt", "A"}, {"out/", ""}}},
      {"into a folder, trailing slashes dropped",
       one,
       G1::Codes::Copy,
       copy("@/a.txt", "@/out///", false),
       Answer(copied, Code(0)),
       {{"a.txt", "A"}, {"out/", ""}, {"out/a.txt", "A"}}},
      {"onto an existing file without Force",
       {{"a.txt", "A"}, {"b.txt", "B"}},
       G1::Codes::Copy,
       copy("@/a.txt", "@/b.txt", false),
       Answer(copied, Code(9)),
       {{"a.txt", "A"}, {"b.txt", "B"}}},
      {"onto an existing file with Force",
       {{"a.txt", "A"}, {"b.txt", "B"}},
       G1::Codes::Copy,
       copy("@/a.txt", "@/b.txt", true),
       Answer(copied, Code(0)),
       {{"a.txt", "A"}, {"b.txt", "A"}}},
      {"onto itself with Force",
       {{"a.txt", "A"}},
       G1::Codes::Copy,
       copy("@/a.txt", "@/a.txt", true),
       Answer(copied, Code(9)),
       {{"a.txt", "A"}}},
      {"a star in the destination", one, G1::Codes::Copy, copy("@/a.txt", "@/out/*", true),
       Answer(copied, Code(9)), one},
      {"a folder", one, G1::Codes::Copy, copy("@/out", "@/copy", true), Answer(copied, Code(9)), one},
      {"from a folder that is missing", one, G1::Codes::Copy, copy("@/none/a.txt", "@/out", true),
       Answer(copied, Code(6)), one},
      {"a pattern to no folder", several, G1::Codes::Copy, copy("@/src/*.txt", "@/nowhere", true),
       Answer(copied, Code(6)), several},
      {"a pattern into a folder, a subfolder passed over",
       several,
       G1::Codes::Copy,
       copy("@/src/*.txt", "@/out", true),
       Answer(copied, Code(0)),
       {{"src/", ""},
        {"src/a.txt", "A"},
        {"src/b.txt", "B"},
        {"src/c.log", "C"},
        {"src/d.txt/", ""},
        {"out/", ""},
        {"out/a.txt", "A"},
        {"out/b.txt", "B"}}},
      {"a pattern with one target in the way",
       several,
       G1::Codes::Copy,
       copy("@/src/*.txt", "@/out", false),
       Answer(copied, Code(9)),
       {{"src/", ""},
        {"src/a.txt", "A"},
        {"src/b.txt", "B"},
        {"src/c.log", "C"},
        {"src/d.txt/", ""},
        {"out/", ""},
        {"out/a.txt", "A"},
        {"out/b.txt", "old"}}},
      {"a pattern into its own folder",
       {{"a.txt", "A"}},
       G1::Codes::Copy,
       copy("@/*.txt", "@", true),
       Answer(copied, Code(9)),
       {{"a.txt", "A"}}},
      {"move a file",
       one,
       G1::Codes::Move,
       copy("@/a.txt", "@/out", false),
       Answer(moved, Code(0)),
       {{"out/", ""}, {"out/a.txt", "A"}}},
      {"move a pattern, what failed stays",
       several,
       G1::Codes::Move,
       copy("@/src/*.txt", "@/out", false),
       Answer(moved, Code(9)),
       {{"src/", ""},
        {"src/b.txt", "B"},
        {"src/c.log", "C"},
        {"src/d.txt/", ""},
        {"out/", ""},
        {"out/a.txt", "A"},
        {"out/b.txt", "old"}}},
  };
  for (Case const& c : cases) Run(c);
}

// Delete of a name that is not there still answers True. Rename answers False when the new name is
// taken or the old one is missing, and then leaves the folder as it was.
TEST_F(FileModule, DeleteRemovesTheMatchingFilesAndRenameNeverReplacesOne) {
  int const deleted = G1::Codes::DeleteAnswer, renamed = G1::Codes::RenameAnswer;
  // d.log/ is a folder that matches *.log; it has to stay, and its staying does not turn the
  // answer to False.
  Tree const logs = {{"a.log", "1"}, {"b.log", "2"}, {"c.txt", "3"}, {"d.log/", ""}};
  Tree const two = {{"x", "X"}, {"y", "Y"}};
  // Rename takes the new name first and the old one second: {@/z, @/x} turns x into z, which then
  // holds X.
  Case const cases[] = {
      {"a pattern",
       logs,
       G1::Codes::Delete,
       {P("@/*.log")},
       Answer(deleted, True),
       {{"c.txt", "3"}, {"d.log/", ""}}},
      {"a bracket expression",
       logs,
       G1::Codes::Delete,
       {P("@/[ab].log")},
       Answer(deleted, True),
       {{"c.txt", "3"}, {"d.log/", ""}}},
      {"one file",
       logs,
       G1::Codes::Delete,
       {P("@/c.txt")},
       Answer(deleted, True),
       {{"a.log", "1"}, {"b.log", "2"}, {"d.log/", ""}}},
      {"nothing there", logs, G1::Codes::Delete, {P("@/none.txt")}, Answer(deleted, True), logs},
      {"to a free name",
       two,
       G1::Codes::Rename,
       {P("@/z"), P("@/x")},
       Answer(renamed, True),
       {{"y", "Y"}, {"z", "X"}}},
      {"onto an existing file", two, G1::Codes::Rename, {P("@/y"), P("@/x")}, Answer(renamed, False), two},
      {"from nothing", two, G1::Codes::Rename, {P("@/z"), P("@/w")}, Answer(renamed, False), two},
  };
  for (Case const& c : cases) Run(c);
}

// Force differs from one request to another. Create without it refuses a name that exists, while
// CreateLines, AppendText and Replace without it refuse a name that does not. The rows aimed at a
// missing folder fail even with Force.
TEST_F(FileModule, WritesFollowForceAndTestTheLiteralName) {
  Tree const file = {{"f", "old"}};
  Tree const starred = {{"x1.txt", "1"}};
  // The byte requests carry the data first, then Force, then the path.
  auto write = [](std::string const& path, bool force, Argument data) {
    return std::vector<Argument>{data, V(Variant(force)), P(path)};
  };
  // The text requests carry Force, path, content, so the order used by write does not fit them.
  auto text = [](std::string const& path, bool force, std::string const& content) {
    return std::vector<Argument>{V(Variant(force)), P(path), V(Variant(content))};
  };
  // Here the list stands between Force and the path.
  auto lines = [](std::string const& path, bool force, std::list<std::string> const& content) {
    return std::vector<Argument>{V(Variant(force)), LinesOf(content), P(path)};
  };
  // The two-byte content is built with its length, since a string made from the bare literal would
  // end at the zero byte. Lines get a line feed after each one, and an empty list leaves an empty
  // file. Replace answers a code, not a Boolean: 0 when done, 3 for no file without Force, 5 for a
  // missing folder.
  Case const cases[] = {
      {"create without Force on a file", file, G1::Codes::Create, write("@/f", false, Bytes("new")),
       Answer(G1::Codes::CreateAnswer, False), file},
      {"create without Force",
       {},
       G1::Codes::Create,
       write("@/f", false, Bytes(std::string("\0\xFF", 2))),
       Answer(G1::Codes::CreateAnswer, True),
       {{"f", std::string("\0\xFF", 2)}}},
      {"create nothing",
       {},
       G1::Codes::Create,
       write("@/f", false, Bytes("")),
       Answer(G1::Codes::CreateAnswer, True),
       {{"f", ""}}},
      {"create with Force on a file",
       file,
       G1::Codes::Create,
       write("@/f", true, Bytes("new")),
       Answer(G1::Codes::CreateAnswer, True),
       {{"f", "new"}}},
      {"create in a missing folder",
       {},
       G1::Codes::Create,
       write("@/none/f", true, Bytes("x")),
       Answer(G1::Codes::CreateAnswer, False),
       {}},
      {"create a text",
       {},
       G1::Codes::CreateText,
       text("@/f", false, "abc"),
       Answer(G1::Codes::CreateTextAnswer, True),
       {{"f", "abc"}}},
      {"a star is a name when written",
       starred,
       G1::Codes::CreateText,
       text("@/x*.txt", false, "star"),
       Answer(G1::Codes::CreateTextAnswer, True),
       {{"x1.txt", "1"}, {"x*.txt", "star"}}},
      {"lines with Force",
       file,
       G1::Codes::CreateLines,
       lines("@/f", true, {"a", "b"}),
       Answer(G1::Codes::CreateLinesAnswer, True),
       {{"f", "a\nb\n"}}},
      // Without Force the lines rewrite a file and make none.
      {"lines without Force on a file",
       file,
       G1::Codes::CreateLines,
       lines("@/f", false, {"a"}),
       Answer(G1::Codes::CreateLinesAnswer, True),
       {{"f", "a\n"}}},
      {"lines without Force on nothing",
       {},
       G1::Codes::CreateLines,
       lines("@/f", false, {"a"}),
       Answer(G1::Codes::CreateLinesAnswer, False),
       {}},
      {"no lines without Force on a file",
       file,
       G1::Codes::CreateLines,
       lines("@/f", false, {}),
       Answer(G1::Codes::CreateLinesAnswer, True),
       {{"f", ""}}},
      {"lines that cannot be written",
       {},
       G1::Codes::CreateLines,
       lines("@/none/f", true, {"a"}),
       Answer(G1::Codes::CreateLinesAnswer, False),
       {}},
      {"append without Force to nothing",
       {},
       G1::Codes::AppendText,
       text("@/f", false, "x"),
       Answer(G1::Codes::AppendTextAnswer, False),
       {}},
      {"append with Force to nothing",
       {},
       G1::Codes::AppendText,
       text("@/f", true, "x"),
       Answer(G1::Codes::AppendTextAnswer, True),
       {{"f", "x"}}},
      {"append bytes",
       file,
       G1::Codes::Append,
       write("@/f", false, Bytes("+")),
       Answer(G1::Codes::AppendAnswer, True),
       {{"f", "old+"}}},
      {"replace nothing without Force",
       {},
       G1::Codes::Replace,
       write("@/f", false, Bytes("x")),
       Answer(G1::Codes::ReplaceAnswer, Code(3)),
       {}},
      {"replace nothing with Force",
       {},
       G1::Codes::Replace,
       write("@/f", true, Bytes("x")),
       Answer(G1::Codes::ReplaceAnswer, Code(0)),
       {{"f", "x"}}},
      {"replace a file",
       file,
       G1::Codes::ReplaceText,
       text("@/f", false, "new"),
       Answer(G1::Codes::ReplaceTextAnswer, Code(0)),
       {{"f", "new"}}},
      {"replace in a missing folder",
       {},
       G1::Codes::ReplaceText,
       text("@/none/f", true, "x"),
       Answer(G1::Codes::ReplaceTextAnswer, Code(5)),
       {}},
  };
  for (Case const& c : cases) Run(c);
}

// The three kinds of read differ on a missing file: bytes and text answer False, lines an empty
// array and True. A folder gives False from all three.
TEST_F(FileModule, ReadsGiveTheContentAsItIsAndFalseForWhatCannotBeRead) {
  std::string big(70000, '\0');
  // Each byte follows from its position: 0, 7, 14 and on to 252 at index 36, then 3 at index 37 as
  // it wraps past 255. As 7 and 256 share no factor, each run of 256 bytes holds every value once,
  // zero and line feed included.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  Tree const files = {{"big", big},      {"empty", ""},     {"crlf", "a\r\nb\n"},
                      {"lead", "\n\nx"}, {"gap", "a\n\nb"}, {"dir/", ""}};
  // Builds the text expected from Describe for a byte vector: the bytes 0, 7, 14 become
  // ByteVector{0, 7, 14}, and empty content becomes ByteVector{}.
  auto bytes = [](std::string const& content) {
    std::string text = "ByteVector{";
    // The cast to unsigned char keeps high bytes positive, so 0xFF is written as 255 and not as -1
    // where char is signed.
    for (size_t i = 0; i < content.size(); ++i)
      text += (i ? ", " : "") + std::to_string(static_cast<unsigned char>(content[i]));
    return text + "}";
  };
  auto quoted = [](std::string const& text) { return Kernel::Testing::QuoteBytes(text); };
  int const readBytes = G1::Codes::ReadBytesAnswer, readLines = G1::Codes::ReadLinesAnswer,
            readText = G1::Codes::ReadTextAnswer;
  // Bytes and lines come before their flag in the answer, a text after it. The text of crlf loses
  // just its last line feed and keeps the carriage return; line feeds at the start or in the
  // middle stay.
  Case const cases[] = {
      {"bytes of a big file",
       files,
       G1::Codes::ReadBytes,
       {P("@/big")},
       Answer(readBytes, bytes(big) + ", " + True),
       files},
      {"bytes of an empty file",
       files,
       G1::Codes::ReadBytes,
       {P("@/empty")},
       Answer(readBytes, bytes("") + ", " + True),
       files},
      {"bytes of nothing",
       files,
       G1::Codes::ReadBytes,
       {P("@/none")},
       Answer(readBytes, bytes("") + ", " + False),
       files},
      {"bytes of a folder",
       files,
       G1::Codes::ReadBytes,
       {P("@/dir")},
       Answer(readBytes, bytes("") + ", " + False),
       files},
      {"lines keep a carriage return",
       files,
       G1::Codes::ReadLines,
       {P("@/crlf")},
       Answer(readLines, "Array{String \"a\\x0D\", String \"b\"}, " + True),
       files},
      {"lines of nothing",
       files,
       G1::Codes::ReadLines,
       {P("@/none")},
       Answer(readLines, "Array{}, " + True),
       files},
      {"lines of a folder",
       files,
       G1::Codes::ReadLines,
       {P("@/dir")},
       Answer(readLines, "Array{}, " + False),
       files},
      {"text without its last line feed",
       files,
       G1::Codes::ReadText,
       {P("@/crlf")},
       Answer(readText, True + ", String " + quoted("a\r\nb")),
       files},
      {"text keeps leading empty lines",
       files,
       G1::Codes::ReadText,
       {P("@/lead")},
       Answer(readText, True + ", String " + quoted("\n\nx")),
       files},
      {"text keeps empty lines",
       files,
       G1::Codes::ReadText,
       {P("@/gap")},
       Answer(readText, True + ", String " + quoted("a\n\nb")),
       files},
      {"text of nothing",
       files,
       G1::Codes::ReadText,
       {P("@/none")},
       Answer(readText, False + ", String \"\""),
       files},
      {"text of a folder",
       files,
       G1::Codes::ReadText,
       {P("@/dir")},
       Answer(readText, False + ", String \"\""),
       files},
  };
  for (Case const& c : cases) Run(c);
}

// The file system as it is, except that it refuses every deletion as a permission problem.
class NoDeletions : public Kernel::FileSystem::PlatformApi {
 public:
  // Zero is the failure result and errno carries the reason. The other calls of the base class are
  // not overridden, so copying still works while deleting does not.
  Kernel::BOOL DeleteFileA(char const*) override {
    errno = EACCES;
    return 0;
  }
};

// A move copies first and deletes the source afterwards. When the deletion is refused the answer
// is 8 and the file exists in both places; the copy is not taken back.
TEST_F(FileModule, AFailedDeletionIsReportedAndLeavesTheSourcesWhereTheyWere) {
  SmartPointer<NoDeletions> files;
  files.Attach(new NoDeletions());
  SmartPointer<Kernel::IExportable> previous;
  // The replacement must be in place before the first request goes out.
  previous.Attach(module->SetPlatformApiEndpoint("FileSystem", files));
  Tree const tree = {{"a.log", "1"}, {"b.log", "2"}, {"out/", ""}};
  auto move = [](std::string const& source, std::string const& destination) {
    return std::vector<Argument>{V(Variant(false)), P(destination), P(source)};
  };
  // In the pattern row the refusal for one file does not end the work: both logs are copied to
  // out/ while both sources stay.
  Case const cases[] = {
      {"delete", tree, G1::Codes::Delete, {P("@/*.log")}, Answer(G1::Codes::DeleteAnswer, False), tree},
      {"move one file",
       tree,
       G1::Codes::Move,
       move("@/a.log", "@/out"),
       Answer(G1::Codes::MoveAnswer, Code(8)),
       {{"a.log", "1"}, {"b.log", "2"}, {"out/", ""}, {"out/a.log", "1"}}},
      {"move a pattern",
       tree,
       G1::Codes::Move,
       move("@/*.log", "@/out"),
       Answer(G1::Codes::MoveAnswer, Code(8)),
       {{"a.log", "1"}, {"b.log", "2"}, {"out/", ""}, {"out/a.log", "1"}, {"out/b.log", "2"}}},
  };
  // Run clears and plants the folder through std::filesystem, not through the module's endpoint,
  // so the refusal does not reach the setup between cases.
  for (Case const& c : cases) Run(c);
  // Done after the last case, since each row counts on deletions being refused.
  previous.Attach(module->SetPlatformApiEndpoint("FileSystem", nullptr));
}

// Each request gets one message of code 2 in place of its normal answer. Run also checks that f
// keeps its bytes and that no g appears.
TEST_F(FileModule, ARequestWhoseArgumentsCannotBeReadIsNotAnsweredAndTouchesNothing) {
  Tree const file = {{"f", "keep"}};
  // The request's code is an Int32 inside the message and is written in decimal, unlike the
  // hexadecimal code that Answer puts at the head.
  auto failed = [](int code) {
    return "2: Int32 " + std::to_string(code) + ", String \"std::exception\", String \"index\"";
  };
  // The first message has room for two arguments, Force and destination, so a source at index 2
  // does not exist.
  Case const cases[] = {
      {"a copy without its source",
       file,
       G1::Codes::Copy,
       {V(Variant(true)), P("@/g")},
       failed(G1::Codes::Copy),
       file},
      // Lines that are no list: refused before the file is opened.
      {"lines of the wrong kind",
       file,
       G1::Codes::CreateLines,
       {V(Variant(true)), Bytes("\x01\x02"), P("@/f")},
       "2: Int32 " + std::to_string(G1::Codes::CreateLines) + ", String \"KernelException\", String " +
           Kernel::Testing::QuoteBytes("Конверсия не определена"),
       file},
  };
  for (Case const& c : cases) Run(c);
  // Counted after both rows, so neither bad request may have shown up at the master as unexpected
  // behaviour.
  EXPECT_EQ(CountAtMaster(Kernel::Protocol::G1::Codes::UnexpectedBehaviour), 0u);
}

}  // namespace
}  // namespace Corvantis::Framework::File::Testing
