#pragma once

// What both module bases read of a module's image record under "Corvantis\Images/<type>":
// whether the image names a generation and a protocol generation, and the registry keys
// they open through the kernel.
//
// Threading: any thread; the registry has its own lock.

#include <string>

#include "kernel/api/ikernelapi.h"
#include "kernel/core/enumeration.h"
#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"
#include "kernel/registry/registry.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel::ModuleImage {

inline constexpr char MasterAddress[] = "master";
inline constexpr char ImagesKey[] = "Corvantis\\Images/";
inline constexpr char ProtocolsKey[] = "Protocols\\";

// True when value is the Int32 generation, or an Array holding it as an Int32.
inline bool CheckGeneration(int generation, IVariant* value) {
  if (!value) return false;
  switch (value->GetType()) {
    case VariantType::Int32:
      return Variant::ConvertTo<int>(value) == generation;
    case VariantType::Array: {
      ExportableEnumeration<IVariant> items = Variant::ConvertTo<ExportableEnumeration<IVariant>>(value);
      for (int32_t i = 0; i < items.GetCount(); ++i) {
        SmartPointer<IVariant> item;
        item.Attach(items.GetItem(i));
        if (item && item->GetType() == VariantType::Int32 && Variant::ConvertTo<int>(item) == generation)
          return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// The registry key at path, created when missing, with one reference for the caller. Throws
// NullReferenceException without a kernel or a registry.
inline IRegistryKey* OpenKey(IKernelApi* kernel, char const* path) {
  if (!kernel) throw NullReferenceException("kernelApi");
  SmartPointer<IRegistry> registry;
  registry.Attach(kernel->GetRegistry());
  if (!registry) throw NullReferenceException("registry");
  return registry->Open(path, true);
}

// The image record's value at path below the image of type, with one reference, or null.
inline IVariant* ImageValue(IKernelApi* kernel, char const* type, std::string const& path) {
  if (!kernel || !type) return nullptr;
  SmartPointer<IRegistryKey> image;
  image.Attach(OpenKey(kernel, (std::string(ImagesKey) + type).c_str()));
  return image ? image->GetKeyValue(path.c_str()) : nullptr;
}

// "Generations" of the image names generation.
inline bool SupportsGeneration(IKernelApi* kernel, char const* type, int generation) {
  SmartPointer<IVariant> value;
  value.Attach(ImageValue(kernel, type, "Generations"));
  return CheckGeneration(generation, value);
}

// "Protocols/<protocol>" of the image names generation.
inline bool SupportsProtocol(IKernelApi* kernel, char const* type, char const* protocol, int generation) {
  if (!protocol) return false;
  SmartPointer<IVariant> value;
  value.Attach(ImageValue(kernel, type, std::string(ProtocolsKey) + protocol));
  return CheckGeneration(generation, value);
}

}  // namespace Corvantis::Framework::Kernel::ModuleImage
