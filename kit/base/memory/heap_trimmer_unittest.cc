#include "base/memory/heap_trimmer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

namespace base {
namespace {

constexpr size_t kBlock = 4096;
constexpr size_t kBlocks = 16 * 1024;  // 64 MiB

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t total = 0, resident = 0;
  statm >> total >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// 64 MiB of blocks written to, all freed but the last, which keeps the heap's
// top in place: the freed pages lie below it, where free() leaves them.
class FreedHeap {
 public:
  FreedHeap() {
    std::vector<void*> blocks(kBlocks);
    for (void*& block : blocks) {
      block = malloc(kBlock);
      memset(block, 0x5A, kBlock);
    }
    last_ = blocks.back();
    blocks.pop_back();
    for (void* block : blocks)
      free(block);
  }
  ~FreedHeap() { free(last_); }

 private:
  void* last_ = nullptr;
};

TEST(HeapTrimmerTest, GivesFreedPagesBackOnItsOwnThread) {
  const size_t before = ResidentBytes();
  FreedHeap heap;
  const size_t freed = ResidentBytes();
  ASSERT_GT(freed, before + kBlock * kBlocks / 2) << "free() kept the pages: what the trimmer is for";

  HeapTrimmer trimmer(std::chrono::milliseconds(20));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (trimmer.trims() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(trimmer.trims(), 1);
  EXPECT_LT(ResidentBytes(), freed - kBlock * kBlocks / 2);
}

// Quitting must not wait out the period: a trimmer that did would hang
// here until the test's time-out.
TEST(HeapTrimmerTest, DestroyedItEndsItsWaitAtOnce) {
  HeapTrimmer trimmer(std::chrono::hours(1));
  EXPECT_EQ(trimmer.trims(), 0);
}

}  // namespace
}  // namespace base
