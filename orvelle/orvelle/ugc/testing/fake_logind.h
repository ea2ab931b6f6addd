// A private message bus (dbus-daemon) with a stand-in of logind on it that
// answers Inhibit with one end of a fresh pipe, so a test sees when the
// inhibitor lets its lock go: every writer of the pipe is then closed.
// The stand-in answers on a thread of its own.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainLoop GMainLoop;

namespace orvelle_test {

class FakeLogind {
 public:
  FakeLogind();
  FakeLogind(const FakeLogind&) = delete;
  FakeLogind& operator=(const FakeLogind&) = delete;
  ~FakeLogind();

  bool ready() const { return ready_; }
  // The bus address, for DBUS_SYSTEM_BUS_ADDRESS.
  const std::string& address() const { return address_; }

  // The arguments of every Inhibit call (what, who, why, mode).
  std::vector<std::vector<std::string>> calls();
  // Whether every copy of the lock handed out by the |index|-th call is closed.
  bool LockReleased(size_t index);

 private:
  void Serve();
  static void OnMethodCall(GDBusConnection*, const char*, const char*, const char*, const char*, void* parameters,
                           void* invocation, void* data);

  pid_t daemon_pid_ = -1;
  std::string address_;
  bool ready_ = false;
  std::thread thread_;
  GMainLoop* loop_ = nullptr;
  std::mutex lock_;
  std::vector<std::vector<std::string>> calls_;
  std::vector<int> read_ends_;
};

}  // namespace orvelle_test
