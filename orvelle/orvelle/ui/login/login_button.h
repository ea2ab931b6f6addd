// The filled blue button of the login window (the login and the return
// button), on a style of its own that the first button registers.
//
// UI thread only.
#pragma once

#include "base/strings/string16.h"

class OrvelleLabelButton;

namespace views {
class ButtonListener;
}

constexpr int kLoginButtonStyle = 48;

OrvelleLabelButton* CreateLoginButton(views::ButtonListener* listener, const base::string16& text);
