#pragma once

// Values for the rows of a test table, each built fresh when a case runs, so that no case
// sees a value that another one changed: Of(5), TimeOf(1500ms), ArrayOf({Of(1), Of("a")}).
// For a call that takes a value at once: HeldValue(Variant(5)), TextValue("a").
//
// Threading: free functions; a maker is called on the test's thread.

#include <chrono>
#include <functional>
#include <vector>

#include "kernel/core/enumeration.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel::Testing {

using VariantMaker = std::function<SmartPointer<Variant>()>;

template <class V>
VariantMaker Of(V value) {
  return [value] {
    SmartPointer<Variant> v;
    v.Attach(new Variant(value));
    return v;
  };
}

// A TimePoint the given time after the epoch.
inline VariantMaker TimeOf(std::chrono::system_clock::duration sinceEpoch) {
  return Of(std::chrono::system_clock::time_point(sinceEpoch));
}

// An Array of the values the makers give, in order.
inline VariantMaker ArrayOf(std::vector<VariantMaker> items) {
  return [items] {
    ExportableEnumeration<IVariant> list;
    for (VariantMaker const& item : items) list.Add(item());
    SmartPointer<Variant> v;
    v.Attach(new Variant(list));
    return v;
  };
}

// An Array nested levels deep around the value that inner gives: each level an Array of one
// item, the level inside it. Built without the literal parser, so deeper than it takes.
inline VariantMaker NestedArrayOf(int levels, VariantMaker inner) {
  return [levels, inner] {
    SmartPointer<Variant> value = inner();
    for (int i = 0; i < levels; ++i) {
      SmartPointer<ExportableEnumeration<IVariant>> list;
      list.Attach(new ExportableEnumeration<IVariant>());
      list->Add(value);
      SmartPointer<Variant> outer;
      outer.Attach(new Variant());
      outer->TakeArray(list);
      value = outer;
    }
    return value;
  };
}

// A new copy of value, held by the caller alone.
inline SmartPointer<IVariant> HeldValue(Variant const& value) {
  SmartPointer<IVariant> held;
  held.Attach(new Variant(value));
  return held;
}

// A new String value, held by the caller alone.
inline SmartPointer<IVariant> TextValue(char const* text) {
  return HeldValue(Variant(std::string(text)));
}

}  // namespace Corvantis::Framework::Kernel::Testing
