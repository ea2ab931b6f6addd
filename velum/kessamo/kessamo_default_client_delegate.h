// The delegate of every page that is none of the site's kinds: a popup's
// caption follows the page title, a failed load shows an error page, and
// the page's test message reaches the main library.
#pragma once

#include <string>

#include "velum/kessamo/kessamo_cef_client_browser.h"

namespace velum {

// The error page for |failed_url|; URL and text are HTML-escaped.
std::string ErrorPageHtml(const std::string& failed_url, const std::string& error_text, int error_code);

class KessamoCefClientDelegate : public KessamoCefClientBrowser::Delegate {
 public:
  void OnTitleChange(KessamoCefClientBrowser* browser, const std::string& title) override;
  void OnLoadError(KessamoCefClientBrowser* browser, int error_code, const std::string& error_text,
                   const std::string& failed_url) override;
  bool OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name, GVariant* args) override;
};

}  // namespace velum
