/*
 * Checks that threads racing for a LazyInstance all get one object, and that Singleton hands out
 * the same pointer twice.
 */
#include "base/lazy_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/memory/singleton.h"

namespace base {
namespace {

std::atomic<int> g_constructed{0};
std::atomic<int> g_destroyed{0};

struct Slow {
  Slow() {
    ++g_constructed;
    // Keeps the constructor running long enough for other threads to arrive while the object is
    // half made.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~Slow() { ++g_destroyed; }
};

TEST(LazyInstanceTest, RacingFirstUseMakesOneInstanceDestroyedAtExit) {
  // The counters are globals, so a repeated run must start from zero.
  g_constructed = 0;
  g_destroyed = 0;
  {
    ShadowingAtExitManager at_exit;
    LazyInstance<Slow> lazy = LAZY_INSTANCE_INITIALIZER;
    std::vector<std::thread> threads;
    std::atomic<Slow*> seen[8] = {};
    // i is captured by copy, since the loop changes it while threads run.
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = lazy.Pointer(); });
    for (auto& t : threads) t.join();
    for (auto& s : seen) EXPECT_EQ(seen[0].load(), s.load());
    EXPECT_EQ(1, g_constructed.load());
    EXPECT_EQ(0, g_destroyed.load());
  }
  EXPECT_EQ(1, g_destroyed.load());
}

struct Unique {
  int value = 42;
};

TEST(SingletonTest, OneInstance) {
  ShadowingAtExitManager at_exit;
  Unique* a = Singleton<Unique>::get();
  EXPECT_EQ(a, Singleton<Unique>::get());
  EXPECT_EQ(42, a->value);
}

}  // namespace
}  // namespace base
