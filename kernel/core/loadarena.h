#pragma once

// Memory for the objects of a tree that a reader builds (keys, their child entries, values
// and lists): while a LoadArena::Scope is open on a thread, the objects whose classes take
// their memory here and that are made on that thread are cut one after another from a few
// large chunks instead of one heap block each. A loaded tree is made at once and mostly freed
// at once, so this spares the heap tens of thousands of small blocks per megabyte.
//
// An object still lives as long as its references: a chunk is freed when the last block cut
// from it is freed, whichever thread frees it and however long after the scope closed. An
// object kept past its tree keeps its chunk, which is never handed out again. Outside a scope
// the same calls take plain heap blocks.
//
// Threading: a scope belongs to the thread that opened it, and only that thread cuts blocks
// from its chunks. Free may be called from any thread.
// Under AddressSanitizer every block is a plain heap block, so that every use after free
// shows.

#include <cstddef>
#include <cstdint>

#include "kernel/core/sourceallocator.h"

namespace Corvantis::Framework::Kernel {

class LoadArena {
 public:
  // The head of a chunk (loadarena.cpp).
  struct Chunk;

  // Blocks made on this thread come from chunks of this scope until it closes. Scopes nest:
  // the inner one is used until it closes.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(Scope const&) = delete;
    Scope& operator=(Scope const&) = delete;

   private:
    friend class LoadArena;
    void* Cut(std::size_t size);
    void CloseChunk();

    Scope* outer;
    Chunk* chunk = nullptr;
    unsigned char* next = nullptr;
    unsigned char* end = nullptr;
    std::size_t cut = 0;  // blocks cut from chunk so far
    std::size_t nextChunkSize;
  };

  // While one is open on a thread, Free counts the blocks that the thread frees from one
  // chunk after another and takes them off the chunk's count in one step, when a block of
  // another chunk comes or the batch closes: for loops that free a tree, whose blocks lie
  // mostly in the order they were cut. A chunk is freed only once the batch let go of it, so
  // keep a batch open only while the loop runs. Batches nest: the inner one is used until
  // it closes.
  class FreeBatch {
   public:
    FreeBatch();
    ~FreeBatch();
    FreeBatch(FreeBatch const&) = delete;
    FreeBatch& operator=(FreeBatch const&) = delete;

   private:
    friend class LoadArena;
    void Flush() noexcept;

    FreeBatch* outer;
    Chunk* chunk = nullptr;
    std::size_t count = 0;  // blocks of chunk freed and not yet taken off its count
  };

  // A block of size bytes aligned for any object of up to 8-byte alignment.
  static void* Allocate(std::size_t size);
  // A block from Allocate, or null.
  static void Free(void* block) noexcept;

  // The alignment of every block that Allocate gives.
  static constexpr std::size_t BlockAlignment = 8;

  // A standard allocator over Allocate and Free, for the nodes of containers in a tree.
  template <class T>
  using Allocator = SourceAllocator<T, LoadArena>;
};

}  // namespace Corvantis::Framework::Kernel
