#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_VIEWS_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_VIEWS_H_

#include "ui/views/controls/button/button.h"
#include "ui/views/controls/scrollbar/base_scroll_bar.h"
#include "ui/views/controls/scrollbar/native_scroll_bar_wrapper.h"

namespace views {

class NativeScrollBar;

// The kit's own scroll bar look, plain and neutral: an arrow button at
// each end, a flat track and a flat thumb, sized by the native theme. It
// stands in for a NativeScrollBar and scrolls on its behalf.
class NativeScrollBarViews : public BaseScrollBar,
                             public ButtonListener,
                             public NativeScrollBarWrapper {
 public:
  static const char kViewClassName[];

  explicit NativeScrollBarViews(NativeScrollBar* native_scroll_bar);
  ~NativeScrollBarViews() override;

  // View:
  void Layout() override;
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  void OnPaint(gfx::Canvas* canvas) override;

  // BaseScrollBar:
  gfx::Rect GetTrackBounds() const override;
  void ScrollToPosition(int position) override;
  int GetScrollIncrement(bool is_page, bool is_positive) override;
  int GetLayoutSize() const override;

  // ButtonListener:
  void ButtonPressed(Button* sender, const ui::Event& event) override;

  // NativeScrollBarWrapper:
  void Update(int viewport_size, int content_size, int current_pos) override;
  View* GetView() override { return this; }
  int GetPosition() const override;

 private:
  NativeScrollBar* native_scroll_bar_;
  Button* prev_button_;
  Button* next_button_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_VIEWS_H_
