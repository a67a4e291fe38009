#pragma once

// The kernel's handle on one running application: owns the top bus, creates the main object
// with its child bus, sends it Start and waits for it to leave.

#include <chrono>
#include <string>

#include "kernel/api/iapplicationhost.h"
#include "kernel/api/iapplicationstartupinfo.h"
#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/core/mutex.h"
#include "kernel/core/startable.h"
#include "kernel/core/threadannotations.h"

namespace Corvantis::Framework::Kernel {

class IRegistry;
class MessageBus;

// Threading: Start, Stop and the queries may come from different threads: the host's own
// state is guarded, and no lock is held while the bus works. `started` (of the Startable
// base) is read and written under lock as well.
//
// Stop never waits for ever: the bus's stop runs under a StopBound of StopLimit, and the
// objects whose workers had not left by then are recorded in the registry given, under
// HostEnvironmentKey/NotStoppedKey (kernel/api/iapplicationhost.h).
class ApplicationHost : public Startable<IApplicationHost, IApplicationStartupInfo> {
 public:
  // How long the stop of the application's bus may take: the objects work off what was sent
  // to them before Stop until then, and their workers are waited for until StopBound::Grace
  // after it, however many objects are stuck.
  static constexpr std::chrono::seconds StopLimit{5};

  // environment: where Stop records the objects that did not stop; none without it.
  ApplicationHost(IFactory* factory, IUnicalIdGenerator* ids, IRegistry* environment = nullptr);
  // Releases the top bus; a bus still running stops itself when it goes.
  ~ApplicationHost() override;

  bool GetIsStarted() const override;
  void Start(IApplicationStartupInfo* info) override;
  void Stop() override;
  void WaitForExist() override;
  // The message gets the source "environment"; false without a main object or a message.
  bool TransmitMessage(IMessage* message) override;
  bool ColdLoad(char const* type, int generation) override;
  void Terminate() override;
  bool WaitForExist(unsigned int timeoutMs) override;

  // The main object's address; empty until it is created.
  std::string GetMainAddress() const;

 protected:
  bool OnStart(IApplicationStartupInfo* info) override;
  bool OnStop() override;

 private:
  SmartPointer<MessageBus> GetBus() const;
  bool IsMainOnBus() const;

  Mutex lifeLock CORVANTIS_ACQUIRED_BEFORE(lock);  // serialises Start and Stop
  mutable Mutex lock;                              // held only briefly
  SmartPointer<MessageBus> bus CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IRegistry> const environment;
  std::string mainAddress CORVANTIS_GUARDED_BY(lock);
};

// The start of an application from its command line: the host and its top bus, the
// options, the package of option "a", the command-line record in registry, the main object.
// The started host with one reference for the caller, or null when no main object started;
// exceptions pass to the caller after the host is released.
IApplicationHost* StartApplicationHost(IRegistry* registry, IFactory* factory, IUnicalIdGenerator* ids,
                                       int argc, char** argv);

}  // namespace Corvantis::Framework::Kernel
