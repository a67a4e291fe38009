#pragma once

// A unit without compiled code: "<system root>/<type>.ybc". Its metadata is merged; its
// objects are players or scheme host objects (DeclarativeModuleBase), except for a
// protocol-definition package, which only brings protocol descriptions.

#include <string>
#include <string_view>

#include "kernel/runtime/declarativemodulebase.h"

namespace Corvantis::Framework::Kernel {

// Units whose names begin so only bring protocol descriptions.
inline constexpr char ProtocolPackagePrefix[] = "Corvantis.Waymark.";

bool IsProtocolPackage(std::string_view name);

// Also the unit object of a type whose metadata is already in the registry: the factory
// enters such an object unloaded.
class YbcPackage : public DeclarativeModuleBase {
 public:
  explicit YbcPackage(std::string name);

  // Merges the file's hives and binds the unit to the scheme host (when "Kernel/Schemes"
  // names it) or to the player: UnitLoaded, or the scheme host's UnitUnusable / UnitAbsent.
  // Every KernelException on the way (a missing or damaged file, failed validation, a
  // failing scheme host) gives UnitAbsent; hives merged before it stay.
  int Load(std::string const& systemRoot, IKernelApi* api) override;
};

}  // namespace Corvantis::Framework::Kernel
