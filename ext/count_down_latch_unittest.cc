/*
 * Exercises the latch with real threads, with time limits and with one count-down too many. The
 * last test routes log lines into a vector through a global pointer, because the handler is a
 * plain function that cannot capture state.
 */
#include "ext/count_down_latch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/logging.h"

namespace {

std::vector<std::string>* g_lines = nullptr;

bool CaptureLine(int, const char*, int, size_t, const std::string& str) {
  g_lines->push_back(str);
  return true;
}

TEST(CountDownLatchTest, ZeroDoesNotBlock) {
  CountDownLatch latch(0);
  // Returning at all is the check here; a blocked wait would hang the test.
  latch.Wait();
  CountDownLatch negative(-3);
  negative.Wait();
}

TEST(CountDownLatchTest, WakesEveryWaiterOnceAllCountedDown) {
  CountDownLatch latch(3);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i) waiters.emplace_back([&] {
    latch.Wait();
    ++woken;
  });
  std::vector<std::thread> counters;
  for (int i = 0; i < 3; ++i) counters.emplace_back([&] { latch.CountDown(); });
  for (auto& t : counters) t.join();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(4, woken.load());
}

TEST(CountDownLatchTest, TimedWaitGivesUpOrSeesTheCountDown) {
  CountDownLatch never(1);
  EXPECT_FALSE(never.TimedWait(base::TimeDelta::FromMilliseconds(20)));

  CountDownLatch latch(1);
  std::thread counter([&] { latch.CountDown(); });
  // The 30 seconds are only an upper limit; the count-down normally ends the wait much sooner.
  EXPECT_TRUE(latch.TimedWait(base::TimeDelta::FromSeconds(30)));
  counter.join();
  // With the count already 0, even a zero time limit succeeds, because the count is tested before
  // the clock.
  EXPECT_TRUE(latch.TimedWait(base::TimeDelta()));
}

TEST(CountDownLatchTest, CountingBelowZeroIsReportedAndStillWakes) {
  std::vector<std::string> lines;
  g_lines = &lines;
  logging::SetLogMessageHandler(&CaptureLine);
  logging::SetDCheckEnabled(true);
  CountDownLatch latch(1);
  latch.CountDown();
  // This one takes the count from 0 to -1 and should log the single expected line.
  latch.CountDown();
  latch.Wait();
  logging::SetDCheckEnabled(false);
  // The handler must go before the local vector that g_lines points to.
  logging::SetLogMessageHandler(nullptr);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("Check failed: count_ > 0. Count quota mismatch!"));
}

}  // namespace
