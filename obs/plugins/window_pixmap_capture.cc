// The picture of one program window, whatever covers it and wherever it
// moves: the window is redirected off-screen (Composite, automatically, so
// the X server still shows it on the screen as before) and its pixmap is
// read into a texture once a frame through shared memory. Reading the
// pixmap on the CPU needs no GPU access to X pixmaps, which software
// rendering lacks. Stands on xcb (errors come back with their request, so
// no process-wide Xlib error handler is needed on the engine's thread).
//
// Settings: "window", the stored window value (client_windows.h). A window
// that is not there is looked for again each second, so a capture finds its
// window when the program starts after it or opens the window again.
// "show_cursor": the pointer's cursor is drawn into the picture while the
// pointer is over the window (window_cursor.h).
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "obs/plugins/client_windows.h"
#include "obs/plugins/plugin_registry.h"
#include "obs/plugins/window_cursor.h"
#include "obs/plugins/wrapped_source.h"

namespace orvelle_sources {
namespace {

constexpr float kLookupIntervalSeconds = 1.0f;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// One shared-memory segment the X server writes pictures into.
class ShmImage {
 public:
  ~ShmImage() { Release(); }

  // Large enough for |bytes|; false when no segment can be made or attached.
  bool Reserve(xcb_connection_t *connection, size_t bytes) {
    if (bytes <= size_)
      return true;
    Release();
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
      return false;
    void *address = shmat(id, nullptr, 0);
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_generic_error_t *error =
        address == reinterpret_cast<void *>(-1)
            ? nullptr
            : xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, false));
    // Marked for removal at once: it goes when both sides have let go.
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void *>(-1))
      return false;
    if (error) {
      std::free(error);
      shmdt(address);
      return false;
    }
    connection_ = connection;
    segment_ = segment;
    address_ = static_cast<uint8_t *>(address);
    size_ = bytes;
    return true;
  }

  void Release() {
    if (!address_)
      return;
    xcb_shm_detach(connection_, segment_);
    shmdt(address_);
    address_ = nullptr;
    size_ = 0;
  }

  xcb_shm_seg_t segment() const { return segment_; }
  const uint8_t *data() const { return address_; }

 private:
  xcb_connection_t *connection_ = nullptr;
  xcb_shm_seg_t segment_ = 0;
  uint8_t *address_ = nullptr;
  size_t size_ = 0;
};

struct WindowPixmapCapture {
  obs_source_t *self = nullptr;

  // Set by Update on any thread, taken by Tick.
  std::mutex settings_lock;
  std::string stored;
  bool stored_changed = true;
  std::atomic<bool> show_cursor{true};

  std::atomic<uint32_t> width{0};
  std::atomic<uint32_t> height{0};

  // The engine's video thread alone uses these.
  xcb_connection_t *connection = nullptr;
  std::string wanted;
  xcb_window_t window = XCB_NONE;
  xcb_pixmap_t pixmap = XCB_NONE;
  uint16_t pixmap_width = 0;
  uint16_t pixmap_height = 0;
  float until_lookup = 0.f;
  ShmImage image;
  gs_texture_t *texture = nullptr;  // drawn on the same thread
  gs_color_format texture_format = GS_UNKNOWN;
  CursorFollower cursor;
  CursorSprite cursor_sprite;  // drawn on the same thread
  bool cursor_over = false;    // the pointer was over the window this frame
  int32_t cursor_x = 0;
  int32_t cursor_y = 0;
};

void ReleasePixmap(WindowPixmapCapture *capture) {
  if (capture->pixmap != XCB_NONE)
    xcb_free_pixmap(capture->connection, capture->pixmap);
  capture->pixmap = XCB_NONE;
}

// Lets the window go: it is no longer kept off-screen for us.
void ReleaseWindow(WindowPixmapCapture *capture) {
  ReleasePixmap(capture);
  if (capture->window != XCB_NONE)
    xcb_composite_unredirect_window(capture->connection, capture->window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  capture->window = XCB_NONE;
  capture->width = 0;
  capture->height = 0;
}

void ClearTexture(WindowPixmapCapture *capture) {
  if (!capture->texture)
    return;
  obs_enter_graphics();
  gs_texture_destroy(capture->texture);
  obs_leave_graphics();
  capture->texture = nullptr;
}

// The cursor's changes, and errors of requests sent unchecked (the window
// went meanwhile), which need nothing. Read also while the source is hidden,
// so that they do not pile up.
void HandleEvents(WindowPixmapCapture *capture) {
  while (xcb_generic_event_t *event = xcb_poll_for_event(capture->connection)) {
    capture->cursor.HandleEvent(event);
    std::free(event);
  }
}

bool Connect(WindowPixmapCapture *capture) {
  if (capture->connection)
    return true;
  int screen = 0;
  xcb_connection_t *connection = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  Reply<xcb_composite_query_version_reply_t> composite(
      xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 2), nullptr),
      &std::free);
  Reply<xcb_shm_query_version_reply_t> shm(xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection),
                                                                       nullptr),
                                           &std::free);
  if (!composite || !shm) {
    blog(LOG_WARNING, "'%s': the display lacks %s; no window picture", obs_source_get_name(capture->self),
         composite ? "shared memory" : "Composite");
    xcb_disconnect(connection);
    return false;
  }
  capture->connection = connection;
  xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen && roots.rem; ++i)
    xcb_screen_next(&roots);
  if (!roots.rem || !capture->cursor.Start(connection, roots.data->root))
    blog(LOG_WARNING, "'%s': the display lacks XFixes; the cursor is not captured", obs_source_get_name(capture->self));
  return true;
}

void LookUpWindow(WindowPixmapCapture *capture, float seconds) {
  capture->until_lookup -= seconds;
  if (capture->until_lookup > 0.f || capture->wanted.empty())
    return;
  capture->until_lookup = kLookupIntervalSeconds;
  const ClientWindows windows = ListClientWindows();
  const ClientWindow *found = FindStoredWindow(windows, capture->wanted);
  if (!found)
    return;
  capture->window = static_cast<xcb_window_t>(found->id);
  xcb_composite_redirect_window(capture->connection, capture->window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
}

// The window's pixmap at its current size; false while it has none (gone,
// or not on the screen).
bool NamePixmap(WindowPixmapCapture *capture, uint8_t *depth) {
  xcb_connection_t *connection = capture->connection;
  Reply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, capture->window), nullptr),
      &std::free);
  Reply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, capture->window), nullptr), &std::free);
  if (!attributes || !geometry) {
    ReleaseWindow(capture);
    return false;
  }
  if (attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
    ReleasePixmap(capture);
    return false;
  }
  *depth = geometry->depth;
  if (capture->pixmap != XCB_NONE && geometry->width == capture->pixmap_width &&
      geometry->height == capture->pixmap_height)
    return true;
  // A window that was resized has a new pixmap.
  ReleasePixmap(capture);
  const xcb_pixmap_t pixmap = xcb_generate_id(connection);
  if (xcb_generic_error_t *error = xcb_request_check(
          connection, xcb_composite_name_window_pixmap_checked(connection, capture->window, pixmap))) {
    std::free(error);
    return false;
  }
  capture->pixmap = pixmap;
  capture->pixmap_width = geometry->width;
  capture->pixmap_height = geometry->height;
  return true;
}

void Upload(WindowPixmapCapture *capture, gs_color_format format) {
  const uint32_t width = capture->pixmap_width, height = capture->pixmap_height;
  obs_enter_graphics();
  if (!capture->texture || capture->texture_format != format || gs_texture_get_width(capture->texture) != width ||
      gs_texture_get_height(capture->texture) != height) {
    gs_texture_destroy(capture->texture);
    capture->texture = gs_texture_create(width, height, format, 1, nullptr, GS_DYNAMIC);
    capture->texture_format = format;
  }
  if (capture->texture)
    gs_texture_set_image(capture->texture, capture->image.data(), width * 4, false);
  obs_leave_graphics();
  capture->width = width;
  capture->height = height;
}

void Grab(WindowPixmapCapture *capture) {
  uint8_t depth = 0;
  if (!NamePixmap(capture, &depth))
    return;
  // Depths below 24 do not come in 32-bit pixels.
  if (depth != 24 && depth != 32)
    return;
  xcb_connection_t *connection = capture->connection;
  if (!capture->image.Reserve(connection, size_t{capture->pixmap_width} * capture->pixmap_height * 4))
    return;
  Reply<xcb_shm_get_image_reply_t> reply(
      xcb_shm_get_image_reply(connection,
                              xcb_shm_get_image(connection, capture->pixmap, 0, 0, capture->pixmap_width,
                                                capture->pixmap_height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                capture->image.segment(), 0),
                              nullptr),
      &std::free);
  if (!reply) {
    ReleasePixmap(capture);
    return;
  }
  Upload(capture, depth == 32 ? GS_BGRA : GS_BGRX);
}

void TakeSettings(WindowPixmapCapture *capture) {
  std::lock_guard<std::mutex> hold(capture->settings_lock);
  if (!capture->stored_changed)
    return;
  capture->stored_changed = false;
  if (capture->wanted == capture->stored)
    return;
  capture->wanted = capture->stored;
  ReleaseWindow(capture);
  ClearTexture(capture);
  capture->until_lookup = 0.f;
}

// Where the pointer is over the window, asked for before the frame was
// grabbed; the cursor's image is fetched again only when it changed while
// over the window.
void FollowCursor(WindowPixmapCapture *capture, bool asked) {
  int32_t x = 0, y = 0;
  if (!asked || !capture->cursor.TakePointer(&x, &y) || capture->pixmap == XCB_NONE)
    return;
  if (x < 0 || y < 0 || x >= capture->pixmap_width || y >= capture->pixmap_height)
    return;
  if (const CursorImage *image = capture->cursor.TakeChangedImage())
    capture->cursor_sprite.Upload(*image);
  capture->cursor_over = true;
  capture->cursor_x = x;
  capture->cursor_y = y;
}

void Tick(void *data, float seconds) {
  auto *capture = static_cast<WindowPixmapCapture *>(data);
  TakeSettings(capture);
  const bool showing = obs_source_showing(capture->self);
  if (!capture->connection && (!showing || !Connect(capture)))
    return;
  HandleEvents(capture);
  capture->cursor_over = false;
  if (!showing)
    return;
  if (capture->window == XCB_NONE)
    LookUpWindow(capture, seconds);
  if (capture->window == XCB_NONE)
    return;
  const bool with_cursor = capture->show_cursor && capture->cursor.started();
  if (with_cursor)
    capture->cursor.AskPointer(capture->window);
  Grab(capture);
  FollowCursor(capture, with_cursor);
}

void Render(void *data, gs_effect_t *) {
  auto *capture = static_cast<WindowPixmapCapture *>(data);
  const uint32_t width = capture->width, height = capture->height;
  if (!capture->texture || !width)
    return;
  obs_source_draw(capture->texture, 0, 0, 0, 0, false);
  // Checked again here: a setting turned off takes the cursor away at once.
  if (capture->cursor_over && capture->show_cursor)
    capture->cursor_sprite.Draw(capture->cursor_x, capture->cursor_y, width, height);
}

void Update(void *data, obs_data_t *settings) {
  auto *capture = static_cast<WindowPixmapCapture *>(data);
  std::lock_guard<std::mutex> hold(capture->settings_lock);
  capture->stored = obs_data_get_string(settings, "window");
  capture->stored_changed = true;
  capture->show_cursor = obs_data_get_bool(settings, "show_cursor");
}

void *Create(obs_data_t *settings, obs_source_t *source) {
  auto *capture = new WindowPixmapCapture;
  capture->self = source;
  Update(capture, settings);
  return capture;
}

void Destroy(void *data) {
  auto *capture = static_cast<WindowPixmapCapture *>(data);
  if (capture->connection) {
    ReleaseWindow(capture);
    capture->image.Release();
    xcb_flush(capture->connection);
    xcb_disconnect(capture->connection);
  }
  ClearTexture(capture);
  delete capture;
}

}  // namespace

void RegisterWindowPixmapCapture() {
  obs_source_info info{};
  info.id = kWindowPixmapCaptureId;
  info.type = OBS_SOURCE_TYPE_INPUT;
  info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_SRGB | OBS_SOURCE_DO_NOT_DUPLICATE;
  info.get_name = [](void *) -> const char * { return "Window Picture"; };
  info.create = Create;
  info.destroy = Destroy;
  info.update = Update;
  info.get_defaults = [](obs_data_t *settings) { obs_data_set_default_bool(settings, "show_cursor", true); };
  info.video_tick = Tick;
  info.video_render = Render;
  info.get_width = [](void *data) { return static_cast<WindowPixmapCapture *>(data)->width.load(); };
  info.get_height = [](void *data) { return static_cast<WindowPixmapCapture *>(data)->height.load(); };
  obs_register_source(&info);
}

}  // namespace orvelle_sources
