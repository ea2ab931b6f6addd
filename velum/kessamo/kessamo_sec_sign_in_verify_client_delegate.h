// The delegate of the secondary sign-in verification page (kind 3): it
// watches the main frame's address for the account pages' results, takes
// a blank page back to the first address, reports titles, relays the
// page's messages and answers the main library's access-token request.
#pragma once

#include <string>

#include "velum/kessamo/kessamo_cef_client_browser.h"

namespace velum {

class KessamoSecSignInVerifyClientDelegate : public KessamoCefClientBrowser::Delegate {
 public:
  static constexpr char kChangePasswordResultPath[] = "/account/mobile/security/setpassword/phone/result";
  static constexpr char kLoginPath[] = "/login";

  ~KessamoSecSignInVerifyClientDelegate() override;

  bool ExecuteJsFunctionWithKV(KessamoCefClientBrowser* browser, const std::string& name,
                               const VelumValueMap* values) override;
  void OnAddressChange(KessamoCefClientBrowser* browser, const std::string& url) override;
  void OnTitleChange(KessamoCefClientBrowser* browser, const std::string& title) override;
  bool OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name, GVariant* args) override;

 private:
  void GoHome(KessamoCefClientBrowser* browser);

  std::string home_url_;
  guint go_home_source_ = 0;
};

}  // namespace velum
