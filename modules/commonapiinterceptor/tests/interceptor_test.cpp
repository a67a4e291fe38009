// The common-API interceptor through the kernel: its library loaded by the factory, installed
// by a tester stand-in on a real bus, its replacement object called from the test's threads as
// a module under test calls it, and the stand-in's answers taken back to the callers.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Corvantis.Framework.Kernel.CommonApi.Interceptor.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "kernel/unit/unitexports.h"
#include "modules/commonapiinterceptor/machine.h"
#include "testing/interceptorbus.h"

namespace Corvantis::Framework::Kernel::CommonApi::Interceptor {
namespace {

namespace Codes = G1::Codes;
namespace TesterCodes = Tester::Protocol::G1::Codes;
using Testing::Describe;

constexpr unsigned int StateChanged = Kernel::Protocol::G1::Codes::StateChanged;

// Turns a registry number into the opaque handle the platform calls take; SetUp relies on H(1)
// being equal to the first handle the registry issues.
void* H(int value) {
  return CApiHandler::ToHandle(value);
}

// The typed answer is a local of the function that builds it, so its message is handed on in a
// counted pointer that an answerer can keep for later requests.
template <class Answer>
SmartPointer<IMessage> Held(Answer const& answer) {
  return SmartPointer<IMessage>(answer.GetMessage());
}

// No separate byte count is set: the count a caller sees comes from the data's length and its own
// buffer size, so "abc" gives 3 for a size of 10 and 2 for a size of 2.
SmartPointer<IMessage> ReadAnswer(std::string const& data, bool result) {
  G1::ReadFileInterceptedAnswer answer;
  answer.SetData(data);
  answer.SetResult(result);
  return Held(answer);
}

// The available count is set apart from the data so that a case can make the two disagree, such as
// 3 bytes sent with 10 or with 2 available.
SmartPointer<IMessage> PeekAnswer(std::string const& data, int available) {
  G1::PeekNamedPipeInterceptedAnswer answer;
  answer.SetData(data);
  answer.SetBytesAvail(available);
  answer.SetResult(true);
  return Held(answer);
}

// For the kinds of answer where the outcome is the one thing a test sets.
template <class Answer>
SmartPointer<IMessage> ResultAnswer(bool result) {
  Answer answer;
  answer.SetResult(result);
  return Held(answer);
}

std::string ConsoleLibrary() {
  return Testing::OutputFolder() + "/Corvantis.Framework.Kernel.Console.so";
}

// Whether the console module's library holds object as its common platform object: taken out
// through its ApiEndpoint for a moment and put back.
bool ConsoleLibraryHolds(IPlatformApi* object) {
  // RTLD_NOLOAD yields a handle only if the library is already in the process, so the check never
  // loads a fresh copy. A handle it does yield counts as one more reference, which dlclose below
  // gives back.
  void* library = dlopen(ConsoleLibrary().c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return false;
  auto endpoint =
      reinterpret_cast<UnitExports::ApiEndpointFunction>(dlsym(library, UnitExports::ApiEndpoint));
  bool holds = false;
  if (endpoint) {
    // The endpoint swaps: passing null takes the current object out and returns it. Until it is
    // put back the library has no common object, so nothing may be using the console module
    // meanwhile.
    IExportable* held = endpoint(ApiId, nullptr);
    // Both sides are compared as IPlatformApi pointers, since the endpoint returns the base type;
    // an empty slot counts as not holding the object.
    holds = held && dynamic_cast<IPlatformApi*>(held) == object;
    // Putting the object back returns whatever stood in the slot in between, normally null. Each
    // of the two swaps hands its result to this function, so each result is released once.
    if (IExportable* stand = endpoint(ApiId, held)) stand->Release();
    if (held) held->Release();
  }
  dlclose(library);
  return holds;
}

// Every test starts with the interceptor installed and handle 1 live. The handle numbers expected
// in the tests count on from there, so another handle created in SetUp would shift them all.
class CommonApiInterceptor : public Testing::InterceptorBusTest {
 protected:
  // The order matters: the replacement object can be fetched only once the interceptor has been
  // started and installed. A fatal failure here keeps the test body from running with a null
  // handler.
  void SetUp() override {
    InterceptorBusTest::SetUp();
    StartInterceptor(UnitName);
    Install();
    handler = Replacement<IPlatformApi>();
    ASSERT_TRUE(handler) << "no common platform object from the interceptor";
    // Handle 1: a live handle that the calls below pass.
    ASSERT_EQ(handler->CreateHandle("test", "fixture handle"), H(1));
  }

  // Answers requests of code with answer, others not at all.
  void AnswerWith(unsigned int code, SmartPointer<IMessage> answer) {
    SetAnswerer([code, answer](IMessage* request) {
      return request->GetKind() == code ? answer : SmartPointer<IMessage>();
    });
  }

  // What the stand-in got from the interceptor since `seen` messages, reports of transitions
  // left out.
  std::vector<std::string> ReceivedSince(size_t seen) {
    std::vector<std::string> texts;
    // A copy, so messages that arrive during the loop do not disturb it. The index seen counts in
    // this unfiltered log; callers take it from tester->Count() before they act.
    auto const all = tester->Received();
    for (size_t i = seen; i < all.size(); ++i)
      if (all[i]->GetKind() != StateChanged) texts.push_back(Describe(all[i]));
    return texts;
  }

  // Lets every message the interceptor has sent so far reach the stand-in: a handle request
  // answered behind them.
  void Drain() {
    // Earlier fences have left answers of the same kind, so the wait is for one more than there
    // were. Each fence also creates a handle that stays live: it uses up a number and turns up in
    // a later leak report.
    size_t const answers = Received({Codes::CreateHandleAnswer}).size();
    G1::CreateHandle fence;
    fence.SetDebugInfo("fence");
    Send(fence.GetMessage());
    ASSERT_TRUE(WaitFor({Codes::CreateHandleAnswer}, answers + 1));
  }

  // A counted reference, so the object can still be compared after an uninstall and called after a
  // stop.
  SmartPointer<IPlatformApi> handler;
};

TEST_F(CommonApiInterceptor, EachCallAsksThePeerAndReturnsWhatItsAnswerSays) {
  // An expected request is written as its kind in hexadecimal and then its arguments: in "17000b:
  // Int32 1, Int32 0, Int32 10" the first argument is the handle and the last the buffer size.
  struct Case {
    char const* name;
    unsigned int request;
    SmartPointer<IMessage> answer;
    std::function<std::string(IPlatformApi&)> call;
    std::string expected;
    std::vector<std::string> asked;
  };
  G1::GetLastErrorInterceptedAnswer lastError;
  lastError.SetCode(5);
  G1::WaitForSingleObjectInterceptedAnswer waited;
  // The platform's WAIT_TIMEOUT; the case prints it in decimal, hence the expected "258".
  waited.SetResult(0x102);
  G1::WaitForMultipleObjectsInterceptedAnswer waitedAll;
  waitedAll.SetResult(1);
  G1::WriteFileInterceptedAnswer wrote;
  wrote.SetBytesWritten(6);
  wrote.SetResult(true);
  // The second generation of the read answer carries bytes instead of a string. The zero byte
  // comes first because it would end a C string at once, and 0xFF is not text.
  Protocol::G2::ReadFileInterceptedAnswer bytes;
  bytes.SetData(ByteVector{0, 0xFF});
  bytes.SetResult(true);
  G1::CreateEventInterceptedAnswer event;
  event.SetAllocHandle(true);
  // Makes a call that reads size bytes. The zeroed buffer ends the copied text, so size has to
  // stay below 16; done starts at 99 so that the "read 0" of the failed case proves the call wrote
  // it.
  auto const read = [](DWORD size) {
    return [size](IPlatformApi& api) {
      char buffer[16] = {};
      DWORD done = 99;
      int const result = api.ReadFile(H(1), buffer, size, &done, nullptr);
      return std::to_string(result) + " read " + std::to_string(done) + " \"" + buffer + "\"";
    };
  };
  // What is left is the available count less the bytes handed out: 10 available and 3 read leave
  // 7. With only 2 available, the 3 bytes sent are cut to 2 and none are left.
  auto const peek = [](IPlatformApi& api) {
    char buffer[255] = {};
    DWORD done = 0, available = 0, left = 0;
    int const result = api.PeekNamedPipe(H(1), buffer, sizeof buffer, &done, &available, &left);
    return std::to_string(result) + " read " + std::to_string(done) + " available " +
           std::to_string(available) + " left " + std::to_string(left) + " \"" + buffer + "\"";
  };
  auto const pipe = [](IPlatformApi& api) {
    // Both ends start out non-null, so the result "none" shows that a refused call clears them and
    // does not merely leave them alone.
    void* ends[2] = {H(-5), H(-5)};
    int const result = api.CreatePipe(&ends[0], &ends[1], nullptr, 0);
    bool const issued = ends[0] && ends[1] && ends[0] != ends[1];
    // A call that filled just one end, or gave both ends the same handle, gets the text "one
    // handle" and so fails either case.
    return std::to_string(result) + (issued ? " two handles" : ends[0] || ends[1] ? " one handle" : " none");
  };
  // GetLastError and CreatePipe have no request kind of their own: both go out as the tester's
  // Intercepted with the function's name, while their answers are kinds of the interceptor's
  // protocol.
  Case const cases[] = {
      {"GetLastError asks with the tester's Intercepted",
       TesterCodes::Intercepted,
       Held(lastError),
       [](IPlatformApi& api) { return std::to_string(api.GetLastError()); },
       "5",
       {"20012: String \"GetLastError\""}},
      {"CloseHandle",
       Codes::CloseHandleIntercepted,
       ResultAnswer<G1::CloseHandleInterceptedAnswer>(true),
       [](IPlatformApi& api) { return std::to_string(api.CloseHandle(H(7))); },
       "1",
       {"170003: Int32 7"}},
      {"ReadFile of more than the answer holds",
       Codes::ReadFileIntercepted,
       ReadAnswer("abc", true),
       read(10),
       "1 read 3 \"abc\"",
       {"17000b: Int32 1, Int32 0, Int32 10"}},
      {"ReadFile of less than the answer holds",
       Codes::ReadFileIntercepted,
       ReadAnswer("abc", true),
       read(2),
       "1 read 2 \"ab\"",
       {"17000b: Int32 1, Int32 0, Int32 2"}},
      {"ReadFile answered with bytes",
       Codes::ReadFileIntercepted,
       Held(bytes),
       [](IPlatformApi& api) {
         // Filled with 7 to show where copying stops: the two bytes of the answer replace the
         // first two, so buffer[1] is 255 and buffer[2] is still 7.
         unsigned char buffer[4] = {7, 7, 7, 7};
         DWORD done = 0;
         int const result = api.ReadFile(H(1), buffer, 4, &done, nullptr);
         return std::to_string(result) + " read " + std::to_string(done) + " " + std::to_string(buffer[1]) +
                " " + std::to_string(buffer[2]);
       },
       "1 read 2 255 7",
       {"17000b: Int32 1, Int32 0, Int32 4"}},
      {"ReadFile failed",
       Codes::ReadFileIntercepted,
       ReadAnswer("", false),
       read(4),
       "0 read 0 \"\"",
       {"17000b: Int32 1, Int32 0, Int32 4"}},
      {"PeekNamedPipe with more available",
       Codes::PeekNamedPipeIntercepted,
       PeekAnswer("abc", 10),
       peek,
       "1 read 3 available 10 left 7 \"abc\"",
       {"170009: Int32 255, Int32 1"}},
      {"PeekNamedPipe with less available than sent",
       Codes::PeekNamedPipeIntercepted,
       PeekAnswer("abc", 2),
       peek,
       "1 read 2 available 2 left 0 \"ab\"",
       {"170009: Int32 255, Int32 1"}},
      {"WriteFile",
       Codes::WriteFileIntercepted,
       Held(wrote),
       [](IPlatformApi& api) {
         DWORD written = 0;
         // Only 6 of the 9 characters are to be written, so the request holds "Test D", once as
         // bytes (84, 101, 115, 116, 32, 68) and once as the hexadecimal text 546573742044.
         int const result = api.WriteFile(H(1), "Test Data", 6, &written, nullptr);
         return std::to_string(result) + " written " + std::to_string(written);
       },
       "1 written 6",
       {"17001b: ByteVector{84, 101, 115, 116, 32, 68}, Int32 6, Int32 1, String \"546573742044\""}},
      {"WaitForSingleObject",
       Codes::WaitForSingleObjectIntercepted,
       Held(waited),
       [](IPlatformApi& api) { return std::to_string(api.WaitForSingleObject(H(1), 1000)); },
       "258",
       {"170013: Int32 1000, Int32 1"}},
      {"WaitForMultipleObjects",
       Codes::WaitForMultipleObjectsIntercepted,
       Held(waitedAll),
       [](IPlatformApi& api) {
         // The expected request has the count, the time-out and the wait-for-all flag but no
         // handles, so passing the same handle twice makes no difference to it.
         void* handles[2] = {H(1), H(1)};
         return std::to_string(api.WaitForMultipleObjects(2, handles, 1, 2000));
       },
       "1",
       {"170006: Int32 2, Int32 2000, Boolean True"}},
      {"SetEvent",
       Codes::SetEventIntercepted,
       ResultAnswer<G1::SetEventInterceptedAnswer>(true),
       [](IPlatformApi& api) { return std::to_string(api.SetEvent(H(1))); },
       "1",
       {"17000f: Int32 1"}},
      {"ResetEvent refused",
       Codes::ResetEventIntercepted,
       ResultAnswer<G1::ResetEventInterceptedAnswer>(false),
       [](IPlatformApi& api) { return std::to_string(api.ResetEvent(H(1))); },
       "0",
       {"170011: Int32 1"}},
      {"CreatePipe issues two handles",
       TesterCodes::Intercepted,
       ResultAnswer<G1::CreatePipeInterceptedAnswer>(true),
       pipe,
       "1 two handles",
       {"20012: String \"CreatePipe\""}},
      {"CreatePipe refused issues none",
       TesterCodes::Intercepted,
       ResultAnswer<G1::CreatePipeInterceptedAnswer>(false),
       pipe,
       "0 none",
       {"20012: String \"CreatePipe\""}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    AnswerWith(c.request, c.answer);
    // Taken just before the call, so that messages of earlier rows and their fences stay out of
    // the comparison.
    size_t const seen = tester->Count();
    EXPECT_EQ(c.call(*handler), c.expected);
    // The call returns once its answer is there, yet further messages of its own might still be on
    // the way; behind the fence they would all be in the log.
    Drain();
    std::vector<std::string> asked = ReceivedSince(seen);
    // The fence was sent after the call ended, so its answer is the last entry and the list cannot
    // be empty here.
    asked.pop_back();  // the fence's answer
    EXPECT_EQ(asked, c.asked);
  }

  // A second event of a recorded name gets the first one's handle, until that is released.
  AnswerWith(Codes::CreateEventIntercepted, Held(event));
  // All the events below get the same answer, which tells the interceptor to allocate a handle;
  // which handle comes back is decided by its own record of names.
  void* const first = handler->CreateEvent(nullptr, 1, 0, "E");
  EXPECT_NE(first, nullptr);
  // The initial state differs from the first call's, and still the name alone decides the match.
  EXPECT_EQ(handler->CreateEvent(nullptr, 1, 1, "E"), first);
  handler->ReleaseHandle(first);
  void* const third = handler->CreateEvent(nullptr, 0, 0, "E");
  EXPECT_NE(third, first);
  EXPECT_NE(handler->CreateEvent(nullptr, 0, 0, nullptr), third) << "an unnamed event is never looked up";
  auto const asked = Received({Codes::CreateEventIntercepted});
  // Four calls, four requests: the peer is asked even when the handle then comes from the record.
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(Describe(asked[1]), "17000d: Boolean True, Boolean True, Boolean True, String \"E\"");
  EXPECT_EQ(Describe(asked[2]), "17000d: Boolean False, Boolean False, Boolean False, String \"E\"");
  // A null name is sent as an empty string.
  EXPECT_EQ(Describe(asked[3]), "17000d: Boolean False, Boolean False, Boolean False, String \"\"");
}

// No answerer is set, so each call waits until its time-out runs out. The table holds the value
// each function then returns.
TEST_F(CommonApiInterceptor, AnUnansweredCallTimesOutWithItsFailureValueAndThePeerIsTold) {
  // The calls return long long so that a DWORD, a BOOL and a handle fit one comparison; 0xFFFFFFFF
  // stays positive and does not turn into -1.
  struct Case {
    char const* method;
    std::function<long long(IPlatformApi&)> call;
    long long failure;
  };
  Case const cases[] = {
      {"GetLastError", [](IPlatformApi& api) { return static_cast<long long>(api.GetLastError()); }, 110},
      {"WaitForSingleObject",
       [](IPlatformApi& api) { return static_cast<long long>(api.WaitForSingleObject(H(1), 5)); },
       0xFFFFFFFF},
      {"CloseHandle", [](IPlatformApi& api) { return static_cast<long long>(api.CloseHandle(H(1))); }, 0},
      {"CreateEvent",
       [](IPlatformApi& api) { return CApiHandler::FromHandle(api.CreateEvent(nullptr, 0, 0, "T")); }, 0},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.method);
    // Reports of earlier rows stay in the log, so the row waits for one more than this and then
    // looks at the last.
    size_t const failures = Received({TesterCodes::InterceptorFailed}).size();
    EXPECT_EQ(c.call(*handler), c.failure);
    ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, failures + 1));
    EXPECT_EQ(Describe(Received({TesterCodes::InterceptorFailed}).back()),
              std::string("20014: String \"Timeout waiting for a response of intercepted function : ") +
                  c.method + "\", Int32 4");
  }
  // An answer after the time-out is dropped and leaves the next call alone.
  AnswerWith(Codes::ReadFileIntercepted, ReadAnswer("late", true));
  // Sent while no call is pending. If it were kept, the ReadFile below would take it as its own
  // answer and fail, as an answer of a foreign kind makes a call fail.
  Send(ResultAnswer<G1::CloseHandleInterceptedAnswer>(true));
  char buffer[8] = {};
  DWORD done = 0;
  EXPECT_EQ(handler->ReadFile(H(1), buffer, 8, &done, nullptr), TRUE);
  EXPECT_STREQ(buffer, "late");
}

TEST_F(CommonApiInterceptor, AnAnswerForAnotherFunctionFailsThePendingCall) {
  // The pending call gets its own failure value, never the value of the answer's kind.
  SetAnswerer([](IMessage* request) {
    // The foreign answer says true, so the FALSE expected below shows that its value was not
    // passed on to the ReadFile caller.
    if (request->GetKind() == Codes::ReadFileIntercepted)
      return ResultAnswer<G1::CloseHandleInterceptedAnswer>(true);
    if (request->GetKind() == Codes::WaitForSingleObjectIntercepted) return ReadAnswer("x", true);
    return SmartPointer<IMessage>();
  });
  char buffer[8] = {};
  DWORD done = 5;
  EXPECT_EQ(handler->ReadFile(H(1), buffer, 8, &done, nullptr), FALSE);
  EXPECT_EQ(handler->WaitForSingleObject(H(1), 10), WAIT_FAILED);
  // One report for each of the two calls.
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 2));
  for (auto const& report : Received({TesterCodes::InterceptorFailed})) {
    // Code 5 with an empty text marks the mismatch; a time-out has code 4 and names the function.
    EXPECT_EQ(Describe(report), "20014: String \"\", Int32 5");
    EXPECT_STREQ(report->GetTargetId(), "master");
  }
}

TEST_F(CommonApiInterceptor, CallsMadeAtOnceEachGetTheirOwnAnswer) {
  SetAnswerer([](IMessage* request) {
    if (request->GetKind() != Codes::ReadFileIntercepted) return SmartPointer<IMessage>();
    // Argument 2 of the request is the buffer size, which differs for each caller. The answer
    // repeats it, so a caller can tell its own answer from another's.
    return ReadAnswer("call " + std::to_string(MessageWrapper(request).GetArgument_int(2)), true);
  });
  constexpr int Callers = 4;
  // With launch::async each call has a thread of its own. Under the default policy a call might be
  // deferred until get(), and the calls would then run one after another.
  std::vector<std::future<std::string>> results;
  for (int i = 0; i < Callers; ++i)
    results.push_back(std::async(std::launch::async, [this, i] {
      char buffer[32] = {};
      DWORD done = 0;
      // The sizes are 20 to 23 and identify the calls; they also leave room for the whole answer,
      // as "call 21" is 7 bytes.
      DWORD const size = 20 + static_cast<DWORD>(i);
      int const result = handler->ReadFile(H(1), buffer, size, &done, nullptr);
      return std::to_string(result) + " " + std::string(buffer, done);
    }));
  // Results are collected in the order of creation, so it does not matter which call was answered
  // first.
  for (int i = 0; i < Callers; ++i) EXPECT_EQ(results[i].get(), "1 call " + std::to_string(20 + i));
}

// The handle numbers run through the whole test: 1 from SetUp, 2 from the direct call, 3 from the
// fence and 4 from the request at the end.
TEST_F(CommonApiInterceptor, TheHandleRegistryReportsBadHandlesAndLeaks) {
  // Still live here, so this check sends nothing. The same check after the release reports 17001a,
  // and handle 77, which was never issued, reports 170019.
  handler->ValidateHandle(H(1));
  handler->ReleaseHandle(H(1));
  handler->ValidateHandle(H(1));
  handler->ValidateHandle(H(77));
  EXPECT_EQ(handler->CreateHandle("", ""), H(2)) << "a released value is never issued again";
  // The wait ends at two reports; the fence behind it would bring to light a third, such as one
  // for the live handle.
  ASSERT_TRUE(WaitFor({Codes::InvalidHandle, Codes::AlreadyReleasedHandle}, 2));
  Drain();
  EXPECT_EQ(Describe(Received({Codes::InvalidHandle, Codes::AlreadyReleasedHandle})),
            (std::vector<std::string>{"17001a:", "170019:"}));

  G1::CreateHandle request;
  request.SetDebugInfo("LeakTest");
  Send(request.GetMessage());
  // The first of the two answers belongs to the fence, so the one for LeakTest is at index 1.
  ASSERT_TRUE(WaitFor({Codes::CreateHandleAnswer}, 2));
  EXPECT_EQ(Describe(Received({Codes::CreateHandleAnswer})[1]), "170016: Int32 4");
  // Uninstalled, the interceptor reports what is still live: handles 2, the fence's 3 and 4.
  Send(Testing::NewMessage(TesterCodes::InterceptorUninstalled));
  ASSERT_TRUE(WaitFor({Codes::LeaksInformation}, 1));
  // Handle 1 was released and is missing from the list. A handle asked for by message is listed
  // under its sender, master; one created by a direct call shows only the two texts it was given,
  // both empty here.
  EXPECT_EQ(Describe(Received({Codes::LeaksInformation})[0]),
            "170017: Int32 3, Array{String \"leak :2 allocated by , ;\\x0D\\x0A\", "
            "String \"leak :3 allocated by master, fence;\\x0D\\x0A\", "
            "String \"leak :4 allocated by master, LeakTest;\\x0D\\x0A\"}, Boolean True");
}

TEST_F(CommonApiInterceptor, LeakControlInstallsTheHandlerIntoNamedModulesOnly) {
  struct Case {
    char const* module;
    char const* refusal;  // null: installed, nothing said
  };
  // The first three names contain a slash or a backslash and are refused with the same text as a
  // library that does not exist. The console module comes twice because a repeated request has to
  // be accepted as quietly as the first.
  Case const cases[] = {
      {"../bin/Corvantis.Framework.Kernel.Console", "Could not load module"},
      {"sub/Corvantis.Framework.Kernel.Console", "Could not load module"},
      {"sub\\Corvantis.Framework.Kernel.Console", "Could not load module"},
      {"Corvantis.Framework.Kernel.Missing", "Could not load module"},
      {"Corvantis.Framework.Kernel.Hex", "No api endpoint found"},
      {"Corvantis.Framework.Kernel.Console", nullptr},
      {"Corvantis.Framework.Kernel.Console", nullptr},
  };
  // ConsoleLibraryHolds also returns false for a library that is not loaded, so the last check of
  // this test means something only while the library stays mapped.
  Testing::KeepUnitMapped(ConsoleLibrary());
  Testing::KeepUnitMapped(Testing::OutputFolder() + "/Corvantis.Framework.Kernel.Hex.so");
  for (Case const& c : cases) {
    SCOPED_TRACE(c.module);
    size_t const refusals = Received({TesterCodes::InterceptorFailed}).size();
    G1::EnableLeaksControl request;
    request.SetModule(c.module);
    Send(request.GetMessage());
    // A successful installation sends nothing that could be waited for. Once the fence is
    // answered, the request before it has been dealt with and the number of refusals is final.
    Drain();
    auto const failed = Received({TesterCodes::InterceptorFailed});
    if (c.refusal) {
      ASSERT_EQ(failed.size(), refusals + 1);
      EXPECT_EQ(Describe(failed.back()), std::string("20014: String \"") + c.refusal + "\", Int32 2");
    } else {
      EXPECT_EQ(failed.size(), refusals);
    }
  }
  EXPECT_TRUE(ConsoleLibraryHolds(handler));
  // Uninstalled, the interceptor reports its leaks and gives the library its own object back.
  size_t const idle = StatesEntered("Idle");
  Send(Testing::NewMessage(TesterCodes::InterceptorUninstalled));
  ASSERT_TRUE(WaitForState("Idle", idle + 1));
  EXPECT_EQ(Received({Codes::LeaksInformation}).size(), 1u);
  EXPECT_FALSE(ConsoleLibraryHolds(handler));
}

// Handle numbers run on from row to row: the WriteFile test works with handle 2 and the
// PeekNamedPipe test with 4. Moving, adding or removing a row changes the numbers expected after
// it.
TEST_F(CommonApiInterceptor, SelfTestsCallTheHandlerAsAModuleWouldAndReportTheOutcome) {
  struct Case {
    int function;
    unsigned int request;
    SmartPointer<IMessage> answer;
    std::vector<std::string> reports;  // what reaches the peer, requests and reports alike
  };
  G1::WriteFileInterceptedAnswer wrote;
  wrote.SetBytesWritten(6);
  wrote.SetResult(true);
  // Function 12 asks the peer nothing, so its row has no answer; its reports are those of the
  // handle checks, followed by a completion with result 0.
  Case const cases[] = {
      {13,
       Codes::WriteFileIntercepted,
       Held(wrote),
       {"17001b: ByteVector{84, 101, 115, 116, 32, 68}, Int32 6, Int32 2, String \"546573742044\"",
        "170002: Array{String \"6\"}, Int32 1"}},
      {12, 0, {}, {"170019:", "17001a:", "170019:", "170002: Array{}, Int32 0"}},
      {5,
       Codes::PeekNamedPipeIntercepted,
       PeekAnswer("abc", 3),
       {"170009: Int32 255, Int32 4",
        "170002: Array{String \"abc\", String \"3\", String \"3\", String \"0\"}, Int32 1"}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.function);
    AnswerWith(c.request, c.answer);
    size_t const seen = tester->Count();
    size_t const completed = Received({Codes::CompletedTest}).size();
    G1::TestInterceptedFunc request;
    request.SetFunc(static_cast<G1::InterceptedFunctions>(c.function));
    Send(request.GetMessage());
    ASSERT_TRUE(WaitFor({Codes::CompletedTest}, completed + 1));
    // No fence is needed, because the completion report is the last message of a run; a fence
    // would also use up a handle number and upset the next row.
    EXPECT_EQ(ReceivedSince(seen), c.reports);
  }
  // A function outside the enumeration starts nothing; the sender hears why.
  size_t const failures = Received({Kernel::Protocol::G1::Codes::ModuleFailedOnEvent}).size();
  SmartPointer<IMessage> outside;
  // Built by hand as generation 1 with one argument, so that the number 14 can be put in directly.
  outside.Attach(new Message(Codes::TestInterceptedFunc, 1, 1));
  MessageWrapper(outside).SetArgument_int(0, 14);
  Send(outside);
  EXPECT_TRUE(WaitFor({Kernel::Protocol::G1::Codes::ModuleFailedOnEvent}, failures + 1));
}

TEST_F(CommonApiInterceptor, AStopDuringASelfTestEndsItWithoutAReportAndWithoutWaiting) {
  G1::CreateEventInterceptedAnswer event;
  event.SetAllocHandle(true);
  AnswerWith(Codes::CreateEventIntercepted, Held(event));
  G1::TestInterceptedFunc request;
  request.SetFunc(G1::InterceptedFunctions::CreateEvent);
  Send(request.GetMessage());
  // The first of its two calls is answered and reported; the stop comes in the pause before
  // the second or while the second waits: either way that call ends at once, unreported, and
  // the interceptor can join the self test's thread.
  ASSERT_TRUE(WaitFor({Codes::CompletedTest}, 1));
  // From here on no request is answered, so a second call that is already waiting can end early
  // only through the stop.
  AnswerWith(0, {});
  Send(Testing::NewMessage(Kernel::Protocol::G1::Codes::Stop));
  ASSERT_TRUE(WaitForState("End", 1));
  // Still the one report of the first call: the second ended without adding its own.
  EXPECT_EQ(Received({Codes::CompletedTest}).size(), 1u);
  // Nothing that calls it now waits for an answer.
  auto late = std::async(std::launch::async, [this] { return handler->GetLastError(); });
  // The call runs on another thread so that, if it did wait, the test would record a failure after
  // 5 seconds.
  ASSERT_EQ(late.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(late.get(), UnansweredLastError);
}

TEST_F(CommonApiInterceptor, MessagesItDoesNotServeAreRefusedAndReleaseNoCaller) {
  Send(Testing::NewMessage(TesterCodes::SetFunctionInterceptMode));
  Send(Testing::NewMessage(TesterCodes::UninstallInterceptor));
  // Both messages are refused with code 6 and an empty text.
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 2));
  for (auto const& report : Received({TesterCodes::InterceptorFailed}))
    EXPECT_EQ(Describe(report), "20014: String \"\", Int32 6");

  // An answer of a generation the interceptor cannot read still ends the call's wait.
  SmartPointer<IMessage> unreadable;
  // Generation 3 of an answer that is read above in generations 1 and 2.
  unreadable.Attach(new Message(Codes::ReadFileInterceptedAnswer, 3, 2));
  AnswerWith(Codes::ReadFileIntercepted, unreadable);
  char buffer[4] = {};
  DWORD done = 9;
  EXPECT_EQ(handler->ReadFile(H(1), buffer, 4, &done, nullptr), FALSE);
  ASSERT_TRUE(WaitFor({Kernel::Protocol::G1::Codes::GenerationNotSupported}, 1));
  // The number is the kind of the refused answer in decimal: 1507340 is 0x17000c, one above the
  // request's 0x17000b. The 3 is its generation.
  EXPECT_EQ(Describe(Received({Kernel::Protocol::G1::Codes::GenerationNotSupported})[0]),
            "10: Int32 1507340, Int32 3");
  ASSERT_TRUE(WaitFor({TesterCodes::InterceptorFailed}, 3));
  // Index 2, after the two refusals at the start of the test. Code 6, not the time-out's 4, shows
  // that the unreadable answer itself ended the wait.
  EXPECT_EQ(Describe(Received({TesterCodes::InterceptorFailed})[2]),
            "20014: String \"Unsupported generation of ReadFileInterceptedAnswer\", Int32 6");
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel::CommonApi::Interceptor
