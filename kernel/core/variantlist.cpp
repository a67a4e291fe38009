/*
 * Places a list and its items in one arena block, so that they are built together and destroyed
 * together.
 */
#include "kernel/core/variantlist.h"

#include <new>

namespace Corvantis::Framework::Kernel {

VariantList* VariantList::Make(std::uint32_t count) {
  static_assert(sizeof(VariantList) % alignof(Item) == 0, "the items follow the list in its block");
  void* block = LoadArena::Allocate(sizeof(VariantList) + std::size_t{count} * sizeof(Item));
  auto* list = new (block) VariantList(count);
  Item* items = list->Items();
  for (std::uint32_t i = 0; i < count; ++i) new (items + i) Item(list);
  return list;
}

VariantList::~VariantList() {
  Item* items = Items();
  // Placement new built the items, so their destructors must be called explicitly, here from last
  // to first.
  for (std::uint32_t i = count; i-- > 0;) items[i].~Item();
}

IVariant* VariantList::GetItem(int index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= count) return nullptr;
  Item* item = Items() + index;
  // The reference is taken on the list, because its block contains the item returned.
  AddRef();
  return item;
}

}  // namespace Corvantis::Framework::Kernel
