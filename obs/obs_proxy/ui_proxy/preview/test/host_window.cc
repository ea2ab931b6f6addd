/*
 * Opens an X11 window on its own server connection, turns the X events that reach it into ui mouse
 * and key events for a preview, and reads the window's pixels back. The connection is kept as an
 * untyped pointer and cast back to Display at each use. It stays null when no server answers, and
 * resizing or taking input needs it set, so ok() comes first. EnableInput chooses the events, and
 * DispatchInput later drains them on the caller's thread. A capture is a plain vector of pixels,
 * which SavePixels can write out as an image.
 */
#include "obs/obs_proxy/ui_proxy/preview/test/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "obs/obs_proxy/test/scoped_engine.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"

namespace obs_proxy_ui {
namespace test {
namespace {

// X packs modifiers and held buttons into one mask, so each bit is translated on its own:
// ShiftMask with Button1Mask gives EF_SHIFT_DOWN | EF_LEFT_MOUSE_BUTTON. Bits without a
// counterpart here, such as Mod2Mask, are dropped.
int FlagsFromState(unsigned state) {
  int flags = 0;
  if (state & ShiftMask)
    flags |= ui::EF_SHIFT_DOWN;
  if (state & LockMask)
    flags |= ui::EF_CAPS_LOCK_DOWN;
  if (state & ControlMask)
    flags |= ui::EF_CONTROL_DOWN;
  if (state & Mod1Mask)
    flags |= ui::EF_ALT_DOWN;
  if (state & Button1Mask)
    flags |= ui::EF_LEFT_MOUSE_BUTTON;
  if (state & Button2Mask)
    flags |= ui::EF_MIDDLE_MOUSE_BUTTON;
  if (state & Button3Mask)
    flags |= ui::EF_RIGHT_MOUSE_BUTTON;
  return flags;
}

// Zero marks a button the preview is not told of. X reports wheel steps as buttons 4 and 5, so
// these end in the default case and DispatchInput skips them.
int FlagFromButton(unsigned button) {
  switch (button) {
    case Button1:
      return ui::EF_LEFT_MOUSE_BUTTON;
    case Button2:
      return ui::EF_MIDDLE_MOUSE_BUTTON;
    case Button3:
      return ui::EF_RIGHT_MOUSE_BUTTON;
    default:
      return 0;
  }
}

}  // namespace

void HostWindow::InitThreads() {
  XInitThreads();
}

HostWindow::HostWindow(int width, int height, bool managed) : managed_(managed), width_(width), height_(height) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return;
  display_ = display;
  // Outside the window manager, its bindings (Alt and a drag moves a
  // window) do not take the presses the preview is to get.
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = managed ? False : True;
  attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
  window_ = XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapWindow(display, window_);
  // Xlib only buffers requests; this round trip makes sure the server has handled them before
  // another client uses the window's id. An unmanaged window is then mapped too, which
  // XSetInputFocus requires.
  XSync(display, False);
}

HostWindow::~HostWindow() {
  if (!display_)
    return;
  Display *display = static_cast<Display *>(display_);
  XDestroyWindow(display, window_);
  XCloseDisplay(display);
}

void HostWindow::Resize(int width, int height) {
  // The size asked for is recorded, not one read back from the server; Capture and GetBounds rely
  // on it.
  width_ = width;
  height_ = height;
  Display *display = static_cast<Display *>(display_);
  XResizeWindow(display, window_, width, height);
  XSync(display, False);
}

void HostWindow::EnableInput() {
  Display *display = static_cast<Display *>(display_);
  XSelectInput(display, window_,
               ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask);
  // No window manager gives an unmanaged window the keyboard.
  if (!managed_)
    XSetInputFocus(display, window_, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
}

void HostWindow::DispatchInput() {
  Display *display = static_cast<Display *>(display_);
  // The round trip brings in events the server has already sent; False keeps them queued instead
  // of discarding them.
  XSync(display, False);
  while (XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    // Events are taken off the queue even without a preview, so a preview set later does not
    // receive old input.
    if (!preview_)
      continue;
    switch (event.type) {
      case ButtonPress:
      case ButtonRelease: {
        const XButtonEvent &b = event.xbutton;
        // X gives the state from just before the event: a press of button 1 arrives without
        // Button1Mask. The button is therefore added to the flags separately.
        const int button = FlagFromButton(b.button);
        if (!button)
          break;
        // Like the kit's, a release still names the button it releases.
        ui::MouseEvent mouse(event.type == ButtonPress ? ui::ET_MOUSE_PRESSED : ui::ET_MOUSE_RELEASED,
                             gfx::Point(b.x, b.y), gfx::Point(b.x_root, b.y_root), FlagsFromState(b.state) | button);
        mouse.set_changed_button_flags(button);
        preview_->OnMouseEvent(mouse);
        break;
      }
      case MotionNotify: {
        const XMotionEvent &m = event.xmotion;
        const int flags = FlagsFromState(m.state);
        // A motion with only the middle button held is still sent as a move, though its flags name
        // that button.
        const bool dragging = flags & (ui::EF_LEFT_MOUSE_BUTTON | ui::EF_RIGHT_MOUSE_BUTTON);
        preview_->OnMouseEvent(ui::MouseEvent(dragging ? ui::ET_MOUSE_DRAGGED : ui::ET_MOUSE_MOVED,
                                              gfx::Point(m.x, m.y), gfx::Point(m.x_root, m.y_root), flags));
        break;
      }
      case KeyPress:
      case KeyRelease: {
        // Index 0 asks for the unshifted keysym, so Shift+A gives the same key as A and Shift
        // shows only in the flags. GDK key values match X keysyms, so the GDK conversion accepts
        // it.
        XKeyEvent &k = event.xkey;
        ui::KeyEvent key(event.type == KeyPress ? ui::ET_KEY_PRESSED : ui::ET_KEY_RELEASED,
                         ui::KeyboardCodeFromGdkKeyval(static_cast<unsigned>(XLookupKeysym(&k, 0))),
                         FlagsFromState(k.state), false);
        key.set_hardware_keycode(k.keycode);
        preview_->OnKeyEvent(key);
        break;
      }
      default:
        break;
    }
  }
}

std::vector<uint32_t> HostWindow::Capture() {
  return CaptureWindow(display_, window_, width_, height_);
}

void HostWindow::SaveCapture(const std::vector<uint32_t> &pixels, const std::string &name) {
  SavePixels(pixels, width_, name);
}

std::vector<uint32_t> CaptureWindow(void *display, unsigned long window, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage *image = XGetImage(static_cast<Display *>(display), window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image)
    return pixels;
  pixels.resize(static_cast<size_t>(width) * height);
  // Rows are packed without padding: at width 640, pixel (10, 2) lands at index 1290. The mask
  // clears everything above the low 24 bits, so comparisons see colour only.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[y * width + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  // Frees the image data along with the structure; the pixels have been copied by now.
  XDestroyImage(image);
  return pixels;
}

void SavePixels(const std::vector<uint32_t> &pixels, int width, const std::string &name) {
  if (pixels.empty() || width <= 0)
    return;
  // Kept with the run's artifacts when the test script names a folder.
  std::string folder;
  // A variable that is set but empty counts as not set.
  if (const char *artifacts = std::getenv("ORVELLE_TEST_ARTIFACTS"); artifacts && *artifacts) {
    folder = std::string(artifacts) + "/preview";
    std::filesystem::create_directories(folder);
  } else {
    folder = obs_proxy::test::MakeTestDirectory("preview-shot");
  }
  const std::string path = folder + "/" + name + ".ppm";
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file)
    return;
  // The height follows from the count: 230400 pixels at width 640 make 360 rows. The check above
  // keeps the width from being zero here.
  std::fprintf(file, "P6\n%d %d\n255\n", width, static_cast<int>(pixels.size() / width));
  for (uint32_t p : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

}  // namespace test
}  // namespace obs_proxy_ui
