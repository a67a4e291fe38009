// The blocks of messages and of their argument arrays, from pools that are one per process, in
// the kernel library: a block goes back to the pool of the thread that made it, whichever unit
// made or freed the message.
#include "kernel/core/blockrecycler.h"
#include "kernel/messages/message.h"

namespace Corvantis::Framework::Kernel {

void* Message::operator new(std::size_t size) {
  return BlockRecycler<sizeof(Message)>::Allocate(size);
}

void Message::operator delete(void* block) {
  BlockRecycler<sizeof(Message)>::Free(block);
}

// Up to eight slots fit a pooled block; larger arrays are plain heap blocks.
constexpr std::size_t PooledSlotBytes = 8 * sizeof(IVariant*);

void* Message::Slots::Allocate(std::size_t bytes) {
  return BlockRecycler<PooledSlotBytes>::Allocate(bytes);
}

void Message::Slots::Free(void* slots) noexcept {
  BlockRecycler<PooledSlotBytes>::Free(slots);
}

}  // namespace Corvantis::Framework::Kernel
