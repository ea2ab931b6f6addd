// The crop window: a preview of the streamer's own picture with a frame the
// streamer drags sideways; where it stands is the part of the own picture
// the co-streaming scene sends. It sits above its button and closes on
// Escape or when it loses activation. UI thread only.
#pragma once

#include "ui/gfx/rect.h"
#include "ui/views/view.h"

// The darkened area with the movable frame. The frame is half of the
// fitted picture wide and its left edge stays between the picture's left
// edge and its middle.
class ColiveCropArea : public views::View {
 public:
  ColiveCropArea();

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

  float aspect_ = 0.f;
  gfx::Rect fit_rect_;
  views::View* frame_ = nullptr;
};

void ShowColiveCropWindow(views::View* anchor);
// The open crop area, or null.
ColiveCropArea* GetColiveCropAreaForTesting();
