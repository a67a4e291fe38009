#pragma once

// Stand-ins for what a message bus works with, for the tests of the bus itself: a factory
// that makes logging objects by type and a platform interceptor. The fakes that other folders
// share (the log, the address source) are in testing/.
//
// Threading: a BusObject processes on its receiver thread and may be asked from the test's
// (its controller under a mutex, its counters atomic); the factory records under a mutex.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/api/iplatforminterceptor.h"
#include "kernel/api/objectbase.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "testing/buslog.h"

namespace Corvantis::Framework::Kernel::Testing {

// The code that makes a BusObject leave its bus.
inline constexpr unsigned int LeaveCode = 0x00050001;

// Records every message it processes as "<address> got <code> from <source> to <target>"
// and, for carriers, "... carrying <code>". Accepts every code; leaves on LeaveCode.
template <class I = ICoreObject>
class BusObjectOf : public ObjectBase<I> {
 public:
  BusObjectOf(char const* type, BusLog* log) : ObjectBase<I>(type), log(log) { ++log->alive; }
  ~BusObjectOf() override { --log->alive; }

  std::function<void(BusObjectOf*, IMessage*)> handler;
  // The code on which it leaves its bus.
  std::atomic<unsigned int> leaveOn{LeaveCode};

  bool ProcessMessage(IMessage* message) override {
    std::string entry = this->address + " got " + std::to_string(message->GetKind()) + " from " +
                        message->GetSourceId() + " to " + message->GetTargetId();
    if (message->GetKind() == Protocol::G1::Codes::OverHearedMessage ||
        message->GetKind() == Protocol::G1::Codes::InterceptedMessage) {
      SmartPointer<IVariant> argument;
      argument.Attach(message->GetArgument(0));
      SmartPointer<IExportable> carried;
      carried.Attach(Variant::ConvertTo<IExportable*>(argument));
      auto* inner = dynamic_cast<IMessage*>(static_cast<IExportable*>(carried));
      if (inner) entry += " carrying " + std::to_string(inner->GetKind());
    }
    log->Add(entry);
    if (handler) handler(this, message);
    if (message->GetKind() == leaveOn) {
      this->Disconnect();
      return true;
    }
    return false;
  }

  bool IsGenerationSupported(int generation) override { return generation == 1; }
  bool IsProtocolSupported(char const* protocol, int) override { return std::string(protocol) == "Known"; }

  void OnConnected() override {
    ++connectedCalls;
    SmartPointer<IMessageFilter> all;
    all.Attach(MakeMessageFilter({0}));
    this->requestDispatcher->SetFilter(all);
  }

  void SetMqController(char const* busAddress, IMqController* controller) override {
    std::lock_guard<std::mutex> guard(controllerLock);
    childAddress = busAddress;
    ObjectBase<I>::SetMqController(busAddress, controller);
  }

  // The controller of the child bus it owns (or was handed), with a reference, or null.
  SmartPointer<IMqController> Controller() {
    std::lock_guard<std::mutex> guard(controllerLock);
    return SmartPointer<IMqController>(this->mqController);
  }
  std::string ChildAddress() {
    std::lock_guard<std::mutex> guard(controllerLock);
    return childAddress;
  }
  // The handle given for another address, or null.
  IRequestDispatcher* HandleFor(char const* forAddress) { return this->GetInterceptedDispatcher(forAddress); }
  bool Send(char const* target, unsigned int code) { return this->SendEventRd(target, code, 1, 0); }

  std::atomic<int> connectedCalls{0};

 private:
  BusLog* log;
  std::mutex controllerLock;
  std::string childAddress;
};

using BusObject = BusObjectOf<>;

// A platform interceptor whose replacement object is a plain counted object.
class FakeInterceptor : public BusObjectOf<IPlatformInterceptor> {
 public:
  FakeInterceptor(char const* type, BusLog* log) : BusObjectOf<IPlatformInterceptor>(type, log) {
    endpoint.Attach(new Exportable<IExportable>());
  }
  void RaiseTimeOut() override {}
  void SetFilter(bool, IMessageFilter*) override {}
  void SetOutboxFilter(IMessageFilter*, char const*, char const*) override {}
  void OnTransition(short, short, IMessage*) override {}
  void OnMachineStarted() override {}
  void OnMachineStopped() override {}
  void RegisterTransition(char const*, char const*, unsigned int) override {}
  int GetTimeOutOvveride() override { return -1; }
  IExportable* GetApiEndpoint() override { return endpoint.Copy(); }
  char const* GetApiId() override { return "CommonApi"; }

  SmartPointer<IExportable> endpoint;
};

// One call of ConnectToApiEndpoint as the factory received it.
struct EndpointCall {
  std::string apiId;
  IExportable* api;
  std::string library;  // empty for the live-object form
  IExportable* target;
};

// Makes BusObjects of every type that begins with "Test."; types ending with
// ".Interceptor" are platform interceptors, "Test.Quick" leaves on Start. Other types give
// no object.
class FakeFactory : public Exportable<IFactory> {
 public:
  explicit FakeFactory(BusLog* log) : log(log) {}

  char const* GetSystemRoot() const override { return root.c_str(); }
  void SetSystemRoot(char const* newRoot) override { root = newRoot; }
  IObject* CreateInstance(char const* type, int) override {
    std::string const name = type;
    if (name.rfind("Test.", 0) != 0) return nullptr;
    if (name.size() > 12 && name.substr(name.size() - 12) == ".Interceptor")
      return new FakeInterceptor(type, log);
    auto* object = new BusObject(type, log);
    if (name == "Test.Quick") object->leaveOn = Protocol::G1::Codes::Start;
    if (onCreate) onCreate(object);
    return object;
  }
  bool ColdLoad(char const* type, int) override {
    std::lock_guard<std::mutex> guard(lock);
    coldLoads.emplace_back(type);
    return std::string(type).rfind("Test.", 0) == 0;
  }
  int ConnectToApiEndpoint(char const* apiId, IExportable* api, char const* libraryFile) override {
    std::lock_guard<std::mutex> guard(lock);
    endpointCalls.push_back(EndpointCall{apiId, api, libraryFile, nullptr});
    return 3;
  }
  int ConnectToApiEndpoint(char const* apiId, IExportable* api, IExportable* target) override {
    std::lock_guard<std::mutex> guard(lock);
    endpointCalls.push_back(EndpointCall{apiId, api, "", target});
    return 0;
  }
  void LoadApplicationPackage(char const* name) override {
    std::lock_guard<std::mutex> guard(lock);
    packages.emplace_back(name);
  }
  void AddExtension(char const*, IExtension*) override {}
  void Clear() override {}
  bool ActivateLoadedUnit(char const*, int) override { return true; }

  std::function<void(BusObject*)> onCreate;
  std::vector<std::string> coldLoads;
  std::vector<EndpointCall> endpointCalls;
  std::vector<std::string> packages;

 private:
  BusLog* log;
  std::mutex lock;
  std::string root;
};

// The entry that a BusObject at address writes when it processes a message of code.
inline std::string Entry(std::string const& address, unsigned int code, std::string const& source,
                         std::string const& target) {
  return address + " got " + std::to_string(code) + " from " + source + " to " + target;
}

}  // namespace Corvantis::Framework::Kernel::Testing
