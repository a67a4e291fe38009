#pragma once

// The kernel's one facade object: the process-wide registry, the standard factory and
// protocol reflection, state machines, TreeText and Ybc metadata, the start of an
// application and the stop of the kernel.

#include "kernel/api/ifactory.h"
#include "kernel/api/ikernelapi.h"
#include "kernel/core/mutex.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/registry.h"

namespace Corvantis::Framework::Kernel {

class KernelApi : public Exportable<IKernelApi> {
 public:
  KernelApi() = default;
  KernelApi(KernelApi const&) = delete;
  KernelApi& operator=(KernelApi const&) = delete;
  // Releases the reflection, the factory and the registry, in that order.
  ~KernelApi() override;

  // IKernelApi.
  IVendorDataSource* CreateVendorDataSource() override;
  IStateMachine* LoadStateMachine(char const* name) override;
  IRegistry* GetRegistry() override;
  IFactory* GetStandardFactory() override;
  IApplicationHost* StartApplication(IFactory* factory, IUnicalIdGenerator* ids, int argc,
                                     char** argv) override;
  IEnumeration<IRegistryHive*>* ParseTreeText(char const* text) override;
  void Stop() override;
  IProtocolReflection* GetReflector() override;
  void LoadTreeTextDataSource(char const* path) override;
  IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const* path) override;
  IEnumeration<IRegistryHive*>* LoadYbcFile(char const* path) override;
  void WriteYbcFile(char const* path, IEnumeration<IRegistryHive*>* hives) override;
  void LoadYbcDataSource(char const* path) override;
  void WriteTreeTextFile(char const* path, IEnumeration<IRegistryHive*>* hives) override;
  void LoadPackage(char const* name) override;

 private:
  // KernelException "Ошибка загрузки реестра" when there is no registry to merge into.
  void MergeIntoRegistry(IEnumeration<IRegistryHive*>* hives);

  // Guards the first creation of the reflection.
  Mutex reflectionLock CORVANTIS_ACQUIRED_BEFORE(lock);
  // The kernel lock: the creation of the registry and the factory, and Stop.
  Mutex lock;
  SmartPointer<IRegistry> registry CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IFactory> factory CORVANTIS_GUARDED_BY(lock);
  SmartPointer<IProtocolReflection> reflection CORVANTIS_GUARDED_BY(reflectionLock);
};

}  // namespace Corvantis::Framework::Kernel
