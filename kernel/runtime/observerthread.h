#pragma once

// Stands under an observed object's address: announces each message to an observer as
// OverHearedMessage, then passes it on to the observed object's own receiver thread. It
// has no thread of its own; it works on the sender's thread.

#include <string>

#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel {

class ObserverThread : public Exportable<IReciverThread> {
 public:
  // A null filter announces every message.
  ObserverThread(IReciverThread* observer, IReciverThread* observed, IMessageFilter* filter = nullptr);
  ~ObserverThread() override;

  bool GetIsStarted() const override;
  void Start() override {}
  // Lets both threads go without stopping them; afterwards nothing is announced or passed on.
  void Stop() override;
  void ProcessMessage(IMessage* message) override;
  // The observed object, so that a look-up of the address still finds it.
  IObject* GetReciver() override;
  // The observed object's address; empty when nothing was observed.
  char const* GetReciverId() const override;

 private:
  mutable Mutex lock;  // never held during a delivery
  SmartPointer<IReciverThread> observer CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IReciverThread> observed CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IMessageFilter> filter CORVANTIS_GUARDED_BY(lock);
  std::string reciverId;  // set once, by the constructor
};

}  // namespace Corvantis::Framework::Kernel
