/*
 * Forwards addressed messages from a parent bus into a child bus and holds a reference to that
 * child. Stop clears the flag first, then takes the child out under the lock and stops it with the
 * lock free.
 */
#include "kernel/runtime/logicbus.h"

#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"

namespace Corvantis::Framework::Kernel {

LogicBus::LogicBus(IMqController* child) : ObjectBase<ICoreObject>(""), child(child) {}

LogicBus::~LogicBus() {
  Stop();
}

void LogicBus::OnConnected() {
  SmartPointer<IMessageFilter> all;
  all.Attach(MakeMessageFilter({0}));
  if (requestDispatcher) requestDispatcher->SetFilter(all);
}

bool LogicBus::ProcessMessage(IMessage* message) {
  if (!active.load()) return true;
  if (!message) return false;
  char const* target = message->GetTargetId();
  // An empty target, or one starting with an asterisk, counts as a broadcast here.
  if (target[0] == '\0' || target[0] == '*') return false;
  SmartPointer<IMqController> bus;
  {
    MutexLock guard(lock);
    bus = child;
  }
  if (bus) bus->SendMessage(target, message);
  return false;
}

IMqController* LogicBus::GetMqController() const {
  MutexLock guard(lock);
  return child.Copy();
}

void LogicBus::Stop() {
  active.store(false);
  SmartPointer<IMqController> stopping;
  {
    MutexLock guard(lock);
    // A second Stop, such as the destructor's, finds child null here.
    stopping.Swap(child);
  }
  if (stopping) stopping->Stop();
  stopping.Release();
  CleanUpIntercepted();
  mqController.Release();
  requestDispatcher.Release();
}

}  // namespace Corvantis::Framework::Kernel
