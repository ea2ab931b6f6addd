// The overlay scroll view under most of the program's lists: its bars take
// no layout room and are drawn over the contents after the children,
// invisible until the pointer enters the view, then faint, darker when
// hovered and darkest while pressed. An optional header above the contents
// follows it horizontally. It is a plain view, not the kit's ScrollView.
//
// Owners add the scroll view, not its contents, to their layouts.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>

#include "ui/views/view.h"

class FloatingScrollBar;

class ScrollViewWithFloatingScrollbar : public views::View {
 public:
  static const char kViewClassName[];

  // Why the contents last moved.
  enum ScrollReason {
    kReasonLayout = 0,
    kReasonScrollIntoView = 1,
    kReasonWheel = 3,
    kReasonThumbDrag = 4,
    kReasonKey = 5,
    kReasonArrowClick = 6,
    kReasonTrackClick = 7,
  };

  // |contents| may be null.
  explicit ScrollViewWithFloatingScrollbar(views::View* contents);
  ~ScrollViewWithFloatingScrollbar() override;

  // Replaces the scrolled view (or the header). The old one is removed,
  // and deleted when |delete_old|; otherwise its caller owns it again.
  void SetContents(views::View* contents, bool delete_old);
  void SetHeader(views::View* header, bool delete_old);
  views::View* contents() const { return contents_; }
  views::View* header() const { return header_; }
  views::View* contents_viewport() const { return contents_viewport_; }

  // When set, the horizontal bar is never shown.
  void set_no_horizontal_bar(bool no_bar) { no_horizontal_bar_ = no_bar; }

  // Takes ownership; the new bar takes over the old one's shown state and
  // bounds.
  void SetVerticalScrollBar(FloatingScrollBar* bar);
  FloatingScrollBar* horizontal_bar() const { return horizontal_bar_.get(); }
  FloatingScrollBar* vertical_bar() const { return vertical_bar_.get(); }

  // Scrolls one axis to |position| (clamped) when its bar is shown.
  void SetScrollBarOffset(bool vertical, int position, int reason);
  // The thumb's part state while the bar is shown, else 1 (shown).
  int GetScrollBarThumbState(bool vertical) const;
  int last_scroll_reason() const { return last_scroll_reason_; }
  // How far the contents is scrolled on each axis.
  gfx::Point GetScrollOffset() const;
  // The visible part of the contents, in the contents' coordinates.
  gfx::Rect GetVisibleRect() const;

  // Scrolls the least needed to show |rect| (contents coordinates), or as
  // much of it as fits, starting at its top left.
  void ScrollContentsRegionToBeVisible(const gfx::Rect& rect);

  // views::View:
  void Layout() override;
  const char* GetClassName() const override;
  void ChildPreferredSizeChanged(views::View* child) override;
  views::View* GetEventHandlerForRect(const gfx::Rect& rect) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseMoved(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnMouseWheel(const ui::MouseWheelEvent& event) override;

 protected:
  // views::View: the bars are painted after the children.
  void PaintChildren(gfx::Canvas* canvas) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  class Viewport;

  void SetViewportChild(views::View* viewport, views::View** slot, views::View* view,
                        bool delete_old);
  // Keeps each viewport's child inside its scroll range.
  void ClampChildPosition(views::View* viewport);
  void MoveContentsTo(int offset_x, int offset_y);
  void UpdateScrollBars();

  bool no_horizontal_bar_ = false;
  views::View* header_ = nullptr;
  views::View* header_viewport_;
  views::View* contents_ = nullptr;
  views::View* contents_viewport_;
  std::unique_ptr<FloatingScrollBar> horizontal_bar_;
  std::unique_ptr<FloatingScrollBar> vertical_bar_;
  int last_scroll_reason_ = kReasonLayout;
};

// A contents view that makes its own floating-bar scroll view around
// itself and sizes itself to the scroll view's width and its own height for
// that width. Its owner adds GetScrollView(), not this view, to a layout.
class OrvelleViewWithFloatingScrollbar : public views::View {
 public:
  static const char kViewClassName[];

  explicit OrvelleViewWithFloatingScrollbar(bool no_horizontal_bar);
  ~OrvelleViewWithFloatingScrollbar() override;

  ScrollViewWithFloatingScrollbar* GetScrollView() const { return scroll_view_; }

  // views::View:
  void Layout() override;
  const char* GetClassName() const override;

 private:
  // Owned by whoever the owner adds it to (it owns this view in turn).
  ScrollViewWithFloatingScrollbar* scroll_view_;
};
