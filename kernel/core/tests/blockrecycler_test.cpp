#include "kernel/core/blockrecycler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace Corvantis::Framework::Kernel {
namespace {

constexpr std::size_t BlockSize = 48;
using Recycler = BlockRecycler<BlockSize>;

// Fills a block with a pattern of its own, so that a block handed out twice, or reused while
// still held, shows as a broken pattern.
void Stamp(void* block, uint8_t mark, std::size_t size = BlockSize) {
  std::memset(block, mark, size);
}
bool HasStamp(void const* block, uint8_t mark, std::size_t size = BlockSize) {
  auto const* bytes = static_cast<uint8_t const*>(block);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] != mark) return false;
  return true;
}

TEST(BlockRecycler, BlocksFreedOnAnotherThreadGoBackToTheirMaker) {
  // A thread of its own, so that the maker's pool holds nothing from before.
  std::thread([] {
    constexpr int Count = 256;
    std::vector<void*> made;
    for (int i = 0; i < Count; ++i) {
      made.push_back(Recycler::Allocate(BlockSize));
      Stamp(made.back(), static_cast<uint8_t>(i));
    }
    std::thread([&] {
      for (int i = 0; i < Count; ++i) {
        EXPECT_TRUE(HasStamp(made[i], static_cast<uint8_t>(i)));
        Recycler::Free(made[i]);
      }
    }).join();

    std::vector<void*> again;
    for (int i = 0; i < Count; ++i) again.push_back(Recycler::Allocate(BlockSize));
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer every block is a plain heap block, and reuse is the heap's affair.
    EXPECT_EQ(std::set<void*>(made.begin(), made.end()), std::set<void*>(again.begin(), again.end()));
#endif
    EXPECT_EQ(std::set<void*>(again.begin(), again.end()).size(), static_cast<std::size_t>(Count));
    for (void* block : again) Recycler::Free(block);
  }).join();
}

TEST(BlockRecycler, BlocksOutliveTheThreadThatMadeThem) {
  // The maker ends before its blocks are freed; its pool is parked and adopted by the next
  // thread, which must be able to go on as if it were new.
  std::vector<void*> made;
  std::thread([&] {
    for (int i = 0; i < 64; ++i) {
      made.push_back(Recycler::Allocate(BlockSize));
      Stamp(made.back(), 0x5A);
    }
    Recycler::Free(Recycler::Allocate(BlockSize));  // one on its own list when it ends
  }).join();
  for (void* block : made) {
    EXPECT_TRUE(HasStamp(block, 0x5A));
    Recycler::Free(block);
  }
  std::thread([] {
    std::vector<void*> fresh;
    for (int i = 0; i < 128; ++i) {
      fresh.push_back(Recycler::Allocate(BlockSize));
      Stamp(fresh.back(), 0x33);
    }
    for (void* block : fresh) {
      EXPECT_TRUE(HasStamp(block, 0x33));
      Recycler::Free(block);
    }
  }).join();
}

TEST(BlockRecycler, ALargerRequestIsAPlainHeapBlock) {
  constexpr std::size_t Larger = BlockSize * 3;
  void* block = Recycler::Allocate(Larger);
  Stamp(block, 0x77, Larger);
  void* other = Recycler::Allocate(BlockSize);
  Stamp(other, 0x11);
  EXPECT_TRUE(HasStamp(block, 0x77, Larger));
  std::thread([&] { Recycler::Free(block); }).join();
  EXPECT_TRUE(HasStamp(other, 0x11));
  Recycler::Free(other);
}

class BlockRecyclerSenders : public testing::TestWithParam<int> {};

// The shape of the message road: several threads make blocks that one thread frees, while
// they go on making more from what comes back. Twelve makers are more than a freer keeps
// return batches for at once.
INSTANTIATE_TEST_SUITE_P(Makers, BlockRecyclerSenders, testing::Values(3, 12));

TEST_P(BlockRecyclerSenders, SendersAndOneFreerNeverShareABlock) {
  int const Senders = GetParam();
  constexpr int PerSender = 20000;
  struct Slot {
    std::atomic<void*> block{nullptr};
  };
  std::vector<Slot> slots(Senders * 64);
  std::atomic<int> done{0};
  std::vector<std::thread> senders;
  for (int s = 0; s < Senders; ++s)
    senders.emplace_back([&, s] {
      for (int i = 0; i < PerSender; ++i) {
        void* block = Recycler::Allocate(BlockSize);
        Stamp(block, static_cast<uint8_t>(s + 1));
        Slot& slot = slots[s * 64 + i % 64];
        void* expected = nullptr;
        while (!slot.block.compare_exchange_weak(expected, block)) {
          expected = nullptr;
          std::this_thread::yield();
        }
      }
      done.fetch_add(1);
    });
  long freed = 0;
  while (freed < static_cast<long>(Senders) * PerSender) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      void* block = slots[i].block.exchange(nullptr);
      if (!block) continue;
      EXPECT_TRUE(HasStamp(block, static_cast<uint8_t>(i / 64 + 1))) << "slot " << i;
      Stamp(block, 0);
      Recycler::Free(block);
      ++freed;
    }
  }
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(done.load(), Senders);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
