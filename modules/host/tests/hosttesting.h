#pragma once

// Building blocks of the host object's tests: the command line as the kernel records it,
// requests as the objects of the child bus send them, and the exit values read back.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/messages/message.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::Host::Testing {

struct RecordedOption {
  std::string name;
  Variant value;
};

// Writes what the kernel records under "Kernel/Host/CommandLine": the options by name and the
// arguments by position, raw[0] being the program path.
inline void RecordCommandLine(IRegistry* registry, std::vector<RecordedOption> const& options,
                              std::vector<std::string> const& raw) {
  RegistryKeyWrapper root = RegistryKeyWrapper::Adopt(registry->Open("Kernel/Host/CommandLine", true));
  Variant count(static_cast<int>(options.size()));
  root->CreateKey("Options", &count);
  for (RecordedOption const& option : options) {
    Variant value(option.value);
    root->CreateKey(("Options/" + option.name).c_str(), &value);
  }
  Variant rawCount(static_cast<int>(raw.size()));
  root->CreateKey("Raw", &rawCount);
  for (size_t i = 0; i < raw.size(); ++i) {
    Variant argument(raw[i]);
    root->CreateKey(std::to_string(i).c_str(), &argument);
  }
}

// A new message of code with the given argument values, from source to target.
inline SmartPointer<IMessage> MakeRequest(unsigned int code, std::vector<Variant> const& arguments,
                                          std::string const& source, std::string const& target = "master") {
  SmartPointer<IMessage> message;
  message.Attach(new Message(static_cast<int>(code), 1, static_cast<int>(arguments.size())));
  for (size_t i = 0; i < arguments.size(); ++i) {
    Variant value(arguments[i]);
    message->SetArgument(static_cast<unsigned int>(i), &value);
  }
  message->SetSourceId(source.c_str());
  message->SetTargetId(target.c_str());
  return message;
}

// What the host object left under "Kernel/Host/Environment"; nothing for an absent value.
struct Environment {
  std::optional<int> exitCode;
  std::optional<std::string> errorDetails;
};

inline Environment ReadEnvironment(IRegistry* registry) {
  Environment environment;
  RegistryKeyWrapper key = RegistryKeyWrapper::Adopt(registry->Open("Kernel/Host/Environment", false));
  if (!key) return environment;
  if (key->IsSubKeyExists("ExitCode")) environment.exitCode = key.GetSubKeyValue<int>("ExitCode");
  if (key->IsSubKeyExists("ErrorDetails"))
    environment.errorDetails = key.GetSubKeyValue<std::string>("ErrorDetails");
  return environment;
}

}  // namespace Corvantis::Framework::Kernel::Host::Testing
