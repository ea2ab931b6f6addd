/*
 * Keeps no state between calls: each hook works from the browser it is handed and acts on its
 * popup window, its view or its key. Titles and load errors stay on this side, while the one
 * message it claims leaves through the events dispatcher.
 */
#include "velum/kessamo/kessamo_default_client_delegate.h"

#include <glib.h>

#include "velum/kessamo/velum_events_dispatcher.h"

namespace velum {
namespace {

// GLib allocates the escaped copy, so it is freed once the string holds it. Markup characters
// become entities, so a URL or error text containing them is displayed rather than parsed.
std::string Escaped(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string out(escaped);
  g_free(escaped);
  return out;
}

}  // namespace

std::string ErrorPageHtml(const std::string& failed_url, const std::string& error_text, int error_code) {
  return "<html><body bgcolor=\"white\"><h2>Failed to load URL " + Escaped(failed_url) + " with error " +
         Escaped(error_text) + " (" + std::to_string(error_code) + ").</h2></body></html>";
}

void KessamoCefClientDelegate::OnTitleChange(KessamoCefClientBrowser* browser, const std::string& title) {
  // An embedded browser has no window of its own, so its title is dropped here.
  if (browser->popup_window())
    gtk_window_set_title(browser->popup_window(), title.c_str());
}

void KessamoCefClientDelegate::OnLoadError(KessamoCefClientBrowser* browser, int error_code,
                                           const std::string& error_text, const std::string& failed_url) {
  // Without a view there is nothing to load the page into.
  if (!browser->view())
    return;
  // The page stands in for the failed one: its address stays the failed URL.
  webkit_web_view_load_alternate_html(browser->view(), ErrorPageHtml(failed_url, error_text, error_code).c_str(),
                                      failed_url.c_str(), nullptr);
}

bool KessamoCefClientDelegate::OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name,
                                                        GVariant*) {
  if (name != "kessamo_cef_js_msg_for_test")
    return false;
  // The null map means the message goes out by name only, without the page's arguments.
  KessamoVelumEventsDispatcher::GetInstance()->SendBrowserMessage(browser->key(), name, nullptr);
  return true;
}

}  // namespace velum
