// Test scripts run by the console host as a user runs them: each script with its exit code
// and its console lines. The scripts lie in scripts/ and run in a copy of that folder, where
// the modules under test may write files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "kernel/core/nestinglimits.h"
#include "testing/hostoutput.h"
#include "testing/namedpipe.h"
#include "testing/temporaryfolder.h"
#include "tests/docpages.h"
#include "tests/hostrun.h"

namespace {

namespace HostOutput = Corvantis::Framework::Kernel::Testing::HostOutput;
using HostOutput::Show;

// The output without colours, time stamps, progress bars and padding: one entry per line.
// Send times become "[T]".
std::vector<std::string> Lines(std::string const& out) {
  // Static, so the expression is compiled once for all calls. It stops at the first closing
  // bracket, so text after the stamp is kept.
  static std::regex const sendTime(R"(Send time: \[[^\]]*\])");
  std::vector<std::string> lines;
  for (std::string const& line : HostOutput::Split(HostOutput::WithoutColours(out))) {
    // Progress bars are recognised by the percent sign that ends them, so any other line ending in
    // one is left out as well; a script's text that a test looks for must not end that way.
    if (!line.empty() && line.back() == '%') continue;
    std::string const plain = HostOutput::Plain(line);
    // A header too long for its column has its stamp on a line of its own.
    if (plain.empty() && HostOutput::EndsWithTimeStamp(line)) continue;
    // Send times differ from run to run; with a fixed mark in their place whole lines can be
    // compared for equality.
    lines.push_back(std::regex_replace(plain, sendTime, "Send time: [T]"));
  }
  return lines;
}

// The same of lines a page shows.
std::vector<std::string> Lines(std::vector<std::string> const& shown) {
  // Joins the lines back into one text and sends it through the same cleaning as a run's output,
  // so that a send time printed on the page becomes "[T]" too and both sides compare equal.
  std::string out;
  for (std::string const& line : shown) out += line + "\n";
  return Lines(out);
}

// Gives each test its own copy of the scripts and a host run inside it. A test calls Run and then
// reads the cleaned output through lines, Shows, Steps or Count; a second Run replaces the lines
// of the first.
class TesterRun : public testing::Test {
 protected:
  void SetUp() override {
    // The target folder already exists, so the contents of scripts/ land directly in it,
    // subfolders such as Include/ among them. That is why the tests name scripts without a path,
    // and why a script they write themselves finds the same procedures.
    std::filesystem::copy(std::string(E2E_SOURCE_DIR) + "/scripts", folder,
                          std::filesystem::copy_options::recursive);
  }

  // Adds the options after the tester's own and starts the host in the copied folder. It does not
  // supply -script itself, since some cases check what happens when that option or its value is
  // absent.
  ProgramRun Run(std::vector<std::string> options) {
    std::vector<std::string> args{
        RunLimitSeconds, std::string(CORVANTIS_OUTPUT_DIR) + "/Corvantis.Framework.Kernel.ConsoleHost",
        "-silent", "-module", "Corvantis.Framework.Kernel.Tester"};
    args.insert(args.end(), options.begin(), options.end());
    ProgramRun run = RunProgram({"timeout", args, folder, ""});
    // Has to happen before returning, as the helpers and failure messages read the member rather
    // than the returned run.
    lines = Lines(run.out);
    return run;
  }

  // Compares whole cleaned lines, not parts of them: leading spaces count, so an argument must be
  // given with its two spaces of indentation.
  bool Shows(std::string const& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  Corvantis::Framework::Kernel::Testing::TemporaryFolder const workFolder{"tester"};
  // Is initialised from workFolder and so must be declared after it, because members are
  // initialised in the order of their declaration.
  std::string const folder = workFolder.Path();
  // Holds the cleaned output of the latest Run and is empty before the first one.
  std::vector<std::string> lines;
};

TEST_F(TesterRun, WritesAFileThroughTheIoModuleAndReadsItBack) {
  ProgramRun const run = Run({"-script", "files.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  // The full transcript is pinned, in order. In step 040 the state change arrives first, is shown
  // and is rejected by the filter, and the step goes on to the answer it awaits; so one Receive
  // accounts for two messages here.
  std::vector<std::string> const expected{
      "[TESTER] Loading:files.ytx",
      "[TESTER] Checking test script.",
      "[TESTER] Loading modules for test.",
      "[TESTER] Loading Corvantis.Framework.Kernel.System.Io as files, generation: any available",
      "",
      "[CMD] 010 : Send <files>",
      "  Message: Kernel.System.Io.SetTextFileContent<262164>",
      "  Source: master",
      "  Target: files",
      "  Send time: [T]",
      "  Arguments: 2",
      "  -> Arguments[0] - Content - : \"first line\"",
      "  -> Arguments[1] - Name - : \"note.txt\"",
      "",
      "[CMD] 020 : Receive <files>",
      "  Message: Kernel.System.Io.SetTextFileContentAnswer<262165>",
      "  Source: files",
      "  Target: master",
      "  Send time: [T]",
      "",
      "[CMD] 030 : Send <files>",
      "  Message: Kernel.System.Io.GetTextFileContent<262154>",
      "  Source: master",
      "  Target: files",
      "  Send time: [T]",
      "  Arguments: 1",
      "  -> Arguments[0] - Path - : \"note.txt\"",
      "",
      "[CMD] 040 : Receive <files>",
      "  Message: Kernel.StateChanged<5>",
      "  Source: files",
      "  Target: master",
      "  Send time: [T]",
      "  Arguments: 4",
      "  -> Arguments[0] - Event - : 262164 (Kernel.System.Io.SetTextFileContent)",
      "  -> Arguments[1] - MachineName - : \"Corvantis.Framework.Kernel.System.Io\"",
      "  -> Arguments[2] - NewState - : \"Idle\"",
      "  -> Arguments[3] - OldState - : \"Idle\"",
      "[TESTER] Сообщение отклонено фильтром.",
      "  Message: Kernel.System.Io.GetTextFileContentAnswer<262155>",
      "  Source: files",
      "  Target: master",
      "  Send time: [T]",
      "  Arguments: 1",
      "  -> Arguments[0] - Data - : \"first line\"",
      "",
      "[TEST SCRIPT COMPLETED]",
      "",
  };
  EXPECT_EQ(lines, expected) << Show(lines);
  // The script names the file without a path, so it must appear in the folder the host was started
  // in; this checks the write on disk and not just by the module's own answer.
  EXPECT_TRUE(std::filesystem::exists(folder + "/note.txt"));
}

TEST_F(TesterRun, ATextOtherThanTheAwaitedOneFailsWith7) {
  ProgramRun const run = Run({"-script", "files_mismatch.ytx"});
  EXPECT_EQ(run.exitStatus, 7) << Show(lines);
  // Needed before the index below: size() is unsigned, and size() - 2 on a shorter list would wrap
  // round to a huge position.
  ASSERT_GE(lines.size(), 2u) << Show(lines);
  std::string const reason =
      "Assertion failed. Awaiting argument Data value: \"second line\", accepted:\"first line\"";
  // The failure must be the last thing the tester says, directly before the host's closing line,
  // so nothing may run on after the failed step.
  EXPECT_EQ(lines[lines.size() - 2], "[FAIL] " + reason) << Show(lines);
  // The host's own line about the exit code closes the output.
  EXPECT_EQ(lines.back().rfind("[FATAL] ", 0), 0u) << Show(lines);
}

// The host object under test handles the application's end too; the exit code stays the one
// the tester left with the host object that the console host started.
TEST_F(TesterRun, AFailingScriptWithTheHostObjectUnderTestEndsWithItsCode) {
  // The stream is a temporary that is destroyed at the end of the statement, which flushes and
  // closes the file before the host reads it. The script loads a second host object as h and then
  // compares 1 with 2, so it fails at its only step.
  std::ofstream(folder + "/hostundertest.ytx", std::ios::binary)
      << "Modules\n  h : \"Corvantis.Framework.Kernel.Host\"\nScript\n  1 : \"IsEqual\"\n    1 : 2\n";
  ProgramRun const run = Run({"-script", "hostundertest.ytx"});
  EXPECT_EQ(run.exitStatus, 7) << Show(lines);
  EXPECT_TRUE(Shows("[FAIL] Assertion failed. 1 not equals to: 2")) << Show(lines);
  // back() on an empty vector is undefined, so a run without output has to stop the test here.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("[FATAL] ", 0), 0u) << Show(lines);
}

// The module reports the file that does not exist with an Error message, which a script can
// receive like any other, so the run as a whole still ends with 0.
TEST_F(TesterRun, AMissingFileIsReportedAsTheIoModulesError) {
  ProgramRun const run = Run({"-script", "missing_file.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("  -> Arguments[0] - Path - : \"no-such-file.txt\"")) << Show(lines);
  EXPECT_TRUE(Shows("  Message: Kernel.System.Io.Error<262156>")) << Show(lines);
}

// A script that is a named pipe nobody writes to is refused as unloadable, at once.
TEST_F(TesterRun, AScriptThatIsANamedPipeIsNotLoaded) {
  // The pipe stays in place until the test ends. If the host waited for a writer, the time limit
  // on the run would end it and the exit status would not be 2.
  Corvantis::Framework::Kernel::Testing::NamedPipe const pipe(folder + "/pipe.ytx");
  ProgramRun const run = Run({"-script", "pipe.ytx"});
  EXPECT_EQ(run.exitStatus, 2) << Show(lines);
  EXPECT_TRUE(Shows("[FAIL] Test script was not loaded correcty!")) << Show(lines);
}

TEST_F(TesterRun, AConsoleUnderTestWritesTheScriptsLine) {
  ProgramRun const run = Run({"-script", "screen.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("written by the module under test")) << Show(lines);
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Show(lines);
}

TEST_F(TesterRun, TheExampleScriptPasses) {
  // Takes the script from examples/ rather than from the copy, so the very file that users are
  // given is tested, while the working folder is still the temporary one.
  ProgramRun const run = Run({"-script", std::string(E2E_SOURCE_DIR) + "/../../examples/tester/first.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("  -> Arguments[0] - Data - : \"hello\"")) << Show(lines);
}

// The [CMD] lines of a run, without their tag.
std::vector<std::string> Steps(std::vector<std::string> const& lines) {
  // Picks out the steps in the order they ran, so a test can compare the flow of a script without
  // the messages in between. "[CMD] 070 : IsEqual" gives "070 : IsEqual", as the tag and its space
  // take 6 characters.
  std::vector<std::string> steps;
  for (std::string const& line : lines)
    if (line.rfind("[CMD] ", 0) == 0) steps.push_back(line.substr(6));
  return steps;
}

// Counts lines equal to the given one as a whole, for tests where a line must appear an exact
// number of times.
long Count(std::vector<std::string> const& lines, std::string const& line) {
  return std::count(lines.begin(), lines.end(), line);
}

TEST_F(TesterRun, VariablesAndExpressionFunctionsCompareEqual) {
  ProgramRun const run = Run({"-script", "values.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  // The values are compared by the script's own steps; this line shows in addition that the run
  // got past the last of them.
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Show(lines);
}

// The cases of docs/tester.md's "Where values are evaluated" and "Reading a failure".
TEST_F(TesterRun, EachStepEvaluatesItsValuesAsThePageSays) {
  ProgramRun const run = Run({"-script", "evaluation.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Show(lines);
}

TEST_F(TesterRun, EvalAwaitedInAReceiveIsTheTextItselfAndFailsWith7) {
  ProgramRun const run = Run({"-script", "evaluation_receive.ytx"});
  EXPECT_EQ(run.exitStatus, 7) << Show(lines);
  // The awaited side of the message still has its <eval:...> as written, next to the accepted 5:
  // the text was compared, not its result.
  EXPECT_TRUE(
      Shows("[FAIL] Assertion failed. Awaiting argument Total value: \"<eval:<inc:<i>>>\", accepted:5"))
      << Show(lines);
}

TEST_F(TesterRun, AnotherMessageThanTheAwaitedOneFailsWith5AsThePageShows) {
  ProgramRun const run = Run({"-script", "unexpected_message.ytx"});
  EXPECT_EQ(run.exitStatus, 5) << Show(lines);
  std::vector<std::string> shown;
  std::string const page = DocPages::ReadFile(std::string(E2E_SOURCE_DIR) + "/../../docs/tester.md");
  // Looks for the block by the start of its first line. The loop does not stop at a match, so with
  // several such blocks the last one on the page is compared.
  for (DocPages::FencedBlock const& block : DocPages::FencedBlocks(page, "text"))
    if (!block.lines.empty() && block.lines.front().rfind("  Message: ", 0) == 0) shown = Lines(block.lines);
  // An empty list would be found at the start of any output, and the search below would pass
  // without having compared anything.
  ASSERT_FALSE(shown.empty()) << "docs/tester.md shows no failed Receive";
  // The lines must stand in the output as one unbroken run, in contrast to a search for each line
  // by itself.
  EXPECT_NE(std::search(lines.begin(), lines.end(), shown.begin(), shown.end()), lines.end())
      << "the page's lines, one after another:\n"
      << Show(shown) << "the run's:\n"
      << Show(lines);
}

TEST_F(TesterRun, BranchesAndRepetitionsRunAsTheStepsTheyInsert) {
  ProgramRun const run = Run({"-script", "branches.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  // Inserted steps carry the number of the step they come from. A branch adds "-" and its own
  // number, as in 020-01; a repetition adds its index as well, so 040_2_01 is step 01 in the third
  // round. Three rounds of two steps give six lines, and If <!flag> is followed directly by 040,
  // since its body does not run.
  std::vector<std::string> const expected{"010 : Set",        "020 : If <flag>",      "020-01 : Set",
                                          "030 : If <!flag>", "040 : Repeat <3> : i", "040_0_00 : Set",
                                          "040_0_01 : Set",   "040_1_00 : Set",       "040_1_01 : Set",
                                          "040_2_00 : Set",   "040_2_01 : Set",       "050 : Switch <seven>",
                                          "050-01 : Set",     "060 : Switch <seven>", "060-01 : Set",
                                          "070 : IsEqual"};
  EXPECT_EQ(Steps(lines), expected) << Show(lines);
}

// Each repetition compares its index with a count kept by the repetitions before it; the
// last step compares the count. (The console may still be writing when the run ends.)
TEST_F(TesterRun, MoreThanAThousandRepetitionsKeepTheirOrder) {
  ProgramRun const run = Run({"-script", "longrepeat.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
}

// An If whose body is an If, twenty-five levels deep, with each body linked in twice more
// beside itself: 3 KB of text that stand for 3^25 steps. The first of them fails, and the run
// ends with its code as soon as it gets there.
TEST_F(TesterRun, LinksThatStandForMillionsOfStepsRunInTheSpaceOfTheirText) {
  // Each body holds the step 0 and two links to it, so it counts three times; over 25 levels that
  // makes 3^25, about 847 billion steps. Expanding them before the run would not fit in memory or
  // in the time limit.
  int const depth = 25;
  std::string text = "Script\n";
  // Each level is indented two spaces deeper than the one around it. The inner levels use the key
  // 0 because that is the name the links below refer to; the outermost one is the script's step 1.
  for (int level = 1; level <= depth; ++level)
    text += std::string(2 * level, ' ') + (level == 1 ? "1" : "0") + " : \"If <1>\"\n";
  text += std::string(2 * depth + 2, ' ') + "0 : \"IsEqual\"\n" + std::string(2 * depth + 4, ' ') + "1 : 2\n";
  // Goes from the deepest level outwards, because in an indented text the inner body has to be
  // finished before the outer one continues. With 2 * level + 2 spaces the links a and b stand
  // beside the 0 in the body of that level.
  for (int level = depth; level >= 1; --level)
    text +=
        std::string(2 * level + 2, ' ') + "a : @link:0\n" + std::string(2 * level + 2, ' ') + "b : @link:0\n";
  std::ofstream(folder + "/links.ytx", std::ios::binary) << text;
  ProgramRun const run = Run({"-script", "links.ytx"});
  EXPECT_EQ(run.exitStatus, 7) << Show(lines);
  EXPECT_TRUE(Shows("[FAIL] Assertion failed. 1 not equals to: 2")) << Show(lines);
  // The path to the first failure passes 25 Ifs and one IsEqual, so 26 steps are listed; more
  // would mean that links were followed after the failure.
  EXPECT_EQ(Steps(lines).size(), static_cast<size_t>(depth + 1)) << Show(lines);
}

// Arrays nested a million levels deep, in the script's own text and in a text that a step
// reads as a value: each ends the run with the code of its reader and the text that names the
// limit, and nothing walks the value deep enough to overflow a stack.
TEST_F(TesterRun, ValuesNestedPastTheLimitEndTheRunWithItsText) {
  std::string const deep = std::string(1000000, '{') + "1" + std::string(1000000, '}');
  // Taken from the reader's own header, so the expected lines follow the text the program uses.
  std::string const limit = Corvantis::Framework::Kernel::TextArraysTooDeep;
  struct DeepCase {
    char const* name;
    std::string script;
    int exitStatus;
    std::string failLine;
  };
  // The same nesting reaches two readers. Without quotes it is part of the script, whose loading
  // fails with 3. In quotes it loads as a plain text and is read when the If needs its condition,
  // which ends with 17. The last case uses 257 levels, one more than the 256 allowed, to test the
  // edge itself.
  std::vector<DeepCase> const cases{
      {"in the script's text", "Script\n  01 : \"Set\"\n    a : " + deep + "\n", 3,
       "[FAIL] Test script was not loaded correcty! TreeText Parser Error : ValueError. " + limit},
      {"a text read as an If condition",
       "Script\n  01 : \"Set\"\n    a : \"" + deep + "\"\n  02 : \"If <a>\"\n    01 : \"Set\"\n      b : 1\n",
       17, "[FAIL] Unexpected exception in CompatibleHandler " + limit},
      {"one level past the limit, read as an If condition",
       "Script\n  01 : \"Set\"\n    a : \"" + std::string(257, '{') + "1" + std::string(257, '}') +
           "\"\n  02 : \"If <a>\"\n    01 : \"Set\"\n      b : 1\n",
       17, "[FAIL] Unexpected exception in CompatibleHandler " + limit},
  };
  for (DeepCase const& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites the same file, and the stream is closed at the end of the statement,
    // before Run.
    std::ofstream(folder + "/deep.ytx", std::ios::binary | std::ios::trunc) << c.script;
    ProgramRun const run = Run({"-script", "deep.ytx"});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << Show(lines);
    EXPECT_TRUE(Shows(c.failLine)) << Show(lines);
  }
}

TEST_F(TesterRun, ProceduresAreReadOnceAndExpandedAtEveryCall) {
  ProgramRun const run = Run({"-script", "procedures.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  // Login is loaded once but instrumented twice: the file is read for the first call and used
  // again for the second, while each call gets its own steps.
  EXPECT_EQ(Count(lines, "Загрузка ./Include/Login.ytx"), 1) << Show(lines);
  EXPECT_EQ(Count(lines, "Инструментирование Login"), 2) << Show(lines);
  EXPECT_EQ(Count(lines, "Загрузка ./Include/Count.ytx"), 1) << Show(lines);
  std::vector<std::string> const steps = Steps(lines);
  std::vector<std::string> const firstCall(steps.begin() + 1, steps.begin() + 4);
  // Steps from a procedure are named after the call, the procedure and the step within it, so
  // 020-Login-01 is step 01 of Login as called by step 020.
  EXPECT_EQ(firstCall,
            (std::vector<std::string>{"020 : DumpCall <Login>", "020-Login-01 : Set", "020-Login-11 : Set"}))
      << Show(lines);
  // DumpProcedureCalls shows the arguments of each call, the default one not among them.
  auto const dump = std::find(lines.begin(), lines.end(), "[CMD] 020 : DumpCall <Login>");
  // The arguments are printed directly below the step, so they are compared as the two lines that
  // follow it.
  ASSERT_NE(dump, lines.end()) << Show(lines);
  EXPECT_EQ(std::vector<std::string>(dump + 1, dump + 3),
            (std::vector<std::string>{"  Result = <first>", "  User = admin"}));
  // Names add up through nested calls: in the round with index 1 of step 050, step 01 calls Twice,
  // whose step 02 calls Count, whose step 01 is this Set.
  EXPECT_TRUE(Shows("[CMD] 050_1_01-Twice-02-Count-01 : Set")) << Show(lines);
}

TEST_F(TesterRun, ReceiveAsyncAwaitsTheAnswersOfTheIoModuleAsASet) {
  ProgramRun const run = Run({"-script", "receiveasync.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  std::vector<std::string> reports;
  for (std::string const& line : lines)
    if (line.rfind("[TESTER] Checked 1 message.", 0) == 0) reports.push_back(line);
  // The order of the reports is part of the check. After "written" one message is still open,
  // "missing" completes that ReceiveAsync, and "read" completes another.
  std::vector<std::string> const expected{
      "[TESTER] Checked 1 message. Block ID : written.  Need also check 1 messages.",
      "[TESTER] Checked 1 message. Block ID : missing. No more messages to check. ReceiveAsync completed.",
      "[TESTER] Checked 1 message. Block ID : read. No more messages needed to be checked. ReceiveAsync "
      "completed."};
  EXPECT_EQ(reports, expected) << Show(lines);
}

TEST_F(TesterRun, TrafficControlStepsSteerTheIoModulesMessages) {
  ProgramRun const run = Run({"-script", "traffic.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  for (char const* line :
       {"[TESTER] Observing messages for address : files", "[TESTER] Сообщение автоматически пропущено.",
        "[TESTER] Intercepting messages for address : spare", "  Message: Kernel.InterceptedMessage<8>",
        "[TESTER] Changing message filter for address : files"})
    EXPECT_TRUE(Shows(line)) << line << "\n" << Show(lines);
  // The Error answer to the request for a missing file is left out by the new filter.
  auto const error = std::find(lines.begin(), lines.end(), "  Message: Kernel.System.Io.Error<262156>");
  ASSERT_NE(error, lines.end()) << Show(lines);
  // Searches from the Error message onwards, so a rejection printed earlier in the run for another
  // message does not satisfy the check.
  EXPECT_NE(std::find(error, lines.end(), "[TESTER] Сообщение отклонено фильтром."), lines.end())
      << Show(lines);
}

TEST_F(TesterRun, MetadataLoadedDuringTheRunAndAnActivation) {
  ProgramRun const run = Run({"-script", "activation.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  EXPECT_TRUE(Shows("  Message: Example.Greeting.Hello<8126465>")) << Show(lines);
  EXPECT_TRUE(Shows("  Message: Kernel.Activate<21>")) << Show(lines);
  // Compared as the start of a line, since what follows Folder in the array is not pinned here.
  std::string const properties = "  -> Arguments[0] - Properties - : Array[2] : {Folder, ";
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](std::string const& line) {
    return line.rfind(properties, 0) == 0;
  })) << Show(lines);
}

TEST_F(TesterRun, TimersMeasureTheTimeBetweenSteps) {
  ProgramRun const run = Run({"-script", "timers.ytx"});
  EXPECT_EQ(run.exitStatus, 0) << Show(lines);
  // Starting a timer that already runs ends a script with 18, as the case StartedTwice shows. Two
  // creations in a run that ends with 0 therefore mean that the first timer was removed before the
  // second began.
  EXPECT_EQ(Count(lines, "[TESTER] Creating timer : whole"), 2) << Show(lines);
  EXPECT_EQ(Count(lines, "[TESTER] Проверка таймера whole"), 2) << Show(lines);
}

// A run that fails because of its command line or of a script from the folder, described by the
// options to pass.
struct FailingRun {
  char const* name;
  // Passed to Run as they stand, so an empty list starts the tester without any script.
  std::vector<std::string> options;
  int exitStatus;
  // The text without its "[FAIL] " tag, which the test puts in front. The whole line is compared,
  // so a shortened text would not be found.
  char const* failLine;
};

// A failing script that the test writes beside the others: its text, exit status and FAIL
// line.
struct FailingScript {
  char const* name;
  // The script's full text. Its indentation carries the structure, so the spaces after each line
  // break matter.
  char const* text;
  int exitStatus;
  char const* failLine;
};

void PrintTo(FailingScript const& c, std::ostream* out) {
  *out << c.name;
}

void PrintTo(FailingRun const& c, std::ostream* out) {
  *out << c.name;
}

// Takes GetParam from WithParamInterface because TesterRun already derives from testing::Test;
// TestWithParam would bring in that base a second time.
class FailingRuns : public TesterRun, public testing::WithParamInterface<FailingRun> {};

TEST_P(FailingRuns, EndWithTheirCodeAndText) {
  FailingRun const& c = GetParam();
  ProgramRun const run = Run(c.options);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << Show(lines);
  EXPECT_TRUE(Shows(std::string("[FAIL] ") + c.failLine)) << Show(lines);
}

// The first two cases print the same text and differ in their codes: 16 when -script is not given
// at all, 2 when it is given without a value. Comparing the text alone would not tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Runs, FailingRuns,
    testing::Values(
        FailingRun{
            "NoScript", {}, 16, "test script was not set with command line option -script <file name>"},
        FailingRun{"ScriptWithoutValue",
                   {"-script"},
                   2,
                   "test script was not set with command line option -script <file name>"},
        FailingRun{"MissingScript", {"-script", "absent.ytx"}, 2, "Test script was not loaded correcty!"},
        FailingRun{"UnknownDataSet",
                   {"-script", "files.ytx", "-dataset", "Night"},
                   55,
                   "Наборы данных в скрипте отсутствуют"},
        FailingRun{"UnknownStep",
                   {"-script", "unknown_step.ytx"},
                   12,
                   "Command could not be parsed correctly send <self>"}),
    [](auto const& info) { return std::string(info.param.name); });

// Uses the same fixture as FailingRuns but takes the script's text as its parameter, so small
// scripts can stand in the tables below instead of in files of their own.
class FailingScripts : public TesterRun, public testing::WithParamInterface<FailingScript> {};

TEST_P(FailingScripts, EndWithTheirCodeAndText) {
  FailingScript const& c = GetParam();
  // Written beside the copied scripts, so a case can call the procedures in Include/. Binary mode
  // keeps the line breaks as given.
  std::ofstream(folder + "/failing.ytx", std::ios::binary) << c.text;
  ProgramRun const run = Run({"-script", "failing.ytx"});
  EXPECT_EQ(run.exitStatus, c.exitStatus) << Show(lines);
  EXPECT_TRUE(Shows(std::string("[FAIL] ") + c.failLine)) << Show(lines);
}

// In the first case a is 1 and matches, b is 2 and not 3, and the run ends there with 7. The
// variable c is not set, so a comparison that went on, or took the lines in another order, would
// give a different result. The message names the left side as it is written, <b>, and not by its
// value.
INSTANTIATE_TEST_SUITE_P(
    Commands, FailingScripts,
    testing::Values(
        FailingScript{"SecondComparisonDiffers",
                      "Script\n  1 : \"Set\"\n    a : 1\n    b : 2\n"
                      "  2 : \"IsEqual\"\n    <a> : 1\n    <b> : 3\n    <c> : 4\n",
                      7, "Assertion failed. <b> not equals to: 3"},
        FailingScript{
            "LeftSideDoesNotEvaluate",
            "Script\n  1 : \"Set\"\n    d : \"<makedate 2024.01.01>\"\n  2 : \"IsEqual\"\n    <d> : 1\n", 17,
            "Вычислить левую часть условия не удалось"},
        FailingScript{"RightSideDoesNotEvaluate",
                      "Script\n  1 : \"IsEqual\"\n    1 : \"<makedate:2024.1.1>\"\n", 17,
                      "Вычислить правую часть условия не удалось"},
        FailingScript{"NegativeRepeat", "Script\n  1 : \"Repeat <-1>\"\n    1 : \"Set\"\n      a : 1\n", 12,
                      "Repeat count must lie between 0 and 100000 in Repeat construction! Count: -1"},
        FailingScript{"SetWithoutVariables", "Script\n  1 : \"Set\"\n", 12,
                      "You should define at least one variable in Set construction!"}),
    [](auto const& info) { return std::string(info.param.name); });

// A timer started at the step before: far below a minute has passed, and at least 0 ms.
INSTANTIATE_TEST_SUITE_P(
    Timers, FailingScripts,
    testing::Values(
        FailingScript{"StartedTwice", "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"StartTimer\"\n    t\n",
                      18, "Таймер с именем t уже определен!"},
        FailingScript{"NamedLikeAVariable", "Script\n  1 : \"StartTimer\"\n    self\n", 26,
                      "Конфликт имен! Уже объявлена переменная с таким же именем (self)!"},
        FailingScript{
            "NeverStarted", "Script\n  1 : \"CheckTimer\"\n    t\n      Kill\n", 19,
            "Таймер с именем t не был определен! Попытка проверки значения несуществующего таймера."},
        FailingScript{
            "CheckedAfterKill",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Kill\n"
            "  3 : \"CheckTimer\"\n    t\n      Kill\n",
            19, "Таймер с именем t не был определен! Попытка проверки значения несуществующего таймера."},
        FailingScript{
            "OutsideThePassInterval",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Pass\n        >= : "
            "60000\n",
            21, "Assertion Failed! Timer out of range. Выход за установленные временные границы [pass]!"},
        FailingScript{
            "InsideTheFailInterval",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Fail\n        < : "
            "60000\n",
            21, "Assertion Failed! Timer out of range. Выход за установленные временные границы [fail]!"},
        FailingScript{"IntervalsOverlap",
                      "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Pass\n        "
                      "< : 60000\n"
                      "      Fail\n        >= : 0\n",
                      24,
                      "Assertion Failed! Логическая ошибка в ограничениях на таймер в конструкции CheckTimer "
                      "(пересечение интервалов Fail/Pass)"},
        FailingScript{"GapBetweenIntervals",
                      "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Pass\n        "
                      "> : 60000\n"
                      "      Fail\n        > : 120000\n",
                      24,
                      "Assertion Failed! Логическая ошибка в ограничениях на таймер в конструкции CheckTimer "
                      "(пересечение интервалов Fail/Pass)"},
        FailingScript{
            "UnknownOperator",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Pass\n        = : 5\n",
            22, "Неверный тип ограничения в конструкции CheckTimer"},
        FailingScript{
            "NegativeLimit",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Pass\n        < : -5\n",
            23, "Обнаружено неверное значение ограничения в конструкции CheckTimer"},
        FailingScript{
            "SecondNamedInterval",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      Pass\n        < : "
            "60000\n"
            "      Other\n        < : 5\n",
            20,
            "В конструкции CheckTimer обнаружена неверная директива (Other), таймер: t, интервал: Other."},
        FailingScript{
            "DirectiveWithoutConditions",
            "Script\n  1 : \"StartTimer\"\n    t\n  2 : \"CheckTimer\"\n    t\n      a : \"Pass\"\n", 20,
            "В конструкции CheckTimer обнаружена ошибочно оформленная директива (Pass), таймер: t, интервал: "
            "a "
            "(нет условий-проверок)."}),
    [](auto const& info) { return std::string(info.param.name); });

// The procedures lie in Include/ beside the scripts.
INSTANTIATE_TEST_SUITE_P(
    Procedures, FailingScripts,
    testing::Values(
        FailingScript{"MissingFile", "Script\n  1 : \"Call <Absent>\"\n", 2,
                      "Test script was not loaded correcty!"},
        FailingScript{"CallsItself", "Script\n  1 : \"Call <Self>\"\n", 39,
                      "Wrong procedure definition: Self calls itself. Step in parent script : 1-Self-01"},
        FailingScript{
            "CallsItselfThroughAnother", "Script\n  1 : \"Call <Ping>\"\n", 39,
            "Wrong procedure definition: Ping calls itself. Step in parent script : 1-Ping-01-Pong-01"},
        FailingScript{"FileDoesNotParse", "Script\n  1 : \"Call <Broken>\"\n", 17,
                      "TreeText Parser Error : DuplicateKey. Ключ Procedure дублируется в источнике!"},
        FailingScript{"NameLeavesTheIncludeFolder", "Script\n  1 : \"Call <../values>\"\n", 39,
                      "Wrong procedure definition"},
        FailingScript{
            "RequiredParameterMissing", "Script\n  1 : \"Call <Login>\"\n    Result : \"<r>\"\n", 41,
            "Procedure parameter error! Value for parameter User does not set. Step in parent script : 1"},
        FailingScript{
            "UnknownParameter",
            "Script\n  1 : \"Call <Login>\"\n    User : \"a\"\n    Result : \"<r>\"\n    Colour : 3\n", 42,
            "Procedure parameter error! Unexpected parameter Colour provided in procedure call. Aborted! "
            "Step in "
            "parent script : 1"},
        FailingScript{
            "OutputWithoutVariable", "Script\n  1 : \"Call <Login>\"\n    User : \"a\"\n    Result : 0\n", 58,
            "Для хранения значения выходного параметра процедуры (Result) требуется имя переменной."},
        FailingScript{
            "TwoOutputsIntoOneVariable",
            "Script\n  1 : \"Call <Pair>\"\n    Left : \"<v>\"\n    Right : \"<v>\"\n", 60,
            "При вызове процедуры в одну и туже переменную <v> помещается более чем один out параметр"}),
    [](auto const& info) { return std::string(info.param.name); });

// A Receive that checks a text read from a file against a pattern: each ends with its code in
// bounded time, a long text or a pattern that backtracks without end included.
struct PatternCheck {
  char const* name;
  // Is placed between "<regexp:" and ">" of the script without any escaping, so it must not
  // contain a character that ends the quoted text early.
  std::string pattern;
  // The content of the file that the script reads; the pattern has to match it from beginning to
  // end.
  std::string subject;
  // 0 means that the text matches, 7 that it does not, and 37 that the pattern was refused or its
  // match was stopped by a limit.
  int exitStatus;
  // The FAIL line starts with failStart, and it or one of the next two lines ends with failEnd.
  char const* failStart;
  // Checked apart from the start because the value printed between them can be very long, and the
  // wording that matters comes after it.
  std::string failEnd;
};

void PrintTo(PatternCheck const& c, std::ostream* out) {
  *out << c.name;
}

class PatternChecks : public TesterRun, public testing::WithParamInterface<PatternCheck> {};

// Writes the text and a script that asks the io module for it and checks the answer against the
// pattern. The text travels through a message as in an ordinary script, so the check covers the
// whole way and not just the matcher.
TEST_P(PatternChecks, EndWithTheirCodeAndText) {
  PatternCheck const& c = GetParam();
  std::ofstream(folder + "/subject.txt", std::ios::binary) << c.subject;
  // The filter leaves out Kernel.StateChanged, which the module also sends around its answers, so
  // that step 020 deals with the file's content alone.
  std::ofstream(folder + "/pattern.ytx", std::ios::binary)
      << "Modules\n  files : \"Corvantis.Framework.Kernel.System.Io\"\n    Filter : \"Exclude\"\n"
         "      Kernel.StateChanged\nScript\n  010 : \"Send <files>\"\n    "
         "Kernel.System.Io.GetTextFileContent : 1\n"
         "      Path : \"subject.txt\"\n  020 : \"Receive <files>\"\n    "
         "Kernel.System.Io.GetTextFileContentAnswer : 1\n"
         "      Data : \"<regexp:" +
             c.pattern + ">\"\n";
  ProgramRun const run = Run({"-script", "pattern.ytx"});
  EXPECT_EQ(run.exitStatus, c.exitStatus) << Show(lines);
  // A passing run has no FAIL line, so the search for one below must not be reached.
  if (c.exitStatus == 0) {
    EXPECT_TRUE(Shows("[TEST SCRIPT COMPLETED]")) << Show(lines);
    return;
  }
  std::string const start = std::string("[FAIL] ") + c.failStart;
  // The line is found by its start, as the value after it depends on the text and may be cut or
  // wrapped.
  auto const fail = std::find_if(lines.begin(), lines.end(),
                                 [&](std::string const& line) { return line.rfind(start, 0) == 0; });
  ASSERT_NE(fail, lines.end()) << Show(lines);
  bool ends = false;
  // Looks at the FAIL line and up to two lines after it. The size is compared first because the
  // subtraction is unsigned: for a line shorter than failEnd it would wrap round and compare would
  // throw.
  for (auto line = fail; line != lines.end() && line != fail + 3; ++line)
    ends = ends || (line->size() >= c.failEnd.size() &&
                    line->compare(line->size() - c.failEnd.size(), c.failEnd.size(), c.failEnd) == 0);
  EXPECT_TRUE(ends) << c.failEnd << "\n" << Show(lines);
}

// A match must cover the whole text: (a|b)* would otherwise accept the row of a's before the final
// c. Forty a's can be split among the rounds of (a+)+ in 2^39 ways, about 5.5 * 10^11, far above
// the limit of 10^9 units; the back reference \2 makes the matcher try them. The look-ahead
// rescans the rest at each of 600000 letters, about 1.8 * 10^11 characters. Offsets count from 0,
// so "(a" ends at 2.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternChecks,
    testing::Values(
        PatternCheck{"AnyCharacterOverALongText", ".*", std::string(100000, 'a'), 0, "", ""},
        PatternCheck{
            "LongTextWithoutTheLastLetter", ".*b", std::string(100000, 'a'), 7,
            "Assertion failed. Argument Data (value:", ") does not match to regular expression (.*b)"},
        PatternCheck{
            "RepeatedGroupOverALongText", "(a|b)*", std::string(30000, 'a') + "c", 7,
            "Assertion failed. Argument Data (value:", ") does not match to regular expression ((a|b)*)"},
        PatternCheck{
            "NestedRepeatWithoutItsLetter", "(a+)+b", std::string(40, 'a'), 7,
            "Assertion failed. Argument Data (value:", ") does not match to regular expression ((a+)+b)"},
        // Matched in one pass over the text, what no backtracking could answer.
        PatternCheck{
            "NestedRepeatWithoutAnEnd", "(a+)+(b|c)", std::string(40, 'a'), 7,
            "Assertion failed. Argument Data (value:", ") does not match to regular expression ((a+)+(b|c))"},
        PatternCheck{"RepeatedGroupOverFiveMillionBytes", "(?:a|b)*", std::string(5'000'000, 'a'), 0, "", ""},
        // A match stopped by a limit is an error of the facility, which names the limit.
        PatternCheck{"NestedRepeatBacktrackingWithoutEnd", "(a+)+(b|c)\\2", std::string(40, 'a'), 37,
                     "Input script error detected! Regular expression error. Exception:",
                     " the pattern needs too much work on this text (it reached the limit of 1000000000 "
                     "units of work)"},
        PatternCheck{"LookaheadScanningTheRestOfALongText", "(?:(?=[^!]*!)[a-z])*!",
                     std::string(600000, 'a') + "!x", 37,
                     "Input script error detected! Regular expression error. Exception:",
                     " the pattern needs too much work on this text (it reached the limit of 1000000000 "
                     "units of work)"},
        PatternCheck{"RepeatedGroupWithABackReferenceOverFiveMillionBytes", "(a|b)*\\1",
                     std::string(5'000'000, 'a'), 37,
                     "Input script error detected! Regular expression error. Exception:",
                     " the pattern needs too much work on this text (it reached the limit of 96 MiB of "
                     "backtracking memory)"},
        // Constructs of other grammars are refused, not given their meaning there.
        PatternCheck{"LookBehind", "a(?<=a)", "a", 37,
                     "Input script error detected! Regular expression error. Exception:",
                     " look-behind (?<= or (?<! is not part of the ECMAScript grammar at offset 1"},
        PatternCheck{"PatternThatDoesNotCompile", "(a", "a", 37,
                     "Input script error detected! Regular expression error. Exception:",
                     " missing closing parenthesis at offset 2"}),
    [](auto const& info) { return std::string(info.param.name); });

// A Receive's time-out bounds the wait, not the check of a message in hand: with a time-out of
// 1 ms the answer comes in time and passes, or comes late and times out, but never fails as a
// bad pattern; an answer that does not come in time times out with its own code.
TEST_F(TesterRun, AShortTimeOutBoundsTheWaitNotTheMatch) {
  std::string hex;
  // Gives 6000 digits, the sixteen characters over and over. The number is even, so the pattern of
  // digit pairs matches the text in 3000 rounds and a mismatch cannot be the reason for a failure.
  for (int i = 0; i < 6000; ++i) hex += "0123456789ABCDEF"[i % 16];
  std::ofstream(folder + "/subject.txt", std::ios::binary) << hex;
  // The 1 after the comma in step 020 is the time-out in milliseconds; apart from that and the
  // pattern the script is like those of PatternChecks.
  std::ofstream(folder + "/hex.ytx", std::ios::binary)
      << "Modules\n  files : \"Corvantis.Framework.Kernel.System.Io\"\n    Filter : \"Exclude\"\n"
         "      Kernel.StateChanged\nScript\n  010 : \"Send <files>\"\n    "
         "Kernel.System.Io.GetTextFileContent : 1\n"
         "      Path : \"subject.txt\"\n  020 : \"Receive <files>, 1\"\n    "
         "Kernel.System.Io.GetTextFileContentAnswer : 1\n      Data : "
         "\"<regexp:(?:[0-9A-Fa-f][0-9A-Fa-f])*>\"\n";
  // Whether the answer beats one millisecond depends on the machine, so several attempts raise the
  // chance of meeting both outcomes, and either is accepted each time.
  for (int attempt = 0; attempt < 4; ++attempt) {
    ProgramRun const run = Run({"-script", "hex.ytx"});
    // Codes 7 and 37 are what this excludes: they would mean that the short time-out had reached
    // into the match and was reported as a mismatch or as an error of the pattern.
    EXPECT_TRUE(run.exitStatus == 0 || run.exitStatus == 9) << run.exitStatus << "\n" << Show(lines);
    // A run that ended with 0 has no failure text, so the line is required for the late answer
    // alone.
    if (run.exitStatus == 9) {
      EXPECT_TRUE(Shows("[FAIL] Message not received! Timed out!")) << Show(lines);
    }
  }
  // Nothing asked, nothing answers: the wait ends at its millisecond.
  std::ofstream(folder + "/late.ytx", std::ios::binary)
      << "Modules\n  files : \"Corvantis.Framework.Kernel.System.Io\"\n    Filter : \"Exclude\"\n"
         "      Kernel.StateChanged\nScript\n  020 : \"Receive <files>, 1\"\n    "
         "Kernel.System.Io.GetTextFileContentAnswer : 1\n      Data : "
         "\"<regexp:(?:[0-9A-Fa-f][0-9A-Fa-f])*>\"\n";
  ProgramRun const late = Run({"-script", "late.ytx"});
  // Without a Send there is no answer to race against, so here 9 is the one accepted result, where
  // the loop above also allowed 0.
  EXPECT_EQ(late.exitStatus, 9) << Show(lines);
  EXPECT_TRUE(Shows("[FAIL] Message not received! Timed out!")) << Show(lines);
}

}  // namespace
