#include "obs/obs_proxy/core_proxy/core/ffmpeg_log_hook.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <string>

#include "base/logging.h"

namespace obs_proxy {
namespace {

void FFmpegLogHook(void* object, int level, const char* format, va_list args) {
  if (level > av_log_get_level())
    return;
  // A line may come in several calls; the prefix ("[aac @ 0x…] ") starts
  // only the first, as the libraries' own logger has it.
  thread_local int print_prefix = 1;
  char line[2048];
  va_list copy;
  va_copy(copy, args);
  av_log_format_line2(object, level, format, copy, line, sizeof(line), &print_prefix);
  va_end(copy);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  if (text.empty())
    return;
  if (level <= AV_LOG_ERROR)
    LOG(ERROR) << text;
  else if (level <= AV_LOG_WARNING)
    LOG(WARNING) << text;
  else
    LOG(INFO) << text;
}

}  // namespace

void InstallFFmpegLogHook() {
  av_log_set_callback(FFmpegLogHook);
}

}  // namespace obs_proxy
