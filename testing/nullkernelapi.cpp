/*
 * Serves a private registry, new data sources and an optional reflection, and sends the remaining
 * kernel operations through Unused(). The mode fixed at construction decides there between a null
 * result and an exception.
 */
#include "testing/nullkernelapi.h"

#include <stdexcept>

#include "kernel/unit/vendordatasource.h"

namespace Corvantis::Framework::Kernel::Testing {

NullKernelApi::NullKernelApi(Unoffered unoffered) : unoffered(unoffered) {
  // Made here so that GetRegistry and Key can use the registry without a null check.
  registry.Attach(new Registry());
}

IVendorDataSource* NullKernelApi::CreateVendorDataSource() {
  return new VendorDataSource();
}

IRegistry* NullKernelApi::GetRegistry() {
  return registry.Copy();
}

IProtocolReflection* NullKernelApi::GetReflector() {
  // Copy gives the caller a reference of its own, so the member keeps its own.
  if (reflection) return reflection.Copy();
  return Unused();
}

IStateMachine* NullKernelApi::LoadStateMachine(char const*) {
  return Unused();
}
IFactory* NullKernelApi::GetStandardFactory() {
  return Unused();
}
IApplicationHost* NullKernelApi::StartApplication(IFactory*, IUnicalIdGenerator*, int, char**) {
  return Unused();
}
IEnumeration<IRegistryHive*>* NullKernelApi::ParseTreeText(char const*) {
  return Unused();
}
void NullKernelApi::Stop() {
  Unused();
}
void NullKernelApi::LoadTreeTextDataSource(char const*) {
  Unused();
}
IEnumeration<IRegistryHive*>* NullKernelApi::LoadTreeTextFile(char const*) {
  return Unused();
}
IEnumeration<IRegistryHive*>* NullKernelApi::LoadYbcFile(char const*) {
  return Unused();
}
void NullKernelApi::WriteYbcFile(char const*, IEnumeration<IRegistryHive*>*) {
  Unused();
}
void NullKernelApi::LoadYbcDataSource(char const*) {
  Unused();
}
void NullKernelApi::WriteTreeTextFile(char const*, IEnumeration<IRegistryHive*>*) {
  Unused();
}
void NullKernelApi::LoadPackage(char const*) {
  Unused();
}

RegistryKeyWrapper NullKernelApi::Key(char const* path) {
  // Adopt takes over what Open returns; a missing key becomes the empty wrapper that HasKey tests
  // for.
  return RegistryKeyWrapper::Adopt(registry->Open(path, false));
}

// nullptr_t converts to whichever pointer type the calling operation returns; void operations call
// this only for the possible throw.
std::nullptr_t NullKernelApi::Unused() const {
  if (unoffered == Unoffered::Throw)
    throw std::logic_error("not offered by the null kernel API of this test");
  return nullptr;
}

}  // namespace Corvantis::Framework::Kernel::Testing
