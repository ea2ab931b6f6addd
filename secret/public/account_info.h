#ifndef SECRET_PUBLIC_ACCOUNT_INFO_H_
#define SECRET_PUBLIC_ACCOUNT_INFO_H_

#include <cstdint>
#include <string>

namespace secret {

// The signed-in account as last stored through SecretCore::SetLoginInfo.
// A copy: SecretCore::account_info hands out a snapshot, so it may be read
// on any thread while the login is being stored on another.
struct AccountInfo {
  int64_t uid = 0;  // names the user profile folder; the uid of usage events
  std::string user_name;
  std::string access_token;  // the account's credential for site requests
  std::string refresh_token;
  int64_t expires_at = 0;
  bool auto_login = false;
  bool remember = false;
  std::string cookies;
  std::string cookie_urls;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_ACCOUNT_INFO_H_
