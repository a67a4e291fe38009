#pragma once

// The command line as the kernel recorded it in the registry under "Kernel/Host/CommandLine":
// the options by name under "Options", the arguments by position beside them.

#include <optional>
#include <string>
#include <vector>

#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::Host {

class CommandLine {
 public:
  explicit CommandLine(IRegistry* registry);

  // Nothing when the option was not given; the empty text when it was given without a value
  // or with an empty one; otherwise the text of its value.
  std::optional<std::string> GetOptionText(std::string const& name) const;

  // The values given to the option, each on its own (several values come in the kernel's
  // order); none when the option was not given or was given without a value.
  std::vector<std::string> GetOptionValues(std::string const& name) const;

 private:
  // The kernel stores an option without a value as Boolean true, as it stores "-x True": the
  // arguments themselves tell the two apart.
  bool HasValueArgument(std::string const& name) const;
  // The option's value with one reference for the caller, or null; given tells whether the
  // option was given at all.
  IVariant* QueryValue(std::string const& name, bool& given) const;

  RegistryKeyWrapper root;
};

}  // namespace Corvantis::Framework::Kernel::Host
