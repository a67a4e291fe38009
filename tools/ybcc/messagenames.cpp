/*
 * Resolves a message name by its form: one without a dot is sought across the protocols, a dotted
 * one in the protocol that it names. An empty answer means the name is known, so callers test for
 * empty and otherwise append the text to their finding.
 */
#include "tools/ybcc/messagenames.h"

#include "tools/ybcc/metadatasource.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

namespace {

constexpr char DefaultName[] = "Default";

}  // namespace

MessageNames::MessageNames(IRegistry* registry)
    : protocols(RegistryKeyWrapper::Adopt(registry->Open("Kernel/Protocols", false))) {}

std::string MessageNames::WhyUnknown(std::string const& name) const {
  if (name == DefaultName) return {};
  // The last dot counts, so "A.B.Start" means the message Start of the protocol A.B.
  auto const dot = name.rfind('.');
  if (dot == std::string::npos) {
    if (protocols) {
      IRegistryKey* found = nullptr;
      SmartPointer<IRegistryKey> protocol;
      protocol.Attach(protocols.FindSubkeyWith("Messages/" + name, &found));
      // Both references are given up here, as only the existence of a match matters.
      if (found) found->Release();
      if (protocol) return {};
    }
    return "no protocol that the unit loads has a message " + Shown(name);
  }
  std::string const protocolName = name.substr(0, dot);
  std::string const message = name.substr(dot + 1);
  RegistryKeyWrapper protocol =
      protocols ? protocols.QuerySubKey(protocolName.c_str()) : RegistryKeyWrapper();
  // Also the answer when the registry has no protocols at all.
  if (!protocol) return "no protocol " + Shown(protocolName) + " among those the unit loads";
  if (message == DefaultName || protocol->IsKeyExists(("Messages/" + message).c_str())) return {};
  return "the protocol " + Shown(protocolName) + " has no message " + Shown(message);
}

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
