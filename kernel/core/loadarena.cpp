#include "kernel/core/loadarena.h"

#include <atomic>
#include <new>

namespace Corvantis::Framework::Kernel {

namespace {
thread_local LoadArena::Scope* t_scope = nullptr;
thread_local LoadArena::FreeBatch* t_batch = nullptr;

// The first chunk of a scope is small, so that a small hive keeps little memory; each next
// one is twice as large, up to the largest.
constexpr std::size_t FirstChunkSize = 4096;
constexpr std::size_t LargestChunkSize = 64 * 1024;
// Larger blocks are rare in a tree (a key's children are in nodes of their own, one each):
// they come from the heap, so that no chunk is cut short by one.
constexpr std::size_t LargestCut = 512;
// While its scope still cuts from a chunk, the chunk's count of live blocks carries this
// bias, so that blocks freed in the meantime cannot bring it to zero; the scope takes the
// bias off, less the blocks it cut, when it moves on.
constexpr std::size_t FillingBias = std::size_t{1} << 62;

constexpr std::size_t RoundUp(std::size_t size) {
  return (size + 7) & ~std::size_t{7};
}
}  // namespace

// Every block is preceded by the chunk it was cut from, or null for a heap block.
struct LoadArena::Chunk {
  std::atomic<std::size_t> live{FillingBias};
};

namespace {
using Chunk = LoadArena::Chunk;
constexpr std::size_t HeaderSize = sizeof(Chunk*);
static_assert(HeaderSize == 8 && alignof(Chunk) <= 8);

void FreeChunk(Chunk* chunk) noexcept {
  chunk->~Chunk();
  ::operator delete(static_cast<void*>(chunk));
}

// Takes count freed blocks off the chunk's count; the last of its blocks frees it.
void ReleaseBlocks(Chunk* chunk, std::size_t count) noexcept {
  if (chunk->live.fetch_sub(count, std::memory_order_acq_rel) == count) FreeChunk(chunk);
}
}  // namespace

LoadArena::FreeBatch::FreeBatch() : outer(t_batch) {
  t_batch = this;
}

LoadArena::FreeBatch::~FreeBatch() {
  Flush();
  t_batch = outer;
}

void LoadArena::FreeBatch::Flush() noexcept {
  if (!chunk) return;
  ReleaseBlocks(chunk, count);
  chunk = nullptr;
  count = 0;
}

LoadArena::Scope::Scope() : outer(t_scope), nextChunkSize(FirstChunkSize) {
  t_scope = this;
}

LoadArena::Scope::~Scope() {
  CloseChunk();
  t_scope = outer;
}

void LoadArena::Scope::CloseChunk() {
  if (!chunk) return;
  Chunk* closing = chunk;
  chunk = nullptr;
  next = end = nullptr;
  std::size_t const bias = FillingBias - cut;
  if (closing->live.fetch_sub(bias, std::memory_order_acq_rel) == bias) FreeChunk(closing);
}

void* LoadArena::Scope::Cut(std::size_t size) {
  std::size_t const need = HeaderSize + RoundUp(size);
  if (static_cast<std::size_t>(end - next) < need) {
    CloseChunk();
    std::size_t const chunkSize = nextChunkSize;
    if (nextChunkSize < LargestChunkSize) nextChunkSize *= 2;
    auto* raw = static_cast<unsigned char*>(::operator new(chunkSize));
    chunk = new (raw) Chunk;
    next = raw + RoundUp(sizeof(Chunk));
    end = raw + chunkSize;
    cut = 0;
  }
  auto** header = reinterpret_cast<Chunk**>(next);
  *header = chunk;
  next += need;
  ++cut;
  return header + 1;
}

void* LoadArena::Allocate(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  return ::operator new(size);
#else
  Scope* scope = t_scope;
  if (scope && size <= LargestCut) return scope->Cut(size);
  auto** header = static_cast<Chunk**>(::operator new(HeaderSize + size));
  *header = nullptr;
  return header + 1;
#endif
}

void LoadArena::Free(void* block) noexcept {
#if defined(__SANITIZE_ADDRESS__)
  ::operator delete(block);
#else
  if (!block) return;
  Chunk** header = static_cast<Chunk**>(block) - 1;
  Chunk* chunk = *header;
  if (!chunk) {
    ::operator delete(static_cast<void*>(header));
    return;
  }
  if (FreeBatch* batch = t_batch) {
    if (batch->chunk != chunk) {
      batch->Flush();
      batch->chunk = chunk;
    }
    ++batch->count;
    return;
  }
  ReleaseBlocks(chunk, 1);
#endif
}

}  // namespace Corvantis::Framework::Kernel
