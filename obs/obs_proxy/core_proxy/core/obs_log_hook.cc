#include "obs/obs_proxy/core_proxy/core/obs_log_hook.h"

#include <obs.h>

#include <cstdarg>
#include <cstdio>

#include "base/logging.h"

namespace obs_proxy {
namespace {

log_handler_t g_previous_log_handler = nullptr;
void *g_previous_log_param = nullptr;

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
  base_set_log_handler(LogHook, nullptr);
}

}  // namespace obs_proxy
