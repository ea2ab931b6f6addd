#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_THUMB_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_THUMB_H_

#include "ui/views/controls/button/custom_button.h"
#include "ui/views/view.h"

namespace views {

class BaseScrollBar;

// The draggable part of a BaseScrollBar. Its size and position are along
// the bar's direction, in the bar's coordinates; dragging it moves the
// contents through the bar. Subclasses give it a look (OnPaint) and a
// preferred size.
class BaseScrollBarThumb : public View {
 public:
  explicit BaseScrollBarThumb(BaseScrollBar* scroll_bar);
  ~BaseScrollBarThumb() override;

  // Length along the bar.
  void SetSize(int size);
  int GetSize() const;
  // Start along the bar.
  void SetPosition(int position);
  int GetPosition() const;

  // View:
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;

 protected:
  bool IsHorizontal() const;
  BaseScrollBar* scroll_bar() { return scroll_bar_; }
  CustomButton::ButtonState GetState() const { return state_; }
  void SetState(CustomButton::ButtonState state);

 private:
  BaseScrollBar* scroll_bar_;
  // The thumb position and the pointer (in the bar) when the drag began.
  int drag_start_position_ = 0;
  int mouse_offset_ = 0;
  CustomButton::ButtonState state_ = CustomButton::STATE_NORMAL;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_THUMB_H_
