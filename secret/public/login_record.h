#ifndef SECRET_PUBLIC_LOGIN_RECORD_H_
#define SECRET_PUBLIC_LOGIN_RECORD_H_

#include <cstdint>
#include <string>

namespace secret {

// A signed-in session as the login flow stores it and reads it back on the
// next start (SecretCore::SetLoginInfo, SecretCore::GetLoginSession).
struct LoginRecord {
  std::string user_name;  // UTF-8, as the user typed it
  int64_t uid = 0;
  std::string access_token;
  std::string refresh_token;
  int64_t expires_at = 0;  // seconds since 1970-01-01 UTC
  bool auto_login = false;
  std::string cookies;      // JSON array of cookie objects for the browser
  std::string cookie_urls;  // JSON array of the URLs they are set for
};

}  // namespace secret

#endif  // SECRET_PUBLIC_LOGIN_RECORD_H_
