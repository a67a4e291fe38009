#include "modules/host/machine.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "Corvantis.Framework.Kernel.SchemeLoader.h"
#include "kernel/core/variant.h"
#include "kernel/messages/kernelprotocol.h"
#include "kernel/messages/message.h"
#include "kernel/messages/messagefilter.h"
#include "kernel/messages/messagewrapper.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"
#include "modules/host/commandline.h"
#include "modules/host/hostprotocol.h"

namespace Corvantis::Framework::Kernel::Host {

namespace {

namespace KernelCodes = Kernel::Protocol::G1::Codes;
namespace HostCodes = Protocol::G1::Codes;
namespace SchemeCodes = SchemeLoader::Protocol::G1::Codes;
using Protocol::G1::ObserverKind;
using Protocol::G1::ProtocolGeneration;

// The slots the requests are read from, by the byte order of their argument names. Requests
// are read slot by slot rather than through the receiving classes so that a slot that a
// sender left out or empty takes the host's fallback.
namespace Slots {
namespace ModuleFailedOnEvent {
constexpr unsigned int EventKind = 0, ExceptionKind = 1, ExceptionMessage = 2;
}
namespace SetHostProcessExitCode {
constexpr unsigned int ExitCode = 0;
}
namespace GetCommandLineOption {
constexpr unsigned int Option = 0;
}
namespace CreateInstance {
constexpr unsigned int Generation = 0, ModuleId = 1, ModuleType = 2;
}
namespace CreateLogicBus {
constexpr unsigned int Master = 0;
}
namespace CreateObserver {
constexpr unsigned int Mode = 0, Observed = 1, Observer = 2;
}
}  // namespace Slots

// The generation in which the modules named on the command line are created.
constexpr int ModuleGeneration = 1;

// The argument at index as T, or fallback when the message has no such slot or it is empty.
template <class T>
T ReadArgument(IMessage* message, unsigned int index, T fallback) {
  if (index >= message->GetArgumentsCount()) return fallback;
  SmartPointer<IVariant> value;
  value.Attach(message->GetArgument(index));
  if (!value || value->GetType() == VariantType::Empty) return fallback;
  return Variant::ConvertTo<T>(value);
}

std::string DescribeException(std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (std::exception const& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

// The host object that the console host started: the first one made in the process, which
// lives until the application ends. One that a test script loads as a module under test comes
// later, beside it, and leaves the process's exit code and environment alone.
std::atomic<Machine const*> g_applicationHost{nullptr};

std::string Hex(unsigned int code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", code);
  return text;
}

}  // namespace

Machine::Machine(IKernelApi* kernel, std::chrono::milliseconds interval)
    : ObjectBase<ICoreObject>(UnitName), api(kernel), watch(interval) {
  Machine const* none = nullptr;
  g_applicationHost.compare_exchange_strong(none, this);
}

Machine::~Machine() {
  watch.Stop();
  Machine const* self = this;
  g_applicationHost.compare_exchange_strong(self, nullptr);
}

void Machine::OnConnected() {
  // Every message is taken: the host object has no states that would refuse one.
  SmartPointer<IMessageFilter> all;
  all.Attach(MakeMessageFilter({0}));
  if (requestDispatcher) requestDispatcher->SetFilter(all);
}

bool Machine::IsGenerationSupported(int generation) {
  return generation == ProtocolGeneration;
}

bool Machine::IsProtocolSupported(char const* protocol, int generation) {
  if (!protocol || generation != ProtocolGeneration) return false;
  return std::strcmp(protocol, "Kernel.Host") == 0 || std::strcmp(protocol, "Kernel") == 0;
}

bool Machine::ProcessMessage(IMessage* message) {
  if (!message) return false;
  unsigned int const code = message->GetKind();
  try {
    switch (code) {
      case KernelCodes::Start:
        return OnStart();
      case KernelCodes::Stop:
      case HostCodes::CloseHost:
        return Close();
      case KernelCodes::ModuleFailedOnEvent:
        return OnModuleFailed(message);
      case HostCodes::SetHostProcessExitCode:
        OnSetExitCode(message);
        return false;
      case HostCodes::GetCommandLineOption:
        OnGetCommandLineOption(message);
        return false;
      case HostCodes::CreateInstance:
        OnCreateInstance(message);
        return false;
      case HostCodes::CreateObserver:
        OnCreateObserver(message);
        return false;
      case HostCodes::CreateLogicBus:
        OnCreateLogicBus(message);
        return false;
      case SchemeCodes::CreateSchemeAnswer:
        if (IsSchemeLoader(message)) OnSchemeCreated();
        return false;
      case SchemeCodes::Fail:
        return IsSchemeLoader(message) && OnSchemeFailed(message);
      case HostCodes::GetCommandLineOptions:
      case HostCodes::QueryRegistryKey:
      case HostCodes::QuerySubKeysCount:
      case HostCodes::CreateInterceptor:
      case HostCodes::IsValidAddress:
      case HostCodes::IsProtocolSupported:
        // Requests that this host does not serve: the sender is told instead of waiting.
        ReplyFail(message);
        return false;
      default:
        // The reports of the children (StateChanged, UnexpectedBehaviour, HandlerError) and
        // anything else: taken and dropped.
        return false;
    }
  } catch (...) {
    std::string const why = DescribeException(std::current_exception());
    if (code == static_cast<unsigned int>(KernelCodes::Start)) {
      status.Fail(ExitCodes::StartFailed, "The host object could not start its modules: " + why);
      return Close();
    }
    if (code == static_cast<unsigned int>(KernelCodes::ModuleFailedOnEvent)) {
      status.Fail(ExitCodes::ModuleFailed,
                  ModuleText(message->GetSourceId()) + " failed on a message of the host object");
      return Close();
    }
    // A request whose arguments do not read as the protocol describes them.
    if ((code >> 16) == static_cast<unsigned int>(Protocol::G1::ModuleId)) {
      try {
        ReplyFail(message);
      } catch (...) {
      }
    }
    return false;
  }
}

bool Machine::OnStart() {
  if (started) return false;
  started = true;
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  std::vector<std::string> const types = CommandLine(registry).GetOptionValues(ModuleOption);
  bool const schemeNamed = CommandLine(registry).GetOptionText(SchemeOption).has_value();
  if (types.empty() && !schemeNamed) {
    status.Fail(ExitCodes::NoModule, "No module to run: give -module <type> on the command line");
    return Close();
  }
  SmartPointer<IMqController> bus(GetOwnMqController());
  if (!bus) {
    status.Fail(ExitCodes::NoChildBus, "The host object has no bus to create its modules in");
    return Close();
  }

  // Every module is created before any is started: a module that cannot be created ends
  // the application before anything of it runs.
  std::vector<std::string> modules;
  for (std::string const& type : types) {
    try {
      char const* address = bus->CreateInstance(type.c_str(), ModuleGeneration, nullptr);
      modules.emplace_back(address ? address : "");
      createdTypes[modules.back()] = type;
    } catch (...) {
      status.Fail(ExitCodes::ModuleNotCreated, DescribeException(std::current_exception()));
      return Close();
    }
  }
  for (std::string const& address : modules) {
    SmartPointer<IMessage> start;
    start.Attach(MakeKernelEvent(KernelCodes::Start));
    start->SetSourceId(MasterAddress);
    bus->SendMessage(address.c_str(), start);
  }
  if (schemeNamed) return StartScheme(bus, modules);
  watch.Start(bus, modules, [this] {
    // Handled on the object's own thread like every request.
    SendEventRd(GetUnicalId(), HostCodes::CloseHost, ProtocolGeneration, 0);
  });
  return false;
}

bool Machine::OnModuleFailed(IMessage* report) {
  namespace Args = Slots::ModuleFailedOnEvent;
  auto const failedCode = static_cast<unsigned int>(ReadArgument<int>(report, Args::EventKind, 0));
  std::string const kind = ReadArgument<std::string>(report, Args::ExceptionKind, "");
  std::string const text = ReadArgument<std::string>(report, Args::ExceptionMessage, "");
  // The failed message was one this object sent: nobody else would ever answer it, so the
  // application ends rather than wait.
  status.Fail(ExitCodes::ModuleFailed, ModuleText(report->GetSourceId()) + " failed on message " +
                                           Hex(failedCode) + " (" + kind + "): " + text);
  return Close();
}

bool Machine::Close() {
  status.Close();
  watch.Stop();
  try {
    WriteEnvironment();
  } catch (...) {
    // The console host then reads what is there; leaving matters more.
  }
  Disconnect();
  return true;
}

void Machine::WriteEnvironment() {
  if (g_applicationHost.load() != this) return;
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  if (!registry) return;
  RegistryKeyWrapper environment = RegistryKeyWrapper::Adopt(registry->Open(EnvironmentKey, true));
  if (!environment) return;
  if (status.GetCode() != ExitCodes::Success) {
    Variant details(status.GetDetails());
    environment->SetSubKeyValue("ErrorDetails", &details);
  }
  Variant code(status.GetCode());
  environment->SetSubKeyValue("ExitCode", &code);
}

void Machine::OnSetExitCode(IMessage* request) {
  namespace Args = Slots::SetHostProcessExitCode;
  int const code = ReadArgument<int>(request, Args::ExitCode, ExitCodes::Success);
  // The request carries the code alone: a module that wants to say why says it on the console.
  status.Set(code, ModuleText(request->GetSourceId()) + " set the exit code " + std::to_string(code));
}

std::string Machine::ModuleText(char const* address) const {
  std::string const at = address ? address : "";
  auto const created = createdTypes.find(at);
  if (created == createdTypes.end()) return "Module " + at;
  return "Module " + at + " (" + created->second + ")";
}

void Machine::OnGetCommandLineOption(IMessage* request) {
  std::string const name = ReadArgument<std::string>(request, Slots::GetCommandLineOption::Option, "");
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  std::optional<std::string> const value = CommandLine(registry).GetOptionText(name);
  Protocol::G1::GetCommandLineOptionAnswer answer;
  answer.SetIsOptionSet(value.has_value());
  answer.SetOption(name);
  answer.SetOptionValue(value.value_or(""));
  Reply(request, answer);
}

void Machine::OnCreateInstance(IMessage* request) {
  namespace Args = Slots::CreateInstance;
  int const generation = ReadArgument<int>(request, Args::Generation, ModuleGeneration);
  std::string const wanted = ReadArgument<std::string>(request, Args::ModuleId, "");
  std::string const type = ReadArgument<std::string>(request, Args::ModuleType, "");
  bool created = false;
  std::string address = wanted;
  std::string failure;
  if (IMqController* bus = GetOwnMqController()) {
    try {
      char const* used =
          bus->CreateInstance(type.c_str(), generation, wanted.empty() ? nullptr : wanted.c_str());
      address = used ? used : "";
      created = true;
      createdTypes[address] = type;
      // What the scheme loader creates belongs to the scheme the application waits for.
      if (!schemeLoader.empty() && schemeLoader == request->GetSourceId()) watched.push_back(address);
    } catch (...) {
      failure = DescribeException(std::current_exception());
    }
  } else {
    failure = "The host object has no bus to create objects in";
  }
  Protocol::G1::CreateInstanceAnswer answer;
  answer.SetIsCreated(created);
  answer.SetMessage(failure);
  answer.SetModuleId(address);
  answer.SetModuleType(type);
  Reply(request, answer);
}

void Machine::OnCreateObserver(IMessage* request) {
  namespace Args = Slots::CreateObserver;
  int const mode = ReadArgument<int>(request, Args::Mode, static_cast<int>(ObserverKind::Input));
  std::string const observed = ReadArgument<std::string>(request, Args::Observed, "");
  std::string const observer = ReadArgument<std::string>(request, Args::Observer, "");
  if (IMqController* bus = GetOwnMqController()) {
    if (mode == static_cast<int>(ObserverKind::Input) || mode == static_cast<int>(ObserverKind::InputOutput))
      bus->RegisterObserver(observer.c_str(), observed.c_str());
    if (mode == static_cast<int>(ObserverKind::Output) || mode == static_cast<int>(ObserverKind::InputOutput))
      bus->RegisterSendTrafficObserver(observer.c_str(), observed.c_str());
  }
  Reply(request, Protocol::G1::CreateObserverAnswer());
}

void Machine::OnCreateLogicBus(IMessage* request) {
  std::string owner = ReadArgument<std::string>(request, Slots::CreateLogicBus::Master, "");
  if (owner.empty()) owner = request->GetSourceId();
  std::string busId;
  if (IMqController* bus = GetOwnMqController()) {
    char const* made = bus->CreateMq(owner.c_str());
    busId = made ? made : "";
  }
  Protocol::G1::CreateLogicBusAnswer answer;
  answer.SetLogicBusId(busId);
  Reply(request, answer);
}

void Machine::ReplyFail(IMessage* request) {
  Reply(request, Protocol::G1::Fail());
}

void Machine::Reply(IMessage* request, IMessage* answer) {
  char const* const target = request->GetSourceId();
  if (!target || target[0] == '\0') return;
  // A request sent to the object's own address came by the top bus; every other one by the
  // child bus, where the object's address is "master".
  if (std::strcmp(request->GetTargetId(), GetUnicalId()) == 0) {
    SendMessageRd(target, answer);
    return;
  }
  IMqController* bus = GetOwnMqController();
  if (!bus) return;
  answer->SetSourceId(MasterAddress);
  bus->SendMessage(target, answer);
}

}  // namespace Corvantis::Framework::Kernel::Host
