#pragma once

// The exported entry points of a plug-in module, written from the module's own values. A
// module's exports.cpp is a few lines:
//
//   #include "modulebase/moduleexports.h"
//   #include "modules/hex/machine.h"
//   CORVANTIS_MODULE_WATERMARK(Corvantis_Framework_Kernel_Hex, "Corvantis.Framework.Kernel.Hex")
//   CORVANTIS_MODULE_METADATA_EXPORT()
//   CORVANTIS_MODULE_CREATE_INSTANCE(Corvantis::Framework::Kernel::Hex::Machine)
//
// The kernel binds QueryVendorMetaData and CreateInstance by name (kernel/unit/unitexports.h);
// the watermark function and object carry the module's build stamp as text in the library
// file, where nothing but a person looking for it reads it. Modules whose platform objects can
// be replaced also export ApiEndpoint, written by CORVANTIS_MODULE_API_ENDPOINT from the
// namespaces of those objects (platform/platformpointers.h):
//
//   CORVANTIS_MODULE_API_ENDPOINT(CommonApi, FileSystem)
//
// Threading: the exports run on the thread that loads the library or asks for an object.

#include <cstring>
#include <utility>

#include "kernel/api/ikernelapi.h"
#include "kernel/api/objectbase.h"
#include "kernel/core/visibility.h"
#include "kernel/unit/embeddedmetadata.h"
#include "kernel/unit/unitmetadata.h"
#include "kernel/unit/watermark.h"

#define CORVANTIS_MODULE_EXPORT extern "C" CORVANTIS_EXPORT

// The watermark of the module named `name` (its unit name as a literal) with its build-target
// id: the object g_<stem>_Watermark and the function <stem>_Watermark, where stem is the name
// with every dot replaced by an underscore. The id is CORVANTIS_MODULE_TARGET_ID, which
// corvantis_module reads from the Goal of the module's image record in its metadata.
#define CORVANTIS_MODULE_WATERMARK(stem, name)                                                               \
  namespace {                                                                                                \
  constexpr auto stem##_WatermarkText =                                                                      \
      ::Corvantis::Framework::Kernel::Watermark::Make(name, CORVANTIS_MODULE_TARGET_ID, __DATE__, __TIME__); \
  }                                                                                                          \
  extern "C" {                                                                                               \
  CORVANTIS_EXPORT char const* g_##stem##_Watermark = stem##_WatermarkText.text;                             \
  CORVANTIS_EXPORT char const* stem##_Watermark() {                                                          \
    return g_##stem##_Watermark;                                                                             \
  }                                                                                                          \
  }

// QueryVendorMetaData: a new vendor source of the kernel over the module's embedded metadata.
#define CORVANTIS_MODULE_METADATA_EXPORT()                                                        \
  CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IVendorDataSource* QueryVendorMetaData( \
      void*, ::Corvantis::Framework::Kernel::IKernelApi* api) {                                   \
    return ::Corvantis::Framework::Kernel::ConnectEmbeddedMetadata(api, metadata, metadata_size); \
  }

// CreateInstance: a new object of the module's Machine with the one reference it is born with;
// an exception from the constructor passes to the kernel, which reports it.
#define CORVANTIS_MODULE_CREATE_INSTANCE(MachineType)                                       \
  CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IObject* CreateInstance(          \
      ::Corvantis::Framework::Kernel::IKernelApi* api) {                                    \
    if (!api) return nullptr;                                                               \
    return static_cast<::Corvantis::Framework::Kernel::ICoreObject*>(new MachineType(api)); \
  }

namespace Corvantis::Framework::Kernel::ModuleExports {

// The swap behind ApiEndpoint: the first (id, holder) pair whose id is apiId exchanges its
// object for api (Exchange of kernel/core/globalpointer.h); null for any other id.
inline IExportable* SwapPlatformObject(char const*, IExportable*) {
  return nullptr;
}
template <class Holder, class... Rest>
IExportable* SwapPlatformObject(char const* apiId, IExportable* api, char const* id, Holder& holder,
                                Rest&&... rest) {
  if (apiId && std::strcmp(apiId, id) == 0) return holder.Exchange(api);
  return SwapPlatformObject(apiId, api, std::forward<Rest>(rest)...);
}

}  // namespace Corvantis::Framework::Kernel::ModuleExports

// ApiEndpoint for the platform objects of the named namespaces of Corvantis::Framework::Kernel,
// each with its ApiId and its GlobalPointer Platform (one to four, the first of an id wins):
// takes the object of the id out and returns it with its reference, then holds api with a
// reference of its own, or a new default object for a null api. An api of the wrong
// interface and an unknown id change nothing and give null.
#define CORVANTIS_MODULE_API_SLOT_(ns) \
  ::Corvantis::Framework::Kernel::ns::ApiId, ::Corvantis::Framework::Kernel::ns::Platform
#define CORVANTIS_MODULE_API_SLOTS_1_(a) CORVANTIS_MODULE_API_SLOT_(a)
#define CORVANTIS_MODULE_API_SLOTS_2_(a, b) CORVANTIS_MODULE_API_SLOT_(a), CORVANTIS_MODULE_API_SLOT_(b)
#define CORVANTIS_MODULE_API_SLOTS_3_(a, b, c) \
  CORVANTIS_MODULE_API_SLOTS_2_(a, b), CORVANTIS_MODULE_API_SLOT_(c)
#define CORVANTIS_MODULE_API_SLOTS_4_(a, b, c, d) \
  CORVANTIS_MODULE_API_SLOTS_2_(a, b), CORVANTIS_MODULE_API_SLOTS_2_(c, d)
#define CORVANTIS_MODULE_API_PICK_(_1, _2, _3, _4, name, ...) name
#define CORVANTIS_MODULE_API_ENDPOINT(...)                                                       \
  CORVANTIS_MODULE_EXPORT ::Corvantis::Framework::Kernel::IExportable* ApiEndpoint(              \
      char const* apiId, ::Corvantis::Framework::Kernel::IExportable* api) {                     \
    return ::Corvantis::Framework::Kernel::ModuleExports::SwapPlatformObject(                    \
        apiId, api,                                                                              \
        CORVANTIS_MODULE_API_PICK_(__VA_ARGS__, CORVANTIS_MODULE_API_SLOTS_4_,                   \
                                   CORVANTIS_MODULE_API_SLOTS_3_, CORVANTIS_MODULE_API_SLOTS_2_, \
                                   CORVANTIS_MODULE_API_SLOTS_1_)(__VA_ARGS__));                 \
  }
