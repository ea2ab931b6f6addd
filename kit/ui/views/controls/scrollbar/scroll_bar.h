#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_SCROLL_BAR_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_SCROLL_BAR_H_

#include "ui/views/view.h"

namespace views {

class ScrollBar;

// What a scroll bar moves: usually a ScrollView.
class ScrollBarController {
 public:
  // The user moved |source| to |position| (0 .. source->GetMaxPosition()).
  virtual void ScrollToPosition(ScrollBar* source, int position) = 0;

  // The pixels one line or one page step moves, always positive.
  virtual int GetScrollIncrement(ScrollBar* source, bool is_page, bool is_positive) = 0;

 protected:
  virtual ~ScrollBarController() = default;
};

// A horizontal or vertical scroll bar: the range (content length less the
// viewport length) and the position within it, told by Update.
class ScrollBar : public View {
 public:
  ~ScrollBar() override;

  bool IsHorizontal() const { return is_horiz_; }
  void set_controller(ScrollBarController* controller) { controller_ = controller; }
  ScrollBarController* controller() const { return controller_; }

  // Called by the scroll view after each layout and scroll.
  virtual void Update(int viewport_size, int content_size, int contents_scroll_offset);

  // The range of positions: 0 .. max(0, content size − viewport size).
  int GetMaxPosition() const { return max_pos_; }
  int GetMinPosition() const { return 0; }

  // The bar's thickness across its direction (its width when vertical).
  virtual int GetLayoutSize() const = 0;
  // The position within the range.
  virtual int GetPosition() const = 0;

 protected:
  explicit ScrollBar(bool is_horiz);

 private:
  const bool is_horiz_;
  ScrollBarController* controller_ = nullptr;
  int max_pos_ = 0;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_SCROLL_BAR_H_
