/*
 * Turns a variant into one line of text by switching on its type and reading the holder that
 * belongs to that type. Arrays are described by recursion, item by item, and strings go through a
 * quoting step that leaves only printable ASCII. The value passed in is borrowed: only the
 * references fetched from it on the way are released here.
 */
#pragma once

// A readable description of a value, built from its holder alone so that tests of code that
// produces values do not depend on the conversion rules: "Int32 42", "String \"a\"",
// "Array{Int32 1, Empty}".
//
// Threading: free functions without shared state; a value is read on the caller's thread.

#include <cstdio>
#include <string>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::Testing {

// Bytes outside printable ASCII and the backslash become \xNN, so a, line feed gives "a\x0A" and
// the UTF-8 bytes C3 A9 give "\xC3\xA9".
inline std::string QuoteBytes(std::string const& text) {
  std::string result = "\"";
  // Read as unsigned: a negative char would be widened with its sign and print as FFFFFFC3 instead
  // of C3.
  for (unsigned char c : text) {
    if (c < 0x20 || c >= 0x7F || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      result += escaped;
    } else {
      result += static_cast<char>(c);
    }
  }
  return result + "\"";
}

inline std::string DescribeLiteral(IVariant* value) {
  if (!value) return "null";
  // Both casts are unchecked: the value must be a Variant, and each case may cast the holder only
  // to the class that matches its type.
  auto* holder = static_cast<Variant*>(value)->GetHolder();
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
      return static_cast<Variant::BooleanHolder*>(holder)->GetValue() ? "Boolean True" : "Boolean False";
    case VariantType::String:
      return "String " + QuoteBytes(static_cast<Variant::StringHolder*>(holder)->GetValue());
    case VariantType::TimePoint:
      return "TimePoint " +
             std::to_string(
                 static_cast<Variant::TimePointHolder*>(holder)->GetValue().time_since_epoch().count());
    case VariantType::ByteVector: {
      std::string result = "ByteVector{";
      auto const& bytes = static_cast<Variant::ByteArrayHolder*>(holder)->GetValue();
      for (std::size_t i = 0; i < bytes.size(); ++i) result += (i ? ", " : "") + std::to_string(bytes[i]);
      return result + "}";
    }
    case VariantType::Array: {
      SmartPointer<IEnumeration<IVariant*>> list;
      list.Attach(static_cast<Variant::ArrayHolder*>(holder)->GetValue());
      if (!list) return "Array(null)";
      std::string result = "Array{";
      for (int i = 0; i < list->GetCount(); ++i) {
        SmartPointer<IVariant> item;
        item.Attach(list->GetItem(i));
        // A null item reads "null", and an array within an array nests its braces, as in
        // Array{Int32 1, Array{Empty}}.
        result += (i ? ", " : "") + DescribeLiteral(item);
      }
      return result + "}";
    }
    case VariantType::Exportable: {
      SmartPointer<IExportable> object;
      object.Attach(static_cast<Variant::ExportableHolder*>(holder)->GetValue());
      // Only the presence of an object is told, not its address, so the text is the same in each
      // run.
      return object ? "Exportable(object)" : "Exportable(null)";
    }
    default:
      return "Unknown";
  }
}

}  // namespace Corvantis::Framework::Kernel::Testing
