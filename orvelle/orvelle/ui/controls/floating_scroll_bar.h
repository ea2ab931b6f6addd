// The bars of ScrollViewWithFloatingScrollbar. They are not views: the
// scroll view lays them out over its contents, paints them after its
// children and hands them its mouse events. A bar has three parts (start
// arrow, thumb track, end arrow), each hidden until the pointer enters the
// scroll view, then shown, hovered or pressed. UI thread only.
#pragma once

#include <memory>

#include "ui/gfx/point.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/skia/SkColor.h"

namespace gfx {
class Canvas;
}

namespace ui {
class MouseEvent;
}

class FloatingScrollBar;
class ScrollViewWithFloatingScrollbar;

class FloatingScrollBarPart {
 public:
  enum Kind { kStartArrow = 0, kThumbTrack = 1, kEndArrow = 2 };
  enum State { kHidden = 0, kShown = 1, kHovered = 2, kPressed = 3 };

  // Every bar is this thick; arrows are square.
  static constexpr int kThickness = 17;
  // What is drawn is a strip this wide, two pixels from the outer edge.
  static constexpr int kStripWidth = 10;

  // The colour of a part in |state|; hidden parts are not painted.
  static SkColor ColorForState(State state);

  FloatingScrollBarPart(FloatingScrollBar* bar, Kind kind);
  virtual ~FloatingScrollBarPart();

  virtual void Paint(gfx::Canvas* canvas) = 0;
  // True when the press is taken (only a press on the thumb is).
  virtual bool OnMousePressed(const ui::MouseEvent& event) = 0;
  // Hovered when the pointer is over the drawing rectangle, else shown;
  // true when the state changed.
  virtual bool UpdateHover(const ui::MouseEvent& event);

  Kind kind() const { return kind_; }
  State state() const { return state_; }
  void set_state(State state) { state_ = state; }
  void set_scroll_view(ScrollViewWithFloatingScrollbar* scroll_view) {
    scroll_view_ = scroll_view;
  }
  // Both in the scroll view's coordinates.
  const gfx::Rect& bounds() const { return bounds_; }
  const gfx::Rect& draw_bounds() const { return draw_bounds_; }
  void SetBounds(const gfx::Rect& bounds, const gfx::Rect& draw_bounds);

 protected:
  FloatingScrollBar* bar() const { return bar_; }
  ScrollViewWithFloatingScrollbar* scroll_view() const { return scroll_view_; }

 private:
  const Kind kind_;
  State state_ = kHidden;
  FloatingScrollBar* bar_;
  ScrollViewWithFloatingScrollbar* scroll_view_ = nullptr;
  gfx::Rect bounds_;
  gfx::Rect draw_bounds_;
};

class FloatingScrollBar {
 public:
  enum Orientation { kHorizontal = 0, kVertical = 1 };

  explicit FloatingScrollBar(Orientation orientation);
  virtual ~FloatingScrollBar();

  virtual void SetVisible(bool visible);
  virtual int GetPosition() const;
  virtual void Paint(gfx::Canvas* canvas);
  // True when the press is taken by the thumb.
  virtual bool OnMousePressed(const ui::MouseEvent& event);
  virtual void OnMouseMoved(const ui::MouseEvent& event);
  // True when the thumb is being dragged.
  virtual bool OnMouseDragged(const ui::MouseEvent& event);
  // Places the thumb for |viewport_length| of |content_length| seen from
  // |position|.
  virtual void Update(int viewport_length, int content_length, int position);

  void SetScrollView(ScrollViewWithFloatingScrollbar* scroll_view);
  ScrollViewWithFloatingScrollbar* scroll_view() const { return scroll_view_; }

  bool IsVertical() const { return orientation_ == kVertical; }
  bool visible() const { return visible_; }
  // In the scroll view's coordinates; lays out the parts.
  void SetBounds(const gfx::Rect& bounds);
  const gfx::Rect& bounds() const { return bounds_; }
  int max_position() const { return max_position_; }
  int viewport_length() const { return viewport_length_; }
  int content_length() const { return content_length_; }

  // Parts ---------------------------------------------------------------
  FloatingScrollBarPart* part(FloatingScrollBarPart::Kind kind) const;
  FloatingScrollBarPart::State thumb_state() const;
  // The thumb's drawing rectangle (the 10-pixel strip of its span).
  const gfx::Rect& thumb_bounds() const { return thumb_draw_bounds_; }
  // Every part to |state|, with a repaint.
  void SetAllPartsState(FloatingScrollBarPart::State state);
  // Hovered or shown by the pointer, for every part.
  void UpdatePartsHover(const ui::MouseEvent& event);

  // One track click or arrow step: a fifth of the range.
  int GetStep() const;
  // Moves the contents to |position| through the scroll view.
  void ScrollTo(int position, int reason);
  // Starts a thumb drag at |point| (scroll view coordinates).
  void BeginThumbDrag(const gfx::Point& point);
  void SchedulePaint();

 private:
  // The 10-pixel strip of the span |start|, |length| along the track.
  gfx::Rect StripOfTrack(int start, int length) const;
  int TrackStart() const;
  int TrackLength() const;
  void UpdateThumbBounds();

  ScrollViewWithFloatingScrollbar* scroll_view_ = nullptr;
  std::unique_ptr<FloatingScrollBarPart> parts_[3];
  const Orientation orientation_;
  gfx::Rect bounds_;
  bool visible_ = false;
  int max_position_ = 0;
  int position_ = 0;
  int viewport_length_ = 0;
  int content_length_ = 0;
  gfx::Point last_drag_point_;
  gfx::Rect thumb_draw_bounds_;
};
