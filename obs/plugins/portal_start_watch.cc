#include "obs/plugins/portal_start_watch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace orvelle_sources {
namespace {

// linux-pipewire's lines for a start that ended without a cast: the portal
// answered one of its requests with a refusal (the streamer cancelled the
// chooser, or the portal could not share), or the request itself failed.
constexpr const char *kFailureFormats[] = {
    "[pipewire] Failed to create session, denied or cancelled by user",
    "[pipewire] Failed to select source, denied or cancelled by user",
    "[pipewire] Failed to start screencast, denied or cancelled by user",
    "[pipewire] Error creating screencast session: %s",
    "[pipewire] Error selecting screencast source: %s",
    "[pipewire] Error retrieving pipewire fd: %s",
};

// "[pipewire] <kind> selected, setting up screencast": the portal started
// the cast.
constexpr char kSuccessFormat[] = "[pipewire] %s selected, setting up screencast";
constexpr char kSuccessPrefix[] = "[pipewire] ";
constexpr char kSuccessSuffix[] = " selected, setting up screencast";

bool IsFailureFormat(const char *format) {
  return std::any_of(std::begin(kFailureFormats), std::end(kFailureFormats),
                     [format](const char *failure) { return std::strcmp(format, failure) == 0; });
}

// The kind a success line names, or empty.
std::string SucceededKind(const std::string &message) {
  const size_t prefix = sizeof(kSuccessPrefix) - 1;
  const size_t suffix = sizeof(kSuccessSuffix) - 1;
  if (message.size() <= prefix + suffix || message.compare(0, prefix, kSuccessPrefix) != 0 ||
      message.compare(message.size() - suffix, suffix, kSuccessSuffix) != 0)
    return std::string();
  return message.substr(prefix, message.size() - prefix - suffix);
}

// Keeps a line that a handler behind the watch hands back to it from
// looping: the watch passes each line on once.
thread_local bool g_inside_watch = false;

}  // namespace

PortalStartWatch &PortalStartWatch::Get() {
  static PortalStartWatch *watch = new PortalStartWatch();
  return *watch;
}

void PortalStartWatch::Install() {
  link_.Install(&PortalStartWatch::HandleLog, this);
}

void PortalStartWatch::AddStart(const void *capture, const std::string &kind, std::function<void()> on_failed) {
  std::lock_guard<std::mutex> hold(lock_);
  starts_.erase(std::remove_if(starts_.begin(), starts_.end(),
                               [capture](const Start &start) { return start.capture == capture; }),
                starts_.end());
  starts_.push_back(Start{capture, kind, std::move(on_failed)});
}

void PortalStartWatch::Remove(const void *capture) {
  std::lock_guard<std::mutex> hold(lock_);
  starts_.erase(std::remove_if(starts_.begin(), starts_.end(),
                               [capture](const Start &start) { return start.capture == capture; }),
                starts_.end());
}

bool PortalStartWatch::HasFailed(const void *capture) const {
  std::lock_guard<std::mutex> hold(lock_);
  return std::any_of(starts_.begin(), starts_.end(), [capture](const Start &start) {
    return start.capture == capture && start.state == State::kFailed;
  });
}

PortalStartWatch::Start *PortalStartWatch::OldestStarting(const std::string *kind) {
  for (Start &start : starts_) {
    if (start.state == State::kStarting && (!kind || start.kind == *kind))
      return &start;
  }
  return nullptr;
}

void PortalStartWatch::Take(const char *format, const std::string &message) {
  if (!format)
    return;
  std::function<void()> on_failed;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (IsFailureFormat(format)) {
      Start *start = OldestStarting(nullptr);
      if (!start)
        return;
      start->state = State::kFailed;
      on_failed = start->on_failed;
    } else if (std::strcmp(format, kSuccessFormat) == 0) {
      const std::string kind = SucceededKind(message);
      if (Start *start = OldestStarting(&kind))
        start->state = State::kStarted;
      return;
    } else {
      return;
    }
  }
  if (on_failed)
    on_failed();
}

void PortalStartWatch::HandleLog(int level, const char *format, va_list args, void *param) {
  if (g_inside_watch)
    return;
  g_inside_watch = true;
  auto *watch = static_cast<PortalStartWatch *>(param);
  std::string message;
  if (format && std::strncmp(format, "[pipewire] ", 11) == 0) {
    char buffer[512];
    va_list copy;
    va_copy(copy, args);
    const int length = vsnprintf(buffer, sizeof(buffer), format, copy);
    va_end(copy);
    if (length > 0)
      message.assign(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof(buffer) - 1));
  }
  watch->link_.Forward(level, format, args);
  g_inside_watch = false;
  // After the line went on, so that what the failure callback logs is
  // passed on as well.
  if (!message.empty())
    watch->Take(format, message);
}

}  // namespace orvelle_sources
