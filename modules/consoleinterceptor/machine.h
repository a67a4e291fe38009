#pragma once

// The console interceptor, Corvantis.Framework.Kernel.Console.Interceptor: a test double for
// the console platform API (API id "Console"). Installed by the tester in place of a module's
// console platform object, it turns every console call of that module into a message of the
// protocol Kernel.Console.Interceptor (0x1A) to the tester and makes the caller wait for the
// tester's answer, which gives the call's result and out-values, or for 10000 ms, after
// which the call fails and the tester gets InterceptorFailed "TimeOut" (reason 4). Six
// self-test requests (TestGetStdHandle and the like) call the interceptor's own replacement
// object from a thread of their own, as a module would, and report the outcome in the
// matching Completed message.
//
// Every protocol error goes to the tester as InterceptorFailed, ParameterOverflow or
// InvalidHandle and never stops the module; a waiting caller is always released, with its
// function's failure value, when its call cannot be answered (time-out, an answer for another
// function, a self-test request in between, a value out of range, an unreadable answer, an
// uninstall, a stop).
//
// The library exports ApiEndpoint for "CommonApi" alone: the common-API interceptor can watch
// the console handles this module makes.
//
// Threading: the handlers run on the receiver thread; the replacement object's calls on the
// callers' threads; each self test on a detached thread that holds a reference to the
// machine and to its request. The pending function is atomic; the peer address is guarded
// by its own lock. Nothing else is shared.

#include <atomic>
#include <optional>
#include <string>

#include "Corvantis.Framework.Kernel.Console.Interceptor.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "Corvantis.Framework.Kernel.h"
#include "kernel/core/mutex.h"
#include "modulebase/interceptor.h"
#include "modules/consoleinterceptor/apihandler.h"

namespace Corvantis::Framework::Kernel::Console::Interceptor {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.Console.Interceptor";

namespace G1 = Protocol::G1;

// The console function a call waits for the answer of; None when no call waits.
enum class ThisFunctions : int {
  None = 0,
  GetStdHandle = 1,
  GetConsoleScreenBufferInfo = 2,
  FillConsoleOutputCharacterA = 3,
  FillConsoleOutputAttribute = 4,
  SetConsoleCursorPosition = 5,
  SetConsoleTextAttribute = 6,
};

// What a coordinate (signed 16 bits) and a text attribute (unsigned 16 bits) of the console
// API can hold: a value of a request or an answer outside them is a ParameterOverflow.
inline constexpr int CoordMin = -32768;
inline constexpr int CoordMax = 32767;
inline constexpr int AttributeMax = 65535;

class Machine : public Kernel::Interceptor<Machine, IPlatformInterceptor, CApiHandler,
                                           void (Machine::*)(IMessage*), IProtocolEndPoint> {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  // Binds the protocol senders to the own address and creates the replacement object.
  void OnConnected() override;
  void LoadHandlers() override;

 private:
  using SelfTestHandler = void (Machine::*)(IMessage*);

  // -- handlers on the receiver thread (machine.cpp) --
  void InterceptorInstalled(IMessage* message);
  void InterceptorUninstalled(IMessage* message);
  void Stop(IMessage* message);
  void TimeOut(IMessage* message);
  void IncorrectAnswer(IMessage* message);
  void MisplacedAnswer(IMessage* message);
  template <ThisFunctions function>
  void FunctionIntercepted(IMessage* message);
  void GetStdHandleAnswer(IMessage* message);
  void GetConsoleScreenBufferInfoAnswer(IMessage* message);
  void FillConsoleOutputCharacterAAnswer(IMessage* message);
  void FillConsoleOutputAttributeAnswer(IMessage* message);
  void SetConsoleCursorPositionAnswer(IMessage* message);
  void SetConsoleTextAttributeAnswer(IMessage* message);
  // Starts the self test of handler on a detached thread of its own.
  template <SelfTestHandler handler>
  void StartSelfTest(IMessage* message);

  // True when function is the pending one; otherwise the answer is refused (reason 5 with
  // the pending call failed, or reason 6 when none is pending) and the pending function is
  // cleared.
  bool PrepareProcessInterceptedAnswer(ThisFunctions function, char const* source);
  // The pending call fails: FALSE, or the invalid handle for GetStdHandle.
  void SetResultToError();
  // True when min <= value <= max; otherwise ParameterOverflow to the peer, and a pending
  // call fails and is released.
  bool VerifyNoParameterOverflow(int value, int min, int max);
  // The answered call succeeds with resultCode: setOutValues gives the replacement object the
  // call's out values first, then the caller is released. Nothing happens once the
  // replacement object is gone.
  template <class SetOutValues>
  void CompleteCall(int resultCode, SetOutValues setOutValues);
  void CompleteCall(int resultCode);
  // Releases a pending call with its failure value and gives the console handles back.
  void Deinit();
  // Fails and releases the pending call, if any, and clears the pending function.
  void FailPending();

  // -- self tests, each on its own thread (selftest.cpp) --
  static void RunSelfTest(SmartPointer<Machine> machine, SmartPointer<IMessage> message,
                          SelfTestHandler handler);
  void TestGetStdHandleHandler(IMessage* message);
  void TestGetConsoleScreenBufferInfoHandler(IMessage* message);
  void TestFillConsoleOutputCharacterAHandler(IMessage* message);
  void TestFillConsoleOutputAttributeHandler(IMessage* message);
  void TestSetConsoleCursorPositionHandler(IMessage* message);
  void TestSetConsoleTextAttributeHandler(IMessage* message);
  // False, with InterceptorFailed to source and the waiting call failed, while a call waits.
  bool PrepareTestFuncX(ThisFunctions function, char const* source);
  // The request's dwWriteCoord, each half checked as it is read; nothing after a
  // ParameterOverflow.
  template <class Request>
  std::optional<_COORD> WriteCoordOf(Request const& request);

  std::string Peer() const;

  Kernel::Protocol::G1::Implementation kernel;
  Tester::Protocol::G1::Implementation tester;
  G1::Implementation own;
  mutable Mutex peerLock;
  std::string peer CORVANTIS_GUARDED_BY(peerLock);
  std::atomic<int> pendingFunction{0};
};

// The function's name as the protocol's messages spell it.
char const* FunctionName(ThisFunctions function);

}  // namespace Corvantis::Framework::Kernel::Console::Interceptor
