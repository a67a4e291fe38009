#pragma once

// The kernel's vendor data source: gathers the hives of the Ybc images connected to it.

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/unit/ivendordatasource.h"

namespace Corvantis::Framework::Kernel {

class VendorDataSource : public Exportable<IVendorDataSource> {
 public:
  VendorDataSource();
  // Releases every hive held; a caller that still holds the list from Load keeps an empty
  // list.
  ~VendorDataSource() override;

  // The held list with one added reference: the same list object on every call.
  IEnumeration<IRegistryHive*>* Load() override;
  void Save(IEnumeration<IRegistryHive*>* hives) override;
  void Connect(void* data, int size) override;
  // Appends the hives of the image, in image order. A bad image throws the KernelException
  // of the Ybc reader and appends nothing.
  void ConnectData(unsigned char const* image, int size) override;
  void ConnectYbc(void* data, int size) override;

 private:
  SmartPointer<ExportableEnumeration<IRegistryHive>> hives;
};

}  // namespace Corvantis::Framework::Kernel
