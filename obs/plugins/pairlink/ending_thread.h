// One thread that ends what may take a while to end (a publish's last
// writes to its ingest, a reader waiting on the network), in the order it
// was handed over, so that the thread stopping the output (the program's UI
// thread) never waits for the network. Started on first use; the module's
// unload waits for it.
#ifndef OBS_PLUGINS_PAIRLINK_ENDING_THREAD_H_
#define OBS_PLUGINS_PAIRLINK_ENDING_THREAD_H_

#include <functional>

namespace pairlink {

class EndingThread {
 public:
  // Runs |task| on the thread; after Shutdown, at once on the caller's.
  static void Post(std::function<void()> task);
  // Runs what was handed over, then ends the thread.
  static void Shutdown();

  EndingThread() = delete;
};

}  // namespace pairlink

#endif  // OBS_PLUGINS_PAIRLINK_ENDING_THREAD_H_
