// Log lines of orvelle-site on stderr, with a UTC time stamp. Never pass a
// token, password or cookie value here.
#pragma once

namespace site {

void LogInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace site
