#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODAL_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODAL_H_

namespace secret {
class SecretCore;
}

namespace orvelle {

// Runs the login in a nested UI loop until it ends. |result| is set to 1
// when a login was stored, and stays 0 otherwise.
//
// This build has no login window yet: the login goes ahead only when the
// stored login asks for automatic login and the site takes its token.
// Every case that needs the user (no stored login, an error, a captcha or
// verification page) ends the login with a log line saying why.
void ShowLoginWindowModal(secret::SecretCore* secret_core, int* result);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODAL_H_
