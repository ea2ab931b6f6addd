// Opens pages in the desktop's default browser. A desktop without one, or
// without a file manager for a folder, is told to the streamer through the
// handler the program installs, with the address to open by hand; nothing
// waits for the browser.
#pragma once

#include <string>

namespace orvelle {

enum class DesktopOpenKind {
  kPage,    // |address| is the page's URL
  kFolder,  // |address| is the path of the file or folder to show
};

using DesktopOpenFailedHandler = void (*)(DesktopOpenKind kind, const std::string& address);

// |handler| (null removes it) runs on the UI thread for each failure.
void SetDesktopOpenFailedHandler(DesktopOpenFailedHandler handler);
// Logs the failure and hands it to the handler.
void ReportDesktopOpenFailed(DesktopOpenKind kind, const std::string& address, const std::string& why);

void OpenUrlInBrowser(const std::string& url);

}  // namespace orvelle
