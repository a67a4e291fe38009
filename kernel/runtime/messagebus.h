#pragma once

// One bus of objects: creates objects by type and connects them under addresses, routes
// messages through its dispatcher, makes child buses, installs interceptors and observers,
// binds interceptors to other modules' platform functions, and stops everything it holds.

#include <chrono>
#include <string>
#include <vector>

#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/api/imqcontroller.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel {

class LogicBus;

// Threading: the bus's own state is guarded by a small lock that is never held while objects
// run, messages are delivered or threads are stopped; so controllers may be used from any
// receiver thread. After Terminate every operation refuses as after Stop.
class MessageBus : public Exportable<IMqController> {
 public:
  MessageBus(IFactory* factory, IUnicalIdGenerator* generator);
  ~MessageBus() override;

  // IMqController.
  bool SendMessage(char const* target, IMessage* message) override;
  char const* CreateInstance(char const* type, int generation, char const* address) override;
  char const* CreateMq(char const* owner) override;
  bool HasAddress(char const* address) const override;
  char const* RegisterAsInterceptor(char const* interceptor, char const* address) override;
  char const* RegisterAsInterceptor(char const* interceptor, char const* address,
                                    IMessageFilter* filter) override;
  bool RegisterObserver(char const* observer, char const* observed) override;
  bool RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed,
                                   IMessageFilter* filter) override;
  void MqEmulation(char const* address, char const* name, IMqController* controller) override;
  bool IsUnitSupportsGeneration(char const* address, int generation) override;
  bool IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) override;
  bool ColdLoad(char const* type, int generation) override;
  void Stop() override;
  int ConnectToApiEndpoint(char const* interceptor, char const* target) override;
  int DisconnectFromApiEndpoint(char const* interceptor, char const* target) override;

  // Stop without the message Stop and without the pause.
  void Terminate();
  // Connect the object, or the receiver thread of an object of another bus, as "master".
  bool ConnectInstance(ICoreObject* object) const;
  void ConnectInstance(IReciverThread* thread) const;

  // The pause between the message Stop and the tearing down of a bus.
  static constexpr long StopPauseNanoseconds = 50'000'000;
  // How long Stop waits for the objects' inboxes to run empty before their threads are
  // stopped regardless: an object stuck in a handler or feeding itself cannot hold the close.
  // Under a StopBound of the calling thread the bound's Deadline takes its place.
  static constexpr std::chrono::seconds StopSettleLimit{5};

 private:
  struct ChildBus {
    std::string address;
    SmartPointer<LogicBus> logic;
  };

  SmartPointer<Dispatcher> GetDispatcher() const;
  // A new address from the generator that no receiver holds; NullReferenceException
  // ("generator") for a bus without one, KernelException when the generator keeps handing out
  // taken addresses.
  std::string NewAddress(Dispatcher* dispatcher);
  // The object behind the receiver thread at address, with one reference, or null.
  SmartPointer<ICoreObject> QueryObject(char const* address) const;
  int BindApiEndpoint(char const* interceptor, char const* target, bool connect);
  void TearDown();

  // Held briefly, to read or change the four members below; never while objects run.
  mutable Mutex lock;
  SmartPointer<IFactory> factory CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IUnicalIdGenerator> ids CORVANTIS_GUARDED_BY(lock);
  // Null once the bus is stopped or terminated.
  SmartPointer<Dispatcher> dispatcher CORVANTIS_GUARDED_BY(lock);
  std::vector<ChildBus> children CORVANTIS_GUARDED_BY(lock);  // in creation order
};

}  // namespace Corvantis::Framework::Kernel
