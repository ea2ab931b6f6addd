// A thread that stands for a slow disk: it waits until the code under test
// says its call returned (or 5 s passed), then runs |serve|, which opens
// the pipe the code's file work waits on. Whether the call had returned by
// then tells that the file work ran off the calling thread.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace orvelle_test {

class ServedAfterReturn {
 public:
  explicit ServedAfterReturn(std::function<void()> serve)
      : thread_([this, serve = std::move(serve)] {
          for (int i = 0; i < 500 && !returned_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          returned_first_ = returned_.load();
          serve();
        }) {}
  ServedAfterReturn(const ServedAfterReturn&) = delete;
  ServedAfterReturn& operator=(const ServedAfterReturn&) = delete;
  ~ServedAfterReturn() {
    if (thread_.joinable())
      thread_.join();
  }

  void Returned() { returned_ = true; }
  // Waits until |serve| is done.
  bool ReturnedFirst() {
    if (thread_.joinable())
      thread_.join();
    return returned_first_;
  }

 private:
  std::atomic<bool> returned_{false};
  bool returned_first_ = false;
  // Last: it starts once the flags exist.
  std::thread thread_;
};

}  // namespace orvelle_test
