// The self tests of the console interceptor: each Test request calls the interceptor's own
// replacement object with the request's values, exactly as a module under test would, on a
// thread of its own (the call waits for an answer that the interceptor's thread must take),
// and reports the outcome to the peer in the matching Completed message.
#include <cstdio>
#include <exception>
#include <string>

#include "modules/consoleinterceptor/machine.h"

namespace Corvantis::Framework::Kernel::Console::Interceptor {

namespace {

using Tester::Protocol::G1::InterceptorErrors;

}  // namespace

// Both pointers are taken by value, so the machine and the request stay alive while the detached
// thread runs the handler. SmartPointer's arrow supplies the raw pointer that the call through ->*
// needs.
void Machine::RunSelfTest(SmartPointer<Machine> machine, SmartPointer<IMessage> message,
                          SelfTestHandler handler) {
  // The edge of a detached thread: what escapes would end the process. The request's sender
  // hears why its self test ended.
  try {
    (machine.operator->()->*handler)(message);
  } catch (std::exception const& failure) {
    // A getter can throw on a value it cannot read, such as a handle type of 5; the text of that
    // exception is what the sender gets.
    machine->tester.SendInterceptorFailed(message->GetSourceId(), InterceptorErrors::UnexpectedMessage,
                                          failure.what());
  } catch (...) {
    // What is not a std::exception has no text to pass on, so the error code goes out alone.
    machine->tester.SendInterceptorFailed(message->GetSourceId(), InterceptorErrors::UnexpectedMessage);
  }
}

// Says whether a self test may start: it may when no intercepted call is waiting for its answer.
// Otherwise the sender gets a failure message, the waiting call is ended with an error, and the
// handler returns without a Completed message. The handlers ask this before they check their
// values, so a request with bad values ends a waiting call too.
bool Machine::PrepareTestFuncX(ThisFunctions function, char const* source) {
  // Read once, so that the test for 0 and the name in the text below use the same value even if
  // another thread changes it in between.
  int const pending = pendingFunction.load();
  if (pending == 0) return true;
  std::string const text = std::string("Calling Test") + FunctionName(function) +
                           " while interceptor is waiting for " +
                           FunctionName(static_cast<ThisFunctions>(pending)) + "InterceptedAnswer";
  tester.SendInterceptorFailed(source, InterceptorErrors::UnexpectedMessage, text);
  // The waiting call fails with its own function's failure value.
  SetResultToError();
  // The failure value is already set when Unlock is called. GetHandler may give an empty pointer,
  // and then there is nothing to unlock.
  if (SmartPointer<CApiHandler> handler = GetHandler()) handler->Unlock(false);
  return false;
}

// Shared by the three requests that carry a write coordinate. X is checked before Y is read, and
// the first one out of range gives nullopt, on which the handler stops. Without the checks the
// narrowing to 16 bits would turn 40000 into -25536.
template <class Request>
std::optional<_COORD> Machine::WriteCoordOf(Request const& request) {
  int const x = request.GetdwWriteCoordX();
  if (!VerifyNoParameterOverflow(x, CoordMin, CoordMax)) return std::nullopt;
  int const y = request.GetdwWriteCoordY();
  if (!VerifyNoParameterOverflow(y, CoordMin, CoordMax)) return std::nullopt;
  return _COORD{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

void Machine::TestGetStdHandleHandler(IMessage* message) {
  G1::TestGetStdHandle const request(message);
  if (!PrepareTestFuncX(ThisFunctions::GetStdHandle, request.GetSourceId())) return;
  // The standard ids are small negative numbers that the API takes as an unsigned DWORD: -11 goes
  // in as 4294967285.
  int const id = static_cast<int>(request.GetnStdHandle());
  SmartPointer<CApiHandler> handler = GetHandler();
  void* const handle =
      static_cast<IPlatformApi*>(handler.operator->())->GetStdHandle(static_cast<std::uint32_t>(id));
  // The handle travels as a number. IsLastCallSuccessful speaks of the call just made, so it is
  // asked after that call has returned.
  own.SendCompletedTestGetStdHandle(Peer().c_str(), CApiHandler::FromHandle(handle),
                                    handler->IsLastCallSuccessful());
}

void Machine::TestGetConsoleScreenBufferInfoHandler(IMessage* message) {
  G1::TestGetConsoleScreenBufferInfo const request(message);
  if (!PrepareTestFuncX(ThisFunctions::GetConsoleScreenBufferInfo, request.GetSourceId())) return;
  SmartPointer<CApiHandler> handler = GetHandler();
  // Zeroed first, so a call that fills in nothing is reported with zeros rather than with
  // indeterminate values.
  _CONSOLE_SCREEN_BUFFER_INFO info{};
  int const returned =
      static_cast<IPlatformApi*>(handler.operator->())
          ->GetConsoleScreenBufferInfo(CApiHandler::ToHandle(request.GethConsoleOutput()), &info);
  // An exception while reporting is caught here and does not reach RunSelfTest: its text goes to
  // standard output, and no InterceptorFailed is sent for it.
  try {
    own.SendCompletedTestGetConsoleScreenBufferInfo(
        Peer().c_str(), handler->IsLastCallSuccessful(), returned != 0, info.dwCursorPosition.X,
        info.dwCursorPosition.Y, info.dwMaximumWindowSize.X, info.dwMaximumWindowSize.Y, info.dwSize.X,
        info.dwSize.Y, info.srWindow.Bottom, info.srWindow.Left, info.srWindow.Right, info.srWindow.Top,
        info.wAttributes);
  } catch (std::exception const& failure) {
    std::printf("%s", failure.what());
    std::fflush(stdout);
  }
}

void Machine::TestFillConsoleOutputCharacterAHandler(IMessage* message) {
  G1::TestFillConsoleOutputCharacterA const request(message);
  if (!PrepareTestFuncX(ThisFunctions::FillConsoleOutputCharacterA, request.GetSourceId())) return;
  int const character = request.GetcCharacter();
  // The range of a signed char: 200 is refused, and the byte 0xE9 has to come as -23. After a
  // refusal there is neither a call nor a Completed message.
  if (!VerifyNoParameterOverflow(character, -128, 127)) return;
  std::optional<_COORD> const coord = WriteCoordOf(request);
  if (!coord) return;
  SmartPointer<CApiHandler> handler = GetHandler();
  std::uint32_t written = 0;
  int const returned =
      static_cast<IPlatformApi*>(handler.operator->())
          ->FillConsoleOutputCharacterA(CApiHandler::ToHandle(request.GethConsoleOutput()),
                                        static_cast<char>(character),
                                        static_cast<std::uint32_t>(request.GetnLength()), *coord, &written);
  own.SendCompletedTestFillConsoleOutputCharacterA(Peer().c_str(), static_cast<int>(written),
                                                   handler->IsLastCallSuccessful(), returned != 0);
}

void Machine::TestFillConsoleOutputAttributeHandler(IMessage* message) {
  G1::TestFillConsoleOutputAttribute const request(message);
  if (!PrepareTestFuncX(ThisFunctions::FillConsoleOutputAttribute, request.GetSourceId())) return;
  int const attribute = request.GetwAttribute();
  // The attribute is a 16-bit word; unchecked, 70000 would reach the call as 4464.
  if (!VerifyNoParameterOverflow(attribute, 0, AttributeMax)) return;
  std::optional<_COORD> const coord = WriteCoordOf(request);
  if (!coord) return;
  SmartPointer<CApiHandler> handler = GetHandler();
  std::uint32_t written = 0;
  int const returned =
      static_cast<IPlatformApi*>(handler.operator->())
          ->FillConsoleOutputAttribute(CApiHandler::ToHandle(request.GethConsoleOutput()),
                                       static_cast<std::uint16_t>(attribute),
                                       static_cast<std::uint32_t>(request.GetnLength()), *coord, &written);
  own.SendCompletedTestFillConsoleOutputAttribute(Peer().c_str(), static_cast<int>(written),
                                                  handler->IsLastCallSuccessful(), returned != 0);
}

void Machine::TestSetConsoleCursorPositionHandler(IMessage* message) {
  G1::TestSetConsoleCursorPosition const request(message);
  if (!PrepareTestFuncX(ThisFunctions::SetConsoleCursorPosition, request.GetSourceId())) return;
  std::optional<_COORD> const coord = WriteCoordOf(request);
  if (!coord) return;
  SmartPointer<CApiHandler> handler = GetHandler();
  int const returned =
      static_cast<IPlatformApi*>(handler.operator->())
          ->SetConsoleCursorPosition(CApiHandler::ToHandle(request.GethConsoleOutput()), *coord);
  own.SendCompletedTestSetConsoleCursorPosition(Peer().c_str(), handler->IsLastCallSuccessful(),
                                                returned != 0);
}

void Machine::TestSetConsoleTextAttributeHandler(IMessage* message) {
  G1::TestSetConsoleTextAttribute const request(message);
  if (!PrepareTestFuncX(ThisFunctions::SetConsoleTextAttribute, request.GetSourceId())) return;
  int const attribute = request.GetwAttributes();
  // An attribute out of range ends the self test before the handle is used, so a bad handle in the
  // same request goes unreported.
  if (!VerifyNoParameterOverflow(attribute, 0, AttributeMax)) return;
  SmartPointer<CApiHandler> handler = GetHandler();
  int const returned = static_cast<IPlatformApi*>(handler.operator->())
                           ->SetConsoleTextAttribute(CApiHandler::ToHandle(request.GethConsoleOutput()),
                                                     static_cast<std::uint16_t>(attribute));
  own.SendCompletedTestSetConsoleTextAttribute(Peer().c_str(), handler->IsLastCallSuccessful(),
                                               returned != 0);
}

}  // namespace Corvantis::Framework::Kernel::Console::Interceptor
