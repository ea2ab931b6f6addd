#ifndef SECRET_PUBLIC_USER_ACCOUNT_SERVICE_H_
#define SECRET_PUBLIC_USER_ACCOUNT_SERVICE_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "secret/public/secret_core.h"

namespace secret {

// The three texts the secondary-verification page hands over.
struct SecondaryVerifyInfo {
  std::string ticket;
  std::string target_url;
  std::string callback_id;
};

// Accounts: login in its forms, token refresh and the user's information.
class UserAccountService {
 public:
  struct LoginRequestInfo {
    std::string user_name;
    std::string password;
    // The two texts of PrepareLogin, passed back unchanged.
    std::string prepared_first;
    std::string prepared_second;
    // The captcha result; all empty when there is none.
    std::string challenge;
    std::string validate;
    std::string seccode;
    std::string captcha;
  };

  struct LoginResponseInfo {
    int status = 0;  // 0 logged in, 1 secondary verification required
    int64_t uid = 0;
    std::string access_token;
    std::string refresh_token;
    int64_t expires_in = 0;  // seconds from now
    std::string url;         // captcha or verification page
    std::string cookies;
    std::string cookie_urls;
  };

  struct UserInfoData {
    int64_t uid = 0;
    std::string uname;
    std::string face;  // avatar URL
    std::string sign;
    int level = 0;
    int vip = 0;
    int svip = 0;
    int64_t coins = 0;
    int64_t silver = 0;
    int fans = 0;
    int following = 0;
  };

  struct UserAvatarInfo {
    std::string data;            // empty when the cached copy is current
    bool bad_download = false;   // fewer bytes than announced
    std::string cache_tag;       // the server's tag of this image
    int64_t content_length = 0;  // as announced by the server
  };

  using PrepareLoginCallback =
      base::Callback<void(bool ok, int code, const std::string& first, const std::string& second)>;
  using LoginCallback = base::Callback<void(bool ok, int code, const LoginResponseInfo& info)>;
  using TokenLoginCallback =
      base::Callback<void(bool ok, int code, int64_t uid, int64_t expires_in)>;
  using UserInfoCallback = base::Callback<void(bool ok, int code, const UserInfoData& info)>;
  using UserAvatarCallback = base::Callback<void(bool ok, const UserAvatarInfo& info)>;

  virtual void PrepareLogin(RequestHandle* request, const PrepareLoginCallback& callback) = 0;
  virtual void Login(RequestHandle* request,
                     const LoginRequestInfo& info,
                     const LoginCallback& callback) = 0;
  virtual void SecondaryVerifyLogin(RequestHandle* request,
                                    const SecondaryVerifyInfo& info,
                                    const LoginCallback& callback) = 0;
  virtual void RefreshToken(RequestHandle* request,
                            const std::string& access_token,
                            const std::string& refresh_token,
                            const LoginCallback& callback) = 0;
  virtual void LoginWithToken(RequestHandle* request,
                              const std::string& access_token,
                              const TokenLoginCallback& callback) = 0;
  // Uses the given credential, not the stored one.
  virtual void GetUserInfo(RequestHandle* request,
                           const std::string& access_token,
                           const UserInfoCallback& callback) = 0;
  // `cache_tag` is the tag of the copy the caller holds, empty for none.
  virtual void GetUserAvatar(RequestHandle* request,
                             const std::string& url,
                             const std::string& cache_tag,
                             const UserAvatarCallback& callback) = 0;

 protected:
  virtual ~UserAccountService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_USER_ACCOUNT_SERVICE_H_
