// The kit's four button states in order, for code that walks them.
#pragma once

#include "ui/views/controls/button/custom_button.h"

inline constexpr views::CustomButton::ButtonState kButtonStates[] = {
    views::CustomButton::STATE_NORMAL, views::CustomButton::STATE_HOVERED,
    views::CustomButton::STATE_PRESSED, views::CustomButton::STATE_DISABLED};
