#pragma once

// Reuse of small fixed-size blocks that one thread makes and another frees, as the message
// road does with its inbox nodes: a sender makes them, the receiver's worker frees them.
//
// Every block remembers the pool of the thread that made it. A block freed on that thread
// goes straight back to the thread's own stock; one freed on another thread is put in that
// thread's return batch for the maker, and a full batch is pushed, with one atomic step, onto
// the maker's return list, which the maker takes whole when its own stock runs dry.
// Free blocks are kept in arrays of pointers, not linked through the blocks themselves: a
// freed block is not written to, and the maker, who knows the blocks it will hand out next,
// fetches them well before it hands them out. A block last touched on another CPU costs a
// long miss, which a fetch one block ahead does not hide. A pooled block fills whole cache
// lines of its own, so a worker reading one block does not pull in the line that its maker
// is writing the next one to.
// So no block passes through the allocator's shared arenas and their locks while it is
// reused, and the return list needs no protection against reuse races: only its owner ever
// takes from it, and it takes everything at once.
//
// Threading: Allocate and Free may be called from any thread. A thread's pool outlives the
// thread: when the thread ends its stock is freed and the pool is parked for the next new
// thread to adopt; blocks returned to a parked pool are freed at once. A thread's return
// batches are handed on when they fill, when another maker needs their place, and when the
// thread ends. Under AddressSanitizer blocks are plain heap blocks, so that every use after
// free shows.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "kernel/core/mutex.h"
#include "kernel/core/prefetch.h"

namespace Corvantis::Framework::Kernel {

// MakerWrites: how many bytes from a block's start the maker writes; only their lines are
// fetched before the block is handed out, and the others stay where their last user left
// them.
template <std::size_t Size, std::size_t MakerWrites = Size>
class BlockRecycler {
 public:
  static void* Allocate(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(size);
#else
    if (size > Size) return Wrap(nullptr, ::operator new(sizeof(Header) + size));
    Pool* pool = ThreadPool();
    if (void* block = pool->Take()) return Wrap(pool, block);
    return Wrap(pool, NewBlock());
#endif
  }

  static void Free(void* user) {
#if defined(__SANITIZE_ADDRESS__)
    ::operator delete(user);
#else
    if (!user) return;
    Header* header = static_cast<Header*>(user) - 1;
    Pool* owner = header->owner;
    if (!owner) {
      ::operator delete(header);
      return;
    }
    if (owner == t_ownPool) {
      owner->Keep(header);
      return;
    }
    Returns* returns = t_ownReturns;
    if (!returns) returns = FindReturns();
    returns->Return(owner, header);
#endif
  }

 private:
  struct Pool;
  struct alignas(std::max_align_t) Header {
    Pool* owner;  // null for a block of another size
  };
  static constexpr std::size_t BlockBytes =
      (sizeof(Header) + Size + CacheLineSize - 1) / CacheLineSize * CacheLineSize;
  static_assert(MakerWrites <= Size);
  static constexpr std::size_t FetchBytes = sizeof(Header) + MakerWrites;
  // How many free blocks a thread keeps, in its own stock and on its return list each: about
  // two megabytes, so that a burst of some thousand messages is reused whole; the rest go
  // back to the heap.
  static constexpr std::size_t Cached = (std::size_t{2} << 20) / BlockBytes;
  // Blocks per batch: a batch stays a small heap block of its own.
  static constexpr std::uint32_t BatchCapacity = 120;
  // How many blocks ahead of the one handed out the maker fetches.
  static constexpr std::uint32_t FetchAhead = 16;

  struct Batch {
    Batch* next = nullptr;
    std::uint32_t count = 0;
    void* blocks[BatchCapacity];

    static void FreeBlocks(Batch* list) {
      while (list) {
        Batch* next = list->next;
        for (std::uint32_t i = 0; i < list->count; ++i) DeleteBlock(list->blocks[i]);
        delete list;
        list = next;
      }
    }
  };

  struct Pool {
    alignas(64) std::atomic<Batch*> returned{nullptr};  // full batches pushed by other threads
    // About how many blocks returned holds: a push is counted just after it, so the count
    // may lag by the pushes under way. It only bounds what the list keeps.
    std::atomic<std::size_t> returnedCount{0};
    std::atomic<bool> parked{false};
    // The owner's alone: the batch handed out from (and freed into) first, and the others.
    alignas(64) Batch* top = nullptr;
    Batch* rest = nullptr;
    Batch* spare = nullptr;    // an empty batch kept for the next one top fills
    std::size_t ownCount = 0;  // about how many blocks top and rest hold; bounds the own frees
    Pool* nextParked = nullptr;

    void* Take() {
      if ((!top || top->count == 0) && !NextBatch()) return nullptr;
      std::uint32_t const left = --top->count;
      if (ownCount > 0) --ownCount;
      if (left >= FetchAhead) FetchBlock(top->blocks[left - FetchAhead]);
      return top->blocks[left];
    }

    void Keep(void* block) {
      if (ownCount >= Cached) {
        DeleteBlock(block);
        return;
      }
      if (!top || top->count == BatchCapacity) {
        Batch* fresh = spare ? spare : new (std::nothrow) Batch;
        spare = nullptr;
        if (!fresh) {
          DeleteBlock(block);
          return;
        }
        fresh->count = 0;
        fresh->next = nullptr;
        if (top) {
          top->next = rest;
          rest = top;
        }
        top = fresh;
      }
      top->blocks[top->count++] = block;
      ++ownCount;
    }

    // Makes a batch with blocks in it top, from rest or else from what has been returned;
    // false when there is none.
    [[gnu::noinline]] bool NextBatch() {
      if (!rest && !Refill()) return false;
      if (top) {
        delete spare;
        spare = top;
      }
      top = rest;
      rest = top->next;
      // The blocks of a new batch are fetched before the first of them is handed out.
      std::uint32_t const first = top->count < FetchAhead ? top->count : FetchAhead;
      for (std::uint32_t i = 1; i <= first; ++i) FetchBlock(top->blocks[top->count - i]);
      return true;
    }

    // Takes the returned batches, all at once, as rest.
    bool Refill() {
      if (!returned.load(std::memory_order_relaxed)) return false;
      rest = returned.exchange(nullptr, std::memory_order_acquire);
      ownCount += returnedCount.exchange(0, std::memory_order_relaxed);
      return rest != nullptr;
    }

    void DropAll() {
      if (top) top->next = rest;
      Batch::FreeBlocks(top ? top : rest);
      top = rest = nullptr;
      delete spare;
      spare = nullptr;
      ownCount = 0;
      Batch::FreeBlocks(returned.exchange(nullptr, std::memory_order_acquire));
      returnedCount.store(0, std::memory_order_relaxed);
    }

    // Pushes a batch that another thread filled.
    void Receive(Batch* batch) {
      if (parked.load(std::memory_order_acquire) || returnedCount.load(std::memory_order_relaxed) >= Cached) {
        Batch::FreeBlocks(batch);
        return;
      }
      std::uint32_t const count = batch->count;
      Batch* head = returned.load(std::memory_order_relaxed);
      do {
        batch->next = head;
      } while (
          !returned.compare_exchange_weak(head, batch, std::memory_order_release, std::memory_order_relaxed));
      returnedCount.fetch_add(count, std::memory_order_relaxed);
    }
  };

  // A thread's return batches, one per maker for a few makers at a time: a worker that frees
  // the blocks of several senders in turn fills a batch for each.
  struct Returns {
    static constexpr std::size_t Slots = 8;
    Pool* owners[Slots] = {};
    Batch* batches[Slots] = {};
    std::size_t nextEvicted = 0;  // the slot given up when a new maker finds none free
    std::size_t lastSlot = 0;     // the slot of the last block returned
    bool ended = false;           // a block freed by a later exit destructor goes to the heap

    void Return(Pool* owner, void* block) {
      // Most blocks come from the maker of the one before, whose batch has room.
      Batch* const batch = batches[lastSlot];
      if (owners[lastSlot] == owner && batch && batch->count + 1 < BatchCapacity) {
        batch->blocks[batch->count++] = block;
        return;
      }
      ReturnToAnother(owner, block);
    }

    // Return where the fast way does not serve: a batch to find, make or hand on.
    [[gnu::noinline]] void ReturnToAnother(Pool* owner, void* block) {
      if (ended) {
        DeleteBlock(block);
        return;
      }
      std::size_t const slot = SlotFor(owner);
      lastSlot = slot;
      Batch*& batch = batches[slot];
      if (!batch) {
        batch = new (std::nothrow) Batch;
        if (!batch) {
          DeleteBlock(block);
          return;
        }
      }
      batch->blocks[batch->count++] = block;
      if (batch->count == BatchCapacity) HandOn(slot);
    }

    std::size_t SlotFor(Pool* owner) {
      std::size_t free = Slots;
      for (std::size_t slot = 0; slot < Slots; ++slot) {
        if (owners[slot] == owner) return slot;
        if (!owners[slot] && free == Slots) free = slot;
      }
      if (free == Slots) {
        free = nextEvicted;
        nextEvicted = (nextEvicted + 1) % Slots;
        HandOn(free);
      }
      owners[free] = owner;
      return free;
    }

    void HandOn(std::size_t slot) {
      if (batches[slot]) owners[slot]->Receive(batches[slot]);
      batches[slot] = nullptr;
      owners[slot] = nullptr;
    }

    ~Returns() {
      for (std::size_t slot = 0; slot < Slots; ++slot) HandOn(slot);
      ended = true;
    }
  };

  // Parked pools wait here for a new thread. Never destroyed: blocks may be freed while the
  // process runs its exit destructors.
  struct ParkedPools {
    Mutex lock;
    Pool* first CORVANTIS_GUARDED_BY(lock) = nullptr;
  };
  static ParkedPools& Parked() {
    static ParkedPools* const parked = new ParkedPools;
    return *parked;
  }

  struct ThreadSlot {
    Pool* pool = nullptr;
    ~ThreadSlot() {
      t_ownPool = nullptr;
      if (!pool) return;
      pool->DropAll();
      pool->parked.store(true, std::memory_order_release);
      // Blocks that came back while the pool was being parked.
      pool->DropAll();
      ParkedPools& parked = Parked();
      MutexLock guard(parked.lock);
      pool->nextParked = parked.first;
      parked.first = pool;
      pool = nullptr;
    }
  };
  static inline thread_local ThreadSlot t_pool;
  static inline thread_local Returns t_returns;
  // The addresses of the two, once they are in use. A thread_local with a destructor is
  // reached through a call that sees to its construction at every use; these plain pointers
  // are read directly, on every allocation and free.
  static inline thread_local Pool* t_ownPool = nullptr;
  static inline thread_local Returns* t_ownReturns = nullptr;

  // The thread's return batches, made on its first free of another thread's block. The slot
  // of its pool is made before them: thread_local objects end in the reverse order of their
  // making, so when the thread ends its batches are handed on first, and the pool is parked
  // after, under the parked pools' lock, which the next thread to adopt it takes.
  [[gnu::noinline]] static Returns* FindReturns() {
    static_cast<void>(t_pool.pool);
    t_ownReturns = &t_returns;
    return t_ownReturns;
  }

  static Pool* ThreadPool() {
    Pool* pool = t_ownPool;
    return pool ? pool : AdoptPool();
  }

  // A parked pool, or a new one, for a thread that has none yet.
  [[gnu::noinline]] static Pool* AdoptPool() {
    Pool* pool = nullptr;
    {
      ParkedPools& parked = Parked();
      MutexLock guard(parked.lock);
      pool = parked.first;
      if (pool) parked.first = pool->nextParked;
    }
    if (pool) {
      pool->DropAll();
      pool->nextParked = nullptr;
      pool->parked.store(false, std::memory_order_release);
    } else {
      pool = new Pool;
    }
    t_pool.pool = pool;
    t_ownPool = pool;
    return pool;
  }

  static void FetchBlock(void* block) {
    PrefetchObjectForWrite(block, FetchBytes);
  }
  static void* NewBlock() {
    return ::operator new (BlockBytes, std::align_val_t{CacheLineSize});
  }
  static void DeleteBlock(void* block) {
    ::operator delete (block, std::align_val_t{CacheLineSize});
  }

  static void* Wrap(Pool* owner, void* raw) {
    auto* header = static_cast<Header*>(raw);
    header->owner = owner;
    return header + 1;
  }
};

}  // namespace Corvantis::Framework::Kernel
