// The twelve exports of the bridge library. They run on the caller's
// thread, which must be GTK's main thread; events reach the callbacks later
// from idle sources of that thread's loop.
#include <gtk/gtk.h>

#include "velum/kessamo/velum_browser_context.h"
#include "velum/kessamo/velum_browser_registry.h"
#include "velum/kessamo/velum_cookie_setting.h"
#include "velum/kessamo/velum_events_dispatcher.h"
#include "velum/kessamo/velum_script_call.h"
#include "velum/kessamo/velum_types.h"

// C linkage keeps the names unmangled, so they can be looked up by name; the attribute exports
// them even if the library is built with hidden visibility.
#define VELUM_EXPORT extern "C" __attribute__((visibility("default")))

using velum::KessamoCefClientBrowser;
using velum::VelumBrowserContext;
using velum::VelumBrowserRegistry;

VELUM_EXPORT void velum_init_module() {
  VelumBrowserContext::Start();
}

VELUM_EXPORT void velum_shutdown_module() {
  VelumBrowserContext::Shutdown();
}

// Events sent before this call are dropped, so it has to come before any call whose events matter
// to the caller.
VELUM_EXPORT void velum_register_callback(const VelumCallbacks* callbacks) {
  velum::KessamoVelumEventsDispatcher::GetInstance()->Register(callbacks);
}

VELUM_EXPORT bool velum_create_embedded_browser(const VelumBrowserKey* key, VelumWindowHandle parent,
                                                const VelumRect* rect, const std::string* url) {
  // Checked before Add, so a call refused here leaves no client in the registry. A parent that is
  // not null must be a GtkWidget, as the cast below does not check its type.
  if (!parent)
    return false;
  return VelumBrowserRegistry::Add(*key)->CreateEmbedded(static_cast<GtkWidget*>(parent), *rect, *url);
}

VELUM_EXPORT bool velum_create_popup_browser(const VelumBrowserKey* key, VelumWindowHandle owner,
                                             const std::string* url) {
  // An owner that is null or not a GtkWindow does not fail the call; the popup is then created
  // with a null owner.
  GtkWindow* window = owner && GTK_IS_WINDOW(owner) ? GTK_WINDOW(owner) : nullptr;
  return VelumBrowserRegistry::Add(*key)->CreatePopup(window, *url);
}

VELUM_EXPORT void velum_close_browser(const VelumBrowserKey* key) {
  // Unlinking first means that lookups no longer reach this client while it closes, and the local
  // pointer keeps it alive until Close returns. An unknown key does nothing.
  if (std::shared_ptr<KessamoCefClientBrowser> client = VelumBrowserRegistry::Unlink(*key))
    client->Close();
}

VELUM_EXPORT bool velum_load_url(const VelumBrowserKey* key, const std::string* url) {
  std::shared_ptr<KessamoCefClientBrowser> client = VelumBrowserRegistry::Find(*key);
  // A registered client may have no view, so finding the key is not enough.
  if (!client || !client->view())
    return false;
  client->LoadUrl(*url);
  return true;
}

// The view fills its container, which follows the host's view: only the
// size request the browser was created with is given up.
VELUM_EXPORT void velum_resize_browser(const VelumBrowserKey* key) {
  std::shared_ptr<KessamoCefClientBrowser> client = VelumBrowserRegistry::Find(*key);
  // In GTK, -1 unsets the size request for that dimension.
  if (client && client->view())
    gtk_widget_set_size_request(GTK_WIDGET(client->view()), -1, -1);
}

VELUM_EXPORT void velum_repaint_browser(const VelumBrowserKey* key) {
  std::shared_ptr<KessamoCefClientBrowser> client = VelumBrowserRegistry::Find(*key);
  // This only queues a redraw; the painting itself comes later, from the main loop.
  if (client && client->view())
    gtk_widget_queue_draw(GTK_WIDGET(client->view()));
}

VELUM_EXPORT bool velum_execute_js_function(const VelumBrowserKey* key, const std::string* name,
                                            const VelumValueList* args) {
  std::shared_ptr<KessamoCefClientBrowser> client = VelumBrowserRegistry::Find(*key);
  if (!client || !client->view())
    return false;
  // No reply callback is given, so the true below means that the message was sent, not that the
  // page has such a function or that it ran.
  webkit_web_view_send_message_to_page(
      client->view(), webkit_user_message_new(velum::kExecuteJavascriptMessage, velum::ScriptCallArguments(*name, args)),
      nullptr, nullptr, nullptr);
  return true;
}

// Needs a client but no view at this point: the delegate gets the call and decides the result.
VELUM_EXPORT bool velum_execute_js_function_with_kv(const VelumBrowserKey* key, const std::string* name,
                                                    const VelumValueMap* values) {
  std::shared_ptr<KessamoCefClientBrowser> client = VelumBrowserRegistry::Find(*key);
  if (!client)
    return false;
  return client->delegate()->ExecuteJsFunctionWithKV(client.get(), *name, values);
}

// False means that the lists gave nothing to write, and then no completion event follows for this
// task_id.
VELUM_EXPORT bool velum_set_cookie(int32_t task_id, const std::string* cookies, const std::string* domains) {
  return velum::SetCookies(task_id, *cookies, *domains);
}
