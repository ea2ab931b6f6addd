#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_RTMP_LOG_TAP_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_RTMP_LOG_TAP_H_

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>

#include "obs/plugins/log_handler_link.h"

namespace obs_proxy {

// The RTMP output of the libobs we run on never fills its last error: what
// went wrong is only in the RTMP library's log lines. RtmpLogTap sits in
// libobs' log handler chain, remembers the last such line (its format and its
// text), and builds the tagged last error the rest of the layer parses.
//
// One tap per process. Install() puts it at the front of the handler chain
// (again, when another handler was installed in front of it since); it
// forwards every message once to the handler that was installed before it.
// Thread safe: libobs logs from any of its threads.
class RtmpLogTap {
 public:
  struct Line {
    std::string format;
    std::string message;
  };

  static RtmpLogTap& Get();

  // Puts the tap in front of the current libobs log handler unless it is
  // there already. Call on the thread that configures libobs.
  void Install();

  // Forgets the remembered line; called when a stream starts.
  void Clear();

  // A text that is replaced by "***" wherever it appears in a remembered
  // line, so the stream key never travels with an error report.
  void SetSecret(const std::string& secret);

  Line last_line() const;

  // The last error the output would have carried for |stop_code|:
  // "=RTMP_ERRFMT_BEGIN=<format>=RTMP_ERRFMT_END=" and the same for
  // RTMP_ERRMSG when a line was seen, then a plain description of the code.
  std::string BuildLastError(int64_t stop_code) const;

  // Whether a log message looks like one of the RTMP library's own lines.
  static bool IsRtmpLibraryLine(const char* format);

  // Takes one libobs message; exposed so tests can feed the tap directly.
  void Take(int level, const char* format, va_list args);

 private:
  RtmpLogTap() = default;

  static void HandleLog(int level, const char* format, va_list args, void* param);

  mutable std::mutex lock_;
  Line last_line_;
  std::string secret_;
  orvelle_sources::LogHandlerLink link_;
};

// A plain description of a libobs output stop code.
std::string DescribeStopCode(int64_t stop_code);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_RTMP_LOG_TAP_H_
