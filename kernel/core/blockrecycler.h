#pragma once

// Reuse of small fixed-size blocks that one thread makes and another frees, as the message
// road does with its inbox nodes: a sender makes them, the receiver's worker frees them.
//
// Every block remembers the pool of the thread that made it. A block freed on that thread
// goes straight back to the thread's own list; one freed on another thread is pushed, with
// one atomic step, onto the pool's return list, which the owner takes whole when its own
// list runs dry. So no block passes through the allocator's shared arenas and their locks
// while it is reused, and the return list needs no protection against reuse races: only
// its owner ever takes from it, and it takes everything at once.
//
// Threading: Allocate and Free may be called from any thread. A thread's pool outlives the
// thread: when the thread ends its cached blocks are freed and the pool is parked for the
// next new thread to adopt; blocks returned to a parked pool are freed at once.
// Under AddressSanitizer blocks are plain heap blocks, so that every use after free shows.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

namespace Corvantis::Framework::Kernel {

template <std::size_t Size>
class BlockRecycler {
 public:
  static void* Allocate(std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    return ::operator new(size);
#else
    if (size > Size) return Wrap(nullptr, ::operator new(sizeof(Header) + size));
    Pool* pool = ThreadPool();
    FreeBlock* block = pool->own;
    if (!block) block = pool->Refill();
    if (block) {
      FreeBlock* next = block->next;
      pool->own = next;
      if (pool->ownCount > 0) --pool->ownCount;
      // The next block was last written by the thread that freed it: fetching it now, long
      // before it is handed out, keeps that miss off the caller's path.
      if (next) __builtin_prefetch(next, 1);
      return Wrap(pool, block);
    }
    return Wrap(pool, ::operator new(sizeof(Header) + Size));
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
    auto* block = reinterpret_cast<FreeBlock*>(header);
    Pool* mine = t_pool.pool;
    if (owner == mine) {
      if (mine->ownCount >= Cached) {
        ::operator delete(header);
        return;
      }
      block->next = mine->own;
      mine->own = block;
      ++mine->ownCount;
      return;
    }
    if (owner->parked.load(std::memory_order_acquire) ||
        owner->returnedCount.load(std::memory_order_relaxed) >= Cached) {
      ::operator delete(header);
      return;
    }
    FreeBlock* head = owner->returned.load(std::memory_order_relaxed);
    do {
      block->next = head;
    } while (!owner->returned.compare_exchange_weak(head, block, std::memory_order_release,
                                                    std::memory_order_relaxed));
    owner->returnedCount.fetch_add(1, std::memory_order_relaxed);
#endif
  }

 private:
  // How many free blocks a thread keeps, on its own list and on its return list each: about
  // two megabytes, so that a burst of some thousand messages is reused whole; the rest go
  // back to the heap.
  static constexpr std::size_t Cached = (std::size_t{2} << 20) / (Size + 16);

  struct Pool;
  struct alignas(std::max_align_t) Header {
    Pool* owner;  // null for a block of another size
  };
  struct FreeBlock {
    FreeBlock* next;
  };

  struct Pool {
    alignas(64) std::atomic<FreeBlock*> returned{nullptr};  // pushed by other threads
    // About how many blocks returned holds: a push is counted just after it, so the count
    // may lag by the pushes under way. It only bounds what the list keeps.
    std::atomic<std::size_t> returnedCount{0};
    std::atomic<bool> parked{false};
    alignas(64) FreeBlock* own = nullptr;  // the owner's alone
    std::size_t ownCount = 0;              // about how many own holds; bounds the own frees
    Pool* nextParked = nullptr;

    // Takes the returned blocks, all at once, as the own list; the list is not walked, its
    // blocks are fetched one ahead as they are handed out.
    FreeBlock* Refill() {
      if (!returned.load(std::memory_order_relaxed)) return nullptr;
      own = returned.exchange(nullptr, std::memory_order_acquire);
      ownCount = returnedCount.exchange(0, std::memory_order_relaxed);
      if (own) __builtin_prefetch(own, 1);
      return own;
    }

    void DropAll() {
      FreeBlock* list = own;
      own = nullptr;
      ownCount = 0;
      while (list) {
        FreeBlock* next = list->next;
        ::operator delete(static_cast<void*>(list));
        list = next;
      }
      list = returned.exchange(nullptr, std::memory_order_acquire);
      returnedCount.store(0, std::memory_order_relaxed);
      while (list) {
        FreeBlock* next = list->next;
        ::operator delete(static_cast<void*>(list));
        list = next;
      }
    }
  };

  // Parked pools wait here for a new thread. Never destroyed: blocks may be freed while the
  // process runs its exit destructors.
  struct ParkedPools {
    std::mutex lock;
    Pool* first = nullptr;
  };
  static ParkedPools& Parked() {
    static ParkedPools* const parked = new ParkedPools;
    return *parked;
  }

  struct ThreadSlot {
    Pool* pool = nullptr;
    ~ThreadSlot() {
      if (!pool) return;
      pool->DropAll();
      pool->parked.store(true, std::memory_order_release);
      // Blocks that came back while the pool was being parked.
      pool->DropAll();
      ParkedPools& parked = Parked();
      std::lock_guard<std::mutex> guard(parked.lock);
      pool->nextParked = parked.first;
      parked.first = pool;
      pool = nullptr;
    }
  };
  static inline thread_local ThreadSlot t_pool;

  static Pool* ThreadPool() {
    Pool* pool = t_pool.pool;
    if (pool) return pool;
    {
      ParkedPools& parked = Parked();
      std::lock_guard<std::mutex> guard(parked.lock);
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
    return pool;
  }

  static void* Wrap(Pool* owner, void* raw) {
    auto* header = static_cast<Header*>(raw);
    header->owner = owner;
    return header + 1;
  }
};

}  // namespace Corvantis::Framework::Kernel
