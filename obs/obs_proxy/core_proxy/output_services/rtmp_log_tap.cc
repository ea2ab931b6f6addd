#include "obs/obs_proxy/core_proxy/output_services/rtmp_log_tap.h"

#include <cstdio>
#include <cstring>

#include <obs-defs.h>
#include <util/base.h>

namespace obs_proxy {

namespace {

// Shapes of the RTMP library's messages: most begin with the name of the
// function that logs them; a few name the server or the host.
constexpr const char* kRtmpLinePrefixes[] = {"%s, ", "%s: ", "%s is offline", "Could not resolve", "RTMP"};

// Keeps a message that a handler further down the chain hands back to us from
// looping: the tap forwards each message once.
thread_local bool g_inside_tap = false;

std::string FormatMessage(const char* format, va_list args) {
  char buffer[1024];
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(buffer, sizeof(buffer), format, copy);
  va_end(copy);
  if (length < 0)
    return std::string();
  return std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof(buffer) - 1));
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty())
    return;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

std::string DescribeStopCode(int64_t stop_code) {
  switch (stop_code) {
    case OBS_OUTPUT_SUCCESS:
      return "Stopped";
    case OBS_OUTPUT_BAD_PATH:
      return "Invalid server address";
    case OBS_OUTPUT_CONNECT_FAILED:
      return "Could not connect to the server";
    case OBS_OUTPUT_INVALID_STREAM:
      return "The server refused the stream";
    case OBS_OUTPUT_DISCONNECTED:
      return "Disconnected from the server";
    case OBS_OUTPUT_UNSUPPORTED:
      return "Unsupported output";
    case OBS_OUTPUT_NO_SPACE:
      return "Not enough disk space";
    case OBS_OUTPUT_ENCODE_ERROR:
      return "Encoding failed";
    default:
      return "Output error " + std::to_string(stop_code);
  }
}

RtmpLogTap& RtmpLogTap::Get() {
  static RtmpLogTap* tap = new RtmpLogTap();
  return *tap;
}

void RtmpLogTap::Install() {
  link_.Install(&RtmpLogTap::HandleLog, this);
}

void RtmpLogTap::Clear() {
  std::lock_guard<std::mutex> hold(lock_);
  last_line_ = Line();
}

void RtmpLogTap::SetSecret(const std::string& secret) {
  std::lock_guard<std::mutex> hold(lock_);
  secret_ = secret;
}

RtmpLogTap::Line RtmpLogTap::last_line() const {
  std::lock_guard<std::mutex> hold(lock_);
  return last_line_;
}

std::string RtmpLogTap::BuildLastError(int64_t stop_code) const {
  Line line = last_line();
  std::string text;
  if (!line.message.empty()) {
    text += "=RTMP_ERRFMT_BEGIN=" + line.format + "=RTMP_ERRFMT_END=";
    text += "=RTMP_ERRMSG_BEGIN=" + line.message + "=RTMP_ERRMSG_END=";
  }
  return text + DescribeStopCode(stop_code);
}

bool RtmpLogTap::IsRtmpLibraryLine(const char* format) {
  if (!format)
    return false;
  for (const char* prefix : kRtmpLinePrefixes) {
    if (strncmp(format, prefix, strlen(prefix)) == 0)
      return true;
  }
  return false;
}

void RtmpLogTap::Take(int level, const char* format, va_list args) {
  if (level > LOG_INFO || !IsRtmpLibraryLine(format))
    return;
  Line line{format, FormatMessage(format, args)};
  std::lock_guard<std::mutex> hold(lock_);
  ReplaceAll(line.format, secret_, "***");
  ReplaceAll(line.message, secret_, "***");
  last_line_ = std::move(line);
}

void RtmpLogTap::HandleLog(int level, const char* format, va_list args, void* param) {
  // A handler behind us that was installed while we were at the front forwards
  // back to us; the message has been taken and passed on already.
  if (g_inside_tap)
    return;
  g_inside_tap = true;
  auto* tap = static_cast<RtmpLogTap*>(param);
  tap->Take(level, format, args);
  tap->link_.Forward(level, format, args);
  g_inside_tap = false;
}

}  // namespace obs_proxy
