#ifndef UI_VIEWS_CONTROLS_SCROLL_VIEW_H_
#define UI_VIEWS_CONTROLS_SCROLL_VIEW_H_

#include "ui/views/controls/scrollbar/scroll_bar.h"
#include "ui/views/view.h"

namespace views {

// Shows a part of a larger contents view through a viewport, with a
// horizontal and a vertical scroll bar that appear only while the
// contents does not fit. The contents keeps the size its owner gives it
// (its own Layout may set it); the scroll view only moves it. The wheel,
// the keys and the bars scroll; ScrollRectToVisible from inside the
// contents brings a rectangle into sight.
//
// Views are not thread safe: use them on the UI thread only.
class ScrollView : public View, public ScrollBarController {
 public:
  static const char kViewClassName[];

  ScrollView();
  ~ScrollView() override;

  // The contents and an optional header that follows it horizontally.
  // Takes ownership; the old one is deleted.
  void SetContents(View* contents);
  View* contents() const { return contents_; }
  void SetHeader(View* header);
  View* header() const { return header_; }

  // Replaces a bar (taking ownership; the old one is deleted).
  void SetHorizontalScrollBar(ScrollBar* horiz_sb);
  void SetVerticalScrollBar(ScrollBar* vert_sb);
  ScrollBar* horizontal_scroll_bar() const { return horiz_sb_; }
  ScrollBar* vertical_scroll_bar() const { return vert_sb_; }
  // The horizontal bar never shows; the contents still scrolls
  // sideways through ScrollRectToVisible.
  void set_hide_horizontal_scrollbar(bool hide) { hide_horizontal_scrollbar_ = hide; }

  // The preferred height follows the contents between these limits; -1
  // and -1 (the default) let the layout decide.
  void ClipHeightTo(int min_height, int max_height);
  bool is_bounded() const { return max_height_ >= 0 && min_height_ >= 0; }

  // The visible part of the contents, in the contents' coordinates.
  gfx::Rect GetVisibleRect() const;
  // The bars' thickness, whether shown or not.
  int GetScrollBarWidth() const;
  int GetScrollBarHeight() const;

  // Scrolls the least needed to show |rect| (contents coordinates), or as
  // much of it as fits, starting at its top left.
  void ScrollContentsRegionToBeVisible(const gfx::Rect& rect);

  // View:
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  void Layout() override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnMouseWheel(const ui::MouseWheelEvent& event) override;
  const char* GetClassName() const override;

  // ScrollBarController:
  void ScrollToPosition(ScrollBar* source, int position) override;
  int GetScrollIncrement(ScrollBar* source, bool is_page, bool is_positive) override;

 private:
  class Viewport;

  void SetChild(View* viewport, View** slot, View* view);
  void SetScrollBar(ScrollBar** slot, ScrollBar* bar);
  // Which bars the contents needs inside |available|.
  void ComputeScrollBarsVisibility(const gfx::Size& available, const gfx::Size& content,
                                   bool* horiz_is_shown, bool* vert_is_shown) const;
  // Keeps the offsets inside their ranges after a size change.
  void ClampContentsPosition();
  void UpdateScrollBarPositions();
  void MoveContentsTo(int x, int y);

  View* contents_ = nullptr;
  View* header_ = nullptr;
  View* contents_viewport_;
  View* header_viewport_;
  ScrollBar* horiz_sb_ = nullptr;
  ScrollBar* vert_sb_ = nullptr;
  int min_height_ = -1;
  int max_height_ = -1;
  bool hide_horizontal_scrollbar_ = false;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLL_VIEW_H_
