#pragma once

// The kernel's factory: turns a type name into a loaded unit and a unit into objects.
//
// A unit is whatever provides the objects of one type: a module library
// "<system root>/<type>.so", else a Ybc package "<system root>/<type>.ybc", or metadata
// already in the registry. The factory keeps one table of loaded units; each unit is loaded
// once, with the units its image names under "Corvantis/Images/<type>/Dependencies".
//
// Type names become file names, so an empty name and one that holds "/", "\", "..", NUL or
// a control character name no unit: each operation says what it answers for them.
//
// Threading: every operation may be called from any thread, also from a unit's own code
// while the factory loads that unit (no factory lock is held while a unit's exports, its
// objects' construction or the release of its library run). While one thread loads a type,
// other threads asking for it wait until that load has ended; a load that would wait for
// itself (a circle of dependencies, within one thread or across threads) takes the unit as
// far as it is loaded instead: none yet while another thread still reads its files.
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IObject;
class IExtension;

// The order of the operations is the binary contract between the kernel and its callers.
class IFactory : public IExportable {
 public:
  // The folder from which units, packages and libraries are loaded; "" until it is set. The
  // text belongs to the factory: valid until the root changes or the factory goes.
  virtual char const* GetSystemRoot() const = 0;
  // A null root gives "". Units already loaded stay.
  virtual void SetSystemRoot(char const* root) = 0;

  // A new object of the type with one reference for the caller, or null when its unit
  // provides none or a unit it depends on gave none. When the table lacks the type, the unit
  // is loaded first: its generation is checked against the image's "Generations" (unless
  // generation is 0), then its dependencies are loaded with each generation they list.
  // Throws KernelException:
  //   "Не удалось загрузить модуль %s. Код проблемы %d." with 1 (the unit exists but cannot
  //     be used) or 2 (no such unit, or an unsafe name);
  //   "Не удалось загрузить модуль %s. Поколение %d не поддерживается.";
  //   and what the check of the unit's metadata throws.
  // A unit that failed its generation check or a dependency stays in the table: a later
  // request finds it without a new check.
  virtual IObject* CreateInstance(char const* type, int generation) = 0;
  // Loads the type's unit as CreateInstance does, without creating an object: true when the
  // unit and its dependencies are loaded. Throws as CreateInstance.
  virtual bool ColdLoad(char const* type, int generation) = 0;

  // Puts api in place of the platform-function object apiId of a library in the system root,
  // through the library's ApiEndpoint export; the library stays loaded for the rest of the
  // process, and the object it held until now is released. What a null api or an unknown
  // apiId does is the library's: an export written with CORVANTIS_MODULE_API_ENDPOINT puts
  // its default object back for a null api and changes nothing for an unknown id. 0 done
  // (also for an unknown id), 3 no such library (or an unsafe file name), 4 the library
  // exports no ApiEndpoint.
  virtual int ConnectToApiEndpoint(char const* apiId, IExportable* api, char const* libraryFile) = 0;
  // The same for one bus object alone, through its SetPlatformApiEndpoint: 0 done, 2 no
  // target, 4 the target is not a bus object.
  virtual int ConnectToApiEndpoint(char const* apiId, IExportable* api, IExportable* target) = 0;

  // Merges the Ybc application package "<system root>/<name>.pac" into the registry, enters
  // every image under "Corvantis/Images" that the table lacks as a unit served from the
  // registry (a protocol package as it is, another image bound to the scheme host when
  // "Kernel/Schemes" names it, else to the state machine player), then loads the units named under each
  // image's "Dependencies". Throws KernelException for a package that is missing or fails its check, and as
  // CreateInstance for a dependency.
  virtual void LoadApplicationPackage(char const* name) = 0;
  // Enters unit under type (with a reference of its own) or, for a null unit, a unit served
  // from the registry. Nothing changes when the table holds the type or its name is unsafe.
  virtual void AddExtension(char const* type, IExtension* unit) = 0;
  // Releases every unit of the table (libraries close here); threads waiting for a load
  // wake up and load anew. The system root stays.
  virtual void Clear() = 0;
  // Enters a unit served from the registry unless the table holds the type; generation is
  // not checked. False only for an unsafe name.
  virtual bool ActivateLoadedUnit(char const* type, int generation) = 0;
};

}  // namespace Corvantis::Framework::Kernel
