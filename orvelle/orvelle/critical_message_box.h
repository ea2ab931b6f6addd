// A modal message box with an error or warning icon and one button, shown
// before any window of the program exists (the start-up's own failures).
#pragma once

#include <string>

namespace orvelle {

// Blocks until the user closes the box. Without a display it only logs.
void ShowCriticalMessageBox(const std::string& text, const std::string& caption);
void ShowWarningMessageBox(const std::string& text, const std::string& caption);

}  // namespace orvelle
