/*
 * Gathers hives into one list that is created with the source. Load hands out that list itself, so
 * hives that ConnectData appends later also appear to callers who loaded earlier.
 */
#include "kernel/unit/vendordatasource.h"

#include "kernel/formats/ybcdatasource.h"

namespace Corvantis::Framework::Kernel {

VendorDataSource::VendorDataSource() {
  hives.Attach(new ExportableEnumeration<IRegistryHive>());
}

VendorDataSource::~VendorDataSource() {
  // A caller's reference can keep the list alive, so the hives are dropped here instead of with
  // the list.
  hives->Clear();
}

IEnumeration<IRegistryHive*>* VendorDataSource::Load() {
  return hives.Copy();
}

void VendorDataSource::Save(IEnumeration<IRegistryHive*>*) {}

void VendorDataSource::Connect(void*, int) {}

void VendorDataSource::ConnectData(unsigned char const* image, int size) {
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(image, size));
  // The whole image is read before anything is appended: a bad image adds no hive.
  SmartPointer<IEnumeration<IRegistryHive*>> loaded;
  loaded.Attach(source->Load());
  for (int i = 0, count = loaded->GetCount(); i < count; ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(loaded->GetItem(i));
    hives->Add(hive);
  }
}

void VendorDataSource::ConnectYbc(void*, int) {}

}  // namespace Corvantis::Framework::Kernel
