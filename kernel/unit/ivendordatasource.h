#pragma once

// The metadata source through which a unit library hands its embedded Ybc image to the
// kernel (the library's QueryVendorMetaData export returns one).

#include "kernel/registry/iregistrydatasource.h"

namespace Corvantis::Framework::Kernel {

class IVendorDataSource : public IRegistryDataSource {
 public:
  // Reserved; does nothing.
  virtual void Connect(void* data, int size) = 0;
  // Reads the Ybc image of size bytes and keeps its hives for Load. The bytes are copied:
  // the caller's memory is not needed afterwards.
  virtual void ConnectData(unsigned char const* image, int size) = 0;
  // Reserved; does nothing.
  virtual void ConnectYbc(void* data, int size) = 0;
};

}  // namespace Corvantis::Framework::Kernel
