#pragma once

// The common-API interceptor, Corvantis.Framework.Kernel.CommonApi.Interceptor: a test double
// that the tester puts in place of a module's common platform object (API id "CommonApi").
// Every event, pipe, file, wait and error call of the module then reaches the tester as a
// request of the protocol Kernel.CommonApi.Interceptor (0x17) and waits for the tester's
// answer, or for 10000 ms, after which the tester gets InterceptorFailed (reason 4). The
// module also issues handles on request (CreateHandle), installs its handler into named module
// libraries for leak control (EnableLeaksControl), reports the handles never released when it
// is uninstalled or stopped (LeaksInformation), and runs self tests of its handler
// (TestInterceptedFunc).
//
// Failures reported to the sender as InterceptorFailed: an answer for another function than
// the pending one (reason 5; the call gets its failure value), a module that cannot be loaded
// or is named with "/", "\" or ".." (reason 2, "Could not load module"), a module without an
// ApiEndpoint (reason 2, "No api endpoint found"), a ReadFileInterceptedAnswer of a
// generation other than 1 or 2 (reason 6, after GenerationNotSupported; the call gets its
// failure value), a self test asked for while one runs, the tester's SetFunctionInterceptMode
// and UninstallInterceptor (reason 6).
//
// One machine per process: CreateInstance returns the same object until it has ended.
//
// Threading: the handlers run on the receiver thread; the handler's calls on the target's
// threads; self tests on the pool's thread, one at a time. The self tests read the peer
// address (under its lock) and the stopping flag (atomic); nothing else is shared.

#include <atomic>
#include <map>
#include <string>

#include "Corvantis.Framework.Kernel.CommonApi.Interceptor.h"
#include "Corvantis.Framework.Kernel.Tester.h"
#include "kernel/core/mutex.h"
#include "modulebase/handleradapters.h"
#include "modulebase/interceptor.h"
#include "modules/commonapiinterceptor/apihandler.h"
#include "modules/commonapiinterceptor/simplethreadpool.h"

namespace Corvantis::Framework::Kernel::CommonApi::Interceptor {

inline constexpr char UnitName[] = "Corvantis.Framework.Kernel.CommonApi.Interceptor";

namespace G1 = Protocol::G1;

class Machine : public Kernel::Interceptor<Machine, IPlatformInterceptor, CApiHandler,
                                           void (Machine::*)(IMessage*), IProtocolEndPoint>,
                public HandlerAdapters<Machine> {
 public:
  explicit Machine(IKernelApi* api);
  ~Machine() override;

  // Binds the protocol senders to the own address and creates a fresh handler; a handler
  // made by an earlier connection takes no more calls.
  void OnConnected() override;
  void LoadHandlers() override;

  // True once the machine has stopped for good (CreateInstance then makes a new one).
  bool HasEnded() const { return ended.load(); }
  bool ProcessMessage(IMessage* message) override;

 private:
  friend class HandlerAdapters<Machine>;

  void InterceptorInstalledHandler(Tester::Protocol::G1::InterceptorInstalled const& message);
  void InterceptorUninstalledHandler();
  void InterceptedHandler(Tester::Protocol::G1::Intercepted const& message);
  void TimeOutHandler();
  void StopHandler();
  void CreateHandleHandler(G1::CreateHandle const& request);
  void EnableLeaksControlHandler(G1::EnableLeaksControl const& request);
  void TestInterceptedFuncHandler(G1::TestInterceptedFunc const& request);
  void UnknownMessageHandler(IMessage* message);

  void CloseHandleAnswer(G1::CloseHandleInterceptedAnswer const& answer);
  void GetLastErrorAnswer(G1::GetLastErrorInterceptedAnswer const& answer);
  void WaitForMultipleObjectsAnswer(G1::WaitForMultipleObjectsInterceptedAnswer const& answer);
  void CreatePipeAnswer(G1::CreatePipeInterceptedAnswer const& answer);
  void PeekNamedPipeAnswer(G1::PeekNamedPipeInterceptedAnswer const& answer);
  void ReadFileAnswer(IMessage* message);
  void CreateEventAnswer(G1::CreateEventInterceptedAnswer const& answer);
  void SetEventAnswer(G1::SetEventInterceptedAnswer const& answer);
  void ResetEventAnswer(G1::ResetEventInterceptedAnswer const& answer);
  void WaitForSingleObjectAnswer(G1::WaitForSingleObjectInterceptedAnswer const& answer);
  void WriteFileAnswer(G1::WriteFileInterceptedAnswer const& answer);

  // Takes over an answer for expected: when another function is pending the answer's source
  // gets InterceptorFailed (reason 5) and the call its failure value; otherwise apply puts
  // the answer into the handler. Then the call is released (Unlock).
  template <class Apply>
  void TakeAnswer(MessageWrapper const& answer, char const* expected, Apply&& apply);

  // Releases the pending call, between the pauses that give the tester's script and the
  // caller their turns, with the lines "Unlock" and "Unlocked" on standard output.
  void Unlock();
  // Leak report, and the common platform objects of the leak-controlled libraries back.
  void Deinit();

  // The self test of one function, on a pool thread (selftest.cpp).
  class SelfTestRun;
  void SelfTest(G1::InterceptedFunctions function);
  void RunSelfTest(G1::InterceptedFunctions function);
  // CompletedTest to the peer, unless stopping. The last report of a self test first tells
  // the pool that the test waits for nothing any more, so that a request the peer sends on
  // hearing it is taken, not refused as one asked for while a self test runs.
  void Report(StringList const& parameters, int result, bool last = true);

  std::string Peer() const;
  void SetPeer(std::string const& peer);

  Tester::Protocol::G1::Implementation tester;
  G1::Implementation own;
  SimpleThreadPool<> selfTests;
  mutable Mutex peerLock;
  std::string peer CORVANTIS_GUARDED_BY(peerLock);
  // Leak-controlled library paths, with the handle each was loaded under.
  std::map<std::string, void*> controlledLibraries;
  std::string pendingMethod;
  std::atomic<bool> stopping{false};
  std::atomic<bool> ended{false};
};

}  // namespace Corvantis::Framework::Kernel::CommonApi::Interceptor
