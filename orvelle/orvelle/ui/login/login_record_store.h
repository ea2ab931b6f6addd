#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_RECORD_STORE_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_RECORD_STORE_H_

#include <cstdint>
#include <string>

#include "secret/public/login_record.h"
#include "secret/public/user_account_service.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// Whole seconds since 1970, the unit of a login's expiry.
int64_t NowInSeconds();

// The login a successful login or refresh reply stands for; it expires
// |info.expires_in| seconds from now.
secret::LoginRecord MakeLoginRecord(const std::string& user_name,
                                    bool auto_login,
                                    const secret::UserAccountService::LoginResponseInfo& info);

// Stores |record| at the service core (saved for the next start when
// |remember|). Safe on any thread.
void StoreLogin(secret::SecretCore* secret_core, const secret::LoginRecord& record, bool remember);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_RECORD_STORE_H_
