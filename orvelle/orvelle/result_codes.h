// Exit codes of the program: what OrvelleMain returns, and the result codes
// of the main loop and the main parts.
#pragma once

namespace orvelle {

enum ResultCode {
  RESULT_CODE_NORMAL_EXIT = 0,      // The UI message loop ran and quit.
  RESULT_CODE_RELOGIN = 1,          // The user logs in again: the program restarts with "relogin".
  RESULT_CODE_LOGIN_FAILED = 2,     // No service core, or no successful login.
  RESULT_CODE_START_REFUSED = 3,    // Installer running, another instance, or first-run tasks failed.
  RESULT_CODE_NO_DISPLAY = 4,       // The toolkit could not open a display.
};

}  // namespace orvelle
