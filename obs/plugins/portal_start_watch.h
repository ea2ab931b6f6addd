// Whether the start of a portal screen cast failed. The engine's
// linux-pipewire sources start a cast through the desktop portal's
// requests (create a session, select the source, start) and tell how each
// ended only in log lines, which name no source; a cancelled chooser and a
// portal that cannot read the screen end the same way. The watch sits in
// libobs's log handler chain, reads those lines, and gives each to the
// oldest capture whose start has not ended yet (the first started is the
// first the portal answers, one chooser at a time); a success line names the
// kind of cast, so it goes to the oldest of that kind.
//
// One watch per process. Thread safe: libobs logs from any of its threads,
// and a capture's failure callback runs on the thread that logged the line,
// outside the watch's lock.
#ifndef OBS_PLUGINS_PORTAL_START_WATCH_H_
#define OBS_PLUGINS_PORTAL_START_WATCH_H_

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "obs/plugins/log_handler_link.h"

namespace orvelle_sources {

class PortalStartWatch {
 public:
  static PortalStartWatch &Get();

  // Puts the watch in front of the current libobs log handler unless it
  // is there already (again, when another handler was put in front of it).
  void Install();

  // |capture|'s cast of linux-pipewire's kind |kind| ("Desktop capture",
  // "Window capture") starts now; |on_failed| runs once if it fails. A
  // capture started again starts anew.
  void AddStart(const void *capture, const std::string &kind, std::function<void()> on_failed);
  // Forgets |capture|; its callback no longer runs.
  void Remove(const void *capture);
  bool HasFailed(const void *capture) const;

  // Takes one formatted libobs line (|format| is its format string); exposed
  // so tests can feed the watch directly.
  void Take(const char *format, const std::string &message);

 private:
  enum class State { kStarting, kStarted, kFailed };
  struct Start {
    const void *capture;
    std::string kind;
    std::function<void()> on_failed;
    State state = State::kStarting;
  };

  PortalStartWatch() = default;

  static void HandleLog(int level, const char *format, va_list args, void *param);
  Start *OldestStarting(const std::string *kind);

  mutable std::mutex lock_;
  // In the order the captures started.
  std::vector<Start> starts_;
  LogHandlerLink link_;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_PORTAL_START_WATCH_H_
