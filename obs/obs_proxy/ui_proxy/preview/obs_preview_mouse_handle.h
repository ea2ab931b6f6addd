// Editing the current scene on the main preview with the mouse and the
// arrow keys: click-through selection, moving with snapping, resizing and
// cropping from the eight handles, and the cursor that says what a drag
// would do. The base of OBSPreview; UI thread only.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_OBS_PREVIEW_MOUSE_HANDLE_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_OBS_PREVIEW_MOUSE_HANDLE_H_

#include <graphics/matrix4.h>
#include <graphics/vec2.h>
#include <obs.h>

#include <atomic>

#include "ui/base/events/event.h"
#include "ui/gfx/point.h"

namespace obs_proxy_ui {

// Handles are named by the item edges they move (the libobs alignment bits).
enum ItemHandle : int {
  kHandleNone = 0,
  kHandleLeft = OBS_ALIGN_LEFT,
  kHandleRight = OBS_ALIGN_RIGHT,
  kHandleTop = OBS_ALIGN_TOP,
  kHandleBottom = OBS_ALIGN_BOTTOM,
};

class OBSPreviewMouseHandle {
 public:
  OBSPreviewMouseHandle();
  virtual ~OBSPreviewMouseHandle();
  OBSPreviewMouseHandle(const OBSPreviewMouseHandle &) = delete;
  OBSPreviewMouseHandle &operator=(const OBSPreviewMouseHandle &) = delete;

  // The system cursor id (ui::CursorType) for the host pixel |point|.
  virtual int GetCursor(const gfx::Point &point);

 protected:
  // Presses, drags, moves and releases of the main preview.
  void DispatchMainMouseEvent(const ui::MouseEvent &event);
  // The arrow keys nudge the selection by one canvas unit.
  void MoveSelectedItemsByKey(const ui::KeyEvent &event);

  // The layout is written on the UI thread and read by the graphics thread.
  std::atomic<int> display_x_{0};
  std::atomic<int> display_y_{0};
  std::atomic<int> display_cx_{0};
  std::atomic<int> display_cy_{0};
  std::atomic<float> display_scale_{0.f};

 private:
  struct Rect {
    vec2 top_left;
    vec2 bottom_right;
  };

  void OnMousePressed(const ui::MouseEvent &event);
  void OnMouseDragged(const ui::MouseEvent &event);
  void OnMouseReleased(const ui::MouseEvent &event);

  // The host pixel |location| relative to the canvas, and in canvas units.
  vec2 HostToCanvasOrigin(const gfx::Point &location) const;
  vec2 HostToCanvas(const gfx::Point &location, bool round) const;

  obs_sceneitem_t *FindItemAt(obs_scene_t *scene, const vec2 &point, bool select_below) const;
  obs_sceneitem_t *FindSelectedItemAt(obs_scene_t *scene, const vec2 &point) const;
  void SelectItemAt(obs_scene_t *scene, const vec2 &point);
  // |point| in host pixels relative to the canvas.
  obs_sceneitem_t *FindHandleAt(obs_scene_t *scene, const vec2 &point, int *handle) const;

  void MoveSelection(obs_scene_t *scene, const ui::MouseEvent &event, const vec2 &point);
  void SnapSelectionMove(obs_scene_t *scene, vec2 *step) const;
  vec2 CanvasSnapOffset(const vec2 &top_left, const vec2 &bottom_right) const;
  void ResizeByHandle(const ui::MouseEvent &event, const vec2 &point);
  void KeepAspect(vec2 *top_left, vec2 *bottom_right, vec2 *size, const vec2 &base) const;
  void SnapResizeToCanvas(vec2 *top_left, vec2 *bottom_right) const;
  void CropByHandle(const vec2 &point);
  // Replaces the item a reference slot holds.
  static void Hold(obs_sceneitem_t **slot, obs_sceneitem_t *item);
  void ClearFitToScreen(obs_sceneitem_t *item) const;

  obs_sceneitem_t *mouse_over_item_ = nullptr;
  obs_sceneitem_t *drag_item_ = nullptr;
  obs_sceneitem_crop crop_at_press_{};
  vec2 drag_item_size_{};
  int drag_handle_ = kHandleNone;
  vec2 press_pos_{};
  vec2 applied_offset_{};
  bool button_down_ = false;
  bool has_dragged_ = false;
  bool crop_drag_ = false;
  bool stretch_mode_ = false;
  bool cut_mode_ = false;
  matrix4 canvas_to_local_{};
  matrix4 local_to_canvas_{};
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_OBS_PREVIEW_MOUSE_HANDLE_H_
