#ifndef UI_VIEWS_BUBBLE_BUBBLE_FRAME_VIEW_H_
#define UI_VIEWS_BUBBLE_BUBBLE_FRAME_VIEW_H_

#include "ui/gfx/insets.h"
#include "ui/views/bubble/bubble_border.h"
#include "ui/views/window/non_client_view.h"

namespace views {

// The frame of a bubble window: the bubble border and its background around
// the client view, with the delegate's margins between them. It places the
// window for an anchor and, when asked, turns the arrow round so that the
// bubble stays inside the monitor's work area.
class BubbleFrameView : public NonClientFrameView {
 public:
  static const char kViewClassName[];

  explicit BubbleFrameView(const gfx::Insets& content_margins);
  ~BubbleFrameView() override;

  // Takes ownership; the frame paints its background from it too.
  void SetBubbleBorder(BubbleBorder* border);
  BubbleBorder* bubble_border() const { return bubble_border_; }
  const gfx::Insets& content_margins() const { return content_margins_; }

  // The window bounds for a client of |client_size| pointing at
  // |anchor_rect|. With |adjust_if_offscreen| the arrow is mirrored (or,
  // for a centred arrow, moved along its edge) when that keeps more of the
  // bubble on the monitor.
  gfx::Rect GetUpdatedWindowBounds(const gfx::Rect& anchor_rect, const gfx::Size& client_size,
                                   bool adjust_if_offscreen);

  // NonClientFrameView:
  gfx::Rect GetBoundsForClientView() const override;
  gfx::Rect GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const override;
  int NonClientHitTest(const gfx::Point& point) override;
  void GetWindowMask(const gfx::Size& size, gfx::Path* window_mask) override {}
  void ResetWindowControls() override {}
  void UpdateWindowIcon() override {}
  void UpdateWindowTitle() override {}

  // View:
  gfx::Insets GetInsets() const override;
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;

 protected:
  // The work area the bubble should stay in, for an anchor rectangle.
  virtual gfx::Rect GetAvailableScreenBounds(const gfx::Rect& rect);

 private:
  // Mirrors the arrow on one axis when the bubble would stick out of the
  // work area on that axis and the mirrored bubble sticks out less.
  void MirrorArrowIfOffScreen(bool vertical, const gfx::Rect& anchor_rect,
                              const gfx::Size& client_size);
  // Slides a centred arrow along its edge to bring the bubble on screen.
  void OffsetArrowIfOffScreen(const gfx::Rect& anchor_rect, const gfx::Size& client_size);

  gfx::Insets content_margins_;
  BubbleBorder* bubble_border_ = nullptr;
};

}  // namespace views

#endif  // UI_VIEWS_BUBBLE_BUBBLE_FRAME_VIEW_H_
