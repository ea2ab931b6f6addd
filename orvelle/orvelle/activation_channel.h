// The channel on which a second instance asks the running one to show its
// main window: a Unix datagram socket in the user's runtime folder. The
// running instance listens; the second instance sends one "activate"
// message and exits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace orvelle {

inline constexpr char kActivateMessage[] = "activate";

class ActivationChannel {
 public:
  explicit ActivationChannel(std::string path);
  ActivationChannel(const ActivationChannel&) = delete;
  ActivationChannel& operator=(const ActivationChannel&) = delete;
  ~ActivationChannel();

  // Starts listening; a stale socket file from a crashed instance is
  // replaced. The caller holds the instance lock, so no live instance
  // listens on the same path.
  bool Listen();
  // Stops listening and removes the socket file.
  void Close();

  const std::string& path() const { return path_; }

  // The socket to watch for input; -1 when not listening.
  int fd() const { return fd_; }

  // Reads every pending message without blocking; returns how many were
  // activation requests. Anything else is read and dropped.
  int DrainRequests();

  // Sends one activation request to the instance listening on |path|.
  // False when nobody listens (the running instance is not monitoring yet).
  static bool SendActivation(const std::string& path);

 private:
  std::string path_;
  int fd_ = -1;
};

// Lets through at most one activation per second, on a monotonic clock in
// milliseconds, so that a burst of starts raises the window once.
class ActivationDebouncer {
 public:
  static constexpr uint32_t kMinimumIntervalMs = 1000;

  // True when the request at |now_ms| is to be acted on; it then becomes
  // the last accepted one.
  bool Accept(uint32_t now_ms);

 private:
  std::optional<uint32_t> last_accepted_ms_;
};

}  // namespace orvelle
