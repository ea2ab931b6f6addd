// Test support: a real X11 window standing in for the preview control, and
// a read-back of what the X server shows in it.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_HOST_WINDOW_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_HOST_WINDOW_H_

#include <cstdint>
#include <string>
#include <vector>

#include "obs/obs_proxy/ui_proxy/preview/preview_control_delegate.h"

namespace obs_proxy_ui {
namespace test {

// The pixels of |window| on the Xlib |display| as 0xRRGGBB, row by row;
// empty when unreadable.
std::vector<uint32_t> CaptureWindow(void *display, unsigned long window, int width, int height);
// Keeps |pixels|, rows of |width|, as "<name>.ppm" in a folder of the test
// run.
void SavePixels(const std::vector<uint32_t> &pixels, int width, const std::string &name);

class HostWindow : public PreviewControlDelegate {
 public:
  // Before any other Xlib call: the engine's graphics thread shares the
  // server with the test.
  static void InitThreads();

  // |managed|: a window manager places and frames the window as any
  // other; otherwise it stands outside it, as the preview's own window, a
  // child of the program's, does.
  HostWindow(int width, int height, bool managed = true);
  ~HostWindow() override;
  HostWindow(const HostWindow &) = delete;
  HostWindow &operator=(const HostWindow &) = delete;

  bool ok() const { return display_ != nullptr; }
  unsigned long window() const { return window_; }
  int width() const { return width_; }
  void set_preview(OBSPreview *preview) { preview_ = preview; }
  // What a source preview in this window shows.
  void set_source(obs_source *source) { source_ = source; }
  void Resize(int width, int height);

  // From now on the window hears the pointer and the keyboard (the
  // keyboard's focus is the window's own when it is not managed).
  void EnableInput();
  // Hands every X event that has reached the window to the preview, as the
  // preview control would.
  void DispatchInput();

  // The window's pixels as 0xRRGGBB, row by row; empty when unreadable.
  std::vector<uint32_t> Capture();
  // Keeps |pixels| as "<name>.ppm" in a folder of the test run.
  void SaveCapture(const std::vector<uint32_t> &pixels, const std::string &name);

  // PreviewControlDelegate:
  NativePreviewWindow GetNativeWindow() override { return {window_, display_}; }
  PreviewBounds GetBounds() override { return {0, 0, width_, height_}; }
  OBSPreview *GetOBSPreview() override { return preview_; }
  obs_source *GetSource() override { return source_; }

 private:
  void *display_ = nullptr;
  unsigned long window_ = 0;
  bool managed_;
  int width_;
  int height_;
  OBSPreview *preview_ = nullptr;
  obs_source *source_ = nullptr;
};

}  // namespace test
}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_TEST_HOST_WINDOW_H_
