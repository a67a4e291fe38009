/*
 * Turns a value whose type is known only at run time into a C++ type fixed at compile time. The
 * two list macros span the matrix and are expanded here into declarations, while the cells are
 * defined in variantconversions.cpp. ConvertTo checks the target, reads the holder's type code,
 * fetches the value and passes it to the matching cell. A new target must be added to the cast
 * macro and to IsVariantTarget and needs a cell for every stored type; a new stored type also
 * needs a case in the switch.
 */
#pragma once

// The conversion matrix of Variant: one CastTo cell for every target type and stored type,
// and Variant::ConvertTo, which picks the cell by the value's type code.

#include <chrono>
#include <list>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

// The stored types, one per type code from Empty to ByteVector.
#define CORVANTIS_VARIANT_SOURCES(X, T)       \
  X(T, EmptyValue)                            \
  X(T, int)                                   \
  X(T, bool)                                  \
  X(T, std::string)                           \
  X(T, IEnumeration<IVariant*>*)              \
  X(T, IExportable*)                          \
  X(T, std::chrono::system_clock::time_point) \
  X(T, long long)                             \
  X(T, unsigned int)                          \
  X(T, std::vector<unsigned char>)

// Every cell of the matrix: each target type against each stored type.
#define CORVANTIS_VARIANT_CASTS(X)                                    \
  CORVANTIS_VARIANT_SOURCES(X, int)                                   \
  CORVANTIS_VARIANT_SOURCES(X, unsigned int)                          \
  CORVANTIS_VARIANT_SOURCES(X, long long)                             \
  CORVANTIS_VARIANT_SOURCES(X, unsigned char)                         \
  CORVANTIS_VARIANT_SOURCES(X, bool)                                  \
  CORVANTIS_VARIANT_SOURCES(X, std::string)                           \
  CORVANTIS_VARIANT_SOURCES(X, std::vector<unsigned char>)            \
  CORVANTIS_VARIANT_SOURCES(X, std::chrono::system_clock::time_point) \
  CORVANTIS_VARIANT_SOURCES(X, IExportable*)                          \
  CORVANTIS_VARIANT_SOURCES(X, IEnumeration<IVariant*>*)              \
  CORVANTIS_VARIANT_SOURCES(X, ExportableEnumeration<IVariant>)       \
  CORVANTIS_VARIANT_SOURCES(X, std::set<int>)                         \
  CORVANTIS_VARIANT_SOURCES(X, std::list<std::string>)

// Expands to 13 targets times 10 stored types, 130 declarations. They must come before ConvertTo:
// a specialization has to be declared before its first use, or the compiler would instantiate the
// general template instead.
#define CORVANTIS_DECLARE_CAST(T, S) \
  template <>                        \
  T CastTo<T, S>(S const& value);
CORVANTIS_VARIANT_CASTS(CORVANTIS_DECLARE_CAST)
#undef CORVANTIS_DECLARE_CAST

// The target types that ConvertTo accepts.
template <class T>
inline constexpr bool IsVariantTarget =
    std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, long long> ||
    std::is_same_v<T, unsigned char> || std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, std::vector<unsigned char>> ||
    std::is_same_v<T, std::chrono::system_clock::time_point> || std::is_same_v<T, IExportable*> ||
    std::is_same_v<T, IEnumeration<IVariant*>*> || std::is_same_v<T, ExportableEnumeration<IVariant>> ||
    std::is_same_v<T, std::set<int>> || std::is_same_v<T, std::list<std::string>>;

// The target is picked by the caller and the source by the switch, so each instantiation refers to
// all ten cells of its target.
template <class T>
T Variant::ConvertTo() const {
  // Stops an unsupported target at compile time with a readable message. The condition has to name
  // the same types as CORVANTIS_VARIANT_CASTS.
  static_assert(IsVariantTarget<T>,
                "ConvertTo reads int, unsigned int, long long, unsigned char, bool, std::string, "
                "std::vector<unsigned char>, system_clock::time_point, IExportable*, "
                "IEnumeration<IVariant*>*, ExportableEnumeration<IVariant>, std::set<int> or "
                "std::list<std::string>");
  // The type code alone decides the unchecked cast below, so each holder class must report the
  // code that its case expects. The pointer is used without a test: an empty value also needs a
  // holder, one that reports Empty.
  IValueHolder* h = holder;
  switch (h->GetType()) {
    case VariantType::Empty:
      return CastTo<T, EmptyValue>(EmptyValue{});
    case VariantType::Int32:
      return CastTo<T, int>(static_cast<IntegerHolder*>(h)->GetValue());
    case VariantType::Boolean:
      return CastTo<T, bool>(static_cast<BooleanHolder*>(h)->GetValue());
    case VariantType::String:
      return CastTo<T, std::string>(static_cast<StringHolder*>(h)->GetValue());
    case VariantType::Array: {
      // The list stays referenced while the cell runs.
      SmartPointer<IEnumeration<IVariant*>> list;
      list.Attach(static_cast<ArrayHolder*>(h)->GetValue());
      // The cell takes a plain pointer. The smart pointer releases its reference when this
      // function returns, which is why cells returning a pointer add their own.
      IEnumeration<IVariant*>* raw = list;
      return CastTo<T, IEnumeration<IVariant*>*>(raw);
    }
    case VariantType::Exportable: {
      // Holds the object until the cell's result is built, in the same way as the list above.
      SmartPointer<IExportable> object;
      object.Attach(static_cast<ExportableHolder*>(h)->GetValue());
      IExportable* raw = object;
      return CastTo<T, IExportable*>(raw);
    }
    case VariantType::TimePoint:
      return CastTo<T, std::chrono::system_clock::time_point>(static_cast<TimePointHolder*>(h)->GetValue());
    case VariantType::Int64:
      return CastTo<T, long long>(static_cast<Int64Holder*>(h)->GetValue());
    case VariantType::UInt32:
      return CastTo<T, unsigned int>(static_cast<UintHolder*>(h)->GetValue());
    case VariantType::ByteVector:
      return CastTo<T, std::vector<unsigned char>>(static_cast<ByteArrayHolder*>(h)->GetValue());
    default:
      // A type code outside the ten stored types has no cell and fails like an undefined
      // conversion.
      throw BadCastException();
  }
}

// A null pointer throws and is not read as an empty value. The cast is unchecked, so every
// IVariant passed in must really be a Variant.
template <class T>
T Variant::ConvertTo(IVariant* value) {
  if (!value) throw NullReferenceException("value");
  return static_cast<Variant*>(value)->ConvertTo<T>();
}

// Follows the same rules as the static ConvertTo, including the exception on null.
template <class T>
T Variant::Access(IVariant* value) {
  return ConvertTo<T>(value);
}

}  // namespace Corvantis::Framework::Kernel
