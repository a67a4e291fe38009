#pragma once

// RecordingMqController: the controller of a bus (IMqController) for code that is tested
// without one: the host object, a module that owns a child bus, anything that creates objects
// or observers through a controller. It records what it is asked, answers as a bus would
// (addresses, "bus-for-<owner>" for a new child bus) and lets a test make objects leave or a
// type fail to be created. Nothing is delivered: sent messages are only kept.
//
// Threading: every member may be called from any thread; one mutex guards what it keeps.
// The accessors return copies.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kernel/api/imqcontroller.h"
#include "kernel/core/exportable.h"
#include "testing/requestdispatchers.h"

namespace Corvantis::Framework::Kernel::Testing {

class RecordingMqController : public Exportable<IMqController> {
 public:
  // One CreateInstance call.
  struct Creation {
    std::string type;
    int generation;
    bool hadAddress;      // an address, even an empty one, was given
    std::string address;  // the address given or, for none or an empty one, the new one
  };

  // Keeps the message with its target set; true. A null message (the removal of target) is
  // kept as it is.
  bool SendMessage(char const* target, IMessage* message) override;
  // Records the creation and returns the address: the one given, or "101", "102", ... The
  // object counts as present until Leave. A refused type throws KernelException.
  char const* CreateInstance(char const* type, int generation, char const* address) override;
  // Records the owner; answers "bus-for-<owner>".
  char const* CreateMq(char const* owner) override;
  // True for a created object that has not left; every call is counted.
  bool HasAddress(char const* address) const override;
  // Records "in:<observer><-<observed>"; true.
  bool RegisterObserver(char const* observer, char const* observed) override;
  bool RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) override;
  // Records "out:<observer><-<observed>".
  void RegisterSendTrafficObserver(char const* observer, char const* observed) override;
  void RegisterSendTrafficObserver(char const* observer, char const* observed,
                                   IMessageFilter* filter) override;
  // Not recorded: interception, emulation and endpoints answer "" / false / 0.
  char const* RegisterAsInterceptor(char const*, char const*) override { return ""; }
  char const* RegisterAsInterceptor(char const*, char const*, IMessageFilter*) override { return ""; }
  void MqEmulation(char const*, char const*, IMqController*) override {}
  bool IsUnitSupportsGeneration(char const*, int) override { return false; }
  bool IsUnitSupportsProtocol(char const*, char const*, int) override { return false; }
  bool ColdLoad(char const*, int) override { return false; }
  void Stop() override {}
  int ConnectToApiEndpoint(char const*, char const*) override { return 0; }
  int DisconnectFromApiEndpoint(char const*, char const*) override { return 0; }

  // Objects of this type cannot be created from now on.
  void Refuse(std::string const& type);
  // The object at address leaves the bus.
  void Leave(std::string const& address);

  std::vector<SentMessage> Sent() const;
  std::vector<Creation> Creations() const;
  std::vector<std::string> Owners() const;
  std::vector<std::string> Observers() const;
  // How many times HasAddress was asked.
  long Lookups() const;

 private:
  mutable std::mutex lock;
  std::vector<SentMessage> sent;
  std::vector<Creation> creations;
  std::vector<std::string> owners;
  std::vector<std::string> observers;
  std::set<std::string> refused;
  std::set<std::string> present;
  mutable long lookups = 0;
  int generated = 0;
  // The text last returned; callers copy it at once.
  std::string exported;
};

}  // namespace Corvantis::Framework::Kernel::Testing
