#include "obs/obs_proxy/ui_proxy/preview/test/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

#include "obs/obs_proxy/test/scoped_engine.h"

namespace obs_proxy_ui {
namespace test {

void HostWindow::InitThreads() {
  XInitThreads();
}

HostWindow::HostWindow(int width, int height) : width_(width), height_(height) {
  Display *display = XOpenDisplay(nullptr);
  if (!display)
    return;
  display_ = display;
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, 0, 0);
  XMapWindow(display, window_);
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
  width_ = width;
  height_ = height;
  Display *display = static_cast<Display *>(display_);
  XResizeWindow(display, window_, width, height);
  XSync(display, False);
}

std::vector<uint32_t> HostWindow::Capture() {
  std::vector<uint32_t> pixels;
  XImage *image = XGetImage(static_cast<Display *>(display_), window_, 0, 0, width_, height_, AllPlanes, ZPixmap);
  if (!image)
    return pixels;
  pixels.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      pixels[y * width_ + x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixels;
}

void HostWindow::SaveCapture(const std::vector<uint32_t> &pixels, const std::string &name) {
  const std::string path = obs_proxy::test::MakeTestDirectory("preview-shot") + "/" + name + ".ppm";
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file)
    return;
  std::fprintf(file, "P6\n%d %d\n255\n", width_, static_cast<int>(pixels.size() / width_));
  for (uint32_t p : pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, file);
  }
  std::fclose(file);
}

}  // namespace test
}  // namespace obs_proxy_ui
