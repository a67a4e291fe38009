#pragma once

// NullKernelApi: the kernel facade for a test that runs a unit or a module without a kernel.
// It offers what modules use of the kernel most (a registry of its own, which the test fills,
// and new vendor data sources) and, when a test sets one, a protocol reflection; every other
// operation does nothing and returns null, or throws std::logic_error when the test asks for
// Unoffered::Throw to prove that the code under test never calls it.
//
// Threading: the registry and the reflection are the kernel's own thread-safe objects; the
// facade adds no state after construction. Set `reflection` before handing the facade out.

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"
#include "kernel/messages/iprotocolreflection.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykeywrapper.h"

namespace Corvantis::Framework::Kernel::Testing {

class NullKernelApi : public Exportable<IKernelApi> {
 public:
  // What the operations that the facade does not offer do.
  enum class Unoffered { ReturnNull, Throw };

  explicit NullKernelApi(Unoffered unoffered = Unoffered::ReturnNull);

  IVendorDataSource* CreateVendorDataSource() override;
  IRegistry* GetRegistry() override;
  // The reflection the test set, with a reference; otherwise not offered.
  IProtocolReflection* GetReflector() override;

  IStateMachine* LoadStateMachine(char const* name) override;
  IFactory* GetStandardFactory() override;
  IApplicationHost* StartApplication(IFactory* factory, IUnicalIdGenerator* ids, int argc,
                                     char** argv) override;
  IEnumeration<IRegistryHive*>* ParseTreeText(char const* text) override;
  void Stop() override;
  void LoadTreeTextDataSource(char const* path) override;
  IEnumeration<IRegistryHive*>* LoadTreeTextFile(char const* path) override;
  IEnumeration<IRegistryHive*>* LoadYbcFile(char const* path) override;
  void WriteYbcFile(char const* path, IEnumeration<IRegistryHive*>* hives) override;
  void LoadYbcDataSource(char const* path) override;
  void WriteTreeTextFile(char const* path, IEnumeration<IRegistryHive*>* hives) override;
  void LoadPackage(char const* name) override;

  // The key at path in the facade's registry, or an empty wrapper.
  RegistryKeyWrapper Key(char const* path);
  bool HasKey(char const* path) { return !Key(path).IsEmpty(); }

  SmartPointer<IRegistry> registry;
  SmartPointer<IProtocolReflection> reflection;

 private:
  // Null, or the logic_error of an operation not offered.
  std::nullptr_t Unused() const;

  Unoffered const unoffered;
};

}  // namespace Corvantis::Framework::Kernel::Testing
