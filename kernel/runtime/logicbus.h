#pragma once

// Stands on a parent bus under a child bus's address and passes every message addressed to
// it into the child bus, under the message's own target address. Broadcasts stay outside.

#include <atomic>

#include "kernel/api/imqcontroller.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/mutex.h"

namespace Corvantis::Framework::Kernel {

class LogicBus : public ObjectBase<ICoreObject> {
 public:
  explicit LogicBus(IMqController* child);
  ~LogicBus() override;

  // True (finished) once stopped; otherwise false, whether or not the child took it.
  bool ProcessMessage(IMessage* message) override;
  bool IsGenerationSupported(int) override { return true; }
  bool IsProtocolSupported(char const*, int) override { return true; }

  // The child bus with one reference for the caller, or null once stopped.
  IMqController* GetMqController() const;
  // Stops and releases the child bus, then lets go of every send handle and controller.
  void Stop();

 protected:
  // Takes every queued message in turn: the inbox filter passes all codes.
  void OnConnected() override;

 private:
  mutable Mutex lock;  // never held while the child works
  SmartPointer<IMqController> child CORVANTIS_GUARDED_BY(lock);
  std::atomic<bool> active{true};
};

}  // namespace Corvantis::Framework::Kernel
