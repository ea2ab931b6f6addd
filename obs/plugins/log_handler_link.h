// A place in libobs's chain of log handlers, for a tap that reads the
// engine's lines and passes each on: Install() puts a handler in front of
// the current one (again, when another was put in front of it since) and
// remembers that one; Forward() passes a line on to it. Header only, as
// the engine layer and our module both tap the log. Thread safe: libobs
// logs from any of its threads.
#ifndef OBS_PLUGINS_LOG_HANDLER_LINK_H_
#define OBS_PLUGINS_LOG_HANDLER_LINK_H_

#include <util/base.h>

#include <cstdarg>
#include <mutex>

namespace orvelle_sources {

class LogHandlerLink {
 public:
  // Call on the thread that configures libobs.
  void Install(log_handler_t handler, void *param) {
    log_handler_t current = nullptr;
    void *current_param = nullptr;
    base_get_log_handler(&current, &current_param);
    if (current == handler)
      return;
    {
      std::lock_guard<std::mutex> hold(lock_);
      previous_ = current;
      previous_param_ = current_param;
    }
    base_set_log_handler(handler, param);
  }

  void Forward(int level, const char *format, va_list args) const {
    log_handler_t previous;
    void *previous_param;
    {
      std::lock_guard<std::mutex> hold(lock_);
      previous = previous_;
      previous_param = previous_param_;
    }
    if (previous)
      previous(level, format, args, previous_param);
  }

 private:
  mutable std::mutex lock_;
  log_handler_t previous_ = nullptr;
  void *previous_param_ = nullptr;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_LOG_HANDLER_LINK_H_
