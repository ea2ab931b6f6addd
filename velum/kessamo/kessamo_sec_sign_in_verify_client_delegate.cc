/*
 * Turns what the verification page does into messages for the main library and carries the answer
 * back. Address changes and page messages go out through the dispatcher, while
 * ExecuteJsFunctionWithKV brings a result in and posts it to the page's web process. Two pieces of
 * state link the calls: the first address seen, and the id of a pending task that returns there.
 */
#include "velum/kessamo/kessamo_sec_sign_in_verify_client_delegate.h"

#include "velum/kessamo/kessamo_message_arguments.h"
#include "velum/kessamo/velum_events_dispatcher.h"
#include "velum/kessamo/velum_origins.h"

namespace velum {
namespace {

constexpr char kBlank[] = "about:blank";

void Send(KessamoCefClientBrowser* browser, const std::string& name, std::unique_ptr<VelumValueMap> args = nullptr) {
  KessamoVelumEventsDispatcher::GetInstance()->SendBrowserMessage(browser->key(), name, std::move(args));
}

// Holds a plain pointer to the browser and one to the delegate's go_home_source_, so a task must
// not run after either is gone.
struct GoHomeTask {
  KessamoCefClientBrowser* browser;
  std::string url;
  guint* source;
};

}  // namespace

KessamoSecSignInVerifyClientDelegate::~KessamoSecSignInVerifyClientDelegate() {
  // A task still pending would write through a pointer into this object. Removing the source
  // cancels it and also runs its destroy callback, which frees the task.
  if (go_home_source_)
    g_source_remove(go_home_source_);
}

bool KessamoSecSignInVerifyClientDelegate::ExecuteJsFunctionWithKV(KessamoCefClientBrowser* browser,
                                                                   const std::string& name,
                                                                   const VelumValueMap* values) {
  if (!browser->view() || name != "SecondaryVerifyAccessTokenCompleted")
    return false;
  const std::string target_url = VelumMapString(values, "target_url");
  const std::string callback_id = VelumMapString(values, "callbackId");
  // Only the site's own pages may be opened on the page's word.
  const VelumOrigins& origins = VelumOrigins::Get();
  if (!target_url.empty() && (origins.IsSiteOrigin(target_url) || origins.IsAccountOrigin(target_url)))
    browser->LoadUrl(target_url);
  // The tuple carries the target URL first and the callback id second. Its floating reference is
  // taken over by the user message, so nothing is released here, and the null callback means no
  // reply is awaited.
  GVariant* args = g_variant_new("(ss)", target_url.c_str(), callback_id.c_str());
  webkit_web_view_send_message_to_page(browser->view(),
                                       webkit_user_message_new("SecondaryVerifyAccessTokenCompleted", args), nullptr,
                                       nullptr, nullptr);
  return true;
}

void KessamoSecSignInVerifyClientDelegate::OnAddressChange(KessamoCefClientBrowser* browser, const std::string& url) {
  // Only the first reported address is kept. If that is the blank page itself, the last branch
  // below never fires, so a blank start does not keep reloading itself.
  if (home_url_.empty())
    home_url_ = url;
  const VelumOrigins& origins = VelumOrigins::Get();
  if (origins.IsAccountPath(url, kChangePasswordResultPath)) {
    Send(browser, "ChangePasswordCompleted");
  } else if (origins.IsAccountPath(url, kLoginPath)) {
    Send(browser, "ChangePasswordReLogin");
  } else if (url == kBlank && home_url_ != kBlank) {
    GoHome(browser);
  }
}

// After the address change has been handled, as a task of its own.
void KessamoSecSignInVerifyClientDelegate::GoHome(KessamoCefClientBrowser* browser) {
  // A non-zero id means a return is already queued, so repeated blank addresses cause one load.
  if (go_home_source_)
    return;
  go_home_source_ = g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        // The id is cleared before loading, so a blank address reported from then on can queue a
        // new return. It also keeps the destructor from removing a source that has already run.
        auto* task = static_cast<GoHomeTask*>(data);
        *task->source = 0;
        task->browser->LoadUrl(task->url);
        return G_SOURCE_REMOVE;
      },
      new GoHomeTask{browser, home_url_, &go_home_source_}, [](gpointer data) { delete static_cast<GoHomeTask*>(data); });
}

void KessamoSecSignInVerifyClientDelegate::OnTitleChange(KessamoCefClientBrowser* browser, const std::string& title) {
  // A blank page's title is its address, so it is reported as an empty title rather than left out.
  auto args = std::make_unique<VelumValueMap>();
  (*args)["title"] = VelumValue::String(title == kBlank ? std::string() : title);
  Send(browser, "kessamo_cef_on_title_changed", std::move(args));
}

bool KessamoSecSignInVerifyClientDelegate::OnProcessMessageReceived(KessamoCefClientBrowser* browser,
                                                                    const std::string& name, GVariant* args) {
  if (name == "SecondaryVerifyValidateLogin") {
    Send(browser, name, StringArgumentMap(args, {"ticket", "target_url", "callbackId"}));
    return true;
  }
  // The same ChangePasswordCompleted message is also sent by OnAddressChange when the result path
  // is reached, so the main library can get it by either route.
  if (name == "SecondaryVerifyCompleted" || name == "ChangePasswordCompleted") {
    Send(browser, name);
    return true;
  }
  return false;
}

}  // namespace velum
