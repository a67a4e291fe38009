#include "kernel/core/loadarena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace Corvantis::Framework::Kernel {
namespace {

struct Block {
  void* memory;
  std::size_t size;
  std::uint8_t mark;
};

void Stamp(Block const& block) {
  std::memset(block.memory, block.mark, block.size);
}

bool HasStamp(Block const& block) {
  auto const* bytes = static_cast<std::uint8_t const*>(block.memory);
  for (std::size_t i = 0; i < block.size; ++i)
    if (bytes[i] != block.mark) return false;
  return true;
}

// Blocks of every size, cut in nested scopes and taken outside any, stay apart and keep
// what was written to them after their scopes closed, whichever thread frees them, in
// whatever order, in batches or one by one. A block that overlapped another, or a chunk freed while one of
// its blocks was held, shows as a broken stamp (or, under the sanitizers, as a fault).
TEST(LoadArena, BlocksLiveUntilFreedOnAnyThread) {
  std::vector<Block> blocks;
  auto make = [&](int count) {
    for (int i = 0; i < count; ++i) {
      std::size_t const size = 1 + static_cast<std::size_t>(i * 37) % 700;
      Block block{LoadArena::Allocate(size), size, static_cast<std::uint8_t>(blocks.size())};
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block.memory) % 8, 0u);
      Stamp(block);
      blocks.push_back(block);
    }
  };
  make(10);
  {
    LoadArena::Scope outer;
    make(2000);
    {
      LoadArena::Scope inner;
      make(500);
    }
    make(500);
    // Freed while the scope still cuts from their chunks.
    for (std::size_t i = 0; i < blocks.size(); i += 7) {
      ASSERT_TRUE(HasStamp(blocks[i])) << i;
      LoadArena::Free(blocks[i].memory);
      blocks[i].memory = nullptr;
    }
    make(100);
  }
  make(10);
  auto freeEvery = [&blocks](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < blocks.size(); i += step) {
      if (!blocks[i].memory) continue;
      EXPECT_TRUE(HasStamp(blocks[i])) << i;
      LoadArena::Free(blocks[i].memory);
      blocks[i].memory = nullptr;
    }
  };
  // One thread frees in a batch, which takes blocks off their chunks' counts late, while
  // another frees one by one from the same chunks.
  // Takes and overwrites heap memory of the sizes of chunks: a chunk freed while one of its
  // blocks is still held is likely handed out here, and then the stamp of that block breaks.
  auto churn = [] {
    std::vector<std::vector<unsigned char>> taken;
    for (std::size_t size = 4096; size <= 65536; size *= 2)
      for (int i = 0; i < 16; ++i) taken.emplace_back(size, 0xEE);
  };
  std::thread first([&] {
    LoadArena::FreeBatch batch;
    freeEvery(0, 2);
  });
  std::thread second([&] { freeEvery(1, 4); });
  first.join();
  second.join();
  churn();
  {
    LoadArena::FreeBatch outer;
    freeEvery(1, 3);
    {
      LoadArena::FreeBatch inner;
      freeEvery(2, 3);
    }
    churn();
    freeEvery(0, 1);
  }
  LoadArena::Free(nullptr);
}

}  // namespace
}  // namespace Corvantis::Framework::Kernel
