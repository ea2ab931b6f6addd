#ifndef SECRET_SITE_REPLY_MAKER_H_
#define SECRET_SITE_REPLY_MAKER_H_

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

#include "base/logging.h"
#include "secret/public/secret_errors.h"
#include "secret/site_channel.h"
#include "secret/site_reply.h"

namespace secret {

template <typename Record>
using DataParser = bool (*)(const nlohmann::json& data, Record* record);

// The reply of an /api operation: the envelope is read and its data parsed on
// the network thread; `deliver(const SiteReply&, const Record&)` then runs on
// the reply thread. A success whose data does not parse is a malformed reply.
// Log lines name the operation and the code, never the arguments.
template <typename Record, typename Deliver>
SiteChannel::ReplyMaker EnvelopeReply(const OperationSpec& spec,
                                      DataParser<Record> parse,
                                      Deliver deliver) {
  const char* name = spec.name;
  return [name, parse, deliver = std::move(deliver)](const HttpResult& result) {
    SiteReply reply = DecodeEnvelope(result);
    Record record{};
    if (reply.ok && !parse(reply.data, &record) && reply.code == 0) {
      reply.ok = false;
      reply.code = kErrorMalformedReply;
      reply.message = "the reply's data is not as expected";
    }
    if (!reply.ok)
      LOG(WARNING) << name << " failed: " << reply.code << " " << reply.message;
    else if (reply.code != 0)
      LOG(INFO) << name << " answered code " << reply.code;
    return std::function<void()>(
        [deliver, reply = std::move(reply), record = std::move(record)] { deliver(reply, record); });
  };
}

// Delivers to a callback of (ok, code, message, record).
template <typename Callback>
auto ToResultCallback(Callback callback) {
  return [callback](const SiteReply& reply, const auto& record) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, record);
  };
}

// Delivers to a callback of (ok, code, message).
template <typename Callback>
auto ToStatusCallback(Callback callback) {
  return [callback](const SiteReply& reply, const auto&) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message);
  };
}

// Delivers to a callback of (ok, code, record).
template <typename Callback>
auto ToCodeCallback(Callback callback) {
  return [callback](const SiteReply& reply, const auto& record) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, record);
  };
}

}  // namespace secret

#endif  // SECRET_SITE_REPLY_MAKER_H_
