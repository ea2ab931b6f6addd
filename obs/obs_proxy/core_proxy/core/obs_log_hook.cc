#include "obs/obs_proxy/core_proxy/core/obs_log_hook.h"

#include <obs.h>

#include <cstdarg>
#include <cstdio>

#include "base/logging.h"

namespace obs_proxy {
namespace {

log_handler_t g_previous_log_handler = nullptr;
void *g_previous_log_param = nullptr;
log_handler_t g_libobs_default_handler = nullptr;

// The handler libobs starts with; setting none puts it back.
log_handler_t LibobsDefaultHandler(log_handler_t current, void *param) {
  base_set_log_handler(nullptr, nullptr);
  log_handler_t default_handler = nullptr;
  void *default_param = nullptr;
  base_get_log_handler(&default_handler, &default_param);
  base_set_log_handler(current, param);
  return default_handler;
}

void LogHook(int level, const char *format, va_list args, void *) {
  // glibc formats "%zu" and "%td" itself: the format needs no rewriting.
  va_list copy;
  va_copy(copy, args);
  char message[4096];
  vsnprintf(message, sizeof(message), format, copy);
  va_end(copy);

  switch (level) {
    case LOG_ERROR:
      LOG(ERROR) << message;
      break;
    case LOG_WARNING:
      LOG(WARNING) << message;
      break;
    case LOG_INFO:
      LOG(INFO) << message;
      break;
    case LOG_DEBUG:
      break;
    default:
      DCHECK(false) << "unexpected libobs log level " << level;
      break;
  }

  if (!g_previous_log_handler) {
    DCHECK(g_previous_log_handler);
    LOG(ERROR) << "obs log handler is empty!";
    return;
  }
  // libobs's own handler prints every line on the terminal; the lines are
  // in our log already.
  if (g_previous_log_handler == g_libobs_default_handler)
    return;
  g_previous_log_handler(level, format, args, g_previous_log_param);
}

}  // namespace

void InstallOBSLogHook() {
  log_handler_t current = nullptr;
  void *param = nullptr;
  base_get_log_handler(&current, &param);
  if (current == LogHook)
    return;
  g_previous_log_handler = current;
  g_previous_log_param = param;
  g_libobs_default_handler = LibobsDefaultHandler(current, param);
  base_set_log_handler(LogHook, nullptr);
}

}  // namespace obs_proxy
