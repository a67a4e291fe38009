// The board example of docs/schemes.md (examples/board/), brought up from the output folder as
// the page brings it up, and held against what the page shows of it: the lines it prints, each
// in its colour, and the validation failure of a lamp given a colour beyond its range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/core/codepage.h"
#include "testing/hostoutput.h"
#include "testing/temporaryfolder.h"
#include "tests/docpages.h"
#include "tests/hostrun.h"

namespace {

namespace CodePage = Corvantis::Framework::Kernel::CodePage;
namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using Corvantis::Framework::Kernel::Testing::TemporaryFolder;

// Takes a path from the repository's root, without a leading slash, and joins it to the root that
// the build defines as REPOSITORY_DIR, so the result does not depend on the folder the test is
// started in.
std::string InRepository(std::string const& path) {
  return std::string(REPOSITORY_DIR) + "/" + path;
}

// Runs the host under the timeout command, whose first argument is the limit, so a host that hangs
// is ended and shows up as a wrong exit status instead of blocking the suite. The options in more
// go last, after the scheme and its file.
ProgramRun RunBoard(std::string const& schemeFile, std::string const& scheme = "Board",
                    std::vector<std::string> const& more = {}) {
  std::string const host = std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost";
  std::vector<std::string> arguments = {RunLimitSeconds, host, "-scheme", scheme, "-schemefile", schemeFile};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return RunProgram({"timeout", arguments, "", ""});
}

// The output in UTF-8, as the page writes it.
std::string AsOnThePage(std::string const& out) {
  // The captured output holds its Cyrillic text in Windows-1251, while the page and the expected
  // texts here are UTF-8, so the bytes must be converted before any comparison or search.
  return CodePage::Cp1251ToUtf8(out);
}

// The text block of docs/schemes.md whose first line begins with first; empty when there is none.
std::vector<std::string> PageBlock(std::string const& first) {
  std::string const page = DocPages::ReadFile(InRepository("docs/schemes.md"));
  // The check for an empty block comes first, because front() of an empty vector is undefined;
  // rfind from position 0 compares the start of the line and nothing further in. The first block
  // that fits wins, so first has to tell the wanted block from those above it on the page.
  for (DocPages::FencedBlock const& block : DocPages::FencedBlocks(page, "text"))
    if (!block.lines.empty() && block.lines.front().rfind(first, 0) == 0) return block.lines;
  return {};
}

// The lines after the one that is from and before the one that is to.
std::vector<std::string> Between(std::vector<std::string> const& lines, std::string const& from,
                                 std::string const& to) {
  // When from is absent the result is empty, and the early return also keeps begin + 1 from
  // stepping past the end. When to is absent the second search gives the end, so the result runs
  // to the last line.
  auto const begin = std::find(lines.begin(), lines.end(), from);
  if (begin == lines.end()) return {};
  return std::vector<std::string>(begin + 1, std::find(begin + 1, lines.end(), to));
}

// Checks three things apart from each other: the order of the board's own two lines, the full set
// of lines against the page, and the colours, which the page's plain text cannot show.
TEST(BoardExample, PrintsTheLinesThePageShowsEachInItsColour) {
  ProgramRun const run = RunBoard(InRepository("examples/board/schemes.ytx"));
  EXPECT_EQ(run.exitStatus, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  std::string const out = AsOnThePage(run.out);
  // These two host lines enclose what the scheme's modules write, so the host's own start and end
  // messages stay out of the comparison with the page.
  std::vector<std::string> printed = Between(
      HostOutput::PlainLines(out), "[HOST] Application started successfully.", "[HOST] Unloading core..");
  std::vector<std::string> shown = PageBlock("A board of lamps");
  ASSERT_FALSE(shown.empty()) << "docs/schemes.md shows no output of the board";

  // The board's two lines come in their order; its console and the lamps' write at once.
  std::string const title = "A board of lamps";
  std::string const count = CodePage::Utf8(u8"Ламп на щите: 2");
  auto const titleAt = std::find(printed.begin(), printed.end(), title);
  // The count is searched from the title onwards, so a count that comes earlier is not found. If
  // the title is absent both positions are the end, and end < end fails; an absent count is left
  // to the comparison of all lines below.
  EXPECT_LT(titleAt, std::find(titleAt, printed.end(), count)) << HostOutput::Show(printed);
  // Both lists are sorted because modules writing at the same time give no fixed order. Sorting
  // keeps duplicates, so a line printed twice but shown once still makes the lists differ.
  std::sort(printed.begin(), printed.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(printed, shown) << HostOutput::Show(printed);

  namespace Colours = HostOutput::ConsoleModule;
  // The search goes through out rather than printed, as it needs the colour codes. Each code must
  // stand directly before its text, and the line must end right after it.
  for (std::string const& coloured :
       {Colours::BrightWhite + title, Colours::BrightGreen + CodePage::Utf8(u8"Лампа горит цветом 10"),
        Colours::BrightRed + CodePage::Utf8(u8"Лампа горит цветом 12")})
    EXPECT_NE(out.find(coloured + "\n"), std::string::npos) << coloured;
}

TEST(BoardExample, ALampGivenAColourBeyondItsRangeFailsAsThePageShows) {
  std::string scheme = DocPages::ReadFile(InRepository("examples/board/schemes.ytx"));
  std::string const red = "Main.Colour : 12";
  std::size_t const at = scheme.find(red);
  // The edit relies on this exact text in the example. The assertion stops the test before
  // replace, which throws when its position is npos.
  ASSERT_NE(at, std::string::npos) << "the red lamp's colour is no longer given so";
  scheme.replace(at, red.size(), "Main.Colour : 99");
  TemporaryFolder const folder("board");
  // The changed scheme goes to a temporary folder, so the example in the repository keeps its
  // colour 12 for the other tests.
  ProgramRun const run = RunBoard(folder.Write("schemes.ytx", scheme));
  EXPECT_EQ(run.exitStatus, 5);

  std::vector<std::string> const lines = HostOutput::PlainLines(AsOnThePage(run.out));
  std::vector<std::string> const shown = PageBlock("[FATAL]");
  ASSERT_FALSE(shown.empty()) << "docs/schemes.md shows no failure of the board";
  // Each line the page shows comes among the run's, in the page's order.
  auto next = lines.begin();
  // Looks for the page's lines as a subsequence: each search starts where the last one stopped, so
  // other lines of the run may lie between them, but a line that comes too early is not found.
  for (std::string const& line : shown) {
    next = std::find(next, lines.end(), line);
    ASSERT_NE(next, lines.end()) << "not printed, or out of order: " << line << "\n"
                                 << HostOutput::Show(lines);
    // Steps past the line just matched, so that two equal lines on the page need two lines in the
    // run. The assertion above has ruled out the end, which must not be incremented.
    ++next;
  }
}

// The board's scheme with its first text from replaced by to; empty when from is not in it.
std::string EditedBoard(std::string const& from, std::string const& to) {
  // Replaces the first occurrence of from and leaves later ones alone. When from and to are equal
  // the text comes back unchanged, which lets a case run the board as it is and vary the command
  // line instead.
  std::string scheme = DocPages::ReadFile(InRepository("examples/board/schemes.ytx"));
  std::size_t const at = scheme.find(from);
  if (at == std::string::npos) return "";
  return scheme.replace(at, from.size(), to);
}

// The rows of the page's table of failures whose exit code is code.
std::string PageRows(int code) {
  std::string const page = DocPages::ReadFile(InRepository("docs/schemes.md"));
  // The bar and spaces around the number make it match whole: the start for code 1 is "| 1 |",
  // which does not occur in a row that begins with "| 11 |".
  std::string const start = "| " + std::to_string(code) + " |";
  std::string rows;
  std::size_t at = 0;
  // The line break before start keeps the match at the beginning of a line, so the same characters
  // inside a row do not count.
  while ((at = page.find("\n" + start, at)) != std::string::npos) {
    std::size_t const end = page.find('\n', at + 1);
    // In "x\n| 5 | a |\n| 5 | b |\n" the first match is at 1 and its row ends at 11, so 9
    // characters from 2 are taken: the row without its line breaks.
    rows += page.substr(at + 1, end - at - 1) + "\n";
    // Continues from the line break that ends this row, since the same break introduces the next
    // one; starting after it would skip an adjacent row. If the page ends without a break, end is
    // npos and the next search ends the loop.
    at = end;
  }
  return rows;
}

// One failure of the page's table, met by editing the board's scheme.
struct Failure {
  // Becomes part of the test's name, so it must be unique within the table and hold letters,
  // digits or underscores, as GoogleTest requires.
  char const* name;
  // Must occur in the example, otherwise the case stops before the host is run. Cases that change
  // the command line instead give "Board" both here and in to.
  char const* from;  // the text of examples/board/schemes.ytx replaced ...
  char const* to;    // ... by this one
  // Serves twice: as the exit status expected of the run and as the code whose rows are searched
  // on the page.
  int code;
  std::string printed;  // what the run prints
  // Holds the page's wording, with "…" or a placeholder such as <name> where printed has the
  // actual name, so the two texts often differ.
  std::string shown;    // what the table's row with the code shows of it
  char const* scheme = "Board";
  // Names a file by itself, to which the test adds the folder. "none.ytx" is not written by the
  // test, which gives the case of a configuration that cannot be read.
  char const* configFile = "";  // the -configfile, in the temporary folder; none when empty
};

// GoogleTest finds this overload by the argument's type and names the case in its messages instead
// of dumping the bytes of the struct.
void PrintTo(Failure const& failure, std::ostream* out) {
  *out << failure.name;
}

// A u8 literal has the type char8_t, which does not convert to std::string by itself; the short
// name keeps the table below readable.
std::string U(char8_t const* text) {
  return CodePage::Utf8(text);
}

class BoardFailure : public testing::TestWithParam<Failure> {};

// Holds the host and the page to the same code: the run must end with it and print the text, and a
// row with that code must show the text, so a change to one side alone fails here.
TEST_P(BoardFailure, EndsWithTheCodeAndTheTextOfItsRow) {
  Failure const& failure = GetParam();
  std::string const scheme = EditedBoard(failure.from, failure.to);
  ASSERT_FALSE(scheme.empty()) << "the board's scheme no longer holds " << failure.from;
  TemporaryFolder const folder("boardfailure");
  std::vector<std::string> more;
  // Tests the first character, as an empty string means that no -configfile is passed.
  if (*failure.configFile) {
    // This file can be read but has the root Other; the case AConfigurationOfAnotherRoot expects
    // the host to refuse it with 14.
    folder.Write("other.ytx", "<root>: Other\nA : 1\n");
    more = {"-configfile", folder.Path() + "/" + failure.configFile};
  }
  ProgramRun const run = RunBoard(folder.Write("schemes.ytx", scheme), failure.scheme, more);
  EXPECT_EQ(run.exitStatus, failure.code) << run.out;
  std::string const out = AsOnThePage(run.out);
  EXPECT_NE(out.find(failure.printed), std::string::npos) << out;
  EXPECT_NE(PageRows(failure.code).find(failure.shown), std::string::npos)
      << "the table of docs/schemes.md has no row " << failure.code << " showing " << failure.shown;
}

// These anchors must match the example to the space. Taking in the line after Instances lets one
// case put a Ghost module before the board and another misspell the keyword, with the board's line
// kept in both.
constexpr char BoardInstances[] = "    Instances\n      Board :";
constexpr char BoardConsole[] = "      Console : \"Corvantis.Framework.Kernel.Console\"";
constexpr char BoardLinkRole[] = "        Role : \"Console\"\n        To : \"Console\"";

// Each row gives name, from, to, code, printed and shown, then the scheme and configuration file
// where they differ from the defaults. The edit of Role to "Screen" appears twice because it
// causes two messages in one run: the role is not accepted, and the mandatory Console is left
// without a value.
INSTANTIATE_TEST_SUITE_P(
    ThePagesTable, BoardFailure,
    testing::Values(
        Failure{"AModuleTypeThatCannotBeCreated", BoardInstances,
                "    Instances\n      Ghost : \"No.Such.Unit\"\n      Board :", 1,
                U(u8"Не удалось создать модуль Ghost No.Such.Unit поколения 1"),
                U(u8"Не удалось создать модуль Ghost No.Such.Unit поколения 1")},
        Failure{"AConditionThatDoesNotParse", "Green : \"Lamp\"",
                "Green : \"Lamp\"\n              Create : \"<typeof: <Board>>\"", 2,
                U(u8"Неизвестное выражение из условия CreateIf : <typeof: <Board>>"),
                U(u8"Неизвестное выражение из условия CreateIf : …")},
        Failure{"AConditionThatGivesNoValue", BoardConsole,
                "      Console : \"Corvantis.Framework.Kernel.Console\"\n        Create : \"\"", 2,
                U(u8"Условие Create экземпляра 'Console' не дало значения"),
                U(u8"Условие Create экземпляра '…' не дало значения")},
        Failure{
            "ALinkFromNoInstance", "From : \"Board\"", "From : \"Nobody\"", 4,
            U(u8"Поле From связи BoardToConsole (значение: Nobody, роль: Console, To:Console) не является "
              u8"правильным идентификатором объекта для подключения"),
            U(u8"Поле From связи … не является правильным идентификатором объекта для подключения")},
        Failure{"NoSuchScheme", "Board", "Board", 5,
                U(u8"Открыть ключ Kernel/Schemes/Nothing/Default не удалось"),
                U(u8"Открыть ключ Kernel/Schemes/<name>/<id> не удалось"), "Nothing"},
        Failure{"AMandatoryPropertyNotGiven", "Title : \"A", "Titel : \"A", 5,
                U(u8"Инициатор Board\n  - Значение обязательного свойства Title не задано"),
                U(u8"Значение обязательного свойства … не задано")},
        Failure{"AValueOfTheWrongType", "Main.Colour : 12", "Main.Colour : \"red\"", 5,
                U(u8"Инициатор Board_Lamps_Red_Main\n"
                  u8"  - Значение свойства Colour "
                  u8"не соответствует заданному типу. Ожидается int"),
                U(u8"… не соответствует заданному типу. Ожидается int")},
        Failure{"AValueOutOfRange", "Main.Colour : 12", "Main.Colour : 99", 5,
                U(u8"Значение свойства Colour не попадает в диапазон"), U(u8"… не попадает в диапазон")},
        Failure{"ARoleTheSourceDoesNotTake", "Role : \"Console\"", "Role : \"Screen\"", 5,
                U(u8"  - Роль Screen недопустима для данного источника"),
                U(u8"\"Роль … недопустима для данного источника\"")},
        Failure{"AMandatoryRoleNotGiven", "Role : \"Console\"", "Role : \"Screen\"", 5,
                U(u8"  - Значение обязательной роли Console не задано"),
                U(u8"\"Значение обязательной роли … не задано\"")},
        Failure{"AnItemOfAKindTheOptionLacks", "Green : \"Lamp\"", "Green : \"Bulb\"", 5,
                U(u8"Bulb - неизвестный описатель схемы"), U(u8"\"… - неизвестный описатель схемы\"")},
        Failure{"NoInstances", BoardInstances, "    Instancez\n      Board :", 7,
                U(u8"Ошибка формата - требуется Instances"), U(u8"Ошибка формата - требуется Instances")},
        Failure{
            "ATypeOutsideTheOutputFolder", BoardConsole,
            "      Console : \"../Corvantis.Framework.Kernel.Console\"", 9,
            U(u8"Недопустимый тип модуля '../Corvantis.Framework.Kernel.Console' для экземпляра 'Console'"),
            U(u8"Недопустимый тип модуля '…' для экземпляра '…'")},
        Failure{"ALinkKindWithACapital", "BoardToConsole : \"directed\"", "BoardToConsole : \"Directed\"", 11,
                U(u8"Указан ошибочный вид связи"),
                U(u8"(`Directed` included) | \"Указан ошибочный вид связи\"")},
        Failure{"ALinkWithoutARole", BoardLinkRole, "        To : \"Console\"", 12,
                U(u8"Для связи BoardToConsole указано неверное значение роли"),
                U(u8"Для связи … указано неверное значение роли")},
        Failure{"APropertyWithoutAValue", "Title : \"A board of lamps\"", "Title", 13,
                U(u8"Неверное значение свойства Title"), U(u8"Неверное значение свойства …")},
        Failure{"AConfigurationFileThatCannotBeRead", "Board", "Board", 14,
                U(u8"[TreeText ресурс] не содержит источников метаданных"),
                U(u8"\"Файл '…' [TreeText ресурс] не содержит источников метаданных\""), "Board", "none.ytx"},
        Failure{"AConfigurationOfAnotherRoot", "Board", "Board", 14,
                U(u8"Загрузить файл конфигурации не удалось"),
                U(u8"\"Загрузить файл конфигурации не удалось\""), "Board", "other.ytx"}),
    [](testing::TestParamInfo<Failure> const& info) { return std::string(info.param.name); });

}  // namespace
