#pragma once

// Interceptor: the module base of an interceptor, a module that takes the place of another
// module's platform object during a test. It is the state-machine module base (SystemObject)
// over IPlatformInterceptor, holding the module's replacement object (its API handler, an
// ApiHandler of modulebase/apihandler.h) and the API id it implements; the kernel hands the
// handler to a target module when the tester connects the interceptor to it.
//
// Every interceptor's machine has the states Idle, WaitApiCall, WaitApiCallAnswer (with its
// time-out) and End. A call that the handler announces moves the machine from WaitApiCall to
// WaitApiCallAnswer; the base then tells the handler that the call is taken up, and when the
// machine leaves WaitApiCallAnswer without having released the call (its handler failed),
// releases it with its failure value, so that no caller is left waiting.
//
//   class Machine : public Interceptor<Machine, IPlatformInterceptor, CApiHandler,
//                                      void (Machine::*)(IMessage*), IProtocolEndPoint> {
//     void OnConnected() override {
//       Interceptor::OnConnected();
//       ...bind the protocol senders, then SetHandler(new CApiHandler(...));
//     }
//   };
//
// Threading: the machine's handlers run on its receiver thread. The API handler's operations
// run on the threads of the modules that call them (and on self-test threads) and send
// through the machine's SendMessage and SendEvent: from any thread but the receiver thread
// these go straight to the object's own send handle, unchecked by the outgoing filter of the
// transition under way on the receiver thread, and nothing once the machine has stopped. The
// handler pointer is guarded by a small lock, since the kernel asks for it (GetApiEndpoint) on
// the tester's thread.

#include <atomic>
#include <string>
#include <thread>

#include "kernel/api/iplatforminterceptor.h"
#include "kernel/core/mutex.h"
#include "modulebase/systemobject.h"

namespace Corvantis::Framework::Kernel {

// The states of every interceptor's machine.
namespace InterceptorStates {
inline constexpr char Idle[] = "Idle";
inline constexpr char WaitApiCall[] = "WaitApiCall";
inline constexpr char WaitApiCallAnswer[] = "WaitApiCallAnswer";
inline constexpr char End[] = "End";
}  // namespace InterceptorStates

// Machine: the module's class; I: IPlatformInterceptor; HandlerClass: the API handler;
// Handler: a member of Machine taking the message; EndPoint: IProtocolEndPoint.
template <class Machine, class I, class HandlerClass, class Handler, class EndPoint>
class Interceptor : public SystemObject<Machine, I, Handler, EndPoint> {
  using Base = SystemObject<Machine, I, Handler, EndPoint>;

 public:
  Interceptor(char const* name, IKernelApi* api, char const* apiId) : Base(name, api), apiId(apiId) {}

  ~Interceptor() override { SetHandler(nullptr); }

  // The handler with one reference for the caller; null before the first connection.
  IExportable* GetApiEndpoint() override {
    MutexLock guard(handlerLock);
    return static_cast<IExportable*>(apiHandler.Copy());
  }

  char const* GetApiId() override { return apiId.c_str(); }

  bool ProcessMessage(IMessage* message) override {
    receiverThread.store(std::this_thread::get_id());
    bool const finished = Base::ProcessMessage(message);
    if (finished) {
      MutexLock guard(callerLock);
      callerDispatcher.Release();
    }
    return finished;
  }

  void OnTransition(short from, short to, IMessage* message) override {
    bool const entersWait = to == answerState && from != answerState;
    bool const leavesWait = from == answerState && to != answerState;
    if (entersWait)
      if (SmartPointer<HandlerClass> handler = GetHandler()) handler->TakeUp();
    Base::OnTransition(from, to, message);
    if (leavesWait)
      if (SmartPointer<HandlerClass> handler = GetHandler()) handler->Abandon();
  }

  int SendMessage(char const* target, IMessage* message) override {
    if (OnReceiverThread()) return Base::SendMessage(target, message);
    if (!message || !target) return 0;
    SmartPointer<IRequestDispatcher> dispatcher = CallerDispatcher();
    if (!dispatcher) return 0;
    message->SetSourceId(this->GetUnicalId());
    return dispatcher->SendMessage(target, message) ? 1 : 0;
  }

  int SendEvent(char const* target, unsigned int code, int generation, int priority) override {
    if (OnReceiverThread()) return Base::SendEvent(target, code, generation, priority);
    if (!target) return 0;
    SmartPointer<IRequestDispatcher> dispatcher = CallerDispatcher();
    return dispatcher && dispatcher->SendEvent(target, code, generation, priority) ? 1 : 0;
  }

  // Loads the machine (first connection only) and keeps the send handle for the callers'
  // threads. Machines that override it call this one first.
  void OnConnected() override {
    Base::OnConnected();
    {
      MutexLock guard(callerLock);
      callerDispatcher = this->GetRD();
    }
    SmartPointer<IState> wait;
    if (IStateMachine* machine = this->GetStateMachine())
      wait.Attach(machine->GetState(InterceptorStates::WaitApiCallAnswer));
    if (wait) answerState = wait->GetStateId();
  }

 protected:
  // The handler with a reference for the caller, or empty.
  SmartPointer<HandlerClass> GetHandler() const {
    MutexLock guard(handlerLock);
    return apiHandler;
  }

  // Adopts handler's reference as the module's handler and lets go of the one before.
  void SetHandler(HandlerClass* handler) {
    SmartPointer<HandlerClass> previous;
    {
      MutexLock guard(handlerLock);
      previous = std::move(apiHandler);
      apiHandler.Attach(handler);
    }
  }

  bool OnReceiverThread() const { return receiverThread.load() == std::this_thread::get_id(); }

 private:
  SmartPointer<IRequestDispatcher> CallerDispatcher() {
    MutexLock guard(callerLock);
    return callerDispatcher;
  }

  mutable Mutex handlerLock;
  SmartPointer<HandlerClass> apiHandler CORVANTIS_GUARDED_BY(handlerLock);
  std::string apiId;
  Mutex callerLock;
  SmartPointer<IRequestDispatcher> callerDispatcher CORVANTIS_GUARDED_BY(callerLock);
  std::atomic<std::thread::id> receiverThread{};
  short answerState = -1;
};

}  // namespace Corvantis::Framework::Kernel
