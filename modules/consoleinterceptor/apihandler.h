#pragma once

// Console::CApiHandler: the replacement console platform object (API id "Console") of the
// console interceptor. A module under test that holds it in place of its own object calls it
// exactly as it would call the console functions; each call is announced to the interceptor
// itself and to the tester (the peer) as the function's Intercepted message of the protocol
// Kernel.Console.Interceptor, waits until the interceptor has the tester's answer, and then
// returns the answered result and out-values (modulebase/apihandler.h). It hands out the
// three standard console handles, made by the module's common platform object, and checks
// every handle it is given: a bad one is reported as InvalidHandle and the call fails at once,
// without being intercepted.
//
// A call that no answer filled (time-out, a refused answer, the interceptor gone) returns
// FALSE, GetStdHandle the invalid handle; its out-values are those of the last answer taken
// over.
//
// Threading: the functions run on the callers' threads, one call at a time (later callers
// queue). The written count and the last-call flag are atomic; the stored screen-buffer
// information and the handles are guarded by the rendezvous lock (DataLock). The machine
// writes the results on its own thread before it releases a call.

#include <atomic>
#include <cstdint>

#include "Corvantis.Framework.Kernel.Console.Interceptor.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "modulebase/apihandler.h"
#include "platform/console/iplatformapi.h"

namespace Corvantis::Framework::Kernel::Console {

class CApiHandler : public ApiHandler<IPlatformApi> {
 public:
  using InterceptorSender = Interceptor::Protocol::G1::Implementation;

  // The sender belongs to the interceptor's machine, which calls Detach before it goes.
  explicit CApiHandler(InterceptorSender* interceptor);

  // -- IPlatformApi --
  // The answer's HandleType 1 gives the output, input or error handle (made at its first
  // use), 0 the null handle, -1 the invalid handle; an id of no standard handle gives the
  // invalid handle.
  void* GetStdHandle(std::uint32_t standardHandle) override;
  int GetConsoleScreenBufferInfo(void* handle, _CONSOLE_SCREEN_BUFFER_INFO* info) override;
  int FillConsoleOutputCharacterA(void* handle, char character, std::uint32_t length, _COORD position,
                                  std::uint32_t* written) override;
  int FillConsoleOutputAttribute(void* handle, std::uint16_t attribute, std::uint32_t length, _COORD position,
                                 std::uint32_t* written) override;
  int SetConsoleCursorPosition(void* handle, _COORD position) override;
  int SetConsoleTextAttribute(void* handle, std::uint16_t attribute) override;

  // True for the output and the error handle once made. Otherwise InvalidHandle to the peer
  // (reason 2 for the input handle, 1 for any other value) and false.
  bool VerifyHandleIsValid(void* handle);
  // Gives every handle made back to the common platform object; the next GetStdHandle makes
  // new ones.
  void ClearAllHandles();

  // -- what the machine writes before it releases a call --
  void SetOutCsbi(_CONSOLE_SCREEN_BUFFER_INFO const& info);
  _CONSOLE_SCREEN_BUFFER_INFO GetOutCsbi() const;
  void SetOutDword(std::uint32_t count) { writtenCount.store(count); }
  void SetLastCallSuccessful(bool successful) { lastCallSuccessful.store(successful); }
  bool IsLastCallSuccessful() const { return lastCallSuccessful.load(); }

  // The machine goes: no send is under way once this returns, and calls return at once.
  void Detach() { DetachSenders(); }

  static void* ToHandle(int value) { return reinterpret_cast<void*>(static_cast<intptr_t>(value)); }
  static int FromHandle(void const* handle) {
    return static_cast<int>(static_cast<int64_t>(reinterpret_cast<intptr_t>(handle)));
  }

 private:
  // Runs send through the senders, unless they are detached; a send that fails is lost.
  template <class Send>
  void Sending(Send&& send);
  // The wait of an announced call; a call that the interceptor did not release fails.
  void Await(Call& call);

  InterceptorSender* interceptor;
  void* inputHandle CORVANTIS_GUARDED_BY(DataLock()) = nullptr;
  void* outputHandle CORVANTIS_GUARDED_BY(DataLock()) = nullptr;
  void* errorHandle CORVANTIS_GUARDED_BY(DataLock()) = nullptr;
  _CONSOLE_SCREEN_BUFFER_INFO storedInfo CORVANTIS_GUARDED_BY(DataLock()){};
  std::atomic<std::uint32_t> writtenCount{0};
  std::atomic<bool> lastCallSuccessful{false};
};

}  // namespace Corvantis::Framework::Kernel::Console
