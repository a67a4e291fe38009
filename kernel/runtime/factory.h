#pragma once

// The kernel's standard factory: the unit table behind IFactory (kernel/api/ifactory.h, which
// holds the contract of every operation), the loading of a unit's files and dependencies, and
// the binding of platform-API endpoints.
//
// The factory is used from many threads at once. Every access to the unit table holds
// g_FactoryLock, and no lock is held while a unit's own code runs (its library's exports,
// its objects' construction, the release of its library). While one thread loads a type,
// other threads that ask for it wait until the load has ended; the loading thread itself,
// and any thread whose waiting would close a circle of loads, takes the unit as far as it
// is loaded, so dependency cycles end within one thread and across threads alike.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>

#include "kernel/api/iextension.h"
#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"
#include "kernel/core/mutex.h"
#include "kernel/core/threadannotations.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

class RegistryKeyWrapper;

// Guards the unit table of every factory.
extern Mutex g_FactoryLock;

class StandardFactory : public Exportable<IFactory> {
 public:
  // Holds a reference to api for its whole life; the table and the system root are empty.
  explicit StandardFactory(IKernelApi* api);
  StandardFactory(StandardFactory const&) = delete;
  StandardFactory& operator=(StandardFactory const&) = delete;
  // As Clear, then releases api.
  ~StandardFactory() override;

  // IFactory.
  char const* GetSystemRoot() const override;
  void SetSystemRoot(char const* root) override;
  IObject* CreateInstance(char const* type, int generation) override;
  bool ColdLoad(char const* type, int generation) override;
  int ConnectToApiEndpoint(char const* apiId, IExportable* api, char const* libraryFile) override;
  int ConnectToApiEndpoint(char const* apiId, IExportable* api, IExportable* target) override;
  void LoadApplicationPackage(char const* name) override;
  void AddExtension(char const* type, IExtension* unit) override;
  void Clear() override;
  bool ActivateLoadedUnit(char const* type, int generation) override;

  // Whether the table holds a unit for the type.
  bool IsLoaded(char const* type) const;
  // How many threads are waiting for another thread's load to end.
  std::size_t GetWaitingLoadCount() const;

 private:
  // A table entry. A claimed entry is loading until its loader has checked the generation
  // and loaded the dependencies; unit is set as soon as the unit itself is loaded.
  struct Entry {
    SmartPointer<IExtension> unit CORVANTIS_GUARDED_BY(g_FactoryLock);
    std::thread::id loader CORVANTIS_GUARDED_BY(g_FactoryLock);
    bool loading CORVANTIS_GUARDED_BY(g_FactoryLock) = false;
  };
  using EntryPointer = std::shared_ptr<Entry>;
  using Units = std::unordered_map<std::string, EntryPointer>;

  // The unit of the table entry, loaded first when the table lacks the type; empty when a
  // dependency gave none.
  SmartPointer<IExtension> LoadModule(std::string const& type, int generation);
  // True with *claimed set when this thread must load the type; false with *found set to
  // what the table holds once no other load of it is pending. Waits on lock for other loads.
  bool Claim(MutexLock& lock, std::string const& type, SmartPointer<IExtension>* found, EntryPointer* claimed)
      CORVANTIS_REQUIRES(g_FactoryLock);
  bool WaitWouldCloseCircle(EntryPointer const& entry) const CORVANTIS_REQUIRES(g_FactoryLock);
  // Ends a claim: the entry stays in the table (published) or leaves it (abandoned).
  void Publish(EntryPointer const& entry);
  void Abandon(std::string const& type, EntryPointer const& entry);
  SmartPointer<IExtension> LoadUnitFiles(std::string const& type, std::string const& root);
  void VerifyGeneration(std::string const& type, int generation);
  bool CheckGeneration(int generation, IVariant* generations) const;
  // Loads the unit named by each Int32- or Array-valued child of key, in iteration order;
  // false at the first one that gives no unit.
  bool LoadDependencies(RegistryKeyWrapper const& key);
  // Enters entry under type unless the table holds it.
  void EnterReady(std::string const& type, IExtension* unit) CORVANTIS_REQUIRES(g_FactoryLock);

  SmartPointer<IKernelApi> api;
  Units units CORVANTIS_GUARDED_BY(g_FactoryLock);
  std::string systemRoot CORVANTIS_GUARDED_BY(g_FactoryLock);
  // Signalled whenever a load ends or the table is cleared.
  std::condition_variable loadEnded;
  // The entry that each waiting thread waits for.
  std::unordered_map<std::thread::id, EntryPointer> waitingFor CORVANTIS_GUARDED_BY(g_FactoryLock);
};

}  // namespace Corvantis::Framework::Kernel
