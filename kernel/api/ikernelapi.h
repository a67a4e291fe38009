#pragma once

// The kernel's facade, the one interface through which the console host and every unit reach
// the kernel, and the source of bus addresses that the console host hands to it.
#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"

namespace Corvantis::Framework::Kernel {

class IVendorDataSource;
class IStateMachine;
class IRegistry;
class IRegistryHive;
class IFactory;
class IApplicationHost;
class IProtocolReflection;

// Hands out a new bus address on every call. A bus asks from whichever thread creates an
// object, so calls may overlap: a text handed out must stay unchanged while other calls run
// (the caller copies it at once).
class IUnicalIdGenerator : public IExportable {
 public:
  virtual char const* GetUnicalId() = 0;
};

// Every returned interface pointer carries one reference for the caller; interface pointers
// passed in are borrowed. The order of the operations is the binary contract between the
// kernel and its callers: append, never reorder.
//
// Threading: every operation may be called from any thread. The registry, the factory and
// the reflection are made on first use, one of each per kernel until Stop.
class IKernelApi : public IExportable {
 public:
  // A new, empty source for the Ybc images that a unit's QueryVendorMetaData connects.
  virtual IVendorDataSource* CreateVendorDataSource() = 0;
  // The state machine that the registry describes under "Kernel/StateMachines/<name>", not yet
  // started. Throws KernelException for a machine that is not described or whose
  // description is damaged (also KeyNotFoundException or BadCastException for a value of the
  // wrong kind), NullReferenceException for a null name.
  virtual IStateMachine* LoadStateMachine(char const* name) = 0;
  // The kernel's one registry (never null).
  virtual IRegistry* GetRegistry() = 0;
  // The kernel's one factory (never null); it keeps a reference to the kernel.
  virtual IFactory* GetStandardFactory() = 0;
  // Starts an application from its command line: the host and its top bus over factory and
  // ids, the options, the package named by option "a", the command-line record in the
  // registry and the main object. The started host, or null when no main object started.
  // What the start throws passes to the caller once the host is released.
  virtual IApplicationHost* StartApplication(IFactory* factory, IUnicalIdGenerator* ids, int argc,
                                             char** argv) = 0;
  // The hives of a TreeText text (null is taken as ""), each with its parse result and
  // message; nothing is checked or merged, and malformed text does not throw.
  virtual IEnumeration<IRegistryHive*>* ParseTreeText(char const* text) = 0;
  // Stops the timers of every state, clears the reflection, clears and drops the registry,
  // puts the default file-access object back and drops the factory (whose units close their
  // libraries once nothing holds them). GetRegistry and GetStandardFactory make new ones
  // afterwards; the reflection stays, bound to no registry, until its Load is called again.
  virtual void Stop() = 0;
  // The kernel's one protocol reflection over its registry, made on the first call; it also
  // finds the protocols merged after it was made.
  virtual IProtocolReflection* GetReflector() = 0;
  // LoadTreeTextFile, then merges the hives into the registry.
  virtual void LoadTreeTextDataSource(char const* path) = 0;
  // The hives of a TreeText file. Throws KernelException naming path when the file cannot
  // be read or holds no hive, or a hive of it failed to parse (with the reader's message).
  virtual IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const* path) = 0;
  // The hives of a Ybc file. Throws KernelException naming path when the file is missing,
  // short or damaged, or holds no hive.
  virtual IEnumeration<IRegistryHive*>* LoadYbcFile(char const* path) = 0;
  // Writes the hives as a Ybc file. Throws KernelException "Источник данных не содержит ни
  // одного ROOT" for a null or empty list, and "Не удалось записать ybc-файл" when the file
  // cannot be written or the keys nest deeper or run longer than the format holds.
  virtual void WriteYbcFile(char const* path, IEnumeration<IRegistryHive*>* hives) = 0;
  // LoadYbcFile, then merges the hives into the registry.
  virtual void LoadYbcDataSource(char const* path) = 0;
  // Writes the hives as a TreeText file. Throws KernelException "Не удалось записать файл %s.
  // Код ошибки: %d" when the file cannot be written, and when a value cannot be printed.
  virtual void WriteTreeTextFile(char const* path, IEnumeration<IRegistryHive*>* hives) = 0;
  // IFactory::LoadApplicationPackage of the kernel's factory.
  virtual void LoadPackage(char const* name) = 0;
};

}  // namespace Corvantis::Framework::Kernel
