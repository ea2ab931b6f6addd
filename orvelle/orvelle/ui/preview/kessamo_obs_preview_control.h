// A view that hosts an engine preview: a native X11 child window the engine
// draws into, placed over the view and kept in step with it, whose mouse,
// wheel, key and focus events go to the preview. The X11 window is why this
// folder talks to GTK and GDK directly.
#ifndef ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_PREVIEW_CONTROL_H_
#define ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_PREVIEW_CONTROL_H_

#include "base/memory/weak_ptr.h"
#include "obs/obs_proxy/ui_proxy/preview/preview_control_delegate.h"
#include "ui/gfx/vector2d.h"
#include "ui/views/controls/native_control.h"

typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GdkEventMotion GdkEventMotion;
typedef struct _GdkEventScroll GdkEventScroll;
typedef struct _GdkEventFocus GdkEventFocus;
typedef struct _GdkEventVisibility GdkEventVisibility;
typedef struct _GdkEventWindowState GdkEventWindowState;

namespace ui {
class KeyEvent;
class MouseEvent;
}

class KessamoOBSPreviewControl : public views::NativeControl, public obs_proxy_ui::PreviewControlDelegate {
 public:
  explicit KessamoOBSPreviewControl(obs_proxy_ui::PreviewType type);
  ~KessamoOBSPreviewControl() override;

  // The wheel offsets a preview gets for a wheel turn of |delta| (120 a
  // notch, positive up or right): vertical (0, delta), horizontal
  // (-delta, 0).
  static gfx::Vector2d WheelOffset(bool horizontal, int delta);

  obs_proxy_ui::OBSPreview *obs_preview() const { return obs_preview_; }

  // obs_proxy_ui::PreviewControlDelegate:
  obs_proxy_ui::NativePreviewWindow GetNativeWindow() override;
  obs_proxy_ui::PreviewBounds GetBounds() override;
  obs_proxy_ui::OBSPreview *GetOBSPreview() override { return obs_preview_; }
  bool IsReadyForDisplay() override;

  // views::View:
  gfx::NativeCursor GetCursor(const ui::MouseEvent &event) override;

 protected:
  // views::NativeControl:
  gfx::NativeView CreateNativeControl() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails &details) override;
  void OnBoundsChanged(const gfx::Rect &previous_bounds) override;

  // Ends whatever the pointer is doing in the preview (a drag of the scene
  // editor) as a release of the left button where the pointer is.
  void EndPointerAction();
  // Places the native window over the view again.
  void RelayoutNativeWindow();
  virtual void HandleKey(const ui::KeyEvent &event);
  // The pointer's presses, releases and moves over the preview, in this
  // view's coordinates, before the engine's preview gets them; true when
  // taken here.
  virtual bool HandlePointer(const ui::MouseEvent &event) { return false; }

 private:
  void CreatePreview();
  void DestroyPreview();
  // True when the native window has the view's size.
  bool HasViewSize();
  void DisconnectAllocateHandler();
  void CreatePendingDisplay();
  static void OnAllocate(void *widget, void *allocation, KessamoOBSPreviewControl *self);
  void UpdateNativeCursor(const gfx::Point &location);
  // Follows the toplevel window's minimised and withdrawn state while the
  // preview lives.
  void WatchToplevel();
  void UnwatchToplevel();
  // The preview draws only while its window can be seen: mapped, in a
  // toplevel that is neither minimised nor hidden, and not fully covered.
  void UpdateShown();

  static void OnMapChanged(void *widget, KessamoOBSPreviewControl *self);
  static int OnVisibility(void *widget, GdkEventVisibility *event, KessamoOBSPreviewControl *self);
  static int OnToplevelState(void *widget, GdkEventWindowState *event, KessamoOBSPreviewControl *self);

  static int OnButton(void *widget, GdkEventButton *event, KessamoOBSPreviewControl *self);
  static int OnMotion(void *widget, GdkEventMotion *event, KessamoOBSPreviewControl *self);
  static int OnScroll(void *widget, GdkEventScroll *event, KessamoOBSPreviewControl *self);
  static int OnKey(void *widget, GdkEventKey *event, KessamoOBSPreviewControl *self);
  static int OnFocusIn(void *widget, GdkEventFocus *event, KessamoOBSPreviewControl *self);
  static int OnFocusOut(void *widget, GdkEventFocus *event, KessamoOBSPreviewControl *self);

  const obs_proxy_ui::PreviewType preview_type_;
  obs_proxy_ui::OBSPreview *obs_preview_ = nullptr;
  int shown_cursor_ = 0;
  // Set while the preview waits for its window's first real size.
  unsigned long allocate_handler_ = 0;
  // The toplevel watched, cleared by GLib when it goes first.
  void *toplevel_ = nullptr;
  unsigned long toplevel_state_handler_ = 0;
  // From the last visibility report of the native window.
  bool fully_covered_ = false;
  base::WeakPtrFactory<KessamoOBSPreviewControl> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_OBS_PREVIEW_CONTROL_H_
