#pragma once

// The exported entry points of a plug-in module, written from the module's own values. A
// module's exports.cpp is a few lines:
//
//   #include "modulebase/moduleexports.h"
//   #include "modules/hex/machine.h"
//   CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Hex, "Corvantis.Framework.Kernel.Hex", "t0301")
//   CORVANTIS_MODULE_METADATA_EXPORT()
//   CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Hex::Machine)
//
// The kernel binds QueryVendorMetaData and CreateInstance by name (kernel/unit/unitexports.h);
// the watermark function and object carry the module's build stamp as text in the library
// file, where nothing but a person looking for it reads it. Modules whose platform objects can
// be replaced also export ApiEndpoint (modulebase/ or platform/ provide the swap).
//
// Threading: the exports run on the thread that loads the library or asks for an object.

#include "kernel/api/ikernelapi.h"
#include "kernel/api/objectbase.h"
#include "kernel/unit/embeddedmetadata.h"
#include "kernel/unit/unitmetadata.h"
#include "kernel/unit/watermark.h"

#define CORVANTIS_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// The watermark of the module named `name` (its unit name as a literal) with its build-target
// id: the object g_<stem>_Watermark and the function <stem>_Watermark, where stem is the name
// with every dot replaced by an underscore.
#define CORVANTIS_MODULE_WATERMARK(stem, name, targetId)                                          \
  namespace {                                                                                     \
  constexpr auto stem##_WatermarkText =                                                           \
      ::Corvantis::Framework::Kernel::Watermark::Make(name, targetId, __DATE__, __TIME__);       \
  }                                                                                               \
  extern "C" {                                                                                    \
  __attribute__((visibility("default"))) char const* g_##stem##_Watermark = stem##_WatermarkText.text; \
  __attribute__((visibility("default"))) char const* stem##_Watermark() { return g_##stem##_Watermark; } \
  }

// QueryVendorMetaData: a new vendor source of the kernel over the module's embedded metadata.
#define CORVANTIS_MODULE_METADATA_EXPORT()                                                        \
  CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IVendorDataSource* QueryVendorMetaData( \
      void*, ::Corvantis::Framework::Kernel::IKernelApi* api) {                                  \
    return ::Corvantis::Framework::Kernel::ConnectEmbeddedMetadata(api, metadata, metadata_size); \
  }

// CreateInstance: a new object of the module's Machine with the one reference it is born with;
// an exception from the constructor passes to the kernel, which reports it.
#define CORVANTIS_MODULE_CREATE_INSTANCE(MachineType)                                             \
  CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IObject* CreateInstance(                \
      ::Corvantis::Framework::Kernel::IKernelApi* api) {                                          \
    if (!api) return nullptr;                                                                     \
    return static_cast<::Corvantis::Framework::Kernel::ICoreObject*>(new MachineType(api));      \
  }
