#pragma once

// Readable descriptions of values and key trees, so that TreeText tests compare whole
// results in one expectation.
//
// Threading: free functions without shared state.

#include <string>

#include "kernel/core/variant.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel::TreeTextTesting {

// "Empty", "Int32 7", "Int64 5", "UInt32 5", "True", "False", "String <text>" or
// "[item, item]".
// Reads the holders directly, so that a description does not depend on the conversions.
inline std::string Describe(IVariant* value) {
  if (!value) return "null";
  Variant::IValueHolder* holder = static_cast<Variant*>(value)->GetHolder();
  switch (value->GetType()) {
    case VariantType::Empty:
      return "Empty";
    case VariantType::Int32:
      return "Int32 " + std::to_string(static_cast<Variant::IntegerHolder*>(holder)->GetValue());
    case VariantType::Int64:
      return "Int64 " + std::to_string(static_cast<Variant::Int64Holder*>(holder)->GetValue());
    case VariantType::UInt32:
      return "UInt32 " + std::to_string(static_cast<Variant::UintHolder*>(holder)->GetValue());
    case VariantType::Boolean:
      return static_cast<Variant::BooleanHolder*>(holder)->GetValue() ? "True" : "False";
    case VariantType::String:
      return "String " + static_cast<Variant::StringHolder*>(holder)->GetValue();
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> items;
      items.Attach(static_cast<Variant::ArrayHolder*>(holder)->GetValue());
      std::string text = "[";
      for (int i = 0; items && i < items->GetCount(); ++i) {
        SmartPointer<IVariant> item;
        item.Attach(items->GetItem(i));
        if (i > 0) text += ", ";
        text += Describe(item);
      }
      return text + "]";
    }
    default:
      return std::to_string(value->GetType());
  }
}

// The data key of the first hive that the reader makes of text.
inline SmartPointer<IRegistryKey> FirstHiveData(std::string const& text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  SmartPointer<IEnumeration<IRegistryHive*>> hives;
  hives.Attach(source->Load());
  SmartPointer<IRegistryHive> hive;
  hive.Attach(hives->GetItem(0));
  SmartPointer<IRegistryKey> data;
  data.Attach(hive->GetData());
  return data;
}

// One line per key below key: two spaces per level, the name, "=" and the value, with the
// documentation child listed first.
inline void DumpChildren(IRegistryKey* key, int depth, std::string& out) {
  auto line = [&](IRegistryKey* child) {
    SmartPointer<IVariant> value;
    value.Attach(child->GetValue());
    out += std::string(2 * static_cast<size_t>(depth), ' ') + child->GetName() + "=" + Describe(value) + "\n";
    DumpChildren(child, depth + 1, out);
  };
  SmartPointer<IRegistryKey> documentation;
  documentation.Attach(key->GetSubKey(DocumentationKeyName));
  if (documentation) line(documentation);
  SmartPointer<IEnumeration<IRegistryKey*>> children;
  children.Attach(key->GetSubKeys());
  for (int i = 0; children && i < children->GetCount(); ++i) {
    SmartPointer<IRegistryKey> child;
    child.Attach(children->GetItem(i));
    if (std::string(child->GetName()) != DocumentationKeyName) line(child);
  }
}

inline std::string Dump(IRegistryKey* key) {
  std::string out;
  if (key) DumpChildren(key, 0, out);
  return out;
}

}  // namespace Corvantis::Framework::Kernel::TreeTextTesting
