// The WebKit side of "browser_source" (see browser_page.h). The page
// renders in a WebKitWebView inside a GtkOffscreenWindow of the source's
// width and height, transparent where the page is, with software rendering;
// a timer on GTK's main loop copies what it drew into libobs as async video.
//
// The pages run in web processes with the program's web-process extension
// (plugins/ beside this library's folder), which gives them "obsstudio".
// Showing and hiding the source sends "Visibility", activating and
// deactivating it "Active". The page's queries are answered with
// "executeCallback" and this JSON:
//   getCurrentScene: {"name": <the program scene's name>, "width": <base
//                    width>, "height": <base height>}
//   getStatus:       {"streaming": <bool>, "recording": <bool>,
//                    "recordingPaused": <bool>, "replaybuffer": <bool>,
//                    "virtualcam": false}
#include <dlfcn.h>
#include <gtk/gtk.h>
#include <obs.h>
#include <util/platform.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "obs/plugins/browser_page.h"

namespace orvelle_sources {
namespace {

// About 30 frames a second at best, as 1000 / 33 is roughly 30.3.
constexpr guint kFrameIntervalMs = 33;

// The folder of the web-process extension: plugins/ beside the folder of
// this module.
std::string ExtensionFolder() {
  Dl_info info;
  // Looking up this function's own address finds the library that contains it, not the program
  // that loaded it.
  if (!dladdr(reinterpret_cast<void *>(&ExtensionFolder), &info) || !info.dli_fname)
    return std::string();
  gchar *folder = g_path_get_dirname(info.dli_fname);
  gchar *plugins = g_build_filename(folder, "..", "plugins", nullptr);
  // Resolves the "..": a module in /a/lib gives /a/lib/../plugins and then /a/plugins. The folder
  // need not exist for this.
  gchar *absolute = g_canonicalize_filename(plugins, nullptr);
  std::string out = absolute;
  g_free(absolute);
  g_free(plugins);
  g_free(folder);
  return out;
}

// One web context for every browser source, apart from the site's pages:
// no cookies of the account, no site bridges, and "obsstudio".
WebKitWebContext *SourceContext() {
  // Created on first use and kept until the process ends. No lock guards the check, so callers
  // must stay on the one thread that runs GTK.
  static WebKitWebContext *context = nullptr;
  if (context)
    return context;
  context = webkit_web_context_new();
  const std::string extensions = ExtensionFolder();
  // The folder and the data below must be set before the context starts its first web process, so
  // both are done before a view can get the context.
  if (!extensions.empty())
    webkit_web_context_set_web_extensions_directory(context, extensions.c_str());
  const std::string parent = std::to_string(getpid());
  // The extension has to unpack the same "(sssb)" layout, so a change here needs one there.
  webkit_web_context_set_web_extensions_initialization_user_data(context,
                                                                 g_variant_new("(sssb)", parent.c_str(), "", "", TRUE));
  return context;
}

struct OutputStatus {
  bool streaming = false;
  bool recording = false;
  bool paused = false;
  bool replay_buffer = false;
};

// Walks the engine's outputs and sorts the active ones into streaming, recording and replay
// buffer. Returning true from the callback goes on to the next output, so several flags can be set
// in one pass.
OutputStatus CurrentOutputStatus() {
  OutputStatus status;
  obs_enum_outputs(
      [](void *data, obs_output_t *output) {
        auto *status = static_cast<OutputStatus *>(data);
        if (!obs_output_active(output))
          return true;
        const std::string id = obs_output_get_id(output);
        // The QP meter only reads the stream's packets: neither a stream nor
        // a recording of its own.
        if (id == "h264_qp_meter")
          return true;
        // Tested by id before the flags; otherwise a running replay buffer would be reported as a
        // stream or a recording.
        if (id == "replay_buffer")
          status->replay_buffer = true;
        else if (obs_output_get_flags(output) & OBS_OUTPUT_SERVICE)
          status->streaming = true;
        else {
          status->recording = true;
          // One paused recording among several is enough to report paused.
          status->paused = status->paused || obs_output_paused(output);
        }
        return true;
      },
      &status);
  return status;
}

std::string StatusJson() {
  const OutputStatus status = CurrentOutputStatus();
  return nlohmann::json{{"streaming", status.streaming},
                        {"recording", status.recording},
                        {"recordingPaused", status.paused},
                        {"replaybuffer", status.replay_buffer},
                        {"virtualcam", false}}
      .dump();
}

// Reads channel 0, the program output. If a transition sits there, the scene is the transition's
// active source. The name stays empty when the channel or the transition holds nothing.
std::string CurrentSceneJson() {
  std::string name;
  if (obs_source_t *output = obs_get_output_source(0)) {
    // Both branches yield a reference of their own, so the single release below fits either.
    obs_source_t *scene = obs_source_get_type(output) == OBS_SOURCE_TYPE_TRANSITION
                              ? obs_transition_get_active_source(output)
                              : obs_source_get_ref(output);
    if (scene) {
      name = obs_source_get_name(scene);
      obs_source_release(scene);
    }
    obs_source_release(output);
  }
  // Zeroed first, so the size reads 0x0 when no video is running.
  obs_video_info video = {};
  obs_get_video_info(&video);
  // By default dump throws on invalid UTF-8, and a scene name may contain it; the replace handler
  // substitutes such bytes instead of letting an exception escape into the signal handler.
  return nlohmann::json{{"name", name}, {"width", video.base_width}, {"height", video.base_height}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The view is created on the first Apply that finds a display; before that the page methods just
// record state or do nothing. Apart from target_, the members have no lock, so calls must come on
// the thread of GTK's main loop, where the frame timer also fires.
class WebKitBrowserPage : public BrowserPage {
 public:
  explicit WebKitBrowserPage(std::shared_ptr<PageFrameTarget> target) : target_(std::move(target)) {}
  ~WebKitBrowserPage() override { Destroy(); }

  void Apply(const PageSettings &settings) override {
    // The comparisons must come before settings_ is overwritten.
    const bool url_changed = settings.url != settings_.url;
    const bool css_changed = settings.css != settings_.css;
    settings_ = settings;
    if (!EnsureView())
      return;
    gtk_widget_set_size_request(GTK_WIDGET(view_), settings_.width, settings_.height);
    gtk_window_resize(GTK_WINDOW(window_), settings_.width, settings_.height);
    // Styles go in before the load, so the new document starts with them.
    if (css_changed)
      ApplyCss();
    // The second condition loads a page whose URL is unchanged but which was held back or
    // unloaded.
    if (url_changed || !loaded_)
      Load();
  }

  void SetShowing(bool showing) override {
    // Stored before Load runs, which reads it to decide whether the page may load.
    showing_ = showing;
    // Sent before the unload below, while the page is still there to receive it.
    SendToPage("Visibility", showing);
    if (!settings_.shutdown || !view_)
      return;
    // A page that may shut down is unloaded while not shown.
    if (!showing) {
      // The view and its timer stay; only the document goes. On the next show, loaded_ is false
      // and Load brings settings_.url back.
      webkit_web_view_load_uri(view_, "about:blank");
      loaded_ = false;
    } else if (!loaded_) {
      Load();
    }
  }

  void SetActive(bool active) override { SendToPage("Active", active); }

  void RefreshNoCache() override {
    if (view_)
      webkit_web_view_reload_bypass_cache(view_);
  }

  void SendButton(int x, int y, int button, bool up, int clicks, uint32_t modifiers) override {
    // A double click changes only the press; a release has one type whatever the count. Button and
    // modifiers are passed on as given, so they must already be GDK values.
    GdkEvent *event = NewEvent(up ? GDK_BUTTON_RELEASE : clicks == 2 ? GDK_2BUTTON_PRESS : GDK_BUTTON_PRESS, Pointer());
    if (!event)
      return;
    event->button.x = x;
    event->button.y = y;
    event->button.button = button;
    event->button.state = modifiers;
    Dispatch(event);
  }

  void SendMove(int x, int y, bool leave, uint32_t modifiers) override {
    // A pointer leaving the source produces no event.
    GdkEvent *event = leave ? nullptr : NewEvent(GDK_MOTION_NOTIFY, Pointer());
    if (!event)
      return;
    event->motion.x = x;
    event->motion.y = y;
    event->motion.state = modifiers;
    Dispatch(event);
  }

  void SendWheel(int x, int y, int x_delta, int y_delta) override {
    GdkEvent *event = NewEvent(GDK_SCROLL, Pointer());
    if (!event)
      return;
    event->scroll.x = x;
    event->scroll.y = y;
    event->scroll.direction = GDK_SCROLL_SMOOTH;
    event->scroll.delta_x = -x_delta / 120.0;
    // The sign flips because a positive GDK delta scrolls down: a y_delta of 120 becomes -1.0, one
    // step up, and 60 becomes -0.5. GDK reads the deltas only for smooth scrolling.
    event->scroll.delta_y = -y_delta / 120.0;
    Dispatch(event);
  }

  void SendKey(uint32_t native_vkey, const std::string &text, bool up, uint32_t modifiers) override {
    GdkEvent *event = NewEvent(up ? GDK_KEY_RELEASE : GDK_KEY_PRESS, Keyboard());
    if (!event)
      return;
    // Key events are meant for the widget with the focus, so the view takes it first.
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    guint keyval = native_vkey;
    // Without a key value, the first character of the text decides; further characters are
    // ignored. The text must be valid UTF-8.
    if (!keyval && !text.empty())
      keyval = gdk_unicode_to_keyval(g_utf8_get_char(text.c_str()));
    event->key.keyval = keyval;
    event->key.state = modifiers;
    Dispatch(event);
  }

  void Focus(bool focus) override {
    if (view_ && focus)
      gtk_widget_grab_focus(GTK_WIDGET(view_));
  }

  // The timer goes first, since it holds a bare pointer to this object. Destroying the window also
  // destroys the view inside it, so view_ is merely cleared. The cleared fields make a second
  // call, such as the destructor's, do nothing.
  void Destroy() override {
    if (timer_)
      g_source_remove(timer_);
    timer_ = 0;
    if (window_)
      gtk_widget_destroy(window_);
    window_ = nullptr;
    view_ = nullptr;
  }

 private:
  bool EnsureView() {
    if (view_)
      return true;
    // Without a display (an engine without GTK) there is nothing to draw on.
    if (!gdk_display_get_default())
      return false;
    window_ = gtk_offscreen_window_new();
    GdkScreen *screen = gtk_widget_get_screen(window_);
    // Without a visual that has an alpha channel, the page's transparent parts could not stay
    // transparent.
    if (GdkVisual *rgba = gdk_screen_get_rgba_visual(screen))
      gtk_widget_set_visual(window_, rgba);
    WebKitSettings *settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    content_ = webkit_user_content_manager_new();
    // The context and the content manager can be given only at construction, hence g_object_new.
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", SourceContext(), "settings", settings,
                                         "user-content-manager", content_, nullptr));
    g_signal_connect(view_, "user-message-received", G_CALLBACK(&WebKitBrowserPage::OnPageMessage), nullptr);
    // The view keeps its own references, so content_ stays valid just as long as the view does.
    g_object_unref(settings);
    g_object_unref(content_);
    const GdkRGBA transparent = {0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &transparent);
    // Returning null refuses the new window a page asks for.
    g_signal_connect(view_, "create", G_CALLBACK(+[](WebKitWebView *, WebKitNavigationAction *, gpointer) -> GtkWidget * {
                       return nullptr;
                     }),
                     nullptr);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    // The view needs to be shown to draw and to get the GdkWindow that NewEvent sends events to.
    gtk_widget_show_all(window_);
    timer_ = g_timeout_add(kFrameIntervalMs, &WebKitBrowserPage::OnFrameTimer, this);
    return true;
  }

  void Load() {
    if (!view_)
      return;
    // An empty URL loads nothing, and a page with shutdown set waits until it is shown. Without
    // shutdown it loads even while hidden.
    loaded_ = !settings_.url.empty() && (showing_ || !settings_.shutdown);
    if (loaded_)
      webkit_web_view_load_uri(view_, settings_.url.c_str());
  }

  void ApplyCss() {
    // Sheets add up in the manager, so the previous one has to be removed first.
    webkit_user_content_manager_remove_all_style_sheets(content_);
    if (settings_.css.empty())
      return;
    // Applies to the top frame, not to embedded ones. At user level, a page's own normal rules win
    // over it unless it uses !important.
    WebKitUserStyleSheet *sheet =
        webkit_user_style_sheet_new(settings_.css.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content_, sheet);
    webkit_user_style_sheet_unref(sheet);
    // Style sheets apply to documents loaded from now on.
    if (loaded_)
      webkit_web_view_reload(view_);
  }

  void SendToPage(const char *name, bool value) {
    if (view_)
      webkit_web_view_send_message_to_page(view_, webkit_user_message_new(name, g_variant_new("(b)", value)), nullptr,
                                           nullptr, nullptr);
  }

  // The page's queries of "obsstudio", answered at once.
  static gboolean OnPageMessage(WebKitWebView *view, WebKitUserMessage *message, gpointer) {
    const std::string name = webkit_user_message_get_name(message);
    GVariant *args = webkit_user_message_get_parameters(message);
    // The type check guards g_variant_get, which needs arguments matching its format. FALSE leaves
    // the message to WebKit's default handling.
    if ((name != "getCurrentScene" && name != "getStatus") || !args ||
        !g_variant_is_of_type(args, G_VARIANT_TYPE("(i)")))
      return FALSE;
    int id = 0;
    g_variant_get(args, "(i)", &id);
    const std::string json = name == "getStatus" ? StatusJson() : CurrentSceneJson();
    // Returns the page's id with the answer, so it can match the reply to its query.
    webkit_web_view_send_message_to_page(
        view, webkit_user_message_new("executeCallback", g_variant_new("(is)", id, json.c_str())), nullptr, nullptr,
        nullptr);
    return TRUE;
  }

  // An event for the view's window, or null without a view.
  GdkEvent *NewEvent(GdkEventType type, GdkDevice *device) const {
    GdkWindow *target = view_ ? gtk_widget_get_window(GTK_WIDGET(view_)) : nullptr;
    if (!target)
      return nullptr;
    GdkEvent *event = gdk_event_new(type);
    // gdk_event_free drops a window reference, so the event needs one of its own.
    event->any.window = GDK_WINDOW(g_object_ref(target));
    gdk_event_set_device(event, device);
    return event;
  }

  void Dispatch(GdkEvent *event) {
    gtk_widget_event(GTK_WIDGET(view_), event);
    gdk_event_free(event);
  }

  static GdkDevice *Pointer() {
    GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
  }
  static GdkDevice *Keyboard() {
    GdkSeat *seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_keyboard(seat) : nullptr;
  }

  static gboolean OnFrameTimer(gpointer data) {
    static_cast<WebKitBrowserPage *>(data)->OutputFrame();
    return G_SOURCE_CONTINUE;
  }

  void OutputFrame() {
    if (!window_)
      return;
    // Owned by the window, so it is not destroyed here; it can be null.
    cairo_surface_t *drawn = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(window_));
    if (!drawn)
      return;
    const int width = settings_.width;
    const int height = settings_.height;
    // Reallocated only when the size changes: 1280x720 takes 3686400 bytes.
    if (static_cast<int>(pixels_.size()) != width * height * 4)
      pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    cairo_surface_t *image =
        cairo_image_surface_create_for_data(pixels_.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t *cr = cairo_create(image);
    // SOURCE copies alpha too; the default operator would let the previous frame show through
    // transparent areas.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, drawn, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Makes sure cairo's drawing has reached pixels_ before it is read below.
    cairo_surface_flush(image);
    cairo_surface_destroy(image);

    obs_source_frame frame = {};
    frame.data[0] = pixels_.data();
    frame.linesize[0] = static_cast<uint32_t>(width * 4);
    frame.width = static_cast<uint32_t>(width);
    frame.height = static_cast<uint32_t>(height);
    // ARGB32 is a native 32-bit word, which on a little-endian machine lies in memory as B, G, R,
    // A.
    frame.format = VIDEO_FORMAT_BGRA;
    frame.timestamp = os_gettime_ns();
    frame.full_range = true;
    // Held through the output call, so an owner that clears source under the same lock cannot free
    // it midway. libobs copies the frame, so pixels_ can be reused on the next tick.
    std::lock_guard<std::mutex> hold(target_->lock);
    if (target_->source)
      obs_source_output_video(target_->source, &frame);
  }

  const std::shared_ptr<PageFrameTarget> target_;
  PageSettings settings_;
  GtkWidget *window_ = nullptr;
  WebKitWebView *view_ = nullptr;
  WebKitUserContentManager *content_ = nullptr;
  guint timer_ = 0;
  // Means the load was requested, not that it finished.
  bool loaded_ = false;
  bool showing_ = false;
  std::vector<uint8_t> pixels_;
};

}  // namespace
}  // namespace orvelle_sources

// The unmangled, visible name lets the function be looked up at run time. The caller owns the
// returned page and can delete it through BrowserPage, whose destructor is virtual. The signature
// uses C++ types, so both sides must be built with a matching C++ library.
extern "C" __attribute__((visibility("default"))) orvelle_sources::BrowserPage *OrvelleCreateBrowserPage(
    std::shared_ptr<orvelle_sources::PageFrameTarget> target) {
  return new orvelle_sources::WebKitBrowserPage(std::move(target));
}
