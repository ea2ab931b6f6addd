#ifndef SECRET_NETWORK_THREAD_H_
#define SECRET_NETWORK_THREAD_H_

#include <glib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace secret {

// The service core's own network thread: one GMainContext and GMainLoop that
// every HTTP request and the comment connection run on. It is independent of
// the program's threads, so a caller that blocks on a synchronous request
// never holds up the work it waits for.
//
// Thread safety: PostTask and PostDelayedTask may be called from any thread;
// everything else belongs to the thread that created the object.
class NetworkThread {
 public:
  using Task = std::function<void()>;

  NetworkThread();
  NetworkThread(const NetworkThread&) = delete;
  NetworkThread& operator=(const NetworkThread&) = delete;
  ~NetworkThread();

  // Returns false, dropping the task, once the thread has stopped.
  bool PostTask(Task task);
  bool PostDelayedTask(Task task, unsigned delay_ms);

  // Runs the tasks already posted, then ends the loop and joins the thread.
  void Stop();

  bool RunsTasksOnCurrentThread() const;
  GMainContext* context() const { return context_; }

 private:
  void Run();

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::mutex lock_;
  bool accepting_ = true;
  std::thread thread_;
  std::atomic<std::thread::id> thread_id_{};
};

}  // namespace secret

#endif  // SECRET_NETWORK_THREAD_H_
