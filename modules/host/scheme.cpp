// The scheme named on the command line: "-scheme <name>" with, optionally, "-schemeid <id>"
// (default "Default"), "-schemefile <file.ytx>" (a TreeText file holding the scheme) and
// "-configfile <file>" (the loader's configuration file). The host object creates a scheme
// loader in its child bus, hands it the files and the scheme, serves the loader's
// CreateInstance and CreateObserver requests like any other, and ends the application with
// the loader's Fail, or, once the scheme is up, when its instances have all left.
#include <exception>
#include <optional>

#include "Corvantis.Framework.Kernel.SchemeLoader.h"
#include "kernel/messages/messagewrapper.h"
#include "modules/host/commandline.h"
#include "modules/host/hostprotocol.h"
#include "modules/host/machine.h"

namespace Corvantis::Framework::Kernel::Host {

namespace {

namespace Loader = SchemeLoader::Protocol::G1;

constexpr char SchemeLoaderType[] = "Corvantis.Framework.Kernel.SchemeLoader";
constexpr char DefaultSchemeId[] = "Default";
// The code the application ends with when the scheme loader cannot be created.
constexpr int SchemeLoaderNotCreated = ExitCodes::ModuleNotCreated;

void Deliver(IMqController* bus, std::string const& target, IMessage* message) {
  message->SetSourceId(MasterAddress);
  bus->SendMessage(target.c_str(), message);
}

}  // namespace

bool Machine::StartScheme(IMqController* bus, std::vector<std::string> const& modules) {
  SmartPointer<IRegistry> registry;
  registry.Attach(api->GetRegistry());
  CommandLine const options(registry);
  std::string const name = options.GetOptionText(SchemeOption).value_or("");
  std::string const id = options.GetOptionText(SchemeIdOption).value_or(DefaultSchemeId);
  watched = modules;
  try {
    char const* address = bus->CreateInstance(SchemeLoaderType, 1, nullptr);
    schemeLoader = address ? address : "";
    createdTypes[schemeLoader] = SchemeLoaderType;
  } catch (std::exception const& failure) {
    status.Fail(SchemeLoaderNotCreated, failure.what());
    return Close();
  }
  // The loader takes these in order in Idle: the configuration, the scheme file, then the
  // scheme itself.
  if (std::optional<std::string> file = options.GetOptionText(ConfigFileOption)) {
    Loader::SetConfigFile request;
    request.SetFileName(*file);
    Deliver(bus, schemeLoader, request);
  }
  if (std::optional<std::string> file = options.GetOptionText(SchemeFileOption)) {
    Loader::LoadSchemeFromFile request;
    request.SetFileName(*file);
    Deliver(bus, schemeLoader, request);
  }
  Loader::CreateScheme request;
  request.SetSchemeId(id.empty() ? std::string(DefaultSchemeId) : id);
  request.SetSchemeName(name);
  Deliver(bus, schemeLoader, request);
  return false;
}

bool Machine::IsSchemeLoader(IMessage* message) const {
  return !schemeLoader.empty() && schemeLoader == message->GetSourceId();
}

void Machine::OnSchemeCreated() {
  IMqController* bus = GetOwnMqController();
  if (!bus) return;
  if (watched.empty()) {
    // A scheme without instances of its own has nothing to wait for.
    SendEventRd(GetUnicalId(), Protocol::G1::Codes::CloseHost, Protocol::G1::ProtocolGeneration, 0);
    return;
  }
  watch.Start(bus, watched, [this] {
    SendEventRd(GetUnicalId(), Protocol::G1::Codes::CloseHost, Protocol::G1::ProtocolGeneration, 0);
  });
}

bool Machine::OnSchemeFailed(IMessage* report) {
  // Read as plain values: the error number is the exit code whatever its range.
  MessageWrapper fail(report);
  int const error = report->GetArgumentsCount() > 0 ? fail.GetArgument_int(0) : 0;
  std::string const text = report->GetArgumentsCount() > 1 ? fail.GetArgument_string(1) : std::string();
  status.Fail(error == ExitCodes::Success ? ExitCodes::StartFailed : error, text);
  return Close();
}

}  // namespace Corvantis::Framework::Kernel::Host
