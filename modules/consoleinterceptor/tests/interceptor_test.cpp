// The console interceptor through the kernel: its library loaded by the factory, installed by
// a tester stand-in on a real bus, its replacement object called from the test's threads as
// the console module calls it, and the stand-in's answers taken back to the callers.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "Corvantis.Framework.Kernel.Console.Interceptor.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "modules/consoleinterceptor/machine.h"
#include "platform/wintypes.h"
#include "testing/interceptorbus.h"

namespace Corvantis::Framework::Kernel::Console::Interceptor {
namespace {

namespace Codes = G1::Codes;
namespace TesterCodes = Tester::Protocol::G1::Codes;
using Testing::Describe;

// Puts the message of a typed answer into a SmartPointer, so that it can be kept after the typed
// wrapper, often a local, is gone.
template <class Answer>
SmartPointer<IMessage> Held(Answer const& answer) {
  return SmartPointer<IMessage>(answer.GetMessage());
}

// Built by hand instead of through the typed answer, so that a number outside the handle types can
// be sent too: 1 gets the caller a handle, 0 null, -1 InvalidHandle, and 7 serves as an answer
// that cannot be read.
SmartPointer<IMessage> HandleAnswer(int type) {
  SmartPointer<IMessage> answer;
  answer.Attach(new Message(Codes::GetStdHandleInterceptedAnswer, 1, 1));
  MessageWrapper(answer).SetArgument_int(0, type);
  return answer;
}

// Makes an answer whose only value is the return value, for the cursor and text attribute calls.
template <class Answer>
SmartPointer<IMessage> Returned(bool value) {
  Answer answer;
  answer.SetReturnValue(value);
  return Held(answer);
}

// Each field gets a number of its own, so two fields swapped on the way show up in the text of
// Show. Only the width is left to the caller, who passes 40000 for a value that does not fit into
// a signed 16-bit field.
SmartPointer<IMessage> ScreenAnswer(int sizeX) {
  G1::GetConsoleScreenBufferInfoInterceptedAnswer answer;
  answer.SetReturnValue(true);
  answer.SetdwCursorPositionX(1);
  answer.SetdwCursorPositionY(2);
  answer.SetdwMaximumWindowSizeX(3);
  answer.SetdwMaximumWindowSizeY(4);
  answer.SetdwSizeX(sizeX);
  answer.SetdwSizeY(6);
  answer.SetsrWindowBottom(7);
  answer.SetsrWindowLeft(8);
  answer.SetsrWindowRight(9);
  answer.SetsrWindowTop(10);
  answer.SetwAttributes(0x1F);
  return Held(answer);
}

// Writes the fields in the order in which ScreenAnswer sets them; the window is therefore bottom,
// left, right, top.
std::string Show(_CONSOLE_SCREEN_BUFFER_INFO const& info) {
  return std::to_string(info.dwCursorPosition.X) + "," + std::to_string(info.dwCursorPosition.Y) + " max " +
         std::to_string(info.dwMaximumWindowSize.X) + "," + std::to_string(info.dwMaximumWindowSize.Y) +
         " size " + std::to_string(info.dwSize.X) + "," + std::to_string(info.dwSize.Y) + " window " +
         std::to_string(info.srWindow.Bottom) + "," + std::to_string(info.srWindow.Left) + "," +
         std::to_string(info.srWindow.Right) + "," + std::to_string(info.srWindow.Top) + " attributes " +
         std::to_string(info.wAttributes);
}

// Each test starts with the interceptor installed and with handler as the object a console module
// would call. A test chooses the peer's behaviour with AnswerWith or SetAnswerer, calls handler,
// and reads with Last what the peer was sent.
class ConsoleInterceptor : public Testing::InterceptorBusTest {
 protected:
  // The replacement object is asked for last, once the unit is started and installed; without it
  // the assertion ends the test before its body runs.
  void SetUp() override {
    InterceptorBusTest::SetUp();
    StartInterceptor(UnitName);
    Install();
    handler = Replacement<IPlatformApi>();
    ASSERT_TRUE(handler) << "no console platform object from the interceptor";
  }

  // Replaces the answerer set before. A request of another kind gets an empty pointer, which means
  // no answer, so AnswerWith(0, {}) leaves the calls of these tests unanswered.
  void AnswerWith(unsigned int code, SmartPointer<IMessage> answer) {
    SetAnswerer([code, answer](IMessage* request) {
      return request->GetKind() == code ? answer : SmartPointer<IMessage>();
    });
  }

  // The output handle, handed out on an answer of HandleType 1.
  void* Output() {
    // This replaces the answerer, so a test has to set its own answers after calling Output.
    AnswerWith(Codes::GetStdHandleIntercepted, HandleAnswer(1));
    void* const handle = handler->GetStdHandle(STD_OUTPUT_HANDLE);
    EXPECT_TRUE(handle && handle != InvalidHandle);
    return handle;
  }

  // The last message of code the stand-in got, described; "none" when there is none.
  std::string Last(unsigned int code) {
    auto const got = Received({code});
    return got.empty() ? "none" : Describe(got.back());
  }

  // Sends a self-test request and waits for the message of code that ends it.
  void SelfTest(IMessage* request, unsigned int code) {
    // Counted before sending, since a message of the same code from an earlier step would
    // otherwise end the wait at once.
    size_t const before = Received({code}).size();
    Send(request);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(WaitFor({code}, before + 1)) << "no " << std::hex << code;
  }

  SmartPointer<IPlatformApi> handler;
};

TEST_F(ConsoleInterceptor, StandardHandlesAreMadeOnceAndChosenByTheAnswer) {
  void* const output = Output();
  EXPECT_EQ(handler->GetStdHandle(STD_OUTPUT_HANDLE), output);
  EXPECT_EQ(Last(Codes::GetStdHandleIntercepted), "1a0002: Int32 -11");
  void* const error = handler->GetStdHandle(STD_ERROR_HANDLE);
  EXPECT_NE(error, output);
  // The answer still says type 1, yet an id that is none of the standard ones gets InvalidHandle.
  EXPECT_EQ(handler->GetStdHandle(1234), InvalidHandle) << "no standard handle of that id";
  AnswerWith(Codes::GetStdHandleIntercepted, HandleAnswer(0));
  EXPECT_EQ(handler->GetStdHandle(STD_OUTPUT_HANDLE), nullptr);
  AnswerWith(Codes::GetStdHandleIntercepted, HandleAnswer(-1));
  EXPECT_EQ(handler->GetStdHandle(STD_OUTPUT_HANDLE), InvalidHandle);

  // Uninstalled, the interceptor gives its handles back; installed again it makes new ones.
  size_t const idle = StatesEntered("Idle");
  Send(Testing::NewMessage(TesterCodes::InterceptorUninstalled));
  ASSERT_TRUE(WaitForState("Idle", idle + 1));
  Install();
  // Output also restores the answer of type 1, as the last one was -1. The same handler object is
  // used across the new installation.
  EXPECT_NE(Output(), output);
}

TEST_F(ConsoleInterceptor, EachCallAsksThePeerAndReturnsWhatItsAnswerSays) {
  void* const output = Output();
  std::string const h = std::to_string(CApiHandler::FromHandle(output));
  // One row per call: the answer to give, the call, its result and output values as text, and the
  // message the peer must have been sent.
  struct Case {
    char const* name;
    unsigned int request;
    SmartPointer<IMessage> answer;
    std::function<std::string(IPlatformApi&)> call;
    std::string expected;
    std::string asked;
  };
  G1::FillConsoleOutputCharacterAInterceptedAnswer chars;
  // 7 characters written though the call asks for 5: the number can only have come from the
  // answer.
  chars.SetNumberOfCharsWritten(7);
  chars.SetReturnValue(true);
  G1::FillConsoleOutputAttributeInterceptedAnswer attrs;
  attrs.SetNumberOfAttrsWritten(3);
  // The count is expected to reach the caller even with a FALSE answer, hence "0 written 3" in its
  // row.
  attrs.SetReturnValue(false);
  Case const cases[] = {
      {"FillConsoleOutputCharacterA", Codes::FillConsoleOutputCharacterAIntercepted, Held(chars),
       [output](IPlatformApi& api) {
         std::uint32_t written = 0;
         // The byte 0xE9 is 233, which as a signed char is 233 - 256 = -23, the first number in
         // the message. The coordinates, the handle and the length follow.
         int const result = api.FillConsoleOutputCharacterA(output, '\xE9', 5, _COORD{3, -4}, &written);
         return std::to_string(result) + " written " + std::to_string(written);
       },
       "1 written 7", "1a000a: Int32 -23, Int32 3, Int32 -4, Int32 " + h + ", Int32 5"},
      {"FillConsoleOutputAttribute refused", Codes::FillConsoleOutputAttributeIntercepted, Held(attrs),
       [output](IPlatformApi& api) {
         std::uint32_t written = 0;
         // The attribute goes out unsigned, 0xF00F as 61455, and comes last in this message.
         int const result = api.FillConsoleOutputAttribute(output, 0xF00F, 2, _COORD{0, 1}, &written);
         return std::to_string(result) + " written " + std::to_string(written);
       },
       "0 written 3", "1a000e: Int32 0, Int32 1, Int32 " + h + ", Int32 2, Int32 61455"},
      {"SetConsoleCursorPosition", Codes::SetConsoleCursorPositionIntercepted,
       Returned<G1::SetConsoleCursorPositionInterceptedAnswer>(true),
       [output](IPlatformApi& api) {
         return std::to_string(api.SetConsoleCursorPosition(output, _COORD{-1, 9}));
       },
       "1", "1a0012: Int32 -1, Int32 9, Int32 " + h},
      {"SetConsoleTextAttribute", Codes::SetConsoleTextAttributeIntercepted,
       Returned<G1::SetConsoleTextAttributeInterceptedAnswer>(true),
       [output](IPlatformApi& api) { return std::to_string(api.SetConsoleTextAttribute(output, 0x0C)); }, "1",
       "1a0018: Int32 " + h + ", Int32 12"},
      {"GetConsoleScreenBufferInfo", Codes::GetConsoleScreenBufferInfoIntercepted, ScreenAnswer(80),
       [output](IPlatformApi& api) {
         _CONSOLE_SCREEN_BUFFER_INFO info{};
         int const result = api.GetConsoleScreenBufferInfo(output, &info);
         return std::to_string(result) + " " + Show(info);
       },
       "1 1,2 max 3,4 size 80,6 window 7,8,9,10 attributes 31", "1a0006: Int32 " + h},
      {"GetConsoleScreenBufferInfo out of range", Codes::GetConsoleScreenBufferInfoIntercepted,
       ScreenAnswer(40000),
       [output](IPlatformApi& api) {
         // info starts as zeros, so the width of 80 in the expected text comes from the row
         // before: the answer with 40000 is refused, the call returns 0, and the values of the
         // last accepted answer are handed out. This row must therefore stay behind the one with
         // 80.
         _CONSOLE_SCREEN_BUFFER_INFO info{};
         int const result = api.GetConsoleScreenBufferInfo(output, &info);
         return std::to_string(result) + " " + Show(info);
       },
       "0 1,2 max 3,4 size 80,6 window 7,8,9,10 attributes 31", "1a0006: Int32 " + h},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerWith(c.request, c.answer);
    EXPECT_EQ(c.call(*handler), c.expected);
    EXPECT_EQ(Last(c.request), c.asked);
  }
  // The report gives the greatest value allowed, the least, and the one refused.
  ASSERT_TRUE(WaitFor({Codes::ParameterOverflow}, 1));
  EXPECT_EQ(Last(Codes::ParameterOverflow), "1a0016: Int32 32767, Int32 -32768, Int32 40000");
}

// The second number of the report tells the cases apart: 1 for a handle the interceptor does not
// know, null and InvalidHandle included, and 2 for the input handle where an output handle is
// needed.
TEST_F(ConsoleInterceptor, ABadHandleFailsAtOnceWithoutAnAnnouncement) {
  AnswerWith(Codes::GetStdHandleIntercepted, HandleAnswer(1));
  void* const input = handler->GetStdHandle(STD_INPUT_HANDLE);
  struct Case {
    void* handle;
    std::string report;
  };
  Case const cases[] = {
      {nullptr, "1a0015: Int32 0, Int32 1"},
      {InvalidHandle, "1a0015: Int32 -1, Int32 1"},
      {input, "1a0015: Int32 " + std::to_string(CApiHandler::FromHandle(input)) + ", Int32 2"},
  };
  for (Case const& c : cases) {
    size_t const reports = Received({Codes::InvalidHandle}).size();
    EXPECT_EQ(handler->SetConsoleTextAttribute(c.handle, 7), FALSE);
    ASSERT_TRUE(WaitFor({Codes::InvalidHandle}, reports + 1));
    EXPECT_EQ(Last(Codes::InvalidHandle), c.report);
  }
  // The handle is checked before the peer is asked, so no announcement of the call may have gone
  // out.
  EXPECT_TRUE(Received({Codes::SetConsoleTextAttributeIntercepted}).empty());
}

TEST_F(ConsoleInterceptor, ACallThatCannotBeAnsweredFailsAndThePeerHearsWhy) {
  void* const output = Output();
  // No answer: the invalid handle after the time-out.
  AnswerWith(0, {});
  // The call blocks until the time-out. Its failure value is InvalidHandle, while the attribute
  // call below fails with FALSE.
  EXPECT_EQ(handler->GetStdHandle(STD_OUTPUT_HANDLE), InvalidHandle);
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 1));
  EXPECT_EQ(Last(TesterCodes::InterceptorFailed), "20014: String \"TimeOut\", Int32 4");
  // The answer of another function: FALSE, and the answer's sender is told.
  AnswerWith(Codes::SetConsoleTextAttributeIntercepted,
             Returned<G1::SetConsoleCursorPositionInterceptedAnswer>(true));
  EXPECT_EQ(handler->SetConsoleTextAttribute(output, 7), FALSE);
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 2));
  EXPECT_EQ(Last(TesterCodes::InterceptorFailed), "20014: String \"Answer to wrong function\", Int32 5");
  // An answer that cannot be read: the call fails as well.
  AnswerWith(Codes::GetStdHandleIntercepted, HandleAnswer(7));
  EXPECT_EQ(handler->GetStdHandle(STD_OUTPUT_HANDLE), InvalidHandle);
  // An answer while nothing waits changes nothing but is reported.
  Send(Returned<G1::SetConsoleTextAttributeInterceptedAnswer>(true));
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 3));
  EXPECT_EQ(Last(TesterCodes::InterceptorFailed),
            "20014: String \"Unacceptable message: not waiting for an answer now.\", Int32 6");
  AnswerWith(Codes::SetConsoleTextAttributeIntercepted,
             Returned<G1::SetConsoleTextAttributeInterceptedAnswer>(true));
  // After four failures of different kinds a normal call still goes through, so none of them left
  // the interceptor stuck.
  EXPECT_EQ(handler->SetConsoleTextAttribute(output, 7), TRUE);
}

TEST_F(ConsoleInterceptor, CallsMadeAtOnceEachGetTheirOwnAnswer) {
  void* const output = Output();
  // The answer says TRUE for even attributes only.
  SetAnswerer([](IMessage* request) {
    if (request->GetKind() != Codes::SetConsoleTextAttributeIntercepted) return SmartPointer<IMessage>();
    // Argument 0 is the handle, argument 1 the attribute.
    return Returned<G1::SetConsoleTextAttributeInterceptedAnswer>(
        MessageWrapper(request).GetArgument_int(1) % 2 == 0);
  });
  std::vector<std::future<int>> results;
  for (std::uint16_t attribute = 1; attribute <= 4; ++attribute)
    results.push_back(std::async(std::launch::async, [this, output, attribute] {
      return handler->SetConsoleTextAttribute(output, attribute);
    }));
  std::vector<int> got;
  // The results are taken in the order of the attributes, whichever call ended first, so 1, 2, 3,
  // 4 must give FALSE, TRUE, FALSE, TRUE; answers swapped between an odd and an even call would
  // break the pattern.
  for (auto& result : results) got.push_back(result.get());
  EXPECT_EQ(got, (std::vector<int>{FALSE, TRUE, FALSE, TRUE}));
}

TEST_F(ConsoleInterceptor, SelfTestsCallTheReplacementObjectAndReportTheOutcome) {
  AnswerWith(Codes::GetStdHandleIntercepted, HandleAnswer(1));
  G1::TestGetStdHandle standard;
  standard.SetnStdHandle(G1::StdHandleType::OutputHandle);
  SelfTest(standard.GetMessage(), Codes::CompletedTestGetStdHandle);
  std::string const first = Last(Codes::CompletedTestGetStdHandle);
  SelfTest(standard.GetMessage(), Codes::CompletedTestGetStdHandle);
  EXPECT_EQ(Last(Codes::CompletedTestGetStdHandle), first);
  EXPECT_NE(first.find("Boolean True"), std::string::npos) << first;

  // A handle never handed out: InvalidHandle, then the report of a failed call.
  G1::TestSetConsoleCursorPosition cursor;
  // No answer is set up for this call and none is needed, as the handle is refused before the peer
  // is asked. The two False values in the report are the success of the last call and its return
  // value.
  cursor.SethConsoleOutput(4242);
  cursor.SetdwWriteCoordX(1);
  cursor.SetdwWriteCoordY(1);
  SelfTest(cursor.GetMessage(), Codes::CompletedTestSetConsoleCursorPosition);
  EXPECT_EQ(Last(Codes::InvalidHandle), "1a0015: Int32 4242, Int32 1");
  EXPECT_EQ(Last(Codes::CompletedTestSetConsoleCursorPosition), "1a0014: Boolean False, Boolean False");

  // Values out of range: ParameterOverflow, and no call and no report.
  G1::TestSetConsoleTextAttribute colour;
  // The handle 1 does not matter, as the attribute is checked first: 70000 is above 65535.
  colour.SethConsoleOutput(1);
  colour.SetwAttributes(70000);
  SelfTest(colour.GetMessage(), Codes::ParameterOverflow);
  EXPECT_EQ(Last(Codes::ParameterOverflow), "1a0016: Int32 65535, Int32 0, Int32 70000");
  G1::TestFillConsoleOutputCharacterA fill;
  // The other fields can stay unset, because the character is the first value this self test
  // checks.
  fill.SetcCharacter(200);
  SelfTest(fill.GetMessage(), Codes::ParameterOverflow);
  EXPECT_EQ(Last(Codes::ParameterOverflow), "1a0016: Int32 127, Int32 -128, Int32 200");
  EXPECT_TRUE(
      Received({Codes::CompletedTestSetConsoleTextAttribute, Codes::CompletedTestFillConsoleOutputCharacterA})
          .empty());

  // A request the self test cannot read ends its own thread only, and its sender hears why.
  SmartPointer<IMessage> unreadable;
  // Built by hand because the typed setter takes a StdHandleType, and 5 is none.
  unreadable.Attach(new Message(Codes::TestGetStdHandle, 1, 1));
  MessageWrapper(unreadable).SetArgument_int(0, 5);
  SelfTest(unreadable, TesterCodes::InterceptorFailed);
  MessageWrapper const failure(Received({TesterCodes::InterceptorFailed}).back());
  // The text of the exception that RunSelfTest caught; it says that the numeric value 5 cannot be
  // converted to StdHandleType.
  EXPECT_EQ(failure.GetArgument_string(0),
            "Невозможно преобразовать числовое значение 5 к типу StdHandleType");
  EXPECT_EQ(failure.GetArgument_int(1), 6);
}

TEST_F(ConsoleInterceptor, ARequestBetweenACallAndItsAnswerFailsTheCallAndAStopReleasesTheLast) {
  void* const output = Output();
  AnswerWith(0, {});
  auto waiting = std::async(std::launch::async, [&] { return handler->SetConsoleTextAttribute(output, 7); });
  // The request may be sent only once the call has announced itself; before that nothing would be
  // waiting, and the self test could run as usual.
  ASSERT_TRUE(WaitFor({Codes::SetConsoleTextAttributeIntercepted}, 1));
  G1::TestSetConsoleTextAttribute colour;
  colour.SethConsoleOutput(CApiHandler::FromHandle(output));
  colour.SetwAttributes(7);
  Send(colour.GetMessage());
  EXPECT_EQ(waiting.get(), FALSE);
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 1));
  EXPECT_EQ(Received({TesterCodes::InterceptorFailed})[0]->GetArgumentsCount(), 2u);
  // This text is not the one PrepareTestFuncX puts together, so the first report comes from
  // another check than that one.
  EXPECT_EQ(Describe(Received({TesterCodes::InterceptorFailed})[0]),
            "20014: String \"Unexpected message while waiting for an answer\", Int32 6");

  auto last = std::async(std::launch::async, [&] { return handler->SetConsoleTextAttribute(output, 7); });
  ASSERT_TRUE(WaitFor({Codes::SetConsoleTextAttributeIntercepted}, 2));
  Send(Testing::NewMessage(Kernel::Protocol::G1::Codes::Stop));
  // Stop has to release a call that is still waiting, and with its failure value.
  EXPECT_EQ(last.get(), FALSE);
  ASSERT_TRUE(WaitForState("End", 1));
  // The object can still be called when the machine has reached End, so a late call has to fail by
  // itself instead of waiting for an answer.
  auto late = std::async(std::launch::async, [&] { return handler->SetConsoleTextAttribute(output, 7); });
  ASSERT_EQ(late.wait_for(std::chrono::seconds(5)), std::future_status::ready)
      << "a call after the end waits";
  EXPECT_EQ(late.get(), FALSE);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::Console::Interceptor
