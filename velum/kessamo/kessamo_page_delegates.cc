// The client delegates of the site's pages: site page (kind 1), captcha
// (kind 2), lucky gift (kinds 4 and 5), and the choice among all five.
#include <memory>

#include "velum/kessamo/kessamo_cef_client_browser.h"
#include "velum/kessamo/kessamo_default_client_delegate.h"
#include "velum/kessamo/kessamo_message_arguments.h"
#include "velum/kessamo/kessamo_sec_sign_in_verify_client_delegate.h"
#include "velum/kessamo/velum_events_dispatcher.h"

namespace velum {
namespace {

// An existing window.tarkInject is kept. The handler is looked up only when postMessage is called,
// inside the try, so a missing handler ends in a console warning instead of an exception in the
// page's script.
constexpr char kTarkamiShim[] =
    "window.tarkInject = window.tarkInject || {postMessage: function (string) {try "
    "{window.kessamo_tarkami.postMessage(string)} catch (error) {console.warn('Your browser does not support "
    "kessamo_tarkami.postMessage')}}}";
// Assigned unconditionally, so it replaces whatever window.browser held when the script runs. Of
// the version flags only TarkApp and pc_link are true.
constexpr char kBrowserShim[] =
    "window.browser = {version: {android: false, TarkApp: true, mobile: false,ios: false, iPhone: false, iPad: "
    "false, MicroMessenger: false,webApp: false, pc_link: true},language: 'zh-CN'}";
constexpr char kGeetestShim[] =
    "window.tarkInject = window.tarkInject || {postMessage: function (string) {try "
    "{window.kessamo_geetest.postMessage(string)} catch (error) {console.warn('Your browser does not support "
    "kessamo_geetest.postMessage')}}}";
constexpr char kLuckyGiftShim[] =
    "window.tarkInject = window.tarkInject || {postMessage: function (string) {try "
    "{window.kessamo_lucky_gift.postMessage(string)} catch (error) {console.warn('Your browser does not support "
    "kessamo_lucky_gift.postMessage')}}}";

// Takes over the argument map and moves it on to the dispatcher; leaving it out sends a message
// without values.
void Send(KessamoCefClientBrowser* browser, const std::string& name, std::unique_ptr<VelumValueMap> args = nullptr) {
  KessamoVelumEventsDispatcher::GetInstance()->SendBrowserMessage(browser->key(), name, std::move(args));
}

// Relays two page messages under their own names and without values. Other names return false,
// which leaves them unclaimed.
class KessamoTarkamiClientDelegate : public KessamoCefClientBrowser::Delegate {
 public:
  std::vector<std::string> ShimScripts() const override { return {kTarkamiShim, kBrowserShim}; }
  bool OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name, GVariant*) override {
    if (name != "TarkamiPageFinished" && name != "TarkamiPageClosed")
      return false;
    Send(browser, name);
    return true;
  }
};

// Relays the possible ends of a captcha: two kinds of completed check, each with its result
// values, and a close without any.
class KessamoGeetestClientDelegate : public KessamoCefClientBrowser::Delegate {
 public:
  std::vector<std::string> ShimScripts() const override { return {kGeetestShim}; }
  bool OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name, GVariant* args) override {
    if (name == "GeetestVerifyCompleted") {
      // Positions 0, 1 and 2 of the tuple become challenge, validate and seccode. A short tuple
      // still yields all three keys, the absent ones with empty text.
      Send(browser, name, StringArgumentMap(args, {"challenge", "validate", "seccode"}));
      return true;
    }
    if (name == "GeetestImageCaptchaVerifyCompleted") {
      Send(browser, name, StringArgumentMap(args, {"captcha"}));
      return true;
    }
    if (name == "GeetestClosed") {
      Send(browser, name);
      return true;
    }
    return false;
  }
};

// Serves two kinds whose pages send the same close message, so the kind is kept to tell them apart
// when the message is passed on.
class KessamoLuckyGiftClientDelegate : public KessamoCefClientBrowser::Delegate {
 public:
  explicit KessamoLuckyGiftClientDelegate(int32_t kind) : kind_(kind) {}
  std::vector<std::string> ShimScripts() const override { return {kLuckyGiftShim}; }
  bool OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name, GVariant*) override {
    if (name != "LuckyGiftClosed")
      return false;
    // The name is translated here: LuckyGiftClosed becomes LuckyGiftInfoClosed for the info kind
    // and LuckyGiftAwardClosed for the award kind.
    Send(browser, kind_ == BROWSER_KIND_LUCKY_GIFT_INFO ? "LuckyGiftInfoClosed" : "LuckyGiftAwardClosed");
    return true;
  }

 private:
  const int32_t kind_;
};

}  // namespace

std::unique_ptr<KessamoCefClientBrowser::Delegate> KessamoCefClientBrowser::CreateDelegate(int32_t kind) {
  // The number is mapped to the enum first, and the switch has no default label, so a compiler can
  // warn when a new enum value is left without a case. Each call builds a fresh delegate that the
  // caller owns.
  switch (VelumBrowserKindOf(kind)) {
    case BROWSER_KIND_TARKAMI_PAGE:
      return std::make_unique<KessamoTarkamiClientDelegate>();
    case BROWSER_KIND_GEETEST:
      return std::make_unique<KessamoGeetestClientDelegate>();
    case BROWSER_KIND_SEC_SIGN_IN_VERIFY:
      return std::make_unique<KessamoSecSignInVerifyClientDelegate>();
    case BROWSER_KIND_LUCKY_GIFT_INFO:
    case BROWSER_KIND_LUCKY_GIFT_AWARD:
      return std::make_unique<KessamoLuckyGiftClientDelegate>(kind);
    // Leaves the switch for the shared return below, which also serves a value that matches no
    // case.
    case BROWSER_KIND_DEFAULT:
      break;
  }
  return std::make_unique<KessamoCefClientDelegate>();
}

}  // namespace velum
