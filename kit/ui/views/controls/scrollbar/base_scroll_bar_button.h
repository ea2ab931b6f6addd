#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_BUTTON_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_BUTTON_H_

#include "base/timer/timer.h"
#include "ui/views/controls/button/image_button.h"

namespace views {

// An arrow button of a scroll bar: it tells its listener on the press and
// again and again while it is held, as scroll arrows do.
class BaseScrollBarButton : public ImageButton {
 public:
  // The first repeat comes after the initial delay, the next ones after
  // the repeat delay.
  static constexpr int kInitialRepeatDelayMs = 250;
  static constexpr int kRepeatDelayMs = 50;

  explicit BaseScrollBarButton(ButtonListener* listener);
  ~BaseScrollBarButton() override;

  bool is_repeating() const { return repeater_.IsRunning(); }

  // View:
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;

 private:
  void Repeat();

  base::RepeatingTimer repeater_;
  bool first_repeat_ = true;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_BASE_SCROLL_BAR_BUTTON_H_
