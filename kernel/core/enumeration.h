#pragma once

// A reference-counted read-only list handed across interfaces.

#include <cstdint>
#include <vector>

#include "kernel/core/exportable.h"
#include "kernel/core/visibility.h"

namespace Corvantis::Framework::Kernel {

template <class T>
class CORVANTIS_SHARED_TYPE IEnumeration : public IExportable {
 public:
  virtual int32_t GetCount() const = 0;
  // An interface item comes with one added reference for the caller.
  virtual T GetItem(int index) = 0;
};

// A list of interface pointers, each of which owns one reference.
template <class T>
class ExportableEnumeration : public Exportable<IEnumeration<T*>> {
 public:
  ExportableEnumeration() = default;

  ExportableEnumeration(ExportableEnumeration const& other)
      : Exportable<IEnumeration<T*>>(), items(other.items) {
    for (T* item : items) item->AddRef();
  }

  ExportableEnumeration(ExportableEnumeration&& other) noexcept
      : Exportable<IEnumeration<T*>>(), items(std::move(other.items)) {
    other.items.clear();
  }

  ExportableEnumeration& operator=(ExportableEnumeration const& other) {
    if (this != &other) {
      ExportableEnumeration copy(other);
      Clear();
      items.swap(copy.items);
    }
    return *this;
  }

  ExportableEnumeration& operator=(ExportableEnumeration&& other) noexcept {
    if (this != &other) {
      Clear();
      items.swap(other.items);
    }
    return *this;
  }

  ~ExportableEnumeration() override { Clear(); }

  int32_t GetCount() const override { return static_cast<int32_t>(items.size()); }

  // An index outside the list gives null.
  T* GetItem(int index) override {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return nullptr;
    T* item = items[static_cast<size_t>(index)];
    if (item) item->AddRef();
    return item;
  }

  // Keeps a reference of its own to item; null is ignored.
  void Add(T* item) {
    if (!item) return;
    items.push_back(item);
    item->AddRef();
  }

  // Room for count items in all, so that adding them allocates once.
  void Reserve(size_t count) { items.reserve(count); }

  void Clear() {
    std::vector<T*> old;
    old.swap(items);
    for (T* item : old) item->Release();
  }

  // The held pointers, without added references.
  std::vector<T*> const& Items() const { return items; }

 private:
  std::vector<T*> items;
};

}  // namespace Corvantis::Framework::Kernel
