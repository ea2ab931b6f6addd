/*
 * Answers the /api/passport routes, from the first login step to a stored session. Prepare hands
 * out a one-use hash and key. Login spends that pair, takes a captcha when that mode is set, looks
 * up the account and has the password checked in the background; OnPasswordChecked then replies
 * with a session or, in kVerify mode, with a ticket that VerifyLogin trades for one. Refresh,
 * TokenLogin and Logout work on sessions that already exist. Pending pairs, captchas and tickets
 * share one lifetime, kChallengeTtlS, and Prune drops old ones as new ones are issued. The store
 * is given token digests, while the reply carries the tokens themselves.
 */
#include "site/passport_service.h"

#include <algorithm>
#include <initializer_list>

#include "site/background_task.h"
#include "site/crypto_util.h"
#include "site/site_context.h"
#include "site/site_log.h"
#include "site/site_server.h"
#include "site/site_store.h"

namespace site {
namespace {

// "http://127.0.0.1:2280" -> "127.0.0.1".
std::string SiteHost(const std::string& base_url) {
  size_t start = base_url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  // The search begins behind the scheme, since the colon of "://" would otherwise end the host.
  // Without a scheme it begins at 0, so "localhost/x" gives "localhost"; with no port or path the
  // rest of the text is the host.
  const size_t end = base_url.find_first_of(":/", start);
  return base_url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

constexpr int kBadArgument = -2;
constexpr int kNotLoggedIn = -101;
constexpr int kCaptchaRequired = -105;
constexpr int kPreparedExpired = -901;
// Also the reply for a wrong key, and for a verification ticket that is unknown, spent or too old.
// kPreparedExpired is kept for a prepared pair that was found but came too late.
constexpr int kPreparedUnknown = -902;
constexpr int kWrongPassword = -629;
constexpr int kAccountLocked = -628;
constexpr int kAccountDisabled = -2100;

// Drops the result of ReadString and starts from an empty text, so callers treat an empty field
// and a missing one alike: Login answers both with kBadArgument when it is the username or
// password.
std::string StringField(const nlohmann::json& body, const char* key) {
  std::string value;
  ReadString(body, key, &value);
  return value;
}

// The fields a call reads as texts must be texts where they are present; a
// missing one gets the call's own reply.
bool TextsWherePresent(const nlohmann::json& body, std::initializer_list<const char*> keys) {
  std::string ignored;
  return std::all_of(keys.begin(), keys.end(), [&](const char* key) { return ReadOptionalString(body, key, &ignored); });
}

HttpReply NotTexts() {
  return HttpReply::BadRequest("the fields must be texts");
}

}  // namespace

// The context is kept as a plain pointer and used by the handlers, so it must outlive the service.
PassportService::PassportService(SiteContext* context) : context_(context) {}

// Tells password checks still under way that their completion must not touch this object any more.
PassportService::~PassportService() {
  *alive_ = false;
}

// The handlers hold a bare `this` and do not look at alive_, so the server must stop calling them
// before the service is destroyed. Only the logout route asks for a login; the others are where a
// client without a valid access token gets one or tests one.
void PassportService::RegisterRoutes(SiteServer* server) {
  auto bind = [this](void (PassportService::*method)(const HttpRequest&, Respond)) {
    return [this, method](const HttpRequest& request, Respond respond) { (this->*method)(request, std::move(respond)); };
  };
  server->AddRoute("GET", "/api/passport/prepare", Access::kPublic, bind(&PassportService::Prepare));
  server->AddRoute("POST", "/api/passport/login", Access::kPublic, bind(&PassportService::Login));
  server->AddRoute("POST", "/api/passport/verify-login", Access::kPublic, bind(&PassportService::VerifyLogin));
  server->AddRoute("POST", "/api/passport/refresh", Access::kPublic, bind(&PassportService::Refresh));
  server->AddRoute("POST", "/api/passport/token-login", Access::kPublic, bind(&PassportService::TokenLogin));
  server->AddRoute("POST", "/api/passport/logout", Access::kAuth, bind(&PassportService::Logout));
}

// An entry issued at second 1000 expires at 1300 and is removed by the first Prune after 1600.
// Removal depends on the next issue, not on a timer, so every reader of these maps has to compare
// the expiry itself.
void PassportService::Prune() {
  // Expired entries are kept one more period so their use reads as expired
  // rather than unknown.
  int64_t cutoff = NowSeconds() - kChallengeTtlS;
  std::erase_if(prepared_, [cutoff](const auto& entry) { return entry.second.expires < cutoff; });
  std::erase_if(captchas_, [cutoff](const auto& entry) { return entry.second.expires < cutoff; });
  std::erase_if(tickets_, [cutoff](const auto& entry) { return entry.second.expires < cutoff; });
}

// The hash is the map key and the other text is the proof Login compares with it, so a client has
// to send both back. Nothing ties the pair to an account yet.
void PassportService::Prepare(const HttpRequest&, Respond respond) {
  Prune();
  std::string hash = RandomToken(16);
  std::string key = RandomToken(16);
  prepared_[hash] = Prepared{key, NowSeconds() + kChallengeTtlS};
  respond(HttpReply::Ok({{"hash", hash}, {"key", key}}));
}

std::string PassportService::IssueCaptcha() {
  Prune();
  std::string challenge = RandomHex(16);
  std::string image_code = RandomHex(2);
  // Overwritten by each new challenge, while the older challenges stay in captchas_ and can still
  // be answered until they expire.
  latest_image_code_ = image_code;
  captchas_[challenge] = Captcha{RandomHex(16), RandomHex(8), image_code, NowSeconds() + kChallengeTtlS};
  return challenge;
}

// Only reads: the challenge stays in place until TakeCaptcha accepts it, so the page may ask more
// than once. On false the output texts are left untouched.
bool PassportService::CaptchaAnswer(const std::string& challenge, std::string* validate, std::string* seccode,
                                    std::string* image_code) const {
  auto it = captchas_.find(challenge);
  if (it == captchas_.end() || it->second.expires < NowSeconds())
    return false;
  *validate = it->second.validate;
  *seccode = it->second.seccode;
  *image_code = it->second.image_code;
  return true;
}

// Like CaptchaAnswer this leaves its entry in place; the ticket is spent in VerifyLogin. An
// unknown and an expired ticket both give false and leave the outputs as they were.
bool PassportService::VerifyPageData(const std::string& ticket, std::string* target_url,
                                     std::string* callback_id) const {
  auto it = tickets_.find(ticket);
  if (it == tickets_.end() || it->second.expires < NowSeconds())
    return false;
  *target_url = context_->base_url + "/page/verify-done";
  *callback_id = it->second.callback_id;
  return true;
}

bool PassportService::TakeCaptcha(const nlohmann::json& body) {
  int64_t now = NowSeconds();
  std::string challenge = StringField(body, "challenge");
  // A request that names a challenge is judged by that challenge alone. If it fails, the image
  // code in the same request is not tried as a second chance.
  if (!challenge.empty()) {
    auto it = captchas_.find(challenge);
    if (it == captchas_.end() || it->second.expires < now ||
        !SecureEquals(it->second.validate, StringField(body, "validate")))
      return false;
    captchas_.erase(it);
    return true;
  }
  std::string code = StringField(body, "captcha");
  if (code.empty())
    return false;
  // The image form sends no challenge id, so the live entries are searched for the code. Should
  // two share a code, the first in map order is spent. Returning right after the erase matters,
  // because the iterator is invalid from then on.
  for (auto it = captchas_.begin(); it != captchas_.end(); ++it) {
    if (it->second.expires >= now && SecureEquals(it->second.image_code, code)) {
      captchas_.erase(it);
      return true;
    }
  }
  return false;
}

// The checks run from cheap to costly, and the order shows in the replies: field types, empty
// fields, prepared pair, captcha, account state, and last the password, which is answered later
// from OnPasswordChecked.
void PassportService::Login(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  if (!TextsWherePresent(*body, {"username", "password", "hash", "key", "challenge", "validate", "captcha"}))
    return respond(NotTexts());
  std::string username = StringField(*body, "username");
  std::string password = StringField(*body, "password");
  if (username.empty() || password.empty())
    return respond(HttpReply::Error(kBadArgument, "用户名或密码不能为空"));

  auto prepared = prepared_.find(StringField(*body, "hash"));
  if (prepared == prepared_.end())
    return respond(HttpReply::Error(kPreparedUnknown, "登录请求无效，请重试"));
  Prepared entry = prepared->second;
  // The pair is copied and erased before its expiry and key are judged, so it serves one attempt
  // whatever the outcome. A client must call Prepare again after a late pair, a wrong key, a
  // demanded captcha or a wrong password.
  prepared_.erase(prepared);
  if (entry.expires < NowSeconds())
    return respond(HttpReply::Error(kPreparedExpired, "登录请求已过期，请重试"));
  if (!SecureEquals(entry.key, StringField(*body, "key")))
    return respond(HttpReply::Error(kPreparedUnknown, "登录请求无效，请重试"));

  // Outside kCaptcha mode TakeCaptcha is not called and captcha fields in the body are ignored. In
  // that mode a good answer is spent here, before the account is looked up, so a wrong password
  // afterwards calls for a new captcha as well.
  if (challenge_ == LoginChallenge::kCaptcha && !TakeCaptcha(*body)) {
    std::string url = context_->base_url + "/page/captcha?challenge=" + IssueCaptcha();
    return respond(HttpReply::Envelope(200, kCaptchaRequired, "需要验证码", {{"url", url}}));
  }

  auto user = context_->store->FindUserByName(username);
  // Replies with the same code and text as a wrong password; only the log line tells the two
  // apart.
  if (!user) {
    LogInfo("login refused: unknown account");
    return respond(HttpReply::Error(kWrongPassword, "用户名或密码错误"));
  }
  if (user->state == "disabled")
    return respond(HttpReply::Error(kAccountDisabled, "账号已被封禁"));
  // Two kinds of lock meet here: the state "locked", which has no end time in this test, and
  // locked_until, which stops counting once that second is reached.
  if (user->state == "locked" || user->locked_until > NowSeconds())
    return respond(HttpReply::Error(kAccountLocked, "账号已被锁定，请稍后再试"));

  // Carries the result from the background work to the completion. It is shared because both
  // lambdas outlive this call, and a local bool would be gone by then.
  auto matches = std::make_shared<bool>(false);
  // A weak pointer does not keep the flag alive: once the service is destroyed, lock() gives null
  // and the completion returns without using `this` and without a reply.
  std::weak_ptr<bool> alive = alive_;
  int64_t uid = user->uid;
  // The work captures copies of the hash and password and no `this`, so it touches neither the
  // service nor the request body, which is gone when Login returns.
  RunInBackground([matches, hash = user->password_hash, password] { *matches = VerifyPassword(hash, password); },
                  [this, alive, matches, uid, respond] {
                    if (!alive.lock() || !*alive.lock())
                      return;
                    OnPasswordChecked(uid, *matches, respond);
                  });
}

// Second half of Login. challenge_ is read here, so a mode set while the password was being
// checked already decides whether this login needs verification.
void PassportService::OnPasswordChecked(int64_t uid, bool matches, Respond respond) {
  if (!matches) {
    context_->store->RecordLoginFailure(uid, NowSeconds());
    LogInfo("login refused for uid %lld: wrong password", static_cast<long long>(uid));
    return respond(HttpReply::Error(kWrongPassword, "用户名或密码错误"));
  }
  // The failure count is cleared by the right password alone, even when the secondary verification
  // is still to come.
  context_->store->ResetLoginFailures(uid);
  if (challenge_ == LoginChallenge::kVerify) {
    Prune();
    std::string ticket = RandomToken(24);
    tickets_[ticket] = Ticket{uid, RandomHex(8), NowSeconds() + kChallengeTtlS};
    // Empty tokens make LoginResponse return the full set of fields with a zero uid and no
    // cookies. The three assignments below then fill in what this step does have, so a client sees
    // one shape for both outcomes and tells them apart by status 1. No session exists yet.
    nlohmann::json data = LoginResponse(uid, "", "", 0, 0, 0);
    data["status"] = 1;
    data["uid"] = uid;
    data["url"] = context_->base_url + "/page/verify?ticket=" + ticket;
    LogInfo("login of uid %lld needs secondary verification", static_cast<long long>(uid));
    return respond(HttpReply::Ok(data));
  }
  LogInfo("login of uid %lld succeeded", static_cast<long long>(uid));
  respond(HttpReply::Ok(IssueSession(uid)));
}

void PassportService::VerifyLogin(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  if (!TextsWherePresent(*body, {"ticket", "callback_id"}))
    return respond(NotTexts());
  std::string ticket = StringField(*body, "ticket");
  if (ticket.empty())
    return respond(HttpReply::Error(kBadArgument, "缺少验证凭据"));
  auto it = tickets_.find(ticket);
  if (it == tickets_.end())
    return respond(HttpReply::Error(kPreparedUnknown, "验证已失效，请重新登录"));
  Ticket entry = it->second;
  // Erased before the checks below, so a ticket is good for one call even if that call is refused;
  // the user then has to log in again.
  tickets_.erase(it);
  std::string callback_id = StringField(*body, "callback_id");
  if (entry.expires < NowSeconds() || (!callback_id.empty() && callback_id != entry.callback_id))
    return respond(HttpReply::Error(kPreparedUnknown, "验证已失效，请重新登录"));
  respond(HttpReply::Ok(IssueSession(entry.uid)));
}

// Needs both tokens of one session: the refresh token finds it and the access token must match its
// stored digest. The access token's own expiry is not looked at, since an expired one is the usual
// reason to come here.
void PassportService::Refresh(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  if (!TextsWherePresent(*body, {"access_token", "refresh_token"}))
    return respond(NotTexts());
  std::string access = StringField(*body, "access_token");
  std::string refresh = StringField(*body, "refresh_token");
  auto session = context_->store->FindSessionByRefresh(TokenDigest(refresh));
  int64_t now = NowSeconds();
  // The expiry second itself is already too late here, unlike for pairs, captchas and tickets,
  // which still hold in that second. An empty refresh token is refused whatever the lookup
  // returned.
  if (refresh.empty() || !session || session->refresh_expires <= now ||
      !SecureEquals(session->access_digest, TokenDigest(access))) {
    return respond(HttpReply::Error(kNotLoggedIn, "登录已失效，请重新登录"));
  }
  std::string new_access = RandomToken();
  std::string new_refresh = RandomToken();
  int64_t access_expires = now + context_->options.access_ttl_s;
  int64_t refresh_expires = now + context_->options.refresh_ttl_s;
  // The session keeps its id and gets digests of two new tokens. The reply comes after the store
  // has agreed; on failure the new tokens are dropped and the client never sees them.
  if (!context_->store->RotateSession(session->id, TokenDigest(new_access), TokenDigest(new_refresh), access_expires,
                                      refresh_expires)) {
    return respond(HttpReply::Envelope(500, -500, "cannot store the session", nlohmann::json::object()));
  }
  LogInfo("tokens of uid %lld refreshed", static_cast<long long>(session->uid));
  respond(HttpReply::Ok(LoginResponse(session->uid, new_access, new_refresh, access_expires, refresh_expires, now)));
}

void PassportService::TokenLogin(const HttpRequest& request, Respond respond) {
  auto body = request.JsonObject();
  if (!body)
    return respond(HttpReply::BadRequest("body must be a JSON object"));
  if (!TextsWherePresent(*body, {"access_token"}))
    return respond(NotTexts());
  std::string access = StringField(*body, "access_token");
  // An empty token skips the lookup and ends in the same not-logged-in reply as an unknown or
  // expired one.
  auto session = access.empty() ? std::nullopt : context_->store->FindSessionByAccess(TokenDigest(access));
  int64_t now = NowSeconds();
  if (!session || session->access_expires <= now)
    return respond(HttpReply::Error(kNotLoggedIn, "登录已失效，请重新登录"));
  // Reports the time left and extends nothing: with expiry 5000 and the clock at 4400, expires_in
  // is 600.
  respond(HttpReply::Ok({{"uid", session->uid}, {"expires_in", session->access_expires - now}}));
}

void PassportService::Logout(const HttpRequest& request, Respond respond) {
  context_->store->DeleteSession(request.session_id);
  respond(HttpReply::Ok());
}

// Shared end of a plain login and a verified one. One clock reading serves both expiries and the
// reply, so expires_in equals access_ttl_s exactly.
nlohmann::json PassportService::IssueSession(int64_t uid) {
  std::string access = RandomToken();
  std::string refresh = RandomToken();
  int64_t now = NowSeconds();
  int64_t access_expires = now + context_->options.access_ttl_s;
  int64_t refresh_expires = now + context_->options.refresh_ttl_s;
  context_->store->CreateSession(uid, TokenDigest(access), TokenDigest(refresh), access_expires, refresh_expires);
  return LoginResponse(uid, access, refresh, access_expires, refresh_expires, now);
}

nlohmann::json PassportService::LoginResponse(int64_t uid, const std::string& access, const std::string& refresh,
                                              int64_t access_expires, int64_t refresh_expires,
                                              int64_t now) const {
  // Both lists go out as JSON texts inside the JSON reply, so a client has to parse them a second
  // time. Without an access token they stay empty and read "[]".
  nlohmann::json cookies = nlohmann::json::array();
  nlohmann::json cookie_urls = nlohmann::json::array();
  int64_t expires_in = 0;
  if (!access.empty()) {
    // The cookies last as long as the refresh token, whereas expires_in below counts down the
    // access token. As a double the time is written with a decimal point, 1300 as 1300.0.
    auto expires = static_cast<double>(refresh_expires);
    cookies.push_back({{"name", "orvelle_session"}, {"value", access}, {"http_only", 1}, {"expires", expires}});
    cookies.push_back(
        {{"name", "orvelle_uid"}, {"value", std::to_string(uid)}, {"http_only", 0}, {"expires", expires}});
    // The browser writes each cookie for each of these domains.
    cookie_urls.push_back(SiteHost(context_->base_url));
    expires_in = access_expires - now;
  }
  return {{"status", 0},
          {"uid", access.empty() ? 0 : uid},
          {"access_token", access},
          {"refresh_token", refresh},
          {"expires_in", expires_in},
          {"url", ""},
          {"cookies", cookies.dump()},
          {"cookie_urls", cookie_urls.dump()}};
}

}  // namespace site
