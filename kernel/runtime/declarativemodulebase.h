#pragma once

// The unit kind whose objects come from metadata: built-in players that run the unit's
// state machine, or, for a unit listed under "Kernel/Schemes", objects of the scheme host
// library.

#include <string>

#include "kernel/runtime/extensionbase.h"
#include "kernel/unit/unitexports.h"

namespace Corvantis::Framework::Kernel {

class IRegistry;

// The scheme host library's file name, opened in the system root.
inline constexpr char SchemeHostLibraryFile[] = "/Corvantis.Framework.Kernel.SchemeHost.so";

class DeclarativeModuleBase : public ExtensionBase {
 public:
  explicit DeclarativeModuleBase(std::string name);

  // The scheme host's CreateInstanceEx(api, unit name) once LoadSchemeLoader has bound it;
  // otherwise a new player for the unit (null until the player's creation function is
  // installed, kernel/runtime/playercreator.h).
  IObject* CreateInstance(IKernelApi* api) override;

  // Binds the scheme host library of root: UnitLoaded (its metadata merged into registry,
  // the library kept loaded for the rest of the process); UnitUnusable when it lacks
  // QueryVendorMetaData or CreateInstanceEx or gives no metadata source (the library is
  // closed with the unit); UnitAbsent when the file is missing. A file that exists but
  // cannot be opened gives UnitLoaded, and the unit's objects are players. Metadata that
  // fails validation throws KernelException.
  int LoadSchemeLoader(std::string const& root, IKernelApi* api, IRegistry* registry);
  // The unit's objects will be players: always UnitLoaded.
  int LoadStateMachinePlayer(std::string const& root, IKernelApi* api, IRegistry* registry);

 protected:
  UnitExports::CreateInstanceExFunction createInstanceEx = nullptr;
};

// 0 when path opens for reading through the kernel's file-access object, otherwise 2.
// Throws NullReferenceException "p" when no file-access object is installed.
int ReturnOkIfFileExists(std::string const& path);

}  // namespace Corvantis::Framework::Kernel
