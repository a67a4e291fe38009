#pragma once

// What a unit library's QueryVendorMetaData export hands the kernel: a vendor source of the
// kernel's making, connected to the Ybc image that the library carries (kernel/unit/unitmetadata.h).
// The kernel library and every module library answer through this one function, so that they
// check their arguments alike.
//
// Threading: runs on the thread that loads the library; it keeps nothing.

#include <cstdint>

#include "kernel/api/ikernelapi.h"
#include "kernel/core/exportable.h"
#include "kernel/unit/ivendordatasource.h"

namespace Corvantis::Framework::Kernel {

// A new vendor source over `size` bytes at `image`, with one reference for the caller; null
// when there is no kernel or it makes no source.
inline IVendorDataSource* ConnectEmbeddedMetadata(IKernelApi* api, unsigned char const* image,
                                                  std::uint32_t size) {
  if (!api) return nullptr;
  SmartPointer<IVendorDataSource> source;
  source.Attach(api->CreateVendorDataSource());
  if (!source) return nullptr;
  source->ConnectData(image, static_cast<int>(size));
  return source.Detach();
}

}  // namespace Corvantis::Framework::Kernel
