// The arena heap on a private buffer: allocation, alignment, merging, and the rebuild that runs
// after a process died in the middle of a change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "kernel/arena_heap.h"

namespace pm {
namespace {

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory_.resize(1 << 20);
    HeapInit(heap_, memory_.data(), memory_.size());
  }
  std::vector<unsigned char> memory_;
  ArenaHeap heap_{};
};

TEST_F(HeapTest, RandomAllocationsStayConsistentAndDoNotOverlap) {
  std::mt19937 rng(42);
  struct Live {
    unsigned char* p;
    size_t n;
    unsigned char fill;
  };
  std::vector<Live> live;
  for (int step = 0; step < 4000; ++step) {
    if (live.empty() || rng() % 3 != 0) {
      size_t n = 1 + rng() % 2000;
      size_t align = size_t(16) << (rng() % 4);
      auto* p = static_cast<unsigned char*>(HeapAlloc(heap_, n, align));
      if (!p) continue;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      ASSERT_GE(HeapBlockSize(p), n);
      unsigned char fill = static_cast<unsigned char>(rng());
      std::memset(p, fill, n);
      live.push_back({p, n, fill});
    } else {
      size_t i = rng() % live.size();
      for (size_t k = 0; k < live[i].n; ++k) ASSERT_EQ(live[i].p[k], live[i].fill);
      HeapFree(heap_, live[i].p);
      live.erase(live.begin() + long(i));
    }
  }
  ASSERT_TRUE(HeapCheck(heap_));
  for (auto& l : live) HeapFree(heap_, l.p);
  ASSERT_TRUE(HeapCheck(heap_));
  // Everything merged back into one block: the largest request fits again.
  void* all = HeapAlloc(heap_, memory_.size() - 4096);
  EXPECT_NE(all, nullptr);
}

TEST_F(HeapTest, PageAlignedBlocksAndExhaustion) {
  void* a = HeapAlloc(heap_, 100, 4096);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 4096, 0u);
  EXPECT_EQ(HeapAlloc(heap_, memory_.size()), nullptr);
  EXPECT_TRUE(HeapIsBlock(heap_, a));
  EXPECT_FALSE(HeapIsBlock(heap_, static_cast<char*>(a) + 16));
  HeapFree(heap_, a);
  EXPECT_FALSE(HeapIsBlock(heap_, a));
  HeapFree(heap_, a);  // a second free leaves the heap alone
  EXPECT_TRUE(HeapCheck(heap_));
}

TEST_F(HeapTest, RebuildRecoversFromAnInterruptedChange) {
  std::vector<void*> blocks;
  for (int i = 0; i < 50; ++i) blocks.push_back(HeapAlloc(heap_, 64 + i * 8));
  for (int i = 0; i < 50; i += 2) HeapFree(heap_, blocks[i]);
  // A change that died half-way: the free lists are garbage, the tags are intact.
  heap_.seq.fetch_add(1);
  std::memset(heap_.bins, 0xEE, sizeof heap_.bins);
  heap_.bytesFree = 12345;
  ASSERT_TRUE(HeapRebuild(heap_));
  EXPECT_EQ(heap_.seq.load() % 2, 0u);
  EXPECT_TRUE(HeapCheck(heap_));
  EXPECT_EQ(heap_.blocksInUse, 25u);
  for (int i = 1; i < 50; i += 2) HeapFree(heap_, blocks[i]);
  EXPECT_TRUE(HeapCheck(heap_));
  EXPECT_EQ(heap_.blocksInUse, 0u);
}

TEST_F(HeapTest, RebuildRefusesDamagedTags) {
  void* a = HeapAlloc(heap_, 64);
  std::memset(static_cast<char*>(a) - 16, 0, 4);  // the block's tag
  EXPECT_FALSE(HeapRebuild(heap_));
}

}  // namespace
}  // namespace pm
