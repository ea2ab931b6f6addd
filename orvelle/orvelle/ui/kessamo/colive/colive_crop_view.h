// The crop window: a preview of the streamer's own picture with a frame the
// streamer drags sideways; where it stands is the part of the own picture
// the co-streaming scene sends. It sits above its button and closes on
// Escape or when it loses activation. UI thread only.
#pragma once

#include <vector>

#include "ui/gfx/rect.h"
#include "ui/views/view.h"

class ColivePreviewControl;

// The darkened area with the movable frame. The frame is half of the
// fitted picture wide and its left edge stays between the picture's left
// edge and its middle. It lies over the picture in a translucent window of
// its own: with a compositor that window darkens what the frame cuts away;
// without one it paints nothing (what it painted would show as it is,
// near-black, instead of the darkened picture) and the picture's engine
// preview darkens those parts itself.
class ColiveCropArea : public views::View {
 public:
  ColiveCropArea();

  // The preview beneath the area, of the same size; it outlives the area.
  void set_preview(ColivePreviewControl* preview) { preview_ = preview; }
  // A compositor started or stopped: the darkening moves between the
  // area's window and the preview.
  void OnCompositingChanged();

  // The canvas aspect (width / height) the area fits the picture to; the
  // engine's canvas once one runs.
  void set_aspect_for_testing(float aspect) { aspect_ = aspect; }
  const gfx::Rect& fit_rect() const { return fit_rect_; }
  views::View* frame() const { return frame_; }
  // Moves the frame's left edge to |x| (held inside the fitted picture)
  // and hands the crop to the presenter.
  void DragFrameTo(int x);
  // Logs the picture's and the frame's places, for those who drive the
  // window from outside (the end-to-end tests).
  void LogFrame();

  // views::View:
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  float Aspect();
  // The area outside the frame.
  std::vector<gfx::Rect> CutAwayRects() const;
  // Hands the preview the parts to darken: the cut-away parts when no
  // compositor blends the area's window, none when one does.
  void UpdatePreviewShade();

  ColivePreviewControl* preview_ = nullptr;
  float aspect_ = 0.f;
  gfx::Rect fit_rect_;
  views::View* frame_ = nullptr;
};

void ShowColiveCropWindow(views::View* anchor);
// The open crop area, or null.
ColiveCropArea* GetColiveCropAreaForTesting();
