/*
 * Forwards a module's bus calls to the tester's logic bus, replacing "master" with the module's
 * address where the module names itself as sender, interceptor or observer. CreateInstance picks
 * one of three tables by type name, and the intercepted and loaded cases also send a report to the
 * master of the logic bus. Addresses registered through Intercept are remembered, and later
 * questions about them are answered here without asking the bus. SetRealBus has to come before the
 * module's first call, and the type tables must be filled by then because they are read without
 * the lock.
 */
#include "modules/tester/mqemulator.h"

#include "kernel/core/exceptions.h"
#include "kernel/core/utils.h"
#include "kernel/messages/kernelprotocol.h"

namespace Corvantis::Framework::Kernel::Tester {

namespace {

constexpr char Master[] = "master";
// What a connection operation answers when no bus is there to do it.
constexpr int NoBus = 5;

}  // namespace

MqEmulator::~MqEmulator() {
  Clear();
}

// Null addresses are stored as empty strings, since building a std::string from null is undefined.
void MqEmulator::SetRealBus(IMqController* bus, char const* testerAddress, char const* moduleAddress) {
  MutexLock guard(m_lock);
  m_realBus = bus;
  m_testerAddress = testerAddress ? testerAddress : "";
  m_moduleAddress = moduleAddress ? moduleAddress : "";
}

// Each call adds one generation to the type's set, so a type served in generations 1 and 2 takes
// two calls.
void MqEmulator::AddModule(char const* type, int generation) {
  m_emulatedUnits[type].insert(generation);
}

void MqEmulator::AddModuleToLoad(char const* type, int generation) {
  m_unitsToLoad[type].insert(generation);
}

void MqEmulator::AddInterceptedModule(char const* type, IMessageFilter* filter) {
  m_interceptedUnits.emplace(type, SmartPointer<IMessageFilter>(filter));
}

void MqEmulator::Clear() {
  m_emulatedUnits.clear();
  m_interceptedUnits.clear();
  m_unitsToLoad.clear();
}

// Returns a counted pointer copied under the lock. Callers then use the bus with the mutex free,
// and a Stop on another thread cannot take the object away in the middle of their call.
SmartPointer<IMqController> MqEmulator::RealBus() const {
  MutexLock guard(m_lock);
  return m_realBus;
}

// Only "master" needs the lock, as any other name is returned as given; null becomes an empty
// string. The result is a copy, so it stays valid after the lock is released.
std::string MqEmulator::Stand(char const* name) const {
  std::string const given = name ? name : "";
  if (given != Master) return given;
  MutexLock guard(m_lock);
  return m_moduleAddress;
}

bool MqEmulator::IsInterceptAddress(char const* address) const {
  MutexLock guard(m_lock);
  return address && m_interceptAddresses.count(address) > 0;
}

bool MqEmulator::SendMessage(char const* target, IMessage* message) {
  SmartPointer<IMqController> bus = RealBus();
  if (!bus || !target) return false;
  // Only the source is rewritten, so the receiver sees the module's logic-bus address. The target
  // goes through as given: a message to "master" reaches the master of the logic bus.
  if (message && message->GetSourceId() && std::string(message->GetSourceId()) == Master)
    message->SetSourceId(Stand(Master).c_str());
  return bus->SendMessage(target, message);
}

// Sends the message in the tester's name to the master of the logic bus. The address is copied in
// a short locked block, so the mutex is not held while the bus delivers the message.
void MqEmulator::Report(SmartPointer<IMqController> const& bus, IMessage* message) {
  std::string source;
  {
    MutexLock guard(m_lock);
    source = m_testerAddress;
  }
  message->SetSourceId(source.c_str());
  message->SetTargetId(Master);
  bus->SendMessage(Master, message);
}

// Calls the bus without holding the mutex and locks only to note the address. The interceptor must
// already be a logic-bus name: the public overloads pass it through Stand first, while
// CreateInstance passes "master" itself and so names the tester.
char const* MqEmulator::Intercept(SmartPointer<IMqController> const& bus, std::string const& interceptor,
                                  char const* address, IMessageFilter* filter) {
  char const* given = filter ? bus->RegisterAsInterceptor(interceptor.c_str(), address, filter)
                             : bus->RegisterAsInterceptor(interceptor.c_str(), address);
  // The address the bus used: for an empty request it is one the bus made.
  std::string const used = given ? given : "";
  // An empty answer is not noted; otherwise the empty address would count as intercepted in the
  // later checks.
  if (!used.empty()) {
    MutexLock guard(m_lock);
    m_interceptAddresses.insert(used);
  }
  return Utils::ExportLocal(used);
}

// The tables are tried in the order emulated, intercepted, loaded, and a type found in an earlier
// one is not looked up in the later ones.
char const* MqEmulator::CreateInstance(char const* type, int generation, char const* address) {
  std::string const name = type ? type : "";
  SmartPointer<IMqController> bus = RealBus();
  if (!bus) throw KernelException("%s", ("Объект типа " + name + " создать не удалось").c_str());
  if (auto emulated = m_emulatedUnits.find(name); emulated != m_emulatedUnits.end()) {
    // Generation 0 accepts whatever is listed. With 1 and 2 listed, requests for 0, 1 and 2 pass,
    // and 3 throws even if the type could also be loaded.
    if (generation != 0 && !emulated->second.count(generation))
      throw KernelException("Объект типа %s создать не удалось. Требуемое поколение не поддерживается!",
                            name.c_str());
    // Nothing is registered on the bus; the module gets back the address it asked for, or "" for
    // null.
    return Utils::ExportLocal(address ? address : "");
  }
  if (auto intercepted = m_interceptedUnits.find(name); intercepted != m_interceptedUnits.end()) {
    bus->ColdLoad(name.c_str(), generation);
    std::string requested;
    {
      MutexLock guard(m_lock);
      // The address the module asked for is not used. Counting under the lock gives concurrent
      // requests different numbers; the first is "2000001".
      requested = std::to_string(++m_addressCounter);
    }
    // The tester, master of the logic bus, serves the instance.
    std::string const used = Intercept(bus, Master, requested.c_str(), intercepted->second);
    Kernel::Protocol::G1::CreateInstanceIntercepted report;
    report.SetInterceptor(Master);
    report.SetModuleGeneration(generation);
    report.SetModuleId(used);
    report.SetModuleType(name);
    Report(bus, report.GetMessage());
    return Utils::ExportLocal(used);
  }
  // An unlisted generation does not match here and falls through to the exception at the end.
  if (auto loaded = m_unitsToLoad.find(name);
      loaded != m_unitsToLoad.end() && (generation == 0 || loaded->second.count(generation))) {
    char const* made = bus->CreateInstance(name.c_str(), generation, address);
    // Copied before Report calls the bus again, so the result does not depend on how long the
    // returned pointer stays valid.
    std::string const created = made ? made : "";
    Kernel::Protocol::G1::CreateInstanceAllowed report;
    report.SetModuleGeneration(generation);
    report.SetModuleId(created);
    report.SetModuleType(name);
    Report(bus, report.GetMessage());
    return Utils::ExportLocal(created);
  }
  throw KernelException("Объект типа %s создать не удалось", name.c_str());
}

char const* MqEmulator::CreateMq(char const*) {
  return Utils::ExportLocal("");
}

// An intercepted address counts as present at once; the bus is asked only about the others.
bool MqEmulator::HasAddress(char const* address) const {
  if (IsInterceptAddress(address)) return true;
  SmartPointer<IMqController> bus = RealBus();
  return bus && bus->HasAddress(address);
}

char const* MqEmulator::RegisterAsInterceptor(char const* interceptor, char const* address) {
  SmartPointer<IMqController> bus = RealBus();
  if (!bus) return Utils::ExportLocal("");
  // A module that calls itself "master" is registered under its own logic-bus address, so it does
  // not take the tester's place there.
  return Intercept(bus, Stand(interceptor), address, nullptr);
}

char const* MqEmulator::RegisterAsInterceptor(char const* interceptor, char const* address,
                                              IMessageFilter* filter) {
  SmartPointer<IMqController> bus = RealBus();
  if (!bus) return Utils::ExportLocal("");
  return Intercept(bus, Stand(interceptor), address, filter);
}

bool MqEmulator::RegisterObserver(char const* observer, char const* observed) {
  SmartPointer<IMqController> bus = RealBus();
  return bus && bus->RegisterObserver(Stand(observer).c_str(), observed);
}

bool MqEmulator::RegisterObserver(char const* observer, char const* observed, IMessageFilter* filter) {
  SmartPointer<IMqController> bus = RealBus();
  return bus && bus->RegisterObserver(Stand(observer).c_str(), observed, filter);
}

void MqEmulator::RegisterSendTrafficObserver(char const* observer, char const* observed) {
  if (SmartPointer<IMqController> bus = RealBus())
    bus->RegisterSendTrafficObserver(Stand(observer).c_str(), observed);
}

void MqEmulator::RegisterSendTrafficObserver(char const* observer, char const* observed,
                                             IMessageFilter* filter) {
  if (SmartPointer<IMqController> bus = RealBus())
    bus->RegisterSendTrafficObserver(Stand(observer).c_str(), observed, filter);
}

void MqEmulator::MqEmulation(char const*, char const*, IMqController*) {}

// An intercepted address is answered with true for any generation, since the tester plays the unit
// there; IsUnitSupportsProtocol does the same for protocols.
bool MqEmulator::IsUnitSupportsGeneration(char const* address, int generation) {
  if (IsInterceptAddress(address)) return true;
  SmartPointer<IMqController> bus = RealBus();
  return bus && bus->IsUnitSupportsGeneration(address, generation);
}

bool MqEmulator::IsUnitSupportsProtocol(char const* address, char const* protocol, int generation) {
  if (IsInterceptAddress(address)) return true;
  SmartPointer<IMqController> bus = RealBus();
  return bus && bus->IsUnitSupportsProtocol(address, protocol, generation);
}

bool MqEmulator::ColdLoad(char const* type, int generation) {
  SmartPointer<IMqController> bus = RealBus();
  return bus && bus->ColdLoad(type, generation);
}

void MqEmulator::Stop() {
  // Declared before the guard so that it is destroyed after it: the bus reference is released with
  // the mutex already free. In the other order, a release that called back into this object could
  // block on the lock.
  SmartPointer<IMqController> dropped;
  MutexLock guard(m_lock);
  // The swap leaves the link null for later calls, while calls that already took their copy from
  // RealBus finish on it.
  dropped.Swap(m_realBus);
}

int MqEmulator::ConnectToApiEndpoint(char const* interceptor, char const* target) {
  SmartPointer<IMqController> bus = RealBus();
  return bus ? bus->ConnectToApiEndpoint(interceptor, target) : NoBus;
}

int MqEmulator::DisconnectFromApiEndpoint(char const* interceptor, char const* target) {
  SmartPointer<IMqController> bus = RealBus();
  return bus ? bus->DisconnectFromApiEndpoint(interceptor, target) : NoBus;
}

}  // namespace Corvantis::Framework::Kernel::Tester
