/*
 * Wraps one WebKitGTK view as a browser client: it builds the view, embeds it in a container or in
 * its own window, and turns the view's GTK signals into delegate calls and named events sent under
 * key_. CreateEmbedded and CreatePopup both run MakeView, Attach and then LoadUrl; from there on
 * the signal handlers drive everything. Close destroys the widgets, and the view's own destroy
 * signal clears view_ and tells the delegate. Main page loads are reported through load_failed_,
 * while inner frames are matched by URL between the web process's messages and the resources that
 * finished.
 */
#include "velum/kessamo/kessamo_cef_client_browser.h"

#include <algorithm>
#include <memory>

#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"
#include "velum/kessamo/velum_browser_context.h"
#include "velum/kessamo/velum_cookie_setting.h"
#include "velum/kessamo/velum_events_dispatcher.h"
#include "velum/kessamo/velum_log.h"
#include "velum/kessamo/velum_origins.h"

namespace velum {
namespace {

// Network error codes as the main library knows them (negative numbers).
constexpr int kErrorFailed = -2;
// OnLoadFailed tests for this code: a load that ends with it is sent as an event but not passed to
// the delegate as an error.
constexpr int kErrorAborted = -3;
constexpr int kErrorTimedOut = -7;
constexpr int kErrorConnectionRefused = -102;
constexpr int kErrorNameNotResolved = -105;
constexpr int kErrorCertAuthorityInvalid = -202;

// The web process's report of where the keyboard focus is.
constexpr char kFocusedNodeChanged[] = "KessamoCefAppRenderDelegate.FocusedNodeChanged";
// Carries the committed inner frame's URL as a "(s)" variant.
constexpr char kSubFrameCommitted[] = "KessamoCefAppRenderDelegate.SubFrameCommitted";
// The name under which a view keeps a pointer to its client; OnResourceFinished looks the client
// up by it.
constexpr char kClientKey[] = "kessamo-client-browser";
// The limit of both finished_resources_ and pending_frames_.
constexpr size_t kRememberedResources = 32;

// Error codes are unique only within their GError domain, so the domain is compared first.
// Whatever matches no case, a null error included, becomes kErrorFailed.
int NetworkErrorCode(const GError* error) {
  if (!error)
    return kErrorFailed;
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
    return kErrorAborted;
  // Any policy error counts as aborted, so a load stopped by a policy decision brings up no
  // failure in the delegate.
  if (error->domain == WEBKIT_POLICY_ERROR)
    return kErrorAborted;
  if (error->domain == G_RESOLVER_ERROR)
    return kErrorNameNotResolved;
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CONNECTION_REFUSED)
    return kErrorConnectionRefused;
  if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_TIMED_OUT)
    return kErrorTimedOut;
  if (error->domain == G_TLS_ERROR)
    return kErrorCertAuthorityInvalid;
  return kErrorFailed;
}

// The site's and the account pages' origins, as user-script allow lists.
std::vector<std::string> SitePatterns() {
  std::vector<std::string> patterns;
  for (const ParsedUrl* origin : {&VelumOrigins::Get().site(), &VelumOrigins::Get().account()}) {
    if (!origin->valid)
      continue;
    patterns.push_back(origin->scheme + "://" + origin->host + "/*");
  }
  return patterns;
}

// The flags add up: Control with Shift gives 4 | 2 = 6. Other GDK state bits, such as Caps Lock or
// the mouse buttons, are dropped.
uint32_t ModifiersOf(guint state) {
  // The main library's flags: shift 2, control 4, alt 8.
  uint32_t flags = 0;
  if (state & GDK_SHIFT_MASK)
    flags |= 2;
  if (state & GDK_CONTROL_MASK)
    flags |= 4;
  if (state & GDK_MOD1_MASK)
    flags |= 8;
  return flags;
}

}  // namespace

// No view exists yet: CreateEmbedded or CreatePopup makes it. Until then Close and LoadUrl find
// nothing to work on.
KessamoCefClientBrowser::KessamoCefClientBrowser(const VelumBrowserKey& key)
    : key_(key), delegate_(CreateDelegate(key.kind)) {}

// The signal handlers hold a plain pointer to this object, so the widgets must go while delegate_
// and the other members still live.
KessamoCefClientBrowser::~KessamoCefClientBrowser() {
  Close();
}

// Returns a floating view that the caller must put into a container, which then owns it, or null
// when there is no web context. All signals are connected before the first load, so no load event
// is missed.
WebKitWebView* KessamoCefClientBrowser::MakeView() {
  WebKitWebContext* context = VelumBrowserContext::Context();
  if (!context)
    return nullptr;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::vector<std::string> patterns = SitePatterns();
  std::vector<const gchar*> allow;
  for (const std::string& pattern : patterns)
    allow.push_back(pattern.c_str());
  // WebKit reads the list up to this null. The entries point into patterns, which has to outlive
  // the loop below.
  allow.push_back(nullptr);
  for (const std::string& script : delegate_->ShimScripts()) {
    // Injected at document start, so the scripts have run before the page's own scripts look for
    // what they define. Only the top frame gets them.
    WebKitUserScript* user_script =
        webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
    webkit_user_content_manager_add_script(content, user_script);
    webkit_user_script_unref(user_script);
  }
  WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, "settings", VelumBrowserContext::Settings(),
                                            "website-policies", policies, nullptr));
  // The view took its own references on construction; these drop the ones made here.
  g_object_unref(policies);
  g_object_unref(content);
  g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(OnLoadFailed), this);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(OnLoadFailedWithTlsErrors), this);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this);
  g_signal_connect(view, "notify::uri", G_CALLBACK(OnUriChanged), this);
  g_signal_connect(view, "notify::title", G_CALLBACK(OnTitleChanged), this);
  g_signal_connect(view, "create", G_CALLBACK(OnCreate), this);
  g_signal_connect(view, "context-menu", G_CALLBACK(OnContextMenu), this);
  // Press and release share one handler, which tells them apart by the event's type.
  g_signal_connect(view, "key-press-event", G_CALLBACK(OnPreKey), this);
  g_signal_connect(view, "key-release-event", G_CALLBACK(OnPreKey), this);
  g_signal_connect(view, "user-message-received", G_CALLBACK(OnUserMessage), this);
  g_signal_connect(view, "destroy", G_CALLBACK(OnViewDestroyed), this);
  g_signal_connect(view, "resource-load-started", G_CALLBACK(OnResourceLoadStarted), this);
  g_object_set_data(G_OBJECT(view), kClientKey, this);
  return view;
}

// Returns false, with nothing loaded, if the parent is no container or no view could be made.
bool KessamoCefClientBrowser::CreateEmbedded(GtkWidget* parent, const VelumRect& rect, const std::string& url) {
  if (!parent || !GTK_IS_CONTAINER(parent))
    return false;
  view_ = MakeView();
  if (!view_)
    return false;
  // Only the size of the rect counts, not its position, and a negative side becomes 0: left 10 and
  // right 4 ask for width 0. It is a minimum, since the view also expands with its parent.
  gtk_widget_set_size_request(GTK_WIDGET(view_), std::max(0, rect.right - rect.left),
                              std::max(0, rect.bottom - rect.top));
  gtk_widget_set_hexpand(GTK_WIDGET(view_), TRUE);
  gtk_widget_set_vexpand(GTK_WIDGET(view_), TRUE);
  gtk_container_add(GTK_CONTAINER(parent), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
  Attach(parent);
  LoadUrl(url);
  return true;
}

// The popup's window belongs to this object and doubles as the key container, where an embedded
// view uses its parent.
bool KessamoCefClientBrowser::CreatePopup(GtkWindow* owner, const std::string& url) {
  view_ = MakeView();
  if (!view_)
    return false;
  popup_window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(popup_window_, VelumOrigins::Get().site_host().c_str());
  gtk_window_set_default_size(popup_window_, 800, 600);
  if (owner)
    gtk_window_set_transient_for(popup_window_, owner);
  gtk_container_add(GTK_CONTAINER(popup_window_), GTK_WIDGET(view_));
  gtk_widget_show_all(GTK_WIDGET(popup_window_));
  Attach(GTK_WIDGET(popup_window_));
  LoadUrl(url);
  return true;
}

// Keys the page left alone come back up the widget tree: the container
// sees them after the view.
void KessamoCefClientBrowser::Attach(GtkWidget* key_container) {
  key_container_ = key_container;
  // GTK sets key_container_ to null if the container dies first, so Close never disconnects a
  // handler from a dead object.
  g_object_add_weak_pointer(G_OBJECT(key_container_), reinterpret_cast<gpointer*>(&key_container_));
  // A handler that returns TRUE ends a key signal's emission, so this one runs only for keys
  // nobody claimed before it.
  key_container_handler_ =
      g_signal_connect_after(key_container_, "key-press-event", G_CALLBACK(OnUnhandledKey), this);
}

// A second call does nothing, since each pointer is null by then. The key handler goes first
// because an embedded view's container belongs to the host and may outlive this object.
void KessamoCefClientBrowser::Close() {
  if (key_container_) {
    g_signal_handler_disconnect(key_container_, key_container_handler_);
    g_object_remove_weak_pointer(G_OBJECT(key_container_), reinterpret_cast<gpointer*>(&key_container_));
    key_container_ = nullptr;
  }
  if (popup_window_) {
    // Destroying the window destroys the view in it, which runs OnViewDestroyed before the call
    // returns. The member is therefore cleared beforehand.
    GtkWindow* window = popup_window_;
    popup_window_ = nullptr;
    gtk_widget_destroy(GTK_WIDGET(window));
  }
  // After a popup's window went, view_ is already null; this is for an embedded view, whose parent
  // stays.
  if (view_)
    gtk_widget_destroy(GTK_WIDGET(view_));
}

void KessamoCefClientBrowser::LoadUrl(const std::string& url) {
  if (!view_ || url.empty())
    return;
  // The first page of a session waits for the cookies kept until now; the
  // view may be gone by then.
  auto view = std::make_shared<GWeakRef>();
  // GLib keeps the address of a weak reference, so it must not move. The shared pointer keeps it
  // in one place however often the callback is copied.
  g_weak_ref_init(view.get(), view_);
  WhenCookiesStored([view, url] {
    // The reference taken here keeps the view alive during the call and has to be given back.
    if (gpointer alive = g_weak_ref_get(view.get())) {
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(alive), url.c_str());
      g_object_unref(alive);
    }
    // Unregisters the reference from GLib before its memory is freed.
    g_weak_ref_clear(view.get());
  });
}

void KessamoCefClientBrowser::SendEvent(const std::string& name, std::unique_ptr<VelumValueMap> args) {
  KessamoVelumEventsDispatcher::GetInstance()->SendBrowserMessage(key_, name, std::move(args));
}

VelumKeyEvent KessamoCefClientBrowser::KeyEventOf(const GdkEventKey* event) const {
  VelumKeyEvent key;
  // 0 stands for a press, 2 for a release.
  key.type = event->type == GDK_KEY_PRESS ? 0 : 2;
  key.modifiers = ModifiersOf(event->state);
  key.windows_key_code = ui::KeyboardCodeFromGdkKeyval(event->keyval);
  key.native_key_code = event->hardware_keycode;
  key.is_system_key = (event->state & GDK_MOD1_MASK) ? 1 : 0;
  const gunichar character = gdk_keyval_to_unicode(event->keyval);
  // A character that does not fit in 16 bits is sent as 0 rather than cut off: U+1F600 gives 0,
  // not 0xF600.
  key.character = character <= 0xFFFF ? static_cast<char16_t>(character) : 0;
  guint unmodified = event->keyval;
  // Translates the same physical key again without modifiers: Shift+A has the character 'A' and
  // the unmodified character 'a'. The keyboard group is kept, so the layout in use still counts.
  gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(gdk_display_get_default()), event->hardware_keycode,
                                      GdkModifierType(0), event->group, &unmodified, nullptr, nullptr, nullptr);
  const gunichar plain = gdk_keyval_to_unicode(unmodified);
  key.unmodified_character = plain <= 0xFFFF ? static_cast<char16_t>(plain) : 0;
  // The last state the web process reported, see OnUserMessage.
  key.focus_on_editable_field = focus_on_editable_field_ ? 1 : 0;
  return key;
}

// Sends one load start per main page load, and a load end only if it did not fail.
void KessamoCefClientBrowser::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load_event,
                                            KessamoCefClientBrowser* self) {
  const char* uri = webkit_web_view_get_uri(view);
  const std::string url = uri ? uri : "";
  if (load_event == WEBKIT_LOAD_STARTED) {
    self->load_failed_ = false;
    auto args = std::make_unique<VelumValueMap>();
    (*args)["url"] = VelumValue::String(url);
    self->SendEvent("kessamo_cef_on_load_start", std::move(args));
    return;
  }
  // WebKit also reports FINISHED after a failed load. Without the flag a failure would be followed
  // by a load end.
  if (load_event != WEBKIT_LOAD_FINISHED || self->load_failed_)
    return;
  // Stays 0 when the page came without a response, and SendLoadEnd then logs it like any status
  // other than 200.
  int status = 0;
  WebKitWebResource* resource = webkit_web_view_get_main_resource(view);
  WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
  if (response)
    status = static_cast<int>(webkit_uri_response_get_status_code(response));
  self->SendLoadEnd(url, status);
}

// Also called directly by the TLS and web process handlers, so every kind of failure takes the
// same path: flag, event, log, delegate.
gboolean KessamoCefClientBrowser::OnLoadFailed(WebKitWebView* view, WebKitLoadEvent load_event, const char* uri,
                                               GError* error, KessamoCefClientBrowser* self) {
  self->load_failed_ = true;
  const std::string url = uri ? uri : "";
  const int code = NetworkErrorCode(error);
  const std::string text = error && error->message ? error->message : "";
  auto args = std::make_unique<VelumValueMap>();
  (*args)["url"] = VelumValue::String(url);
  (*args)["error_code"] = VelumValue::Int(code);
  (*args)["error_text"] = VelumValue::String(text);
  self->SendEvent("kessamo_cef_on_load_error", std::move(args));
  VelumLogInfo("Load url failed, errorCode=" + std::to_string(code) + ", errorText='" + text +
               "', \n\tfailedUrl='" + UrlForLog(url) + "'");
  // A navigation that replaced this one is no failure to show.
  if (code != kErrorAborted)
    self->delegate_->OnLoadError(self, code, text, url);
  // TRUE keeps WebKit from showing its own error page over what the delegate does.
  return TRUE;
}

gboolean KessamoCefClientBrowser::OnLoadFailedWithTlsErrors(WebKitWebView* view, const char* uri,
                                                            GTlsCertificate*, GTlsCertificateFlags,
                                                            KessamoCefClientBrowser* self) {
  // The policy fails the request; the page only hears of it.
  GError* error = g_error_new_literal(G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, "certificate error");
  // The G_TLS_ERROR domain makes NetworkErrorCode answer kErrorCertAuthorityInvalid.
  OnLoadFailed(view, WEBKIT_LOAD_STARTED, uri, error, self);
  g_error_free(error);
  // With FALSE WebKit would emit load-failed as well, and the failure would be reported twice.
  return TRUE;
}

// A web process that crashed or outgrew its memory leaves the view blank.
// The host hears of it as a failed load of the page shown, so a dialog
// shows its failure notice and a default page its error page, which a new
// web process draws.
void KessamoCefClientBrowser::OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                                     KessamoCefClientBrowser* self) {
  // The program ended the process itself, so there is no failure to tell.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
    return;
  const char* uri = webkit_web_view_get_uri(view);
  const char* what = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "ran out of memory";
  VelumLogInfo(std::string("The page's web process ") + what + ", \n\turl='" + UrlForLog(uri ? uri : "") + "'");
  // G_IO_ERROR_FAILED maps to kErrorFailed, not to kErrorAborted, so the delegate does hear of it.
  GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_FAILED, "the page's web process %s", what);
  OnLoadFailed(view, WEBKIT_LOAD_FINISHED, uri, error, self);
  g_error_free(error);
}

void KessamoCefClientBrowser::OnUriChanged(WebKitWebView* view, GParamSpec*, KessamoCefClientBrowser* self) {
  const char* uri = webkit_web_view_get_uri(view);
  // Goes to the delegate only; no event is sent. A view without an address yields an empty string.
  self->delegate_->OnAddressChange(self, uri ? uri : "");
}

void KessamoCefClientBrowser::OnTitleChanged(WebKitWebView* view, GParamSpec*, KessamoCefClientBrowser* self) {
  const char* title = webkit_web_view_get_title(view);
  self->delegate_->OnTitleChange(self, title ? title : "");
}

// Null means no new view: a page that asks for a new window gets none.
GtkWidget* KessamoCefClientBrowser::OnCreate(WebKitWebView*, WebKitNavigationAction*, KessamoCefClientBrowser*) {
  return nullptr;
}

gboolean KessamoCefClientBrowser::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                                KessamoCefClientBrowser*) {
  // TRUE suppresses WebKit's context menu.
  return TRUE;
}

// Sees a key before the page does. WebKit sends a press the page left alone through the widget
// again, with the same time and key value; that second pass must not reach the delegate or the
// event twice. A held key repeats with a new time and so counts as a new press.
gboolean KessamoCefClientBrowser::OnPreKey(GtkWidget*, GdkEventKey* event, KessamoCefClientBrowser* self) {
  if (event->type == GDK_KEY_PRESS && self->last_pre_key_valid_ && event->time == self->last_pre_key_time_ &&
      event->keyval == self->last_pre_key_value_) {
    // WebKit's second pass of a key the page did not handle.
    self->last_pre_key_valid_ = false;
    // FALSE lets the key travel on up to the container, where OnUnhandledKey takes it.
    return FALSE;
  }
  if (event->type == GDK_KEY_PRESS) {
    self->last_pre_key_valid_ = true;
    self->last_pre_key_time_ = event->time;
    self->last_pre_key_value_ = event->keyval;
  }
  // A key the delegate claims stops here and the page never gets it. Otherwise the event only
  // informs, and FALSE passes the key on to the page.
  const VelumKeyEvent key = self->KeyEventOf(event);
  if (self->delegate_->OnPreKeyEvent(key))
    return TRUE;
  auto args = std::make_unique<VelumValueMap>();
  (*args)["msg"] = VelumValue::KeyEvent(key);
  self->SendEvent("kessamo_cef_on_pre_keyevent", std::move(args));
  return FALSE;
}

gboolean KessamoCefClientBrowser::OnUnhandledKey(GtkWidget*, GdkEventKey* event, KessamoCefClientBrowser* self) {
  // The container may hold other widgets too; their keys are not the page's.
  if (!self->view_ || !gtk_widget_has_focus(GTK_WIDGET(self->view_)))
    return FALSE;
  const VelumKeyEvent key = self->KeyEventOf(event);
  if (self->delegate_->OnKeyEvent(key))
    return TRUE;
  auto args = std::make_unique<VelumValueMap>();
  (*args)["msg"] = VelumValue::KeyEvent(key);
  self->SendEvent("kessamo_cef_on_keyevent", std::move(args));
  return FALSE;
}

gboolean KessamoCefClientBrowser::OnUserMessage(WebKitWebView*, WebKitUserMessage* message,
                                                KessamoCefClientBrowser* self) {
  const char* name = webkit_user_message_get_name(message);
  GVariant* args = webkit_user_message_get_parameters(message);
  if (g_strcmp0(name, kSubFrameCommitted) == 0) {
    const char* url = nullptr;
    // The type is checked first because g_variant_get must not be given a format that does not
    // match. "&s" borrows the string from the message, so it is valid only while the message
    // lives.
    if (args && g_variant_is_of_type(args, G_VARIANT_TYPE("(s)")))
      g_variant_get(args, "(&s)", &url);
    if (url && *url)
      self->OnSubFrameCommitted(url);
    return TRUE;
  }
  if (g_strcmp0(name, kFocusedNodeChanged) == 0) {
    gboolean editable = FALSE;
    if (args && g_variant_is_of_type(args, G_VARIANT_TYPE("(b)")))
      g_variant_get(args, "(b)", &editable);
    self->focus_on_editable_field_ = editable;
    return TRUE;
  }
  // Names not handled here are the delegate's, and its answer tells WebKit whether the message was
  // taken.
  return self->delegate_->OnProcessMessageReceived(self, name ? name : "", args);
}

// Runs for every way the view can go: Close, the user closing the popup, or the host destroying
// the parent. The members are cleared before the delegate is called, so a Close from there does
// not destroy the widgets again.
void KessamoCefClientBrowser::OnViewDestroyed(GtkWidget* widget, KessamoCefClientBrowser* self) {
  // Resources still finishing find no client any more.
  g_object_set_data(G_OBJECT(widget), kClientKey, nullptr);
  self->view_ = nullptr;
  if (self->popup_window_) {
    // The user closed the popup: the window goes with its view.
    self->popup_window_ = nullptr;
  }
  self->delegate_->OnBeforeClose(self);
}

// Inner frames ----------------------------------------------------------------------

void KessamoCefClientBrowser::OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource,
                                                    WebKitURIRequest*, KessamoCefClientBrowser*) {
  // Bound to the view: the handler goes when the view does.
  g_signal_connect_object(resource, "finished", G_CALLBACK(OnResourceFinished), view, G_CONNECT_DEFAULT);
}

// A frame's commit and the end of its resource arrive in either order. If the commit came first,
// its URL waits in pending_frames_ and the load end goes out here. If not, the URL and status are
// kept for OnSubFrameCommitted.
void KessamoCefClientBrowser::OnResourceFinished(WebKitWebResource* resource, WebKitWebView* view) {
  // Null once the view was destroyed, see OnViewDestroyed.
  auto* self = static_cast<KessamoCefClientBrowser*>(g_object_get_data(G_OBJECT(view), kClientKey));
  const char* uri = webkit_web_resource_get_uri(resource);
  if (!self || !uri)
    return;
  WebKitURIResponse* response = webkit_web_resource_get_response(resource);
  const int status = response ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
  auto pending = std::find(self->pending_frames_.begin(), self->pending_frames_.end(), uri);
  if (pending != self->pending_frames_.end()) {
    self->pending_frames_.erase(pending);
    self->SendLoadEnd(uri, status);
    return;
  }
  // Images, scripts and the main page land here as well, since nothing tells them from frames yet.
  // The 33rd entry pushes out the oldest.
  self->finished_resources_.emplace_back(uri, status);
  if (self->finished_resources_.size() > kRememberedResources)
    self->finished_resources_.pop_front();
}

// The load start is always sent before the load end, even when the resource finished before this
// report came.
void KessamoCefClientBrowser::OnSubFrameCommitted(const std::string& url) {
  auto args = std::make_unique<VelumValueMap>();
  (*args)["url"] = VelumValue::String(url);
  SendEvent("kessamo_cef_on_load_start", std::move(args));
  // Newest first, so a frame loaded twice from one URL gets the status of its latest load.
  for (auto it = finished_resources_.rbegin(); it != finished_resources_.rend(); ++it) {
    if (it->first == url) {
      const int status = it->second;
      // A reverse iterator's base() lies one past its element, so the next one's base() is the
      // element itself. With three entries, rbegin() is entry 2 and its base() is 3, while
      // next(it).base() is 2.
      finished_resources_.erase(std::next(it).base());
      SendLoadEnd(url, status);
      return;
    }
  }
  // When the list is full the new URL is not kept, unlike finished_resources_, which drops its
  // oldest.
  if (pending_frames_.size() < kRememberedResources)
    pending_frames_.push_back(url);
}

// An HTTP error is still a finished load: a 404 goes out as a load end with its status and is
// logged, but it reaches neither the load error event nor the delegate's OnLoadError.
void KessamoCefClientBrowser::SendLoadEnd(const std::string& url, int status) {
  auto args = std::make_unique<VelumValueMap>();
  (*args)["url"] = VelumValue::String(url);
  (*args)["http_status_code"] = VelumValue::Int(status);
  SendEvent("kessamo_cef_on_load_end", std::move(args));
  if (status != 200)
    VelumLogInfo("Load url failed, http status code=" + std::to_string(status) + ", \n\tfailedUrl='" +
                 UrlForLog(url) + "'");
}

}  // namespace velum
