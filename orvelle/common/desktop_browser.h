// Opens pages in the desktop's default browser. A desktop without one logs
// a warning; nothing waits for the browser.
#pragma once

#include <string>

namespace orvelle {

void OpenUrlInBrowser(const std::string& url);

}  // namespace orvelle
