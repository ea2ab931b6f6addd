/*
 * Turns account operations into requests on a shared SiteChannel and turns the answers back into
 * the callers' callbacks. The JSON operations pair an operation from ops with its parser and a
 * delivering functor through EnvelopeReply, and hand the result to NewRequest. The avatar is raw
 * bytes rather than an envelope, so it goes through NewResourceRequest with its own reply maker.
 * What the channel returns lands in the caller's RequestHandle, and the class keeps no state per
 * request.
 */
#include "secret/user_account_service_impl.h"

#include <algorithm>

#include "secret/site_operations.h"
#include "secret/site_reply_maker.h"

namespace secret {

UserAccountServiceImpl::UserAccountServiceImpl(std::shared_ptr<SiteChannel> channel)
    : channel_(std::move(channel)) {}

UserAccountServiceImpl::~UserAccountServiceImpl() = default;

void UserAccountServiceImpl::PrepareLogin(RequestHandle* request,
                                          const PrepareLoginCallback& callback) {
  // Splits the parsed pair into two callback arguments. Their order matters, since Login sends
  // prepared_first as "hash" and prepared_second as "key".
  auto deliver = [callback](const SiteReply& reply, const ops::PreparedLogin& prepared) {
    callback.Run(reply.ok, reply.code, prepared.first, prepared.second);
  };
  *request = channel_->NewRequest(ops::kPrepareLogin, nlohmann::json::object(), "",
                                  EnvelopeReply(ops::kPrepareLogin, &ops::ParsePreparedLogin,
                                                std::move(deliver)));
}

void UserAccountServiceImpl::Login(RequestHandle* request,
                                   const LoginRequestInfo& info,
                                   const LoginCallback& callback) {
  // The keys are the names sent to the site and differ from some field names, such as user_name.
  // All eight are sent, even when a field is empty, and the password goes in as the caller filled
  // it.
  nlohmann::json args = {
      {"username", info.user_name}, {"password", info.password},
      {"hash", info.prepared_first}, {"key", info.prepared_second},
      {"challenge", info.challenge}, {"validate", info.validate},
      {"seccode", info.seccode},     {"captcha", info.captcha},
  };
  *request = channel_->NewRequest(
      ops::kLogin, args, "",
      EnvelopeReply(ops::kLogin, &ops::ParseLoginResponse, ToCodeCallback(callback)));
}

// Shares ParseLoginResponse and the callback type with Login, so a caller can handle both outcomes
// with the same code.
void UserAccountServiceImpl::SecondaryVerifyLogin(RequestHandle* request,
                                                  const SecondaryVerifyInfo& info,
                                                  const LoginCallback& callback) {
  nlohmann::json args = {
      {"ticket", info.ticket}, {"target_url", info.target_url}, {"callback_id", info.callback_id}};
  *request = channel_->NewRequest(ops::kSecondaryVerifyLogin, args, "",
                                  EnvelopeReply(ops::kSecondaryVerifyLogin,
                                                &ops::ParseLoginResponse, ToCodeCallback(callback)));
}

void UserAccountServiceImpl::RefreshToken(RequestHandle* request,
                                          const std::string& access_token,
                                          const std::string& refresh_token,
                                          const LoginCallback& callback) {
  // Both tokens travel in the arguments and the separate token parameter stays empty, unlike in
  // GetUserInfo.
  nlohmann::json args = {{"access_token", access_token}, {"refresh_token", refresh_token}};
  *request = channel_->NewRequest(
      ops::kRefreshToken, args, "",
      EnvelopeReply(ops::kRefreshToken, &ops::ParseLoginResponse, ToCodeCallback(callback)));
}

void UserAccountServiceImpl::LoginWithToken(RequestHandle* request,
                                            const std::string& access_token,
                                            const TokenLoginCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::TokenLogin& login) {
    callback.Run(reply.ok, reply.code, login.uid, login.expires_in);
  };
  *request = channel_->NewRequest(
      ops::kLoginWithToken, {{"access_token", access_token}}, "",
      EnvelopeReply(ops::kLoginWithToken, &ops::ParseTokenLogin, std::move(deliver)));
}

// The operation has no arguments of its own; the token goes in NewRequest's third parameter
// instead of the JSON.
void UserAccountServiceImpl::GetUserInfo(RequestHandle* request,
                                         const std::string& access_token,
                                         const UserInfoCallback& callback) {
  *request = channel_->NewRequest(
      ops::kGetUserInfo, nlohmann::json::object(), access_token,
      EnvelopeReply(ops::kGetUserInfo, &ops::ParseUserInfo, ToCodeCallback(callback)));
}

void UserAccountServiceImpl::GetUserAvatar(RequestHandle* request,
                                           const std::string& url,
                                           const std::string& cache_tag,
                                           const UserAvatarCallback& callback) {
  SiteChannel::ReplyMaker maker = [callback](const HttpResult& result) {
    // A body cut short still counts as an answer: the caller reports it.
    bool short_body = result.error == 0 && result.status == 200 && !result.complete;
    SiteReply reply = DecodeResource(result);
    // A short body is passed on as a success whatever DecodeResource made of it, with bad_download
    // telling the caller that the bytes are incomplete.
    bool ok = reply.ok || short_body;
    UserAvatarInfo info;
    if (ok) {
      info.data = result.body;
      info.cache_tag = result.etag;
      // A negative length means none was given, and is reported as 0.
      info.content_length = std::max<int64_t>(result.content_length, 0);
      // With status 200, a stated length of 1000 and 600 bytes received, this is true even if the
      // result is marked complete. Other statuses skip the length test, since a 304, for one, may
      // state a length without carrying a body.
      info.bad_download = short_body || (result.content_length >= 0 && result.status == 200 &&
                                         static_cast<int64_t>(result.body.size()) <
                                             result.content_length);
    } else {
      LOG(WARNING) << "GetUserAvatar failed: " << reply.code << " " << reply.message;
    }
    // The closure holds its own copy of info, so it does not depend on result after the maker
    // returns.
    return std::function<void()>([callback, ok, info] {
      if (!callback.is_null())
        callback.Run(ok, info);
    });
  };
  *request = channel_->NewResourceRequest(url, cache_tag, kDefaultMaxBodyBytes, std::move(maker));
}

}  // namespace secret
