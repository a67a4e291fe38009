// Whether a type name is an enumeration, a flag set or a structure of a protocol or of one of
// the protocols it uses.

#include <string>

#include "modules/protocolgenerator/protocolexporter.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

namespace {

// The protocol itself first, then its used protocols in key order.
bool Declares(RegistryKeyWrapper const& protocol, char const* kind, std::string const& name) {
  std::string const path = std::string(kind) + "/" + name;
  if (protocol.IsKeyExists(path)) return true;
  RegistryKeyWrapper const uses = protocol.QuerySubKey("Using");
  if (!uses) return false;
  bool found = false;
  uses.VisitChildren([&](RegistryKeyWrapper const& used) { found = found || used.IsKeyExists(path); });
  return found;
}

}  // namespace

bool ProtocolExporter::IsEnumeration(RegistryKeyWrapper const& protocol, std::string const& name) {
  return Declares(protocol, "Enumerations", name);
}

bool ProtocolExporter::IsFlag(RegistryKeyWrapper const& protocol, std::string const& name) {
  return Declares(protocol, "Flags", name);
}

bool ProtocolExporter::IsStructure(RegistryKeyWrapper const& protocol, std::string const& name) {
  return Declares(protocol, "Structures", name);
}

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
