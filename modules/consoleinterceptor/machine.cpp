/*
 * Pairs every announced console call with the tester's answer and releases the waiting caller with
 * the outcome. The replacement object's announcement moves the state from WaitApiCall to
 * WaitApiCallAnswer and records the function in pendingFunction. The answer handler compares that
 * record with its own function, clears it, stores the result and out-values in the replacement
 * object and unlocks the caller. Time-outs, wrong or out-of-range answers, uninstall and stop end
 * in the same unlock, but with the failure value. OnConnected has to run first, since it binds the
 * senders and creates the replacement object that the handlers look up.
 */
#include "modules/consoleinterceptor/machine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iterator>
#include <thread>

namespace Corvantis::Framework::Kernel::Console::Interceptor {

namespace {

namespace Codes = G1::Codes;
namespace TesterCodes = Tester::Protocol::G1::Codes;
namespace KernelCodes = Kernel::Protocol::G1::Codes;
using Tester::Protocol::G1::InterceptorErrors;
using namespace InterceptorStates;

constexpr char TimeOutText[] = "TimeOut";
constexpr char WrongFunctionText[] = "Answer to wrong function";
constexpr char NothingPendingText[] = "Given an answer while no function is intercepted";
constexpr char MisplacedText[] = "Unacceptable message: not waiting for an answer now.";
constexpr char IncorrectText[] = "Unexpected message while waiting for an answer";

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator lacks a case; None and
// values outside the enumeration reach the final return.
char const* FunctionName(ThisFunctions function) {
  switch (function) {
    case ThisFunctions::GetStdHandle:
      return "GetStdHandle";
    case ThisFunctions::GetConsoleScreenBufferInfo:
      return "GetConsoleScreenBufferInfo";
    case ThisFunctions::FillConsoleOutputCharacterA:
      return "FillConsoleOutputCharacterA";
    case ThisFunctions::FillConsoleOutputAttribute:
      return "FillConsoleOutputAttribute";
    case ThisFunctions::SetConsoleCursorPosition:
      return "SetConsoleCursorPosition";
    case ThisFunctions::SetConsoleTextAttribute:
      return "SetConsoleTextAttribute";
    case ThisFunctions::None:
      break;
  }
  return "";
}

Machine::Machine(IKernelApi* api) : Interceptor(UnitName, api, Console::ApiId) {}

Machine::~Machine() {
  // The replacement object holds a pointer to the member own and can outlive this machine through
  // other references. Detaching in the destructor body stops its sends while own still exists.
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Detach();
}

void Machine::OnConnected() {
  Interceptor::OnConnected();
  IProtocolEndPoint* const self = static_cast<IProtocolEndPoint*>(this);
  tester.SetModuleId(GetUnicalId(), self);
  kernel.SetModuleId(GetUnicalId(), self);
  own.SetModuleId(GetUnicalId(), self);
  // When the machine connects again, the earlier replacement object is closed before it is
  // replaced, so later calls on it fail at once.
  if (SmartPointer<CApiHandler> previous = GetHandler()) previous->Close();
  SetHandler(new CApiHandler(&own));
}

void Machine::LoadHandlers() {
  // The arguments are the state in which a message is accepted, the state that follows, the
  // message code and the handler. A call can be announced only after InterceptorInstalled has led
  // out of Idle.
  AddEventHandler(Idle, WaitApiCall, TesterCodes::InterceptorInstalled, &Machine::InterceptorInstalled);
  AddEventHandler(Idle, End, KernelCodes::Stop, &Machine::Stop);
  AddEventHandler(WaitApiCall, Idle, TesterCodes::InterceptorUninstalled, &Machine::InterceptorUninstalled);
  AddEventHandler(WaitApiCall, End, KernelCodes::Stop, &Machine::Stop);
  AddEventHandler(WaitApiCallAnswer, WaitApiCall, KernelCodes::TimeOut, &Machine::TimeOut);
  AddEventHandler(WaitApiCallAnswer, Idle, TesterCodes::InterceptorUninstalled,
                  &Machine::InterceptorUninstalled);
  AddEventHandler(WaitApiCallAnswer, End, KernelCodes::Stop, &Machine::Stop);

  // One row per console function, tying its announcement, answer and self-test codes to their
  // handlers. A new function needs a row here as well as a ThisFunctions value; the loop below
  // makes five transitions of each row, 30 for the six present.
  struct Function {
    unsigned int intercepted;
    void (Machine::*announced)(IMessage*);
    unsigned int answer;
    void (Machine::*answered)(IMessage*);
    unsigned int test;
    void (Machine::*test_)(IMessage*);
  };
  Function const functions[] = {
      {Codes::GetStdHandleIntercepted, &Machine::FunctionIntercepted<ThisFunctions::GetStdHandle>,
       Codes::GetStdHandleInterceptedAnswer, &Machine::GetStdHandleAnswer, Codes::TestGetStdHandle,
       &Machine::StartSelfTest<&Machine::TestGetStdHandleHandler>},
      {Codes::GetConsoleScreenBufferInfoIntercepted,
       &Machine::FunctionIntercepted<ThisFunctions::GetConsoleScreenBufferInfo>,
       Codes::GetConsoleScreenBufferInfoInterceptedAnswer, &Machine::GetConsoleScreenBufferInfoAnswer,
       Codes::TestGetConsoleScreenBufferInfo,
       &Machine::StartSelfTest<&Machine::TestGetConsoleScreenBufferInfoHandler>},
      {Codes::FillConsoleOutputCharacterAIntercepted,
       &Machine::FunctionIntercepted<ThisFunctions::FillConsoleOutputCharacterA>,
       Codes::FillConsoleOutputCharacterAInterceptedAnswer, &Machine::FillConsoleOutputCharacterAAnswer,
       Codes::TestFillConsoleOutputCharacterA,
       &Machine::StartSelfTest<&Machine::TestFillConsoleOutputCharacterAHandler>},
      {Codes::FillConsoleOutputAttributeIntercepted,
       &Machine::FunctionIntercepted<ThisFunctions::FillConsoleOutputAttribute>,
       Codes::FillConsoleOutputAttributeInterceptedAnswer, &Machine::FillConsoleOutputAttributeAnswer,
       Codes::TestFillConsoleOutputAttribute,
       &Machine::StartSelfTest<&Machine::TestFillConsoleOutputAttributeHandler>},
      {Codes::SetConsoleCursorPositionIntercepted,
       &Machine::FunctionIntercepted<ThisFunctions::SetConsoleCursorPosition>,
       Codes::SetConsoleCursorPositionInterceptedAnswer, &Machine::SetConsoleCursorPositionAnswer,
       Codes::TestSetConsoleCursorPosition,
       &Machine::StartSelfTest<&Machine::TestSetConsoleCursorPositionHandler>},
      {Codes::SetConsoleTextAttributeIntercepted,
       &Machine::FunctionIntercepted<ThisFunctions::SetConsoleTextAttribute>,
       Codes::SetConsoleTextAttributeInterceptedAnswer, &Machine::SetConsoleTextAttributeAnswer,
       Codes::TestSetConsoleTextAttribute,
       &Machine::StartSelfTest<&Machine::TestSetConsoleTextAttributeHandler>},
  };
  for (Function const& function : functions) {
    AddEventHandler(WaitApiCall, WaitApiCallAnswer, function.intercepted, function.announced);
    AddEventHandler(WaitApiCall, WaitApiCall, function.answer, &Machine::MisplacedAnswer);
    AddEventHandler(WaitApiCall, WaitApiCall, function.test, function.test_);
    // The answer of any function ends the wait, even that of the wrong one: the handler then fails
    // the pending call, so the state and pendingFunction agree again.
    AddEventHandler(WaitApiCallAnswer, WaitApiCall, function.answer, function.answered);
    AddEventHandler(WaitApiCallAnswer, WaitApiCall, function.test, &Machine::IncorrectAnswer);
  }
}

// Returns a copy, so the lock is not held during a send. In Peer().c_str() the temporary lasts
// until the end of the full expression: the pointer may be passed to a send but must not be
// stored.
std::string Machine::Peer() const {
  MutexLock guard(peerLock);
  return peer;
}

// -- installation, time-out, stop --

void Machine::InterceptorInstalled(IMessage* message) {
  {
    MutexLock guard(peerLock);
    peer = message->GetSourceId();
  }
  // The replacement object addresses its announcements with a peer id of its own, so it has to be
  // set together with the machine's.
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->SetPeerId(message->GetSourceId());
}

// Unlike Stop, this does not close the replacement object, which therefore stays usable for a
// later installation.
void Machine::InterceptorUninstalled(IMessage*) {
  Deinit();
}

void Machine::Stop(IMessage*) {
  // The wait holds up the receiver thread, so no other message is handled during these 50 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Deinit();
  // Nothing answers a call once the module has ended: later calls fail at once.
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Close();
}

void Machine::TimeOut(IMessage*) {
  // Reported before the caller is released, so the tester's notice is sent before the module under
  // test goes on.
  tester.SendInterceptorFailed(Peer().c_str(), InterceptorErrors::AnswerTimedOut, TimeOutText);
  FailPending();
}

void Machine::Deinit() {
  SmartPointer<CApiHandler> handler = GetHandler();
  if (!handler) return;
  if (pendingFunction.load() != 0) {
    // The failure has to be stored before Unlock, because the released caller reads the result as
    // soon as it wakes.
    SetResultToError();
    handler->Unlock(false);
    // The released caller gets its turn before the handles it may still use are given back.
    for (int i = 0; i < 100; ++i) std::this_thread::yield();
    pendingFunction.store(0);
  }
  std::this_thread::yield();
  // Reached with or without a pending call, so handles left from calls already finished are given
  // back too.
  handler->ClearAllHandles();
}

// -- the life of a call --

template <ThisFunctions function>
void Machine::FunctionIntercepted(IMessage*) {
  // The function is taken from the template argument, not from the message, so each row of the
  // table needs its own instantiation.
  pendingFunction.store(static_cast<int>(function));
}

// Only stores the failure; the caller keeps waiting. Whoever uses this must call Unlock
// afterwards, as Deinit and FailPending do.
void Machine::SetResultToError() {
  SmartPointer<CApiHandler> handler = GetHandler();
  if (!handler) return;
  handler->SetLastCallSuccessful(false);
  handler->FailPendingCall();
}

void Machine::FailPending() {
  // Reading and clearing in one atomic step lets a single caller win. A second one finds 0 and
  // returns, so the same call is not failed and unlocked twice.
  if (pendingFunction.exchange(0) == 0) return;
  SetResultToError();
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Unlock(false);
}

// On success the pending function stays set and the answer handler clears it, which lets the
// screen-buffer answer check its values while the call can still be failed. Example: with
// SetConsoleCursorPosition (5) pending, an answer for GetStdHandle (1) sends
// WrongFunctionAnswered, and the cursor call returns FALSE.
bool Machine::PrepareProcessInterceptedAnswer(ThisFunctions function, char const* source) {
  int const pending = pendingFunction.load();
  if (pending == static_cast<int>(function)) return true;
  if (pending != 0) {
    tester.SendInterceptorFailed(source, InterceptorErrors::WrongFunctionAnswered, WrongFunctionText);
    FailPending();
  } else {
    tester.SendInterceptorFailed(source, InterceptorErrors::UnexpectedMessage, NothingPendingText);
  }
  pendingFunction.store(0);
  return false;
}

// Both bounds are allowed: 32767 passes as a coordinate and 32768 does not. The message takes max
// before min, the reverse of the parameters here.
bool Machine::VerifyNoParameterOverflow(int value, int min, int max) {
  if (value >= min && value <= max) return true;
  own.SendParameterOverflow(Peer().c_str(), max, min, value);
  FailPending();
  return false;
}

// LoadHandlers binds this to the self-test requests that arrive while a call waits. The waiting
// call is given up and the requested test is not started.
void Machine::IncorrectAnswer(IMessage* message) {
  tester.SendInterceptorFailed(message->GetSourceId(), InterceptorErrors::UnexpectedMessage, IncorrectText);
  FailPending();
}

// Runs in WaitApiCall, where no call is waiting, so there is nothing to fail and the state stays
// as it is.
void Machine::MisplacedAnswer(IMessage* message) {
  tester.SendInterceptorFailed(message->GetSourceId(), InterceptorErrors::UnexpectedMessage, MisplacedText);
}

// -- answers: checked against the pending function, then handed to the replacement object
// before the caller is released. An answer that cannot be read throws after the pending
// function was cleared; the module base then releases the caller with its failure value. --

template <class SetOutValues>
void Machine::CompleteCall(int resultCode, SetOutValues setOutValues) {
  SmartPointer<CApiHandler> handler = GetHandler();
  // Once the replacement object is gone there is no caller left to release.
  if (!handler) return;
  // The out-values, result code and success flag must all be in place before Unlock, since the
  // caller reads them from its own thread once it is released.
  setOutValues(*handler);
  handler->SetResultCode(resultCode);
  handler->SetLastCallSuccessful(true);
  handler->Unlock(false);
}

// For the functions whose only outcome is the result code.
void Machine::CompleteCall(int resultCode) {
  CompleteCall(resultCode, [](CApiHandler&) {});
}

void Machine::GetStdHandleAnswer(IMessage* message) {
  G1::GetStdHandleInterceptedAnswer const answer(message);
  if (!PrepareProcessInterceptedAnswer(ThisFunctions::GetStdHandle, answer.GetSourceId())) return;
  pendingFunction.store(0);
  // The handle type itself serves as the result code. No handle is made here:
  // CApiHandler::GetStdHandle does that on the caller's thread when the code is 1.
  int const type = static_cast<int>(answer.GetHandleType());
  CompleteCall(type);
}

void Machine::GetConsoleScreenBufferInfoAnswer(IMessage* message) {
  G1::GetConsoleScreenBufferInfoInterceptedAnswer const answer(message);
  if (!PrepareProcessInterceptedAnswer(ThisFunctions::GetConsoleScreenBufferInfo, answer.GetSourceId()))
    return;
  int coordinates[10];
  int attributes;
  bool returned;
  // The values are checked while the call is still pending, so that a value out of range
  // fails it; an answer that cannot be read clears the pending function like the others.
  try {
    // This order fixes the indices used below: 0 and 1 cursor, 2 and 3 maximum window, 4 and 5
    // size, 6 to 9 the window's bottom, left, right and top. A change here has to be made there
    // too.
    int const read[] = {
        answer.GetdwCursorPositionX(),    answer.GetdwCursorPositionY(), answer.GetdwMaximumWindowSizeX(),
        answer.GetdwMaximumWindowSizeY(), answer.GetdwSizeX(),           answer.GetdwSizeY(),
        answer.GetsrWindowBottom(),       answer.GetsrWindowLeft(),      answer.GetsrWindowRight(),
        answer.GetsrWindowTop()};
    std::copy(std::begin(read), std::end(read), coordinates);
    attributes = answer.GetwAttributes();
    returned = answer.GetReturnValue();
  } catch (...) {
    pendingFunction.store(0);
    throw;
  }
  // The first value out of range ends the handler. An answered width of 40000 gives one
  // ParameterOverflow, and the caller gets FALSE without the stored information being changed.
  for (int value : coordinates)
    if (!VerifyNoParameterOverflow(value, CoordMin, CoordMax)) return;
  if (!VerifyNoParameterOverflow(attributes, 0, AttributeMax)) return;
  pendingFunction.store(0);
  // Narrowing loses nothing here, because each coordinate has already passed the range check.
  auto const c = [&](int i) { return static_cast<std::int16_t>(coordinates[i]); };
  _CONSOLE_SCREEN_BUFFER_INFO info{};
  info.dwCursorPosition = {c(0), c(1)};
  info.dwMaximumWindowSize = {c(2), c(3)};
  info.dwSize = {c(4), c(5)};
  info.srWindow.Bottom = c(6);
  info.srWindow.Left = c(7);
  info.srWindow.Right = c(8);
  info.srWindow.Top = c(9);
  info.wAttributes = static_cast<std::uint16_t>(attributes);
  // The information is handed over even when the answered return value is false. Capturing info by
  // reference is sound because CompleteCall runs the lambda before it returns.
  CompleteCall(returned ? 1 : 0, [&](CApiHandler& handler) { handler.SetOutCsbi(info); });
}

void Machine::FillConsoleOutputCharacterAAnswer(IMessage* message) {
  G1::FillConsoleOutputCharacterAInterceptedAnswer const answer(message);
  if (!PrepareProcessInterceptedAnswer(ThisFunctions::FillConsoleOutputCharacterA, answer.GetSourceId()))
    return;
  // Cleared before the fields are read, so a read that throws leaves no function pending.
  pendingFunction.store(0);
  int const written = answer.GetNumberOfCharsWritten();
  bool const returned = answer.GetReturnValue();
  // The signed count is converted modulo 2^32: 80 stays 80, while an answered -1 reaches the
  // caller as 4294967295.
  CompleteCall(returned ? 1 : 0,
               [&](CApiHandler& handler) { handler.SetOutDword(static_cast<std::uint32_t>(written)); });
}

void Machine::FillConsoleOutputAttributeAnswer(IMessage* message) {
  G1::FillConsoleOutputAttributeInterceptedAnswer const answer(message);
  if (!PrepareProcessInterceptedAnswer(ThisFunctions::FillConsoleOutputAttribute, answer.GetSourceId()))
    return;
  pendingFunction.store(0);
  // Uses the same stored count as the character fill; the pending check above ensures that the
  // waiting caller is an attribute fill.
  int const written = answer.GetNumberOfAttrsWritten();
  bool const returned = answer.GetReturnValue();
  CompleteCall(returned ? 1 : 0,
               [&](CApiHandler& handler) { handler.SetOutDword(static_cast<std::uint32_t>(written)); });
}

void Machine::SetConsoleCursorPositionAnswer(IMessage* message) {
  G1::SetConsoleCursorPositionInterceptedAnswer const answer(message);
  if (!PrepareProcessInterceptedAnswer(ThisFunctions::SetConsoleCursorPosition, answer.GetSourceId())) return;
  // A refused answer has returned by now, so this clears only the record of the call that the
  // answer belongs to.
  pendingFunction.store(0);
  bool const returned = answer.GetReturnValue();
  CompleteCall(returned ? 1 : 0);
}

void Machine::SetConsoleTextAttributeAnswer(IMessage* message) {
  G1::SetConsoleTextAttributeInterceptedAnswer const answer(message);
  if (!PrepareProcessInterceptedAnswer(ThisFunctions::SetConsoleTextAttribute, answer.GetSourceId())) return;
  pendingFunction.store(0);
  bool const returned = answer.GetReturnValue();
  // The protocol's boolean becomes the 1 or 0 that the replacement object turns into TRUE or
  // FALSE.
  CompleteCall(returned ? 1 : 0);
}

// A self test makes a console call that waits for an answer, and answers are handled on the
// receiver thread. Run here, it would block the very thread that has to release it, hence a thread
// of its own.
template <Machine::SelfTestHandler handler>
void Machine::StartSelfTest(IMessage* message) {
  // The detached thread outlives this handler, so it takes over references that keep the machine
  // and the request alive until the test ends.
  SmartPointer<Machine> self(this);
  SmartPointer<IMessage> request(message);
  std::thread(&Machine::RunSelfTest, std::move(self), std::move(request), handler).detach();
}

}  // namespace Corvantis::Framework::Kernel::Console::Interceptor
