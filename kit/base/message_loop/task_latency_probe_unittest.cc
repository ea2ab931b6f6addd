/*
 * Tests the probe's percentile arithmetic on fixed inputs, without a loop, and its sampling on a
 * real MessageLoop in real time. In the timed tests the loop is created first, the probe starts on
 * it, and nothing runs until RunFor pumps the loop.
 */
#include "base/message_loop/task_latency_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"

namespace base {
namespace {

// The quit closure is itself a delayed task, so whatever falls due earlier runs first. It needs a
// MessageLoop on the calling thread.
void RunFor(TimeDelta delay) {
  RunLoop run_loop;
  MessageLoop::current()->PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), delay);
  run_loop.Run();
}

void Block(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The inputs are unsorted, so the ranks count from the smallest value whatever the order given.
// For {2, 1}, p50 is the 1st smallest, 1, and p99 the 2nd, 2.
TEST(TaskLatencyProbeTest, SummarizesByNearestRank) {
  struct Case {
    std::vector<double> delays_ms;
    size_t count;
    double p50, p99, max;
  } cases[] = {
      {{}, 0, 0, 0, 0},
      {{7}, 1, 7, 7, 7},
      {{2, 1}, 2, 1, 2, 2},
      {{5, 1, 3}, 3, 3, 5, 5},
  };
  for (const Case& c : cases) {
    TaskLatencyProbe::Summary summary = TaskLatencyProbe::Summarize(c.delays_ms);
    EXPECT_EQ(c.count, summary.count);
    EXPECT_EQ(c.p50, summary.p50_ms);
    EXPECT_EQ(c.p99, summary.p99_ms);
    EXPECT_EQ(c.max, summary.max_ms);
  }
  // 200 down to 1: the 100th and the 198th smallest.
  std::vector<double> many;
  for (int i = 200; i >= 1; --i)
    many.push_back(i);
  TaskLatencyProbe::Summary summary = TaskLatencyProbe::Summarize(many);
  EXPECT_EQ(100, summary.p50_ms);
  EXPECT_EQ(198, summary.p99_ms);
  EXPECT_EQ(200, summary.max_ms);
  EXPECT_EQ("n=200 p50=100.00ms p99=198.00ms max=200.00ms", summary.ToString());
}

TEST(TaskLatencyProbeTest, ABlockedLoopShowsAsLatenessAndStopEndsSampling) {
  MessageLoop loop;
  TaskLatencyProbe probe(TimeDelta::FromMilliseconds(5));
  probe.Start();
  // The probe's first task is due 5 ms from now but cannot start before the
  // 40 ms task ends.
  loop.PostTask(FROM_HERE, Bind(&Block, 40));
  RunFor(TimeDelta::FromMilliseconds(100));
  ASSERT_GE(probe.samples().size(), 2u);
  // Due at about 5 ms and held back until about 40 ms, the first sample is some 35 ms late; 30
  // leaves a margin.
  EXPECT_GE(probe.samples().front().late_ms, 30);
  EXPECT_FALSE(probe.samples().front().at.is_null());

  probe.Stop();
  const size_t stopped_at = probe.samples().size();
  // 30 ms spans six 5 ms intervals, so a probe that was still sampling would change the count.
  RunFor(TimeDelta::FromMilliseconds(30));
  EXPECT_EQ(stopped_at, probe.samples().size());
}

TEST(TaskLatencyProbeTest, DestroyedWithATaskPending) {
  MessageLoop loop;
  auto probe = std::make_unique<TaskLatencyProbe>(TimeDelta::FromMilliseconds(5));
  probe->Start();
  // The probe dies before the loop has run, and the loop then runs past the 5 ms due time. There
  // is no expectation: the test passes if the leftover task does no harm.
  probe.reset();
  RunFor(TimeDelta::FromMilliseconds(20));
}

}  // namespace
}  // namespace base
