// The window side of a preview: the host view implements the delegate and
// forwards its window events to the preview it holds.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_PREVIEW_CONTROL_DELEGATE_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_PREVIEW_CONTROL_DELEGATE_H_

struct obs_source;

namespace obs_proxy_ui {

class OBSPreview;

enum class PreviewType : int {
  PREVIEW_MAIN = 0,
  PREVIEW_FLOATING = 1,
  PREVIEW_COLIVE = 2,
  PREVIEW_COLIVE_CROP = 3,
  PREVIEW_SOURCE = 4,
};

// The native child window the display draws into: an X11 window id and the
// Xlib Display* it lives on.
struct NativePreviewWindow {
  unsigned long window = 0;
  void *display = nullptr;
};

struct PreviewBounds {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class PreviewControlDelegate {
 public:
  virtual ~PreviewControlDelegate() = default;
  virtual NativePreviewWindow GetNativeWindow() = 0;
  // Only the width and height are used.
  virtual PreviewBounds GetBounds() = 0;
  virtual OBSPreview *GetOBSPreview() = 0;
  // False while the native window has yet to get the size the display is
  // to be made at; the host then tells the proxy once it has it
  // (UIProxyImpl::OnPreviewWindowReady).
  virtual bool IsReadyForDisplay() { return true; }
  // What a source preview shows.
  virtual obs_source *GetSource() { return nullptr; }
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_PREVIEW_CONTROL_DELEGATE_H_
