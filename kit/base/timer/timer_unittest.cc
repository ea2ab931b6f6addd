/*
 * Runs timers on a real MessageLoop with short delays and counts how often their tasks fire. Each
 * test creates the loop first, because starting a timer looks up the current thread's task runner,
 * then posts a delayed quit that bounds the run. The quit comes well after the timer's delay, so
 * an unwanted extra run would show up in the count.
 */
#include "base/timer/timer.h"

#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"

namespace base {
namespace {

TEST(TimerTest, OneShotRunsOnceAndStopsItself) {
  MessageLoop loop;
  OneShotTimer timer;
  int runs = 0;
  timer.Start(FROM_HERE, TimeDelta::FromMilliseconds(5), Bind([&runs] { ++runs; }));
  EXPECT_TRUE(timer.IsRunning());
  RunLoop run_loop;
  loop.PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), TimeDelta::FromMilliseconds(40));
  run_loop.Run();
  EXPECT_EQ(1, runs);
  EXPECT_FALSE(timer.IsRunning());
}

TEST(TimerTest, StopAndDestroyCancel) {
  MessageLoop loop;
  int runs = 0;
  OneShotTimer stopped;
  stopped.Start(FROM_HERE, TimeDelta::FromMilliseconds(1), Bind([&runs] { ++runs; }));
  stopped.Stop();
  {
    // The scope ends before the loop runs, so the posted task is still queued when its timer is
    // destroyed.
    RepeatingTimer destroyed;
    destroyed.Start(FROM_HERE, TimeDelta::FromMilliseconds(1), Bind([&runs] { ++runs; }));
  }
  RunLoop run_loop;
  loop.PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), TimeDelta::FromMilliseconds(20));
  run_loop.Run();
  EXPECT_EQ(0, runs);
}

TEST(TimerTest, StartWhileRunningReArms) {
  MessageLoop loop;
  OneShotTimer timer;
  int first = 0, second = 0;
  timer.Start(FROM_HERE, TimeDelta::FromMilliseconds(5), Bind([&first] { ++first; }));
  // Replaces both task and delay; the first post stays queued but has been abandoned.
  timer.Start(FROM_HERE, TimeDelta::FromMilliseconds(10), Bind([&second] { ++second; }));
  RunLoop run_loop;
  loop.PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), TimeDelta::FromMilliseconds(40));
  run_loop.Run();
  EXPECT_EQ(0, first);
  EXPECT_EQ(1, second);
}

class Ticker {
 public:
  void Tick() {
    // Stops the timer from inside its own task. The fourth run is already posted by then, so
    // Stop() has to abandon it.
    if (++ticks == 3) timer.Stop();
  }
  int ticks = 0;
  RepeatingTimer timer;
};

TEST(TimerTest, RepeatingRunsUntilStoppedFromItsTask) {
  MessageLoop loop;
  Ticker ticker;
  ticker.timer.Start(FROM_HERE, TimeDelta::FromMilliseconds(2), &ticker, &Ticker::Tick);
  RunLoop run_loop;
  loop.PostDelayedTask(FROM_HERE, run_loop.QuitClosure(), TimeDelta::FromMilliseconds(60));
  run_loop.Run();
  EXPECT_EQ(3, ticker.ticks);
  EXPECT_FALSE(ticker.timer.IsRunning());
}

}  // namespace
}  // namespace base
