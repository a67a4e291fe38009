// Every request of the console module through the real bus, with recording platform objects
// in place of the terminal: the bytes and colour changes each request makes, byte for byte,
// and the answers the requester gets.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "modules/console/tests/consolebus.h"
#include "modules/console/tests/consolefakes.h"

namespace Corvantis::Framework::Kernel::Console::Testing {
namespace {

std::string Blanks(size_t count) {
  return std::string(count, ' ');
}

std::string Bar(int filled) {
  return "<14>" + std::string(static_cast<size_t>(filled), '\xBB') +
         std::string(static_cast<size_t>(70 - filled), '\xB7');
}

// The mark of an action result in its colour, as the transcript shows it.
std::string Mark(char const* colour, char const* text) {
  return Blanks(74) + "[<" + colour + ">" + text + "<7>]\n";
}

std::string const Refused = "Error 2 from console";
std::string const Missing = "Error 1 from console";

struct RequestCase {
  char const* name;
  std::vector<MessageWrapper (*)()> requests;
  std::string transcript;  // time stamps as [TS]
  std::vector<std::string> answers;
};

void PrintTo(RequestCase const& c, std::ostream* os) {
  *os << c.name;
}

class ConsoleRequests : public ConsoleOnBus, public testing::WithParamInterface<RequestCase> {
 protected:
  void SetUp() override {
    ConsoleOnBus::SetUp();
    console.Attach(new RecordingConsole(transcript));
    common.Attach(new RecordingCommon(transcript));
    Install("Console", console);
    Install("CommonApi", common);
  }

  std::shared_ptr<Transcript> transcript = std::make_shared<Transcript>();
  SmartPointer<RecordingConsole> console;
  SmartPointer<RecordingCommon> common;
};

TEST_P(ConsoleRequests, WriteTheirFormsAndAnswerTheirFailures) {
  for (auto request : GetParam().requests) Send(request());
  std::vector<std::string> const answers = Settle(GetParam().answers.size());
  static std::regex const stamp(R"(\[[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\])");
  EXPECT_EQ(std::regex_replace(transcript->Text(), stamp, "[TS]"), GetParam().transcript);
  EXPECT_EQ(answers, GetParam().answers);
}

MessageWrapper Move() {
  return MoveRequest();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleRequests,
    testing::Values(
        RequestCase{"TextLinesAndNewLines",
                    {[] { return WriteRequest("ab"); }, [] { return WriteLineRequest("cd"); }, NewLineRequest,
                     [] { return WriteRequest("Мяч \xBB"); }},
                    "abcd\n\nМяч \xBB",
                    {}},
        // In the normal colour no colour is set at all.
        RequestCase{"HeaderWithoutTimeStamp",
                    {[] { return HeaderRequest(7, "TAG", "text", false); }},
                    "[TAG] text\n",
                    {}},
        // "[ab] cdefg" is 10 bytes: the stamp starts at byte 61.
        RequestCase{"HeaderInColourWithTimeStamp",
                    {[] { return HeaderRequest(10, "ab", "cdefg", true); }},
                    "<10>[ab] cdefg" + Blanks(50) + "[TS]\n<7>",
                    {}},
        RequestCase{"HeaderLongerThanTheStampColumn",
                    {[] { return HeaderRequest(7, "T", std::string(57, 'x'), true); }},
                    "[T] " + std::string(57, 'x') + "\n" + Blanks(60) + "[TS]\n",
                    {}},
        RequestCase{"StatusSetsItsColourAlsoWhenNormal",
                    {[] { return StatusRequest(7, "s"); }, [] { return StatusRequest(15, "white"); }},
                    "<7>s\n<7><15>white\n<7>",
                    {}},
        RequestCase{"ColoursOutsideTheTableAreRefusedBeforeAnythingIsWritten",
                    {[] { return HeaderRequest(0, "T", "m", true); },
                     [] { return HeaderRequest(16, "T", "m", false); }, [] { return StatusRequest(0, "s"); },
                     [] { return StatusRequest(16, "s"); }},
                    "",
                    {Refused, Refused, Refused, Refused}},
        RequestCase{"ActionsClosedWithEachResult",
                    {[] { return ActionRequest("abcd"); }, [] { return ResultRequest(0); },
                     [] { return ActionRequest("e"); }, [] { return ResultRequest(1); },
                     [] { return ActionRequest("f"); }, [] { return ResultRequest(2); }},
                    "abcd" + Mark("10", " OK ") + "e" + Mark("12", "FAIL") + "f" + Mark("14", "WARN"),
                    {}},
        // The count is a plain counter: each result closes one, whichever it was meant for.
        RequestCase{"NestedActionsCloseOneEach",
                    {[] { return ActionRequest("a"); }, [] { return ActionRequest("b"); },
                     [] { return ResultRequest(0); }, [] { return ResultRequest(2); },
                     [] { return ResultRequest(0); }},
                    "ab" + Mark("10", " OK ") + Mark("14", "WARN"),
                    {Missing}},
        // The result is checked before the open actions.
        RequestCase{"ResultWithoutActionOrOutsideTheResultsIsRefused",
                    {[] { return ResultRequest(0); }, [] { return ResultRequest(3); },
                     [] { return ActionRequest("a"); }, [] { return ResultRequest(-1); }},
                    "a",
                    {Missing, Refused, Refused}},
        RequestCase{"AbsoluteBarUpToItsMaximum",
                    {[] { return BarRequest(4, true, true); }, Move, Move, Move, Move, Move},
                    Bar(0) + " 0\n<7>" + Bar(17) + " 1\n<7>" + Bar(35) + " 2\n<7>" + Bar(52) + " 3\n<7>" +
                        Bar(70) + " 4\n<7>",
                    {"Error 3 from console"}},
        RequestCase{"PercentageOfTheDrawnCells",
                    {[] { return BarRequest(4, true, false); }, Move, Move, Move, Move},
                    Bar(0) + " 0%\n<7>" + Bar(17) + " 24%\n<7>" + Bar(35) + " 50%\n<7>" + Bar(52) +
                        " 74%\n<7>" + Bar(70) + " 100%\n<7>",
                    {}},
        RequestCase{
            "BarAtNoneHalfAndFull",
            {[] { return BarRequest(2, true, false); }, [] { return SetRequest(1); },
             [] { return SetRequest(2); }, [] { return SetRequest(0); }},
            Bar(0) + " 0%\n<7>" + Bar(35) + " 50%\n<7>" + Bar(70) + " 100%\n<7>" + Bar(0) + " 0%\n<7>",
            {}},
        // Past the maximum nothing is drawn and the bar stays where it was.
        RequestCase{
            "BarPastItsMaximumIsRefused",
            {[] { return BarRequest(2, false, true); }, [] { return SetRequest(3); },
             [] { return SetRequest(-1); }, [] { return SetRequest(2); }, Move, [] { return SetRequest(1); }},
            Bar(0) + "\n<7>" + Bar(70) + "\n<7>" + Bar(35) + "\n<7>",
            {Refused, Refused, "Error 3 from console"}},
        RequestCase{"ProgressWithoutABarIsRefused",
                    {Move, [] { return SetRequest(0); }, [] { return BarRequest(0, true, true); }, Move},
                    "",
                    {Missing, Missing, Refused, Missing}},
        RequestCase{
            "BarOfNoCellsLeavesTheFormerBar",
            {[] { return BarRequest(2, true, true); }, [] { return BarRequest(0, true, true); }, Move},
            Bar(0) + " 0\n<7>" + Bar(35) + " 1\n<7>",
            {Refused}},
        RequestCase{"LargeValuesKeepTheirProportion",
                    {[] { return BarRequest(2000000000, true, false); },
                     [] { return SetRequest(1000000000); }, [] { return SetRequest(2000000000); }},
                    Bar(0) + " 0%\n<7>" + Bar(35) + " 50%\n<7>" + Bar(70) + " 100%\n<7>",
                    {}},
        // A missing argument is no failure the module answers: the kernel reports it.
        RequestCase{
            "RequestWithoutItsArgumentIsReportedToTheRequester",
            {[] { return MessageWrapper(G1::Codes::Write, 1, 0); }, [] { return WriteRequest("after"); }},
            "after",
            {"ModuleFailedOnEvent 30002 std::exception [RT] index from console"}},
        // Only the requests and Stop pass the module's inbox.
        RequestCase{"AnswersAndKernelEventsSentToTheModuleAreDiscarded",
                    {[] { return MessageWrapper(G1::Codes::Error, 1, 1); },
                     [] { return MessageWrapper(G1::Codes::GetLineAnswer, 1, 1); },
                     [] { return MessageWrapper(1, 1, 0); }, [] { return WriteRequest("x"); }},
                    "x",
                    {}}),
    [](testing::TestParamInfo<RequestCase> const& info) { return std::string(info.param.name); });

class ConsoleFailures : public ConsoleRequests {};

// A failed write answers 5; what ran before it stays done and what follows it does not run.
TEST_F(ConsoleFailures, FailedWriteIsAnsweredAndStopsTheRequest) {
  common->failWrites = true;
  Send(StatusRequest(10, "lost"));
  Send(ActionRequest("not counted"));
  Send(BarRequest(3, true, true));
  std::string const failed = "Error 5 from console";
  EXPECT_EQ(Settle(3), (std::vector<std::string>{failed, failed, failed}));
  common->failWrites = false;
  Send(ResultRequest(0));
  Send(MoveRequest());
  EXPECT_EQ(Settle(1), (std::vector<std::string>{Missing}));
  // The colour set before the failed write stays; the bar was stored before it was drawn.
  EXPECT_EQ(transcript->Text(),
            "<10><14><14>" + std::string(23, '\xBB') + std::string(47, '\xB7') + " 1\n<7>");
}

// The invalid handle answers 4 once the arguments have passed; progress requests have stored
// their new values by then.
TEST_F(ConsoleFailures, InvalidHandleIsAnsweredBeforeAnythingIsWritten) {
  console->handle = InvalidHandle;
  Send(WriteRequest("a"));
  Send(WriteLineRequest("b"));
  Send(NewLineRequest());
  Send(HeaderRequest(10, "T", "m", true));
  Send(StatusRequest(16, "s"));
  Send(ActionRequest("c"));
  Send(BarRequest(4, true, true));
  Send(GetLineRequest());
  std::string const invalid = "Error 4 from console";
  EXPECT_EQ(Settle(8), (std::vector<std::string>{invalid, invalid, invalid, invalid, Refused, invalid,
                                                 invalid, invalid}));
  console->handle = nullptr;
  Send(MoveRequest());
  Send(ResultRequest(0));
  EXPECT_EQ(Settle(1), (std::vector<std::string>{Missing}));
  EXPECT_EQ(transcript->Text(), Bar(17) + " 1\n<7>");
}

// Every request that passes the inbox is reported to "master" as a transition from "Idle" to
// "Idle", answered failures too; what the inbox discards is not.
TEST_F(ConsoleFailures, ReportsEveryHandledRequestToMaster) {
  Send(MessageWrapper(G1::Codes::GetLineAnswer, 1, 1));
  Send(WriteLineRequest("x"));
  Send(ResultRequest(0));
  Settle(1);
  ASSERT_TRUE(master->WaitFor(3));
  std::vector<std::string> reports;
  for (auto const& report : master->Received()) {
    MessageWrapper changed(report);
    std::string const event = Kernel::Testing::HexCode(static_cast<unsigned int>(changed.GetArgument_int(0)));
    reports.push_back(std::to_string(report->GetKind()) + " " + event + " " + changed.GetArgument_string(1) +
                      " " + changed.GetArgument_string(3) + "->" + changed.GetArgument_string(2));
  }
  EXPECT_EQ(reports, (std::vector<std::string>{"5 30003 Corvantis.Framework.Kernel.Console Idle->Idle",
                                               "5 3000b Corvantis.Framework.Kernel.Console Idle->Idle",
                                               "5 30006 Corvantis.Framework.Kernel.Console Idle->Idle"}));
}

// Lines that arrive together are all answered, one GetLine each.
TEST_F(ConsoleFailures, LinesFromOneChunkAreAnsweredInTurn) {
  common->Feed("a\nb\r\nc\n");
  common->CloseInput();
  for (int i = 0; i < 4; ++i) Send(GetLineRequest());
  EXPECT_EQ(Settle(4), (std::vector<std::string>{
                           "GetLineAnswer \"a\" from console", "GetLineAnswer \"b\" from console",
                           "GetLineAnswer \"c\" from console", "GetLineAnswer \"\" from console"}));
}

// Reads that come back short make one line up to its end; a failed read is answered with
// Error, and what was read of its line comes with the next one.
TEST_F(ConsoleFailures, FailedReadIsAnsweredWithoutALine) {
  common->Feed("part");
  common->Feed("ial\n");
  Send(GetLineRequest());
  EXPECT_EQ(Settle(1), (std::vector<std::string>{"GetLineAnswer \"partial\" from console"}));
  common->Feed("0123456789");
  common->Feed(RecordingCommon::FailedRead);
  common->Feed("rest\n");
  Send(GetLineRequest());
  Send(GetLineRequest());
  EXPECT_EQ(Settle(2), (std::vector<std::string>{"Error 5 from console",
                                                 "GetLineAnswer \"0123456789rest\" from console"}));
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console::Testing
