#ifndef ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODAL_H_
#define ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODAL_H_

#include "orvelle/orvelle/ui/login/login_presenter_impl.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// Runs the login window in a nested UI loop until it closes. |result| is
// set to 1 when a login was stored, and stays 0 otherwise (the user closed
// the window). A saved login that the site takes at once never shows the
// window.
void ShowLoginWindowModal(secret::SecretCore* secret_core,
                          int* result,
                          LoginPresenterImpl::Options options = LoginPresenterImpl::Options());

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_UI_LOGIN_LOGIN_WINDOW_MODAL_H_
