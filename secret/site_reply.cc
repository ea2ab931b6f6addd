/*
 * Turns a raw HTTP result into a SiteReply in two stages. DecodeFailure first settles transport
 * errors, cut-off bodies and statuses other than 200; only a result that passes it has its body
 * parsed as an envelope. A nonzero site code still gives ok true, so callers must look at both ok
 * and code.
 */
#include "secret/site_reply.h"

#include "secret/public/secret_errors.h"

namespace secret {

bool DecodeFailure(const HttpResult& result, SiteReply* reply) {
  if (result.error != 0) {
    reply->ok = false;
    reply->code = result.error;
    reply->message = result.error_message;
    return true;
  }
  // Tested before the status, since a body cut short can arrive under status 200.
  if (!result.complete) {
    reply->ok = false;
    reply->code = kErrorConnection;
    reply->message = result.error_message;
    return true;
  }
  if (result.status != 200) {
    reply->ok = false;
    reply->code = static_cast<int>(result.status);
    reply->message = "HTTP status " + std::to_string(result.status);
    return true;
  }
  return false;
}

SiteReply DecodeEnvelope(const HttpResult& result) {
  SiteReply reply;
  if (DecodeFailure(result, &reply))
    return reply;
  nlohmann::json body = nlohmann::json::parse(result.body, nullptr, /*allow_exceptions=*/false);
  auto code = body.is_object() ? body.find("code") : body.end();
  // A failed parse yields a discarded value, which is not an object, so bad JSON ends here too. A
  // code of "0" or 0.5 is refused as well.
  if (!body.is_object() || code == body.end() || !code->is_number_integer()) {
    reply.code = kErrorMalformedReply;
    reply.message = "the reply is not a site envelope";
    return reply;
  }
  reply.ok = true;
  reply.code = code->get<int>();
  auto message = body.find("message");
  if (message != body.end() && message->is_string())
    reply.message = message->get<std::string>();
  // Data that is absent or not an object leaves the default empty object, so parsers can look up
  // fields without checking the type first.
  auto data = body.find("data");
  if (data != body.end() && data->is_object())
    reply.data = std::move(*data);
  return reply;
}

SiteReply DecodeResource(const HttpResult& result) {
  SiteReply reply;
  // Must come before DecodeFailure, which would report 304 as a failed status.
  if (result.status == 304 && result.error == 0 && result.complete) {
    reply.ok = true;
    return reply;
  }
  if (DecodeFailure(result, &reply))
    return reply;
  reply.ok = true;
  return reply;
}

}  // namespace secret
