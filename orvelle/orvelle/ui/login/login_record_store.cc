/*
 * Builds login records from the site's replies and writes them to the service core, turning a
 * reply's relative lifetime into a fixed expiry time.
 */
#include "orvelle/orvelle/ui/login/login_record_store.h"

#include "base/time/time.h"
#include "secret/public/secret_core.h"

namespace orvelle {

int64_t NowInSeconds() {
  // This is the system's wall clock, so setting the clock changes how long a stored login seems to
  // last.
  return base::Time::Now().ToTimeT();
}

secret::LoginRecord MakeLoginRecord(const std::string& user_name,
                                    bool auto_login,
                                    const secret::UserAccountService::LoginResponseInfo& info) {
  secret::LoginRecord record;
  record.user_name = user_name;
  record.uid = info.uid;
  record.access_token = info.access_token;
  record.refresh_token = info.refresh_token;
  // Counted from the moment the reply is handled: at 1000, a lifetime of 3600 gives an expiry of
  // 4600.
  record.expires_at = NowInSeconds() + info.expires_in;
  record.auto_login = auto_login;
  record.cookies = info.cookies;
  record.cookie_urls = info.cookie_urls;
  return record;
}

void StoreLogin(secret::SecretCore* secret_core, const secret::LoginRecord& record, bool remember) {
  secret_core->SetLoginInfo(record.auto_login, record.uid, record.user_name, record.access_token,
                            record.refresh_token, record.expires_at, record.cookies, record.cookie_urls, remember);
}

}  // namespace orvelle
