#pragma once

// The text of an array as the framework writes it: "{", its items' texts separated by ", ",
// "}". An item that is itself an array is written in place by the same loop, so that arrays
// nested as deep as a script can build them take no more stack than flat ones:
//   AppendArrayText(items, out, writeItem, maxOpen, tooDeep)
//     appends the text of the array whose items are items (null: none) to out. writeItem(item,
//     out) appends an item that is no array (item may be null). Before an array is opened, the
//     outermost included, with maxOpen arrays open already, it throws KernelException(tooDeep).
//
// Header-only, for the conversions of kernel/core and the printers above them. Threading: the
// caller's thread; the items are only read.

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/core/exceptions.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

template <class WriteItem>
void AppendArrayText(IEnumeration<IVariant*>* items, std::string& out, WriteItem&& writeItem,
                     std::size_t maxOpen, char const* tooDeep) {
  struct Open {
    SmartPointer<IEnumeration<IVariant*>> items;
    int32_t next = 0;
    int32_t count = 0;
  };
  std::vector<Open> open;
  // Takes one reference of its own to list.
  auto enter = [&](IEnumeration<IVariant*>* list) {
    if (open.size() >= maxOpen) throw KernelException(std::string(tooDeep));
    out += '{';
    Open frame;
    frame.items = list;
    frame.count = list ? list->GetCount() : 0;
    open.push_back(std::move(frame));
  };
  enter(items);
  while (!open.empty()) {
    Open& innermost = open.back();
    if (innermost.next >= innermost.count) {
      out += '}';
      open.pop_back();
      continue;
    }
    if (innermost.next > 0) out += ", ";
    SmartPointer<IVariant> item;
    item.Attach(innermost.items->GetItem(innermost.next++));
    if (item && item->GetType() == VariantType::Array) {
      SmartPointer<IEnumeration<IVariant*>> nested;
      nested.Attach(Variant::ConvertTo<IEnumeration<IVariant*>*>(item));
      enter(nested);
    } else {
      writeItem(static_cast<IVariant*>(item), out);
    }
  }
}

}  // namespace Corvantis::Framework::Kernel
