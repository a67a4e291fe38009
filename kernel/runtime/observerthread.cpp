/*
 * Announces messages to one receiver thread and passes them on to another. ProcessMessage and
 * GetReciver copy the pointers they need under the lock and work on the copies, so a delivery
 * under way when Stop empties the fields still finishes. The filter decides only about the
 * announcement; the observed thread gets the message either way.
 */
#include "kernel/runtime/observerthread.h"

#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

ObserverThread::ObserverThread(IReciverThread* observer, IReciverThread* observed, IMessageFilter* filter)
    : observer(observer), observed(observed), filter(filter) {
  // Kept as a copy because Stop lets the observed thread go while GetReciverId must still answer.
  if (observed) reciverId = observed->GetReciverId();
}

ObserverThread::~ObserverThread() = default;

bool ObserverThread::GetIsStarted() const {
  MutexLock guard(lock);
  return observer && observer->GetIsStarted();
}

void ObserverThread::Stop() {
  // Declared before the guard, these are destroyed after it unlocks, so a last release runs
  // outside the lock.
  SmartPointer<IReciverThread> oldObserver, oldObserved;
  SmartPointer<IMessageFilter> oldFilter;
  MutexLock guard(lock);
  oldObserver.Swap(observer);
  oldObserved.Swap(observed);
  oldFilter.Swap(filter);
}

void ObserverThread::ProcessMessage(IMessage* message) {
  if (!message) return;
  SmartPointer<IReciverThread> toObserver, toObserved;
  SmartPointer<IMessageFilter> announced;
  {
    MutexLock guard(lock);
    toObserver = observer;
    toObserved = observed;
    announced = filter;
  }
  if (toObserver && (!announced || announced->Check(static_cast<int>(message->GetKind())))) {
    SmartPointer<IMessage> announcement;
    announcement.Attach(
        MakeCarrierMessage(Protocol::G1::Codes::OverHearedMessage, message, toObserver->GetReciverId()));
    toObserver->ProcessMessage(announcement);
  }
  if (toObserved) toObserved->ProcessMessage(message);
}

IObject* ObserverThread::GetReciver() {
  SmartPointer<IReciverThread> toObserved;
  {
    MutexLock guard(lock);
    toObserved = observed;
  }
  return toObserved ? toObserved->GetReciver() : nullptr;
}

// Takes no lock because the text doesn't change after construction.
char const* ObserverThread::GetReciverId() const {
  return reciverId.c_str();
}

}  // namespace Corvantis::Framework::Kernel
