// The scheme loader's validation of an instance's configuration against its module image.
// The input is TreeText: the hive "Image" is the image (its Properties, Collections and
// Connections declarations), "Values" the instance's property and role values, "Items" its
// collection items (each a key whose children are the item's values). Validation reports
// faults as lines and never stops at the first; it fails with nothing but the system's
// KernelException.

#include "fuzz/fuzzsupport.h"
#include "kernel/core/exceptions.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registryhive.h"
#include "modules/schemeloader/properties.h"

using namespace Corvantis::Framework::Kernel;
using namespace Corvantis::Framework::Kernel::SchemeLoader;
using FuzzSupport::Require;

namespace {

SmartPointer<IVariant> ValueOf(RegistryKeyWrapper const& key) {
  SmartPointer<IVariant> value;
  value.Attach(key->GetValue());
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(FuzzSupport::Text(data, size)));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  RegistryKeyWrapper image, values, items;
  for (int i = 0; i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    std::string const root = hive->GetRoot() ? hive->GetRoot() : "";
    RegistryKeyWrapper const key = RegistryKeyWrapper::Adopt(hive->GetData());
    if (root == "Image") image = key;
    if (root == "Values") values = key;
    if (root == "Items") items = key;
  }
  if (!image) return 0;

  Properties record(image);
  try {
    record.Activate();
    values.VisitChildren(
        [&](RegistryKeyWrapper const& value) { record.SetProperty(value->GetName(), ValueOf(value)); });
    items.VisitChildren([&](RegistryKeyWrapper const& item) {
      CollectionItem elements;
      item.VisitChildren(
          [&](RegistryKeyWrapper const& element) { elements[element->GetName()] = ValueOf(element); });
      record.SetCollectionProperty(item->GetName(), std::move(elements));
    });
    ValidationResult const result = record.Validate();
    Require(result.IsValid() == result.ErrorMessage().empty());
    (void)record.Serialize();
  } catch (KernelException const&) {
  }
  return 0;
}
