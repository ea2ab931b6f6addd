/*
 * Formats printf-style messages and writes them to stderr behind a UTC time with milliseconds and
 * a level; the two public functions just collect their arguments and hand them to Write.
 */
#include "site/site_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include <sys/time.h>

namespace site {
namespace {

void Write(const char* level, const char* format, va_list args) {
  timeval now;
  gettimeofday(&now, nullptr);
  tm parts;
  gmtime_r(&now.tv_sec, &parts);
  char stamp[32];
  strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &parts);
  // A longer message is cut to 2047 characters; vsnprintf still terminates it.
  char line[2048];
  vsnprintf(line, sizeof(line), format, args);
  fprintf(stderr, "[%s.%03ld %s site] %s\n", stamp, static_cast<long>(now.tv_usec / 1000), level, line);
}

}  // namespace

void LogInfo(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write("INFO", format, args);
  va_end(args);
}

void LogWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write("WARNING", format, args);
  va_end(args);
}

}  // namespace site
