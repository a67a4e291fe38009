#pragma once

// A fixed-length list of values made in one block: the list and its items are one
// allocation, where an ExportableEnumeration<IVariant> takes one for itself, one for its
// pointers and one per item. Readers that know an array's length before they read it fill
// one of these and give it to Variant::TakeArray. The block comes from LoadArena, so a list
// made while a reader's scope is open lies in the reader's chunks.
//
// The items are Variants that live inside the list: a reference to an item is a reference
// to the list, so an item handed out by GetItem keeps the whole list alive for as long as it
// is held, and stays valid after the array that held the list is gone.
//
// Threading: as ExportableEnumeration. The list is filled by one thread before it is shared;
// afterwards its references may be taken and dropped from any thread.

#include <cstddef>
#include <cstdint>

#include "kernel/core/enumeration.h"
#include "kernel/core/exportable.h"
#include "kernel/core/loadarena.h"
#include "kernel/core/variant.h"

namespace Corvantis::Framework::Kernel {

class VariantList final : public Exportable<IEnumeration<IVariant*>> {
 public:
  // A list of count Empty values, with one reference for the caller.
  static VariantList* Make(std::uint32_t count);

  VariantList(VariantList const&) = delete;
  VariantList& operator=(VariantList const&) = delete;

  int32_t GetCount() const override { return static_cast<int32_t>(count); }
  // An index outside the list gives null.
  IVariant* GetItem(int index) override;

  // The item at index (below GetCount()), without an added reference, to be set in place.
  Variant& operator[](std::uint32_t index) { return Items()[index]; }

  // The block was made by Make with room for the items.
  static void operator delete(void* block) noexcept { LoadArena::Free(block); }

 private:
  // Counts its references on the list that holds it.
  class Item final : public Variant {
   public:
    explicit Item(VariantList* owner) : owner(owner) {}
    int32_t AddRef() override { return owner->AddRef(); }
    int32_t Release() override { return owner->Release(); }

   private:
    VariantList* const owner;
  };

  explicit VariantList(std::uint32_t count) : count(count) {}
  ~VariantList() override;

  Item* Items() { return reinterpret_cast<Item*>(this + 1); }

  std::uint32_t const count;
};

}  // namespace Corvantis::Framework::Kernel
