#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_H_

#include "ui/views/controls/button/custom_button.h"
#include "ui/views/controls/scrollbar/scroll_bar.h"

namespace views {

class BaseScrollBarThumb;

// A scroll bar drawn by views: a track along which a thumb shows the
// visible part of the contents. Clicks on the track page towards the
// click, the wheel and the keys move by lines and pages, dragging the
// thumb moves the contents with it. Subclasses lay out the arrows, give
// the track's rectangle and paint.
class BaseScrollBar : public ScrollBar {
 public:
  enum ScrollAmount {
    SCROLL_NONE = 0,
    SCROLL_START,
    SCROLL_END,
    SCROLL_PREV_LINE,
    SCROLL_NEXT_LINE,
    SCROLL_PREV_PAGE,
    SCROLL_NEXT_PAGE,
  };

  // Takes ownership of |thumb| (added as a child).
  BaseScrollBar(bool horizontal, BaseScrollBarThumb* thumb);
  ~BaseScrollBar() override;

  // Moves by a line, a page or to an end, through the controller.
  void ScrollByAmount(ScrollAmount amount);
  // Puts the thumb's start (or its middle) at |thumb_position| along the
  // track and moves the contents to match.
  void ScrollToThumbPosition(int thumb_position, bool scroll_to_middle);
  // Moves the contents by |contents_offset| pixels (positive: back
  // towards the start, as the wheel gives it). False when nothing moved.
  bool ScrollByContentsOffset(int contents_offset);

  // The rectangle the thumb moves in, in the bar's coordinates.
  virtual gfx::Rect GetTrackBounds() const = 0;

  // The user moved the bar to |position|: by default the controller hears
  // it from this bar. A bar standing in for another tells it for that one.
  virtual void ScrollToPosition(int position);
  // One line or page step in pixels; by default the controller's.
  virtual int GetScrollIncrement(bool is_page, bool is_positive);

  int GetThumbSizeForTest() const;

  // View:
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnMouseWheel(const ui::MouseWheelEvent& event) override;

  // ScrollBar:
  void Update(int viewport_size, int content_size, int contents_scroll_offset) override;
  int GetPosition() const override;

 protected:
  BaseScrollBarThumb* GetThumb() const { return thumb_; }
  // The track's state: hovered while the pointer is over the bar, pressed
  // while a press on the track pages.
  CustomButton::ButtonState GetThumbTrackState() const { return thumb_track_state_; }
  void SetThumbTrackState(CustomButton::ButtonState state);
  int contents_size() const { return contents_size_; }
  int viewport_size() const { return viewport_size_; }
  int contents_scroll_offset() const { return contents_scroll_offset_; }

 private:
  // Pages towards |point| (bar coordinates): back when before the thumb.
  void TrackClicked(const gfx::Point& point);
  // Tells the controller the new contents offset, clamped to the range.
  void ScrollContentsTo(int offset);
  int GetTrackSize() const;
  int CalculateThumbPosition(int contents_scroll_offset) const;
  int CalculateContentsOffset(int thumb_position, bool scroll_to_middle) const;

  BaseScrollBarThumb* thumb_;
  int contents_size_ = 0;
  int contents_scroll_offset_ = 0;
  int viewport_size_ = 0;
  CustomButton::ButtonState thumb_track_state_ = CustomButton::STATE_NORMAL;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_H_
