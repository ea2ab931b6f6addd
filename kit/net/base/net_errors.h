// Network error codes (negative) and their names.
#pragma once

#include <string>

namespace net {

enum Error {
  OK = 0,
  ERR_IO_PENDING = -1,
  ERR_FAILED = -2,
  ERR_ABORTED = -3,
  ERR_INVALID_ARGUMENT = -4,
  ERR_TIMED_OUT = -7,
  ERR_CONNECTION_CLOSED = -100,
  ERR_CONNECTION_RESET = -101,
  ERR_CONNECTION_REFUSED = -102,
  ERR_NAME_NOT_RESOLVED = -105,
  ERR_INVALID_URL = -300,
  ERR_INVALID_RESPONSE = -320,
  ERR_CONTENT_LENGTH_MISMATCH = -354,
};

// "net::ERR_CONNECTION_REFUSED" and the like.
std::string ErrorToString(int error);

}  // namespace net
