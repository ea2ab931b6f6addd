#ifndef SECRET_PUBLIC_SECRET_ERRORS_H_
#define SECRET_PUBLIC_SECRET_ERRORS_H_

namespace secret {

// Codes of a reply with success == false: the request never got an answer
// from the site that the service core could read. A reply with success ==
// true carries the site's own code instead (0 on success).
//
// An HTTP status other than 200 is reported with the status itself as code.
enum RequestError {
  kErrorTimeout = -10001,         // no complete reply within the timeout
  kErrorConnection = -10002,      // refused, reset or dropped connection
  kErrorMalformedReply = -10003,  // a body that is not the expected JSON
  kErrorShutdown = -10004,        // the service core shut down first
  kErrorBadArgument = -10005,     // the request could not be built
  kErrorReplyTooLarge = -10006,   // the reply body passed the request's limit
};

}  // namespace secret

#endif  // SECRET_PUBLIC_SECRET_ERRORS_H_
