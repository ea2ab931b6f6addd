#ifndef SECRET_SITE_REPLY_H_
#define SECRET_SITE_REPLY_H_

#include <nlohmann/json.hpp>

#include <string>

#include "secret/http_transport.h"

namespace secret {

// A site reply as the services see it: `ok` false when no readable answer
// came (then `code` is a RequestError or the HTTP status), otherwise the
// site's own code and message with the envelope's "data" object.
struct SiteReply {
  bool ok = false;
  int code = 0;
  std::string message;
  nlohmann::json data = nlohmann::json::object();
};

// Reads the {"code", "message", "data"} envelope of an /api reply.
SiteReply DecodeEnvelope(const HttpResult& result);

// A reply of a plain resource (images, avatars): any 200 is the data.
SiteReply DecodeResource(const HttpResult& result);

// The SiteReply of a transport failure or an HTTP status other than 200;
// false when `result` carries a usable 200 reply.
bool DecodeFailure(const HttpResult& result, SiteReply* reply);

}  // namespace secret

#endif  // SECRET_SITE_REPLY_H_
