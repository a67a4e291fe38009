/*
 * Lets the host object run without a kernel: calls on its top bus handle and its child bus end up
 * in lists that a test reads afterwards. The controller also keeps the set of addresses present:
 * CreateInstance adds to it, HasAddress answers from it and Leave takes an address out, which is
 * how a test makes a module depart. The dispatcher and the controller each have a mutex, because
 * the departure watch calls them from its own thread. The dispatcher hands out copies of its
 * record, while the controller's lists are public and read without the lock, so read them when no
 * other thread is adding to them.
 */
#pragma once

// Stand-ins for what the kernel gives the host object: its own send handle on the top bus,
// the controller of its child bus and the kernel facade with a real registry. They record
// what the host object does to them.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/api/imqcontroller.h"
#include "kernel/registry/registry.h"
#include "kernel/unit/vendordatasource.h"

namespace Corvantis::Framework::Kernel::Host::Testing {

// A message as it was sent, and where to.
struct Sent {
  std::string target;
  // Points to the message that was sent, not to a copy, so a later change to that message shows
  // here too.
  SmartPointer<IMessage> message;
};

class FakeRequestDispatcher : public Exportable<IRequestDispatcher> {
 public:
  explicit FakeRequestDispatcher(std::string address) : address(std::move(address)) {}

  bool SendMessage(char const* target, IMessage* message) override {
    std::lock_guard<std::mutex> guard(lock);
    // Only an empty sender is filled in: on a handle made for "host" the message is recorded as
    // coming from "host", while a sender already set stays.
    if (*message->GetSourceId() == '\0') message->SetSourceId(address.c_str());
    message->SetTargetId(target);
    sent.push_back(Sent{target, SmartPointer<IMessage>(message)});
    changed.notify_all();
    return true;
  }
  // An event becomes a message without arguments and takes the same path, so it is recorded and
  // wakes WaitForSent too. The lock is left to SendMessage, since this mutex cannot be taken twice
  // by one thread.
  bool SendEvent(char const* target, unsigned int code, int generation, int priority) override {
    SmartPointer<IMessage> message;
    message.Attach(new Message(static_cast<int>(code), generation));
    message->SetPriority(priority);
    return SendMessage(target, message);
  }
  bool GetIsPostponeFilter() const override { return false; }
  void SetIsPostponeFilter(bool const&) override {}
  void SetFilter(IMessageFilter* newFilter) override { filter = newFilter; }
  // Just counted: a message sent after it is still recorded.
  void Disconnect() override {
    std::lock_guard<std::mutex> guard(lock);
    ++disconnects;
  }
  char const* GetAddress() const override { return address.c_str(); }

  // Waits until something has been sent through the handle from another thread; false
  // after a deadline generous enough that only a broken object reaches it.
  bool WaitForSent() {
    std::unique_lock<std::mutex> guard(lock);
    // The condition is checked before the first wait, so a message sent earlier returns true at
    // once. For the same reason this cannot wait for a second message.
    return changed.wait_for(guard, std::chrono::seconds(30), [this] { return !sent.empty(); });
  }
  // A copy, taken under the lock.
  std::vector<Sent> Taken() {
    std::lock_guard<std::mutex> guard(lock);
    return sent;
  }
  int Disconnects() {
    std::lock_guard<std::mutex> guard(lock);
    return disconnects;
  }

  SmartPointer<IMessageFilter> filter;

 private:
  std::string address;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Sent> sent;
  int disconnects = 0;
};

class FakeMqController : public Exportable<IMqController> {
 public:
  struct Creation {
    std::string type;
    int generation;
    // Tells a null address from an empty one: both get a generated address, but null alone gives
    // false here.
    bool hadAddress;
    std::string address;
  };

  // Objects of these types cannot be created: CreateInstance throws the kernel's text.
  std::set<std::string> failingTypes;

  // Unlike the dispatcher, this fills in no sender, so a test sees exactly the one that the host
  // object set.
  bool SendMessage(char const* target, IMessage* message) override {
    std::lock_guard<std::mutex> guard(lock);
    if (message) message->SetTargetId(target);
    sent.push_back(Sent{target, SmartPointer<IMessage>(message)});
    return true;
  }
  char const* CreateInstance(char const* type, int generation, char const* address) override {
    std::lock_guard<std::mutex> guard(lock);
    bool const hadAddress = address != nullptr;
    // Thrown before anything is recorded, so a failed creation uses up no generated number.
    if (failingTypes.count(type)) throw KernelException("Объект типа %s создать не удалось", type);
    // Generated addresses run "101", "102" and so on; a creation with an address given does not
    // advance the number.
    std::string used = address && *address ? address : std::to_string(++generated + 100);
    creations.push_back(Creation{type, generation, hadAddress, used});
    present.insert(used);
    // The pointer returned leads into this one string, which the next CreateInstance or CreateMq
    // overwrites, so a caller has to copy the text before then.
    exported = used;
    return exported.c_str();
  }
  char const* CreateMq(char const* owner) override {
    std::lock_guard<std::mutex> guard(lock);
    owners.push_back(owner);
    // An owner "m1" gets "bus-for-m1". The name does not join the addresses present, so HasAddress
    // does not find it.
    exported = "bus-for-" + std::string(owner);
    return exported.c_str();
  }
  bool HasAddress(char const* address) const override {
    std::lock_guard<std::mutex> guard(lock);
    // Counts a lookup whether or not the address is found, which lets a test see that a watch is
    // still looking.
    ++lookups;
    return present.count(address) != 0;
  }
  char const* RegisterAsInterceptor(char const*, char const*) override { return ""; }
  char const* RegisterAsInterceptor(char const*, char const*, IMessageFilter*) override { return ""; }
  bool RegisterObserver(char const* observer, char const* observed) override {
    std::lock_guard<std::mutex> guard(lock);
    // Both directions share one list in order of registration: a request for input and output
    // leaves "in:o<-m" and then "out:o<-m" for observer o and observed m.
    observers.push_back("in:" + std::string(observer) + "<-" + observed);
    return true;
  }
  // The filter is dropped, so the record does not show that one was given. The overload called
  // here takes the lock, so it must not be held already.
  bool RegisterObserver(char const* observer, char const* observed, IMessageFilter*) override {
    return RegisterObserver(observer, observed);
  }
  void RegisterSendTrafficObserver(char const* observer, char const* observed) override {
    std::lock_guard<std::mutex> guard(lock);
    observers.push_back("out:" + std::string(observer) + "<-" + observed);
  }
  void RegisterSendTrafficObserver(char const* observer, char const* observed, IMessageFilter*) override {
    RegisterSendTrafficObserver(observer, observed);
  }
  void MqEmulation(char const*, char const*, IMqController*) override {}
  bool IsUnitSupportsGeneration(char const*, int) override { return false; }
  bool IsUnitSupportsProtocol(char const*, char const*, int) override { return false; }
  bool ColdLoad(char const*, int) override { return false; }
  void Stop() override {}
  int ConnectToApiEndpoint(char const*, char const*) override { return 5; }
  int DisconnectFromApiEndpoint(char const*, char const*) override { return 5; }

  // An object leaves the bus.
  void Leave(std::string const& address) {
    std::lock_guard<std::mutex> guard(lock);
    present.erase(address);
  }
  long Lookups() const {
    std::lock_guard<std::mutex> guard(lock);
    return lookups;
  }

  std::vector<Creation> creations;
  std::vector<Sent> sent;
  std::vector<std::string> owners;
  std::vector<std::string> observers;

 private:
  mutable std::mutex lock;
  std::set<std::string> present;
  mutable long lookups = 0;
  int generated = 0;
  std::string exported;
};

// The kernel facade as far as the host object uses it: the registry and vendor sources.
class FakeKernelApi : public Exportable<IKernelApi> {
 public:
  FakeKernelApi() { registry.Attach(new Registry()); }

  IVendorDataSource* CreateVendorDataSource() override { return new VendorDataSource(); }
  IStateMachine* LoadStateMachine(char const*) override { return nullptr; }
  // The caller takes the result over with Attach and releases it later, so it needs a reference of
  // its own beside the one kept here.
  IRegistry* GetRegistry() override { return registry.Copy(); }
  IFactory* GetStandardFactory() override { return nullptr; }
  IApplicationHost* StartApplication(IFactory*, IUnicalIdGenerator*, int, char**) override { return nullptr; }
  IEnumeration<IRegistryHive*>* ParseTreeText(char const*) override { return nullptr; }
  void Stop() override {}
  IProtocolReflection* GetReflector() override { return nullptr; }
  void LoadTreeTextDataSource(char const*) override {}
  IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const*) override { return nullptr; }
  IEnumeration<IRegistryHive*>* LoadYbcFile(char const*) override { return nullptr; }
  void WriteYbcFile(char const*, IEnumeration<IRegistryHive*>*) override {}
  void LoadYbcDataSource(char const*) override {}
  void WriteTreeTextFile(char const*, IEnumeration<IRegistryHive*>*) override {}
  void LoadPackage(char const*) override {}

  // The same registry that the host object reads its command line from and writes its exit code
  // to, so a test can prepare the one and check the other.
  SmartPointer<IRegistry> registry;
};

}  // namespace Corvantis::Framework::Kernel::Host::Testing
