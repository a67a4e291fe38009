#pragma once

// Stands under an intercepted address: a message sent there reaches no object; when the
// interception filter accepts it, it goes to the interceptor wrapped in InterceptedMessage.
// It has no thread of its own; it works on the sender's thread.

#include <string>

#include "kernel/api/irequestdispatcher.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel {

class InterceptorThread : public Exportable<IReciverThread> {
 public:
  // The request dispatcher only holds the interception filter; without a filter every
  // message passes.
  InterceptorThread(IReciverThread* interceptor, IRequestDispatcherCore* requestDispatcher);
  ~InterceptorThread() override;

  bool GetIsStarted() const override;
  void Start() override {}
  // Lets the interceptor's thread go without stopping it; afterwards every message is dropped.
  void Stop() override;
  void ProcessMessage(IMessage* message) override;
  IObject* GetReciver() override;
  // The interceptor's address; empty when there is no interceptor.
  char const* GetReciverId() const override;

 private:
  mutable Mutex lock;  // never held during a delivery
  SmartPointer<IReciverThread> interceptor CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IRequestDispatcherCore> requestDispatcher CORVANTIS_GUARDED_BY(lock);
  std::string reciverId;  // set once, by the constructor
};

}  // namespace Corvantis::Framework::Kernel
