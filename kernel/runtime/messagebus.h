#pragma once

// One bus of objects: creates objects by type and connects them under addresses, routes
// messages through its dispatcher, makes child buses, installs interceptors and observers,
// binds interceptors to other modules' platform functions, and stops everything it holds.

#include <chrono>
#include <string>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/api/imqcontroller.h"
#include "kernel/api/objectbase.h"
#include "kernel/runtime/dispatcher.h"
#include "kernel/runtime/ireciverthread.h"

namespace Corvantis::Framework::Kernel {

class LogicBus;

// Threading: the bus's own state is guarded by a small lock that is never held while objects
// run, messages are delivered or threads are stopped; so controllers may be used from any
// receiver thread. After Stop or Terminate every operation refuses: no object, address,
// observer or child bus is made, SendMessage and the queries answer false, and the
// platform-endpoint operations answer 5 (no interceptor).
class MessageBus : public Exportable<IMqController> {
 public:
  MessageBus(IFactory* factory, IUnicalIdGenerator* generator);
  ~MessageBus() override;

  // A non-null message is stamped with target first; a null message removes the address.
  bool SendMessage(char const* target, IMessage* message) override;
  // Throws KernelException when the address is taken or the factory makes no bus object.
  char const* CreateInstance(char const* type, int generation, char const* address) override;
  // The empty text when no object runs at owner.
  char const* CreateMq(char const* owner) override;
  bool HasAddress(char const* address) const override;
  // The empty text when no object runs at interceptor; nothing is connected then.
  char const* RegisterAsInterceptor(char const* interceptor, char const* address) override;
  char const* RegisterAsInterceptor(char const* interceptor, char const* address,
                                    IMessageFilter* filter) override;
  bool RegisterObserver(char const* observer, char const* observed) override;
  bool RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed,
                                   IMessageFilter* filter) override;
  // Does nothing when no object runs at address.
  void MqEmulation(char const* address, char const* name, IMqController* controller) override;
  // False when no object runs at address.
  bool IsUnitSupportsGeneration(char const* address, int generation) override;
  bool IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) override;
  bool ColdLoad(char const* type, int generation) override;
  // Stop to every object, the pause, then a wait (StopSettleLimit at most) until every
  // object has handled what was sent to it before Stop, then the child buses depth first,
  // then this bus.
  void Stop() override;
  // 5 no receiver at interceptor; 1 no bus object or neither an ".Interceptor" nor an
  // ".Emulator"; 2 not a platform interceptor; else the factory's code.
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
  static constexpr std::chrono::seconds StopSettleLimit{5};

 private:
  struct ChildBus {
    std::string address;
    SmartPointer<LogicBus> logic;
  };

  SmartPointer<Dispatcher> GetDispatcher() const;
  // A new address from the generator that no receiver holds; KernelException when the
  // generator keeps handing out taken addresses.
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
