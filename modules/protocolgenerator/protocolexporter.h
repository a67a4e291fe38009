#pragma once

// The writer of one generated protocol header: from the description of one protocol (a key of
// the "Kernel\Protocols" hive of a description file) it writes, as a script of text-file I/O
// requests (headerscript.h), the frame of the header and, per generation, the enumerations,
// flag sets, structures, message classes, the client Wrapper and the server Implementation.
//
// The description is trusted to be well formed: the generator checks it first
// (descriptioncheck.h). What a section still cannot read (a value of the wrong type) throws the
// conversion's exception, and the caller drops the script. ExportEnums stores the number it
// gives each enumeration value back into the description, so that the later sections find it.
//
// Threading: not shared; used by the generator's receiver thread (or a test) only.

#include <string>
#include <vector>

#include "kernel/registry/registrykeywrapper.h"
#include "modules/protocolgenerator/headerscript.h"

namespace Corvantis::Framework::Kernel::ProtocolGenerator {

class ProtocolExporter {
 public:
  // The script that the Export functions append to.
  HeaderScript& Script() { return script; }

  // -- the frame of the header (headerframe.cpp) --
  // The whole header of the protocol, whose namespace (dotted, already corrected and checked)
  // is given: preamble, includes, namespaces, imported types, one block per generation in
  // ascending order, and the macro block of a protocol with a Fail message.
  void ExportHeader(RegistryKeyWrapper const& protocol, std::string const& dottedNamespace);

  // The non-empty parts of a dotted namespace, outermost first.
  static std::vector<std::string> SplitNamespace(std::string const& dottedNamespace);

  // -- the sections of one generation block, each at the current indentation --
  // enumsections.cpp
  void ExportEnums(RegistryKeyWrapper const& protocol, int generation);
  void ExportFlags(RegistryKeyWrapper const& protocol, int generation);
  // structuresection.cpp
  void ExportStructures(RegistryKeyWrapper const& protocol, int generation);
  // messagesection.cpp
  void ExportMessages(RegistryKeyWrapper const& protocol, int generation);
  // sendersections.cpp
  void ExportWrappers(RegistryKeyWrapper const& protocol, int generation);
  // The client method of one occurrence of a message; nothing for a message whose name ends
  // in "Answer".
  void ExportMessageSendWrapper(RegistryKeyWrapper const& message, RegistryKeyWrapper const& generationKey,
                                int generation);
  void ExportImplementations(RegistryKeyWrapper const& protocol, int generation);

  // -- the types a protocol declares (protocoltypes.cpp) --
  // Whether the type name is declared as such by the protocol or by one of the protocols it
  // uses (in any generation).
  static bool IsEnumeration(RegistryKeyWrapper const& protocol, std::string const& name);
  static bool IsFlag(RegistryKeyWrapper const& protocol, std::string const& name);
  static bool IsStructure(RegistryKeyWrapper const& protocol, std::string const& name);

 private:
  // headerframe.cpp
  void ExportImports(RegistryKeyWrapper const& uses);
  void ExportGeneration(RegistryKeyWrapper const& protocol, int generation);
  void ExportMacros(std::string const& protocolName);

  HeaderScript script;
};

}  // namespace Corvantis::Framework::Kernel::ProtocolGenerator
