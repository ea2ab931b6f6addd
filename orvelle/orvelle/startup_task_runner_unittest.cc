/*
 * Exercises the start-up task runner in both modes with tasks that log their name and return a
 * preset result. The fixture owns the message loop and two logs, one of task names in run order
 * and one of completion results, and the tests compare these with what they expect. Completion
 * results are kept in a vector, so a callback that ran twice or not at all shows as a wrong
 * length.
 */
#include "orvelle/orvelle/startup_task_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"

namespace {

class StartupTaskRunnerTest : public testing::Test {
 protected:
  // A task that records its name and answers |result|.
  StartupTask Task(const std::string& name, int result) {
    // The lambda captures nothing; the log's address is bound as a plain pointer, so the fixture
    // must outlive the task.
    return base::Bind(
        [](std::vector<std::string>* ran, std::string name, int result) {
          ran->push_back(name);
          return result;
        },
        &ran_, name, result);
  }

  base::Callback<void(int)> Completion() {
    return base::Bind([](std::vector<int>* results, int result) { results->push_back(result); }, &completed_);
  }

  // Supplies the task runner for the tests; a task posted to it waits until a RunLoop spins.
  base::MessageLoop loop_;
  std::vector<std::string> ran_;
  std::vector<int> completed_;
};

TEST_F(StartupTaskRunnerTest, SynchronousRunStopsAfterTheFirstPositiveResult) {
  const struct {
    std::vector<int> results;
    std::vector<std::string> ran;
    int completion;
  } kCases[] = {
      {{0, 0, 0}, {"a", "b", "c"}, 0},
      {{0, 3, 0}, {"a", "b"}, 3},
      {{-1, 0, 2}, {"a", "b", "c"}, 2},  // Negative results do not stop the list.
      {{}, {}, 0},
  };
  for (const auto& c : kCases) {
    // All cases share one fixture, so the logs of the case before must go first.
    ran_.clear();
    completed_.clear();
    StartupTaskRunner runner(false, Completion(), loop_.task_runner());
    const char* names[] = {"a", "b", "c"};
    for (size_t i = 0; i < c.results.size(); ++i)
      runner.AddTask(Task(names[i], c.results[i]));
    runner.StartRunningTasks();
    EXPECT_EQ(ran_, c.ran) << "ran synchronously, before the loop ran";
    // The braces build a one-element list: the case without tasks still expects one callback, with
    // 0.
    EXPECT_EQ(completed_, std::vector<int>{c.completion});
  }
}

TEST_F(StartupTaskRunnerTest, AsynchronousRunPostsOneTaskAtATime) {
  StartupTaskRunner runner(true, Completion(), loop_.task_runner());
  runner.AddTask(Task("a", 0));
  runner.AddTask(Task("b", 1));
  runner.AddTask(Task("c", 0));
  runner.StartRunningTasks();
  EXPECT_TRUE(ran_.empty()) << "nothing runs before the loop does";
  // Also runs tasks that are posted meanwhile, so one call carries the chain from "a" to "b",
  // whose result 1 keeps "c" from running.
  base::RunLoop().RunUntilIdle();
  EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(completed_, std::vector<int>{1});
}

TEST_F(StartupTaskRunnerTest, NoCompletionCallbackIsFine) {
  StartupTaskRunner runner(false, base::Callback<void(int)>(), loop_.task_runner());
  runner.AddTask(Task("a", 0));
  runner.StartRunningTasks();
  EXPECT_EQ(ran_, std::vector<std::string>{"a"});
}

}  // namespace
