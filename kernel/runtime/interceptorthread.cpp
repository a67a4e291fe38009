/*
 * Filters messages sent to an intercepted address and forwards the accepted ones, wrapped, to the
 * interceptor's receiver thread. ProcessMessage copies both references under the lock and works
 * with the copies, so a Stop running at the same time cannot free them under it; the message in
 * hand may still be delivered after Stop.
 */
#include "kernel/runtime/interceptorthread.h"

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel {

InterceptorThread::InterceptorThread(IReciverThread* interceptor, IRequestDispatcherCore* requestDispatcher)
    : interceptor(interceptor), requestDispatcher(requestDispatcher) {
  // Copied now, so GetReciverId still answers after Stop has dropped the interceptor.
  if (interceptor) reciverId = interceptor->GetReciverId();
}

InterceptorThread::~InterceptorThread() = default;

bool InterceptorThread::GetIsStarted() const {
  MutexLock guard(lock);
  return interceptor && interceptor->GetIsStarted();
}

void InterceptorThread::Stop() {
  // Declared before the guard and so destroyed after it: the old references are dropped once the
  // lock is free.
  SmartPointer<IReciverThread> oldInterceptor;
  SmartPointer<IRequestDispatcherCore> oldDispatcher;
  MutexLock guard(lock);
  oldInterceptor.Swap(interceptor);
  oldDispatcher.Swap(requestDispatcher);
}

void InterceptorThread::ProcessMessage(IMessage* message) {
  if (!message) return;
  SmartPointer<IReciverThread> target;
  SmartPointer<IRequestDispatcherCore> dispatcher;
  {
    MutexLock guard(lock);
    target = interceptor;
    dispatcher = requestDispatcher;
  }
  if (!target) return;  // nobody to hand it to
  SmartPointer<IMessageFilter> filter;
  // The filter is fetched for each message, not kept from registration.
  if (dispatcher) filter.Attach(dispatcher->GetFilter());
  if (filter && !filter->Check(static_cast<int>(message->GetKind()))) return;
  SmartPointer<IMessage> wrapped;
  wrapped.Attach(
      MakeCarrierMessage(Protocol::G1::Codes::InterceptedMessage, message, target->GetReciverId()));
  target->ProcessMessage(wrapped);
}

IObject* InterceptorThread::GetReciver() {
  SmartPointer<IReciverThread> target;
  {
    MutexLock guard(lock);
    target = interceptor;
  }
  return target ? target->GetReciver() : nullptr;
}

char const* InterceptorThread::GetReciverId() const {
  return reciverId.c_str();
}

}  // namespace Corvantis::Framework::Kernel
