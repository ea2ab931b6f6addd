// The program's flat-styled kit scroll view, with OrvelleScrollBar bars,
// and a contents view that owns one and sizes itself for one scroll
// direction. Views are not thread safe: use them on the UI thread only.
#pragma once

#include "ui/views/controls/scroll_view.h"

class OrvelleScrollView : public views::ScrollView {
 public:
  static const char kViewClassName[];

  // |owner| becomes the contents when the scroll view enters a view tree.
  explicit OrvelleScrollView(views::View* owner);
  ~OrvelleScrollView() override;

  // views::View:
  const char* GetClassName() const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  views::View* owner_;
};

class OrvelleViewWithScrollbar : public views::View {
 public:
  static const char kViewClassName[];

  enum ScrollType { kVertical = 1, kHorizontal = 2, kBoth = 3 };

  // The owner adds GetScrollView(), not this view, to its layout.
  explicit OrvelleViewWithScrollbar(int scroll_type);
  ~OrvelleViewWithScrollbar() override;

  OrvelleScrollView* GetScrollView() const { return scroll_view_; }

  // views::View:
  void Layout() override;
  const char* GetClassName() const override;

 private:
  const int scroll_type_;
  bool fit_to_scroll_view_ = true;
  // The horizontal bar is never shown (vertical scrolling only).
  bool suppress_horizontal_bar_ = false;
  // Owned by the tree the owner adds it to; it owns this view in turn.
  OrvelleScrollView* scroll_view_;
};
