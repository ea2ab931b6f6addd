// A thread running a GLib main context of its own, for libsoup's objects,
// which belong to the context they were made on.
#ifndef OBS_PLUGINS_PAIRLINK_NET_THREAD_H_
#define OBS_PLUGINS_PAIRLINK_NET_THREAD_H_

#include <libsoup/soup.h>

#include <functional>
#include <thread>

namespace pairlink {

class NetThread {
 public:
  NetThread();
  // Runs what was posted before, then stops the thread.
  ~NetThread();
  NetThread(const NetThread&) = delete;
  NetThread& operator=(const NetThread&) = delete;

  void Post(std::function<void()> task);
  SoupSession* session() const { return session_; }
  bool IsCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupSession* session_ = nullptr;
  std::thread thread_;
};

}  // namespace pairlink

#endif  // OBS_PLUGINS_PAIRLINK_NET_THREAD_H_
