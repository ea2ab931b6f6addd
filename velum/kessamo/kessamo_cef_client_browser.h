// One browser the main library asked for: a WebKitWebView in the host's
// container (or in a popup window of its own), its key, and the client
// delegate chosen by the key's kind. It reports loads and keys to the main
// library, refuses popups and context menus, and hands page-specific
// decisions to the delegate. UI thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "velum/kessamo/velum_types.h"

namespace velum {

class KessamoCefClientBrowser {
 public:
  // What depends on the page a browser shows.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool ExecuteJsFunctionWithKV(KessamoCefClientBrowser* browser, const std::string& name,
                                         const VelumValueMap* values) {
      return false;
    }
    virtual void OnBeforeClose(KessamoCefClientBrowser* browser) {}
    virtual void OnAddressChange(KessamoCefClientBrowser* browser, const std::string& url) {}
    virtual void OnTitleChange(KessamoCefClientBrowser* browser, const std::string& title) {}
    virtual void OnLoadError(KessamoCefClientBrowser* browser, int error_code, const std::string& error_text,
                             const std::string& failed_url) {}
    virtual bool OnPreKeyEvent(const VelumKeyEvent& event) { return false; }
    virtual bool OnKeyEvent(const VelumKeyEvent& event) { return false; }
    // A message of the page's web process; true when it was this
    // delegate's. |args| is a tuple.
    virtual bool OnProcessMessageReceived(KessamoCefClientBrowser* browser, const std::string& name,
                                          GVariant* args) {
      return false;
    }
    // Scripts run at the start of every main-frame document of the site.
    virtual std::vector<std::string> ShimScripts() const { return {}; }
  };

  static std::unique_ptr<Delegate> CreateDelegate(int32_t kind);

  explicit KessamoCefClientBrowser(const VelumBrowserKey& key);
  ~KessamoCefClientBrowser();
  KessamoCefClientBrowser(const KessamoCefClientBrowser&) = delete;
  KessamoCefClientBrowser& operator=(const KessamoCefClientBrowser&) = delete;

  // Creates the view inside |parent| (a GtkContainer) at |rect|.
  bool CreateEmbedded(GtkWidget* parent, const VelumRect& rect, const std::string& url);
  // Creates the view in a top-level window owned by |owner| (may be null).
  bool CreatePopup(GtkWindow* owner, const std::string& url);
  // Destroys the view (and the popup window).
  void Close();

  const VelumBrowserKey& key() const { return key_; }
  Delegate* delegate() const { return delegate_.get(); }
  // Null before creation and after the view went away.
  WebKitWebView* view() const { return view_; }
  GtkWindow* popup_window() const { return popup_window_; }

  void LoadUrl(const std::string& url);
  // The editable flag that key events report (kept by the focus reports
  // of the page's web process).
  void set_focus_on_editable_field(bool editable) { focus_on_editable_field_ = editable; }

 private:
  WebKitWebView* MakeView();
  void Attach(GtkWidget* key_container);
  void SendEvent(const std::string& name, std::unique_ptr<VelumValueMap> args);
  VelumKeyEvent KeyEventOf(const GdkEventKey* event) const;

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent load_event, KessamoCefClientBrowser* self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent load_event, const char* uri, GError* error,
                               KessamoCefClientBrowser* self);
  static gboolean OnLoadFailedWithTlsErrors(WebKitWebView* view, const char* uri, GTlsCertificate* certificate,
                                            GTlsCertificateFlags errors, KessamoCefClientBrowser* self);
  static void OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                     KessamoCefClientBrowser* self);
  static void OnUriChanged(WebKitWebView* view, GParamSpec*, KessamoCefClientBrowser* self);
  static void OnTitleChanged(WebKitWebView* view, GParamSpec*, KessamoCefClientBrowser* self);
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, KessamoCefClientBrowser* self);
  static gboolean OnContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                WebKitHitTestResult* hit, KessamoCefClientBrowser* self);
  static gboolean OnPreKey(GtkWidget* widget, GdkEventKey* event, KessamoCefClientBrowser* self);
  static gboolean OnUnhandledKey(GtkWidget* widget, GdkEventKey* event, KessamoCefClientBrowser* self);
  static gboolean OnUserMessage(WebKitWebView* view, WebKitUserMessage* message, KessamoCefClientBrowser* self);
  static void OnViewDestroyed(GtkWidget* widget, KessamoCefClientBrowser* self);
  static void OnResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest* request,
                                    KessamoCefClientBrowser* self);
  static void OnResourceFinished(WebKitWebResource* resource, WebKitWebView* view);
  // An inner frame's document committed at |url| (told by the page's web
  // process): its load start now, its load end once its document has
  // finished arriving.
  void OnSubFrameCommitted(const std::string& url);
  // The load end event, and the log line of a status other than 200.
  void SendLoadEnd(const std::string& url, int status);

  const VelumBrowserKey key_;
  const std::unique_ptr<Delegate> delegate_;
  WebKitWebView* view_ = nullptr;
  GtkWindow* popup_window_ = nullptr;
  GtkWidget* key_container_ = nullptr;
  gulong key_container_handler_ = 0;
  bool load_failed_ = false;
  // Inner frames committed whose document has not finished yet, and the
  // last documents that finished with their status (few: pages have few
  // frames).
  std::vector<std::string> pending_frames_;
  std::deque<std::pair<std::string, int>> finished_resources_;
  bool focus_on_editable_field_ = false;
  // The key press last reported before the page: WebKit hands a key the
  // page left alone to the widgets again, and that second pass is the
  // unhandled one.
  guint32 last_pre_key_time_ = 0;
  guint last_pre_key_value_ = 0;
  bool last_pre_key_valid_ = false;
};

}  // namespace velum
