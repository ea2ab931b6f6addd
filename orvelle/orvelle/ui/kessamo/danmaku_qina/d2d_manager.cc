/*
 * Makes Pango layouts, Cairo targets and decoded images, and keeps the X connection that
 * server-side targets live on. CreateSurfaceTarget takes a counted handle to the current
 * connection, consumes a queued fault if there is one, and has the connection make a pixmap. Each
 * pixmap surface holds such a handle too, so a replaced connection closes only when its last
 * holder lets go. One lock guards the device and its generation count, another the fault queues;
 * neither is held while a connection is being opened.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>
#include <cairo-xlib-xrender.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <cstdlib>
#include <mutex>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_shape_renderer.h"
#include "ui/gfx/display.h"

namespace {

// Larger images are refused rather than decoded.
constexpr int kMaxImageSide = 4096;
// X refuses pixmaps beyond this side.
constexpr int kMaxPixmapSide = 32767;

// Asks fontconfig which family it would pick for sans-serif in zh-cn. Both substitution calls must
// come before FcFontMatch: they apply the configured rules and fill in the defaults it matches on.
// The initial name stands if nothing matches.
std::string MatchCjkSansFamily() {
  std::string family = "Noto Sans CJK SC";
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* name = nullptr;
    // |name| points into |match|, so it is copied before the match is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      family = reinterpret_cast<const char*>(name);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return family;
}

// The calling thread's font map and context, released when it ends.
class ThreadTextContext {
 public:
  explicit ThreadTextContext(const std::string& family) {
    font_map_ = pango_cairo_font_map_new();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(font_map_), 96.0);
    context_ = pango_font_map_create_context(font_map_);
    pango_context_set_language(context_, pango_language_from_string("zh-cn"));
    // Grey antialiasing without hinting: the same pixels on every target.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    // Keeps glyph advances fractional instead of rounding them to whole pixels.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    // Pango has taken its own copy of the options.
    cairo_font_options_destroy(options);
    pango_cairo_context_set_shape_renderer(context_, &RenderInlineShape, nullptr, nullptr);
    font_ = pango_font_description_new();
    pango_font_description_set_family(font_, family.c_str());
    pango_font_description_set_weight(font_, PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font_, PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(font_, PANGO_STRETCH_NORMAL);
    // An absolute size is in device units, not points, so the resolution does not scale it: 15 *
    // 1024 = 15360 Pango units.
    pango_font_description_set_absolute_size(font_, D2DManager::kDefaultFontSize * PANGO_SCALE);
  }
  ~ThreadTextContext() {
    pango_font_description_free(font_);
    g_object_unref(context_);
    g_object_unref(font_map_);
  }

  PangoContext* context() const { return context_; }
  const PangoFontDescription* font() const { return font_; }

 private:
  PangoFontMap* font_map_ = nullptr;
  PangoContext* context_ = nullptr;
  PangoFontDescription* font_ = nullptr;
};

// Builds the context on a thread's first call. |family| is read only then; later calls on the same
// thread get the existing context whatever they pass.
ThreadTextContext& CurrentTextContext(const std::string& family) {
  thread_local ThreadTextContext context(family);
  return context;
}

// Turns straight-alpha RGB or RGBA bytes into Cairo's premultiplied ARGB32. The surface must be as
// large as the pixbuf and the samples 8 bits wide; LoadImageFromMemory sees to both.
void PremultiplyInto(GdkPixbuf* pixbuf, cairo_surface_t* surface) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  const int src_stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* src = gdk_pixbuf_read_pixels(pixbuf);
  // Cairo wants a flush before its pixels are written directly, and mark_dirty afterwards so that
  // it drops anything it cached.
  cairo_surface_flush(surface);
  unsigned char* dst = cairo_image_surface_get_data(surface);
  const int dst_stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    // Rows can be padded on both sides, so each one starts from its stride rather than where the
    // last one ended.
    const guchar* in = src + y * src_stride;
    auto* out = reinterpret_cast<uint32_t*>(dst + y * dst_stride);
    for (int x = 0; x < width; ++x, in += channels) {
      const uint32_t a = alpha ? in[3] : 255;
      // Truncates, so no channel ends up above alpha, as premultiplied pixels require: 200 at
      // alpha 128 gives 25600 / 255 = 100.
      const uint32_t r = in[0] * a / 255, g = in[1] * a / 255, b = in[2] * a / 255;
      out[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace

// One private X connection: the "hardware" device.
class XRenderDevice : public base::RefCountedThreadSafe<XRenderDevice> {
 public:
  // Null when DISPLAY is unset, when no server answers, or when the server has no XRender ARGB32
  // format.
  static scoped_refptr<XRenderDevice> Open() {
    if (!std::getenv("DISPLAY"))
      return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
      return nullptr;
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardARGB32);
    if (!format) {
      XCloseDisplay(display);
      return nullptr;
    }
    // A 1 x 1 surface on the root window gives the connection's device.
    Screen* screen = DefaultScreenOfDisplay(display);
    cairo_surface_t* probe = cairo_xlib_surface_create(display, RootWindowOfScreen(screen),
                                                       DefaultVisualOfScreen(screen), 1, 1);
    // The surface only lends its device, so a reference is taken before the probe goes.
    cairo_device_t* device = cairo_device_reference(cairo_surface_get_device(probe));
    cairo_surface_destroy(probe);
    return new XRenderDevice(display, format, device);
  }

  SurfaceRef CreatePixmapSurface(int width, int height) {
    // Cairo uses this connection under the device lock, so the direct Xlib call takes it too;
    // otherwise two threads could be on the connection at once.
    if (cairo_device_acquire(device_) != CAIRO_STATUS_SUCCESS)
      return SurfaceRef();
    Screen* screen = DefaultScreenOfDisplay(display_);
    // Depth 32 matches the ARGB32 format. The contents of a new pixmap are undefined.
    Pixmap pixmap = XCreatePixmap(display_, RootWindowOfScreen(screen), width, height, 32);
    cairo_surface_t* surface =
        cairo_xlib_surface_create_with_xrender_format(display_, pixmap, screen, format_, width, height);
    cairo_device_release(device_);
    // No owner is attached yet, so the pixmap has to be freed by hand here.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      FreePixmap(pixmap);
      return SurfaceRef();
    }
    // Ties the pixmap's life to the surface's, and through the handle keeps the connection open
    // for as long as the surface exists.
    auto* owner = new PixmapOwner{this, pixmap};
    static cairo_user_data_key_t key;
    // Runs when the surface is destroyed. The pixmap is freed first, because deleting the owner
    // may drop the last handle and close the connection.
    cairo_surface_set_user_data(surface, &key, owner, [](void* data) {
      auto* owned = static_cast<PixmapOwner*>(data);
      owned->device->FreePixmap(owned->pixmap);
      delete owned;
    });
    return SurfaceRef::Adopt(surface);
  }

 private:
  friend class base::RefCountedThreadSafe<XRenderDevice>;

  struct PixmapOwner {
    scoped_refptr<XRenderDevice> device;
    Pixmap pixmap;
  };

  XRenderDevice(Display* display, XRenderPictFormat* format, cairo_device_t* device)
      : display_(display), format_(format), device_(device) {}
  // Cairo must finish with the connection while it is still open, so XCloseDisplay comes last.
  ~XRenderDevice() {
    cairo_device_finish(device_);
    cairo_device_destroy(device_);
    XCloseDisplay(display_);
  }

  void FreePixmap(Pixmap pixmap) {
    if (cairo_device_acquire(device_) != CAIRO_STATUS_SUCCESS)
      return;
    XFreePixmap(display_, pixmap);
    // Sends the request now; it could otherwise wait in Xlib's buffer until the connection is next
    // used.
    XFlush(display_);
    cairo_device_release(device_);
  }

  Display* const display_;
  XRenderPictFormat* const format_;
  cairo_device_t* const device_;
};

// With no default case the compiler can point out an enumerator that lacks a name; the last return
// covers values outside the enum.
const char* DeviceResultName(DeviceResult result) {
  switch (result) {
    case DeviceResult::kOk:
      return "S_OK";
    case DeviceResult::kDeviceRemoved:
      return "DEVICE_REMOVED";
    case DeviceResult::kDeviceReset:
      return "DEVICE_RESET";
    case DeviceResult::kRecreateTarget:
      return "RECREATE_TARGET";
    case DeviceResult::kWrongResourceDomain:
      return "WRONG_RESOURCE_DOMAIN";
    case DeviceResult::kFailed:
      return "E_FAIL";
  }
  return "E_FAIL";
}

// static
D2DManager* D2DManager::GetInstance() {
  // Made once, by the first caller; racing callers wait for it. Kept to
  // the end of the process, as threads may draw until then.
  static D2DManager* instance = new D2DManager;
  return instance;
}

D2DManager::D2DManager() {
  LOG(INFO) << "== Initializing Direct2D and WIC... ==";
  const float scale = gfx::Display::GetDeviceScaleFactor();
  // A scale of 1.25 gives 120 dpi; a scale of zero or less counts as 1.
  dpi_x_ = dpi_y_ = 96.0f * (scale > 0 ? scale : 1.0f);
  // Set only here, before the instance is handed out, so threads read it without a lock.
  font_family_ = MatchCjkSansFamily();
  // In builds without DCHECKs the manager lives on with no device: text and image targets still
  // work, and CreateSurfaceTarget returns null.
  if (!CreateDevice()) {
    DCHECK(false) << "no render device";
    LOG(WARNING) << "Failed to create d3d device.";
  }
  LOG(INFO) << "== Finish initializing Direct2D and WIC. ==";
}

PangoLayout* D2DManager::CreateTextLayout(const base::string16& text, int max_width, int max_height) {
  ThreadTextContext& context = CurrentTextContext(font_family_);
  PangoLayout* layout = pango_layout_new(context.context());
  pango_layout_set_font_description(layout, context.font());
  // Pango works in UTF-8 and wants the length in bytes; it copies the text, so this string may go.
  const std::string utf8 = base::UTF16ToUTF8(text);
  // Room texts are plain text, never markup.
  pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
  // Breaks between words where it can, and inside a word that is too long for the line.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  // 200 DIP becomes 204800 Pango units; zero or less turns wrapping off.
  pango_layout_set_width(layout, max_width > 0 ? max_width * PANGO_SCALE : -1);
  (void)max_height;  // layouts are never clipped vertically
  return layout;
}

SurfaceRef D2DManager::CreateImageTarget(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // Cairo reports failure through an error surface, not null, so that surface must be destroyed as
  // well. The size has its own test because Cairo accepts a zero width or height.
  if (width <= 0 || height <= 0 || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    DCHECK(false) << "image target";
    LOG(WARNING) << "Failed to create WICBitmap: " << DeviceResultName(DeviceResult::kFailed)
                 << ", Width: " << width << ", Height: " << height;
    cairo_surface_destroy(surface);
    return SurfaceRef();
  }
  return SurfaceRef::Adopt(surface);
}

SurfaceRef D2DManager::CreateSurfaceTarget(int width, int height) {
  // This handle keeps the connection open for the whole call, even if another thread swaps the
  // device meanwhile.
  scoped_refptr<XRenderDevice> current = device();
  if (!current)
    return SurfaceRef();
  // Taken only once there is a device, so a queued fault is not used up by calls made without one.
  // A device loss returns null quietly; other faults also trip the DCHECK.
  const DeviceResult fault = TakeSurfaceResult();
  if (fault == DeviceResult::kDeviceRemoved || fault == DeviceResult::kDeviceReset)
    return SurfaceRef();
  if (fault != DeviceResult::kOk || width <= 0 || height <= 0 || width > kMaxPixmapSide ||
      height > kMaxPixmapSide) {
    DCHECK(false) << "surface target " << width << "x" << height;
    return SurfaceRef();
  }
  return current->CreatePixmapSurface(width, height);
}

SurfaceRef D2DManager::LoadImageFromMemory(const std::string& bytes) {
  if (bytes.empty()) {
    DCHECK(false) << "empty image";
    LOG(WARNING) << "Failed to init from memory: " << DeviceResultName(DeviceResult::kFailed)
                 << ", File size: 0";
    return SurfaceRef();
  }
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GError* error = nullptr;
  bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(),
                                    &error);
  // The loader must be closed even after a failed write, so the close stands before the && ok. It
  // then gets no error slot, since |error| already holds the write's message and a GError may not
  // be set twice.
  ok = gdk_pixbuf_loader_close(loader, ok ? &error : nullptr) && ok;
  // The loader owns this pixbuf, so the loader is released only after the pixels are copied.
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (!pixbuf) {
    DCHECK(false) << "undecodable image";
    // |error| can be null here, when the loader reported no failure but produced no picture.
    LOG(WARNING) << "Failed to create decoder from stream: " << (error ? error->message : "no image")
                 << ", File size: " << bytes.size();
    if (error)
      g_error_free(error);
    g_object_unref(loader);
    return SurfaceRef();
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  SurfaceRef image;
  // Also guards PremultiplyInto, which reads its input as 8-bit RGB.
  if (width > kMaxImageSide || height > kMaxImageSide ||
      gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    DCHECK(false) << "image too large or of an odd format";
    LOG(WARNING) << "Failed to get frame: " << width << "x" << height;
  } else {
    image = CreateImageTarget(width, height);
    if (image)
      PremultiplyInto(pixbuf, image.get());
  }
  g_object_unref(loader);
  return image;
}

// False means either that the result was no device loss and nothing was changed, or that opening a
// new connection failed and there is now no device.
bool D2DManager::HandleDeviceError(DeviceResult result) {
  if (result != DeviceResult::kDeviceRemoved && result != DeviceResult::kDeviceReset)
    return false;
  return CreateDevice();
}

bool D2DManager::HasDevice() {
  return device() != nullptr;
}

// Hands out a counted copy made under the lock, so the caller can go on using it after a swap.
scoped_refptr<XRenderDevice> D2DManager::device() {
  base::AutoLock lock(device_lock_);
  return device_;
}

bool D2DManager::CreateDevice() {
  bool fail = false;
  {
    base::AutoLock lock(device_lock_);
    // Reads and clears the flag in one step, so just one creation fails.
    fail = std::exchange(fail_next_device_, false);
  }
  // Connecting can block, so it is done without the lock; until the swap below, other threads
  // still get the old device.
  scoped_refptr<XRenderDevice> created = fail ? nullptr : XRenderDevice::Open();
  base::AutoLock lock(device_lock_);
  // Threads still drawing on the old connection hold it until they finish.
  device_ = created;
  ++device_generation_;
  return device_ != nullptr;
}

namespace {

// Takes the oldest fault first: after two are queued, the third call gives kOk. The caller must
// hold the fault lock, as the queue has no lock of its own.
DeviceResult TakeFault(std::deque<DeviceResult>* faults) {
  if (faults->empty())
    return DeviceResult::kOk;
  DeviceResult result = faults->front();
  faults->pop_front();
  return result;
}

}  // namespace

// Removes what it returns, so a second call for the same drawing would use up the next fault.
DeviceResult D2DManager::TakeEndDrawResult() {
  base::AutoLock lock(fault_lock_);
  return TakeFault(&end_draw_faults_);
}

DeviceResult D2DManager::TakeSurfaceResult() {
  base::AutoLock lock(fault_lock_);
  return TakeFault(&surface_faults_);
}

DeviceResult D2DManager::TakeBlitResult() {
  base::AutoLock lock(fault_lock_);
  return TakeFault(&blit_faults_);
}

// Each kind of fault has its own queue, so this one waits for a blit however many targets are made
// or drawn in between.
void D2DManager::QueueBlitFaultForTesting(DeviceResult result) {
  base::AutoLock lock(fault_lock_);
  blit_faults_.push_back(result);
}

void D2DManager::QueueEndDrawFaultForTesting(DeviceResult result) {
  base::AutoLock lock(fault_lock_);
  end_draw_faults_.push_back(result);
}

void D2DManager::QueueSurfaceFaultForTesting(DeviceResult result) {
  base::AutoLock lock(fault_lock_);
  surface_faults_.push_back(result);
}

// Guarded by the device lock, not the fault lock, because CreateDevice reads the flag. It stays
// set until the next creation.
void D2DManager::FailNextDeviceCreationForTesting() {
  base::AutoLock lock(device_lock_);
  fail_next_device_ = true;
}

// Goes up with each creation, failed ones included: 1 after the constructor, 2 after the first
// handled loss.
int D2DManager::device_generation_for_testing() {
  base::AutoLock lock(device_lock_);
  return device_generation_;
}
