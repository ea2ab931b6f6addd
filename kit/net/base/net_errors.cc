/*
 * Turns a network error code into its printable name with one switch case per enumerator, so a new
 * code needs its own case here.
 */
#include "net/base/net_errors.h"

namespace net {

std::string ErrorToString(int error) {
  switch (error) {
    case OK: return "net::OK";
    case ERR_IO_PENDING: return "net::ERR_IO_PENDING";
    case ERR_FAILED: return "net::ERR_FAILED";
    case ERR_ABORTED: return "net::ERR_ABORTED";
    case ERR_INVALID_ARGUMENT: return "net::ERR_INVALID_ARGUMENT";
    case ERR_TIMED_OUT: return "net::ERR_TIMED_OUT";
    case ERR_CONNECTION_CLOSED: return "net::ERR_CONNECTION_CLOSED";
    case ERR_CONNECTION_RESET: return "net::ERR_CONNECTION_RESET";
    case ERR_CONNECTION_REFUSED: return "net::ERR_CONNECTION_REFUSED";
    case ERR_NAME_NOT_RESOLVED: return "net::ERR_NAME_NOT_RESOLVED";
    case ERR_INVALID_URL: return "net::ERR_INVALID_URL";
    case ERR_INVALID_RESPONSE: return "net::ERR_INVALID_RESPONSE";
    case ERR_CONTENT_LENGTH_MISMATCH: return "net::ERR_CONTENT_LENGTH_MISMATCH";
    // The parameter is a plain int, so the compiler does not point out a forgotten enumerator; it
    // lands here, as -999 does, giving "net::<unknown -999>".
    default: return "net::<unknown " + std::to_string(error) + ">";
  }
}

}  // namespace net
