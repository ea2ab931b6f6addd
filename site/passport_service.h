// Accounts and login sessions: prepare, password login with the captcha and
// secondary-verification steps, token login, refresh with rotation, logout.
// Short-lived login state (prepared pairs, captcha challenges, verification
// tickets) lives in memory; accounts and sessions in the store.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct SiteContext;
struct UserRecord;

enum class LoginChallenge { kNone, kCaptcha, kVerify };

class PassportService {
 public:
  static constexpr int64_t kChallengeTtlS = 300;

  explicit PassportService(SiteContext* context);
  ~PassportService();

  void RegisterRoutes(SiteServer* server);

  void set_challenge(LoginChallenge challenge) { challenge_ = challenge; }
  // Issues a captcha challenge and returns its id; the page fetches the rest.
  std::string IssueCaptcha();
  // The text shown by the image form of the captcha issued last (tests type
  // it); empty before the first.
  const std::string& latest_image_code() const { return latest_image_code_; }
  // The values the captcha page hands back for |challenge|, or false.
  bool CaptchaAnswer(const std::string& challenge, std::string* validate, std::string* seccode,
                     std::string* image_code) const;
  // The three texts the verification page hands back for |ticket|.
  bool VerifyPageData(const std::string& ticket, std::string* target_url, std::string* callback_id) const;

 private:
  struct Prepared {
    std::string key;
    int64_t expires = 0;
  };
  struct Captcha {
    std::string validate;
    std::string seccode;
    std::string image_code;
    int64_t expires = 0;
  };
  struct Ticket {
    int64_t uid = 0;
    std::string callback_id;
    int64_t expires = 0;
  };

  void Prepare(const HttpRequest& request, Respond respond);
  void Login(const HttpRequest& request, Respond respond);
  void VerifyLogin(const HttpRequest& request, Respond respond);
  void Refresh(const HttpRequest& request, Respond respond);
  void TokenLogin(const HttpRequest& request, Respond respond);
  void Logout(const HttpRequest& request, Respond respond);

  // Consumes a valid captcha result of the request, if any.
  bool TakeCaptcha(const nlohmann::json& body);
  void OnPasswordChecked(int64_t uid, bool matches, Respond respond);
  nlohmann::json IssueSession(int64_t uid);
  // |now| is the time the expiries were computed from.
  nlohmann::json LoginResponse(int64_t uid, const std::string& access, const std::string& refresh,
                               int64_t access_expires, int64_t refresh_expires, int64_t now) const;
  void Prune();

  SiteContext* context_;
  LoginChallenge challenge_ = LoginChallenge::kNone;
  std::map<std::string, Prepared> prepared_;
  std::map<std::string, Captcha> captchas_;
  std::string latest_image_code_;
  std::map<std::string, Ticket> tickets_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace site
