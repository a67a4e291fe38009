#pragma once

// Building Ybc images byte by byte, loading them, and describing the hives they give, so
// that Ybc tests state whole images and whole results in one expectation.
//
// Threading: free functions without shared state.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "kernel/core/variant.h"
#include "kernel/formats/littleendian.h"
#include "kernel/formats/treetextdatasource.h"
#include "kernel/formats/ybcdatasource.h"
#include "kernel/registry/registryhive.h"
#include "kernel/registry/registrykey.h"

namespace Corvantis::Framework::Kernel::YbcTesting {

using Bytes = std::vector<unsigned char>;

inline Bytes operator+(Bytes left, Bytes const& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

inline Bytes Raw(std::string const& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes U32(std::uint32_t value) {
  Bytes out;
  LittleEndian::Append(out, value);
  return out;
}

inline Bytes I64(std::int64_t value) {
  Bytes out;
  LittleEndian::Append(out, value);
  return out;
}

// A length-prefixed text: root paths, names and String payloads.
inline Bytes Text(std::string const& text) {
  return U32(static_cast<std::uint32_t>(text.size())) + Raw(text);
}

// A key record without its subtree.
inline Bytes Key(std::string const& name, unsigned char flag, Bytes const& payload = {}) {
  return Text(name) + Bytes{flag} + payload;
}

inline Bytes Magic() {
  return Raw("YBC");
}

// A one-hive image: root "R", an unnamed data key with children, then the given records.
inline Bytes SimpleImage(Bytes const& records) {
  return Magic() + Text("R") + Key("", 0x80) + records;
}

inline IEnumeration<IRegistryHive*>* LoadImage(Bytes const& image) {
  SmartPointer<YbcDataSource> source;
  source.Attach(new YbcDataSource(image.data(), static_cast<int>(image.size())));
  return source->Load();
}

// The text of the KernelException that loading the image throws, or "loaded".
inline std::string LoadError(Bytes const& image) {
  try {
    SmartPointer<IEnumeration<IRegistryHive*>> hives;
    hives.Attach(LoadImage(image));
    return "loaded";
  } catch (KernelException const& e) {
    return e.what();
  }
}

// "Empty", "Int32 5", "True", "String ab", "[item, item]", "Exportable(Empty)",
// "TimePoint 1500000000" (nanoseconds), "Int64 -1", "UInt32 7", "ByteVector 0A0B".
inline std::string Describe(IVariant* value) {
  if (!value) return "null";
  switch (value->GetType()) {
    case VariantType::Empty:
      return "Empty";
    case VariantType::Int32:
      return "Int32 " + Variant::ConvertTo<std::string>(value);
    case VariantType::Boolean:
      return Variant::ConvertTo<std::string>(value);
    case VariantType::String:
      return "String " + Variant::ConvertTo<std::string>(value);
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> items;
      items.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(value));
      std::string text = "[";
      for (int i = 0; items && i < items->GetCount(); ++i) {
        SmartPointer<IVariant> item;
        item.Attach(items->GetItem(i));
        text += (i ? ", " : "") + Describe(item);
      }
      return text + "]";
    }
    case VariantType::Exportable: {
      SmartPointer<IExportable> object;
      object.Attach(Variant::ConvertTo<IExportable*>(value));
      auto* inner = dynamic_cast<IVariant*>(static_cast<IExportable*>(object));
      return "Exportable(" + (inner ? Describe(inner) : std::string(object ? "object" : "null")) + ")";
    }
    case VariantType::TimePoint: {
      auto since = Variant::ConvertTo<std::chrono::system_clock::time_point>(value).time_since_epoch();
      return "TimePoint " +
             std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
    }
    case VariantType::Int64:
      return "Int64 " + Variant::ConvertTo<std::string>(value);
    case VariantType::UInt32:
      return "UInt32 " + Variant::ConvertTo<std::string>(value);
    case VariantType::ByteVector: {
      std::string text = "ByteVector ";
      char digits[3];
      for (unsigned char byte : Variant::ConvertTo<std::vector<unsigned char>>(value)) {
        std::snprintf(digits, sizeof(digits), "%02X", byte);
        text += digits;
      }
      return text;
    }
    default:
      return std::to_string(value->GetType());
  }
}

// One line per key below key, in iteration order: two spaces per level, "name=value".
inline void DumpKey(IRegistryKey* key, int depth, std::string& out) {
  SmartPointer<IEnumeration<IRegistryKey*>> children;
  children.Attach(key->GetSubKeys());
  for (int i = 0; children && i < children->GetCount(); ++i) {
    SmartPointer<IRegistryKey> child;
    child.Attach(children->GetItem(i));
    SmartPointer<IVariant> value;
    value.Attach(child->GetValue());
    out += std::string(2 * static_cast<std::size_t>(depth), ' ') + child->GetName() + "=" + Describe(value) +
           "\n";
    DumpKey(child, depth + 1, out);
  }
}

// Per hive: "<root>" and the data key's name and value, then its subtree.
inline std::string Dump(IEnumeration<IRegistryHive*>* hives) {
  std::string out;
  for (int i = 0; hives && i < hives->GetCount(); ++i) {
    SmartPointer<IRegistryHive> hive;
    hive.Attach(hives->GetItem(i));
    SmartPointer<IRegistryKey> data;
    data.Attach(hive->GetData());
    out += std::string("<") + hive->GetRoot() + "> ";
    if (!data) {
      out += "no data\n";
      continue;
    }
    SmartPointer<IVariant> value;
    value.Attach(data->GetValue());
    out += std::string("'") + data->GetName() + "'=" + Describe(value) + "\n";
    DumpKey(data, 1, out);
  }
  return out;
}

inline IEnumeration<IRegistryHive*>* HivesFromText(std::string const& text) {
  SmartPointer<TreeTextDataSource> source;
  source.Attach(new TreeTextDataSource(text));
  return source->Load();
}

// A list of one hive rooted at "R" whose unnamed data key has the one child "k" = value.
inline IEnumeration<IRegistryHive*>* OneValueHive(IVariant* value) {
  SmartPointer<IRegistryKey> data, key;
  data.Attach(new RegistryKey(""));
  key.Attach(new RegistryKey("k", value));
  data->AddChild(key);
  SmartPointer<RegistryHive> hive;
  hive.Attach(new RegistryHive());
  hive->SetRoot("R");
  hive->SetData(data);
  auto* list = new ExportableEnumeration<IRegistryHive>();
  list->Add(hive);
  return list;
}

}  // namespace Corvantis::Framework::Kernel::YbcTesting
