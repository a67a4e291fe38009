#pragma once

// The check of the protocol descriptions that a file gives (below "Kernel/Protocols"): every
// key stands where the protocol header generator and the kernel's protocol reflection read
// one. TreeText places a key by its indentation, two blanks a level, and reads an odd
// indentation one level up, so one blank too few puts an argument among the generations of
// its message, a generation among the messages, a message among the keys of its protocol,
// and the readers then pass it by (or read it as something it is not) without a word. The
// keys each level holds:
//
//   <protocol>                  Namespace, Generations, Using, Messages, Enumerations, Flags,
//                               Structures
//   Messages                    messages, named as C++ names are
//   <message>                   generations (decimal numbers) and Priority
//   <generation>                arguments, named as C++ names are (not Default or Alias)
//   <argument>                  Default, Alias
//   Enumerations/<E>, Flags/<F>, Structures/<S>
//                               generations; their values and fields below them, named as
//                               C++ names are, a field holding only Default, a value nothing
//   Using/<protocol>            Enumerations, Flags, Structures, each naming types alone
//
// A fault names the key, the place it stands and, for an odd indentation, that it reads one
// level up. Threading: reads the registry on the caller's thread.

#include "kernel/registry/iregistry.h"
#include "tools/ybcc/finding.h"
#include "tools/ybcc/metadatasource.h"

namespace Corvantis::Framework::Kernel::MetadataCompiler {

Findings CheckProtocolDescriptions(MetadataSource const& file, IRegistry* registry);

}  // namespace Corvantis::Framework::Kernel::MetadataCompiler
