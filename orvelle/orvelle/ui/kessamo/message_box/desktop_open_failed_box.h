// Tells the streamer that the desktop had no program for a page or a
// folder, with the address or path to open by hand: a message box whose
// copy button puts it on the clipboard. Installed as the handler of
// orvelle::SetDesktopOpenFailedHandler. UI thread only.
#pragma once

#include <string>

#include "orvelle/common/desktop_browser.h"

void ShowDesktopOpenFailedBox(orvelle::DesktopOpenKind kind, const std::string& address);
