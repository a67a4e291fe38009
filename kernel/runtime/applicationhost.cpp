/*
 * Runs one application on a bus that the host owns. StartApplicationHost loads and records the
 * options and calls Start, which through OnStart creates the main object on the bus and sends it
 * the Start event. WaitForExist then sleeps on host signals until that object's address has left
 * the bus, and calls Stop. Methods that use the bus first copy the reference under lock and call
 * it through the copy. OnStop takes the bus out of the host, after which they return false or do
 * nothing.
 */
#include "kernel/runtime/applicationhost.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "kernel/core/variantconversions.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "kernel/runtime/commandlineoptions.h"
#include "kernel/runtime/hostsignal.h"
#include "kernel/runtime/messagebus.h"
#include "kernel/runtime/stopbound.h"

namespace Corvantis::Framework::Kernel {

namespace {

// Appends each object to the record under HostEnvironmentKey/NotStoppedKey.
void RecordNotStopped(IRegistry* registry, std::vector<StopBound::Object> const& objects) {
  std::string const path = std::string(HostEnvironmentKey) + "/" + NotStoppedKey;
  RegistryKeyWrapper const record = RegistryKeyWrapper::Adopt(registry->Open(path.c_str(), true));
  if (!record) return;
  // Numbering goes on from the subkeys already there, so a later stop adds to the record instead
  // of overwriting it: with two entries present, the next objects become 3 and 4.
  unsigned int place = record->GetSubKeysCount();
  for (StopBound::Object const& object : objects) {
    std::string const name = std::to_string(++place);
    Variant type(object.type);
    Variant address(object.address);
    record->SetKeyValue((name + "/Type").c_str(), &type);
    record->SetKeyValue((name + "/Address").c_str(), &address);
  }
}

}  // namespace

ApplicationHost::ApplicationHost(IFactory* factory, IUnicalIdGenerator* ids, IRegistry* environment)
    : environment(environment) {
  bus.Attach(new MessageBus(factory, ids));
}

ApplicationHost::~ApplicationHost() = default;

SmartPointer<MessageBus> ApplicationHost::GetBus() const {
  MutexLock guard(lock);
  return bus;
}

std::string ApplicationHost::GetMainAddress() const {
  MutexLock guard(lock);
  return mainAddress;
}

bool ApplicationHost::IsMainOnBus() const {
  SmartPointer<MessageBus> top = GetBus();
  if (!top) return false;
  std::string const address = GetMainAddress();
  return !address.empty() && top->HasAddress(address.c_str());
}

bool ApplicationHost::GetIsStarted() const {
  MutexLock guard(lock);
  return started;
}

void ApplicationHost::Start(IApplicationStartupInfo* info) {
  // Held through the whole of OnStart, so a Stop from another thread waits until the start is
  // complete. The other lock is taken only to publish the result, which lets queries through
  // meanwhile. If OnStart fails, started stays false and Start can be tried again.
  MutexLock life(lifeLock);
  if (GetIsStarted()) return;
  bool const nowStarted = OnStart(info);
  MutexLock guard(lock);
  started = nowStarted;
}

void ApplicationHost::Stop() {
  MutexLock life(lifeLock);
  if (!GetIsStarted()) return;
  // The flag changes only after OnStop has returned, so GetIsStarted still answers true while the
  // bus is winding down, although GetBus already gives null by then.
  bool const stopped = OnStop();
  MutexLock guard(lock);
  started = !stopped;
}

bool ApplicationHost::OnStart(IApplicationStartupInfo* info) {
  SmartPointer<MessageBus> top = GetBus();
  if (!info || !top) return false;
  // Copied at once: the text lies in a buffer that the creation below may reuse.
  std::string const mainType = info->GetMain();
  if (mainType.empty()) return false;
  std::string const address = top->CreateInstance(mainType.c_str(), 0, nullptr);
  {
    // Published before the Start event is sent, so TransmitMessage and Terminate can already reach
    // the main object while it handles that event.
    MutexLock guard(lock);
    mainAddress = address;
  }
  top->CreateMq(address.c_str());
  SmartPointer<IMessage> start;
  start.Attach(MakeKernelEvent(Protocol::G1::Codes::Start));
  top->SendMessage(address.c_str(), start);
  return true;
}

bool ApplicationHost::OnStop() {
  SmartPointer<MessageBus> stopping;
  {
    MutexLock guard(lock);
    // The swap lets one caller alone stop the bus: a second finds stopping null and returns true.
    // The slow part runs on the local reference, after lock is released.
    stopping.Swap(bus);
  }
  if (!stopping) return true;
  std::vector<StopBound::Object> notStopped;
  {
    // Must be in place before the bus begins to stop, and is asked for the objects left over
    // before it goes out of scope.
    StopBound bound(StopLimit);
    stopping->Stop();
    notStopped = bound.GetNotStopped();
  }
  if (environment && !notStopped.empty()) RecordNotStopped(environment, notStopped);
  return true;
}

void ApplicationHost::WaitForExist() {
  for (;;) {
    // The count is read before the look at the bus, so a signal given between the look and
    // the wait is not lost.
    uint64_t const seen = GetHostSignalCount();
    if (!IsMainOnBus()) break;
    WaitForHostSignal(seen);
    std::this_thread::yield();
  }
  Stop();
}

bool ApplicationHost::WaitForExist(unsigned int timeoutMs) {
  uint64_t const seen = GetHostSignalCount();
  bool const present = IsMainOnBus();
  if (!present || timeoutMs == 0) return present;
  auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // There is one wait and no loop, so a host signal caused by another address leaving ends it too.
  // The result can therefore be true before the time is up; a caller that wants the full time has
  // to call again.
  WaitForHostSignalUntil(seen, deadline);
  return IsMainOnBus();
}

bool ApplicationHost::TransmitMessage(IMessage* message) {
  SmartPointer<MessageBus> top = GetBus();
  std::string const address = GetMainAddress();
  // A null message would ask the bus to remove the main object's address.
  if (!top || !message || address.empty()) return false;
  message->SetSourceId("environment");
  return top->SendMessage(address.c_str(), message);
}

bool ApplicationHost::ColdLoad(char const* type, int generation) {
  SmartPointer<MessageBus> top = GetBus();
  return top && top->ColdLoad(type, generation);
}

// Only posts the Stop event to the main object and returns. The bus itself is stopped later, by
// the untimed WaitForExist once the address is gone or by a direct call of Stop.
void ApplicationHost::Terminate() {
  SmartPointer<MessageBus> top = GetBus();
  std::string const address = GetMainAddress();
  if (!top || address.empty()) return;
  SmartPointer<IMessage> stop;
  stop.Attach(MakeKernelEvent(Protocol::G1::Codes::Stop));
  top->SendMessage(address.c_str(), stop);
}

IApplicationHost* StartApplicationHost(IRegistry* registry, IFactory* factory, IUnicalIdGenerator* ids,
                                       int argc, char** argv) {
  SmartPointer<ApplicationHost> host;
  host.Attach(new ApplicationHost(factory, ids, registry));
  SmartPointer<ApplicationStartupInfo> info;
  info.Attach(OptionsLoader<ApplicationStartupInfo>::Load(argc, argv, 0, nullptr));
  if (info->IsSet("a") && factory) {
    SmartPointer<IVariant> package;
    package.Attach(info->GetOption("a"));
    // Has to come before Start, because the main type that OnStart creates may be one that this
    // package brings.
    factory->LoadApplicationPackage(Variant::ConvertTo<std::string>(package).c_str());
  }
  // Written before Start, so the main object finds the command line in the registry from its first
  // message on.
  if (registry) {
    OptionsSerializer<ApplicationStartupInfo>::Serialize(registry, info);
    OptionsSerializer<ApplicationStartupInfo>().Serialize(registry, argc, argv);
  }
  host->Start(info);
  // Without Detach the local reference releases the host on return, so a failed start leaves the
  // caller nothing to release.
  if (!host->GetIsStarted()) return nullptr;
  return host.Detach();
}

}  // namespace Corvantis::Framework::Kernel
