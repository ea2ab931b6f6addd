// One libobs display drawn into the host's native child window: the program
// output (with the selection overlay on the main preview), the co-streaming
// scene, or a single source. Created and destroyed only by the UI proxy.
#ifndef OBS_OBS_PROXY_UI_PROXY_PREVIEW_OBS_PREVIEW_H_
#define OBS_OBS_PROXY_UI_PROXY_PREVIEW_OBS_PREVIEW_H_

#include <obs.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "obs/obs_proxy/ui_proxy/preview/fit_layout.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview_mouse_handle.h"
#include "obs/obs_proxy/ui_proxy/preview/preview_control_delegate.h"
#include "ui/gfx/rect.h"

namespace obs_proxy_ui {

// Name of the co-streaming composition a PREVIEW_COLIVE shows.
extern const char kJoinMicSceneName[];

class OBSPreview : public OBSPreviewMouseHandle {
 public:
  OBSPreview(PreviewControlDelegate *delegate, PreviewType type);
  ~OBSPreview() override;
  OBSPreview(const OBSPreview &) = delete;
  OBSPreview &operator=(const OBSPreview &) = delete;

  // Creates the display, its geometry and starts drawing; once.
  void CreateDisplay();
  // Fits the canvas to the host's current size.
  void UpdateLayout();
  // The host's size changed.
  void OnResize();
  // Stops drawing; the display stays until the preview is destroyed.
  void RemoveDrawCallback();
  // Whether the host's window can be seen at all. The engine skips a
  // display nobody can see, which saves a full-size pass every frame; the
  // next frame after it shows again is drawn as usual.
  void SetShown(bool shown);
  bool is_shown() const { return shown_; }
  // The scene whose selection the main preview outlines (null for none).
  void SetOverlayScene(obs_source_t *scene);
  // Darkens |rects| (host pixels) of the drawn picture with |argb| blended
  // over it, as a translucent window laid over the host would; none when
  // empty. For hosts whose windows cannot blend (no compositor runs).
  void SetShade(std::vector<gfx::Rect> rects, uint32_t argb);

  // Input from the host, in host pixels: the main preview edits the current
  // scene, a source preview hands it to its source, the others ignore it.
  void OnMouseEvent(const ui::MouseEvent &event);
  void OnKeyEvent(const ui::KeyEvent &event);
  void OnMouseWheel(const ui::MouseWheelEvent &event);
  void OnFocusChanged(bool focused);
  // OBSPreviewMouseHandle:
  int GetCursor(const gfx::Point &point) override;

  FitLayout layout() const;
  PreviewType type() const { return preview_type_; }
  PreviewControlDelegate *delegate() const { return delegate_; }
  bool has_display() const { return display_ != nullptr; }
  bool is_drawing() const { return draw_callback_added_; }

  // |hook| runs once, on the graphics thread, right after the main preview
  // has drawn its first frame. The main display is only made once a scene
  // collection is attached, so that frame already shows the loaded scene.
  static void SetFirstMainFrameHook(void (*hook)());

 private:
  static void Render(void *param, uint32_t cx, uint32_t cy);
  void InitGeometry();
  void DestroyGeometry();
  // The base size the canvas is laid out for; 0 x 0 when unknown.
  bool GetBaseSize(uint32_t *cx, uint32_t *cy) const;
  // Source and co-streaming previews draw sources, which may leave parts
  // transparent, over a black box; the others copy in the finished canvas.
  bool DrawsSourcesThemselves() const;
  void DrawCanvasBackground(uint32_t base_cx, uint32_t base_cy);
  // |one_to_one|: the canvas is shown at its own size, pixel for pixel.
  void DrawContent(bool one_to_one);
  void RenderCanvas(bool one_to_one);
  void DrawSelectionOverlay();
  void DrawShade();
  static bool DrawItemSelection(obs_scene_t *scene, obs_sceneitem_t *item, void *param);
  void DrawItemSelection(obs_sceneitem_t *item);

  // The source pixel under a host point; false when outside the source.
  bool MapToSourceCoordinates(const gfx::Point &point, int *x, int *y) const;
  // A strong reference to what a source preview shows, or null.
  obs_source_t *ShownSource() const;

  // The host's size, for the graphics thread.
  std::atomic<int> host_cx_{0};
  std::atomic<int> host_cy_{0};

  PreviewControlDelegate *delegate_;
  const PreviewType preview_type_;
  obs_display_t *display_ = nullptr;

  gs_vertbuffer_t *box_vb_ = nullptr;
  // The unit square filled by two triangles that do not overlap, for fills
  // that blend.
  gs_vertbuffer_t *fill_vb_ = nullptr;
  gs_vertbuffer_t *left_vb_ = nullptr;
  gs_vertbuffer_t *top_vb_ = nullptr;
  gs_vertbuffer_t *right_vb_ = nullptr;
  gs_vertbuffer_t *bottom_vb_ = nullptr;
  gs_vertbuffer_t *circle_vb_ = nullptr;
  gs_samplerstate_t *point_sampler_ = nullptr;
  bool draw_callback_added_ = false;
  bool shown_ = true;

  // Weak references the graphics thread resolves per frame, so a source
  // removed meanwhile is simply not drawn.
  mutable std::mutex sources_lock_;
  obs_weak_source_t *shown_source_ = nullptr;
  obs_weak_source_t *overlay_scene_ = nullptr;

  mutable std::mutex shade_lock_;
  std::vector<gfx::Rect> shade_rects_;
  uint32_t shade_argb_ = 0;
};

}  // namespace obs_proxy_ui

#endif  // OBS_OBS_PROXY_UI_PROXY_PREVIEW_OBS_PREVIEW_H_
