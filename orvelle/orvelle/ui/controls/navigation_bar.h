// The program's tab control: a strip of tab items, optionally grouped
// under small group titles, beside or above a content area in which only
// the selected tab's content view is visible. A tab is selected by a
// click, by the keyboard (arrows along the strip, Return or Space on a
// focused tab) or by id; the delegate hears which tab was selected.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <vector>

#include "base/strings/string16.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

class NavigationBar;

class NavigationBarDelegate {
 public:
  virtual void OnTabSelected(int item_id) = 0;

 protected:
  virtual ~NavigationBarDelegate() = default;
};

// A tab of a NavigationBar; subclasses draw it by its state.
class NavigationBarItem : public views::View {
 public:
  enum State { kNormal = 0, kHovered = 1, kPressed = 2, kSelected = 3 };

  NavigationBarItem();
  ~NavigationBarItem() override;

  int id() const { return id_; }
  NavigationBar* bar() const { return bar_; }
  views::View* content_view() const { return content_view_; }
  State state() const { return state_; }
  // A tab is selected exactly when its content view is visible.
  bool IsSelected() const;

  // views::View:
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;

 protected:
  // Called after every change of state().
  virtual void OnStateChanged() {}

 private:
  friend class NavigationBar;

  void SetState(State state);

  NavigationBar* bar_ = nullptr;
  const int id_;
  views::View* content_view_ = nullptr;
  State state_ = kNormal;
  bool pressed_ = false;
};

class NavigationBar : public views::View {
 public:
  static const char kViewClassName[];

  enum Orientation {
    kStripLeft = 0,  // tabs stacked vertically at the left
    kStripTop = 1,   // tabs in a row on top
  };

  // With |layout| the tabs share the strip's length equally.
  NavigationBar(NavigationBarDelegate* delegate, int orientation, bool layout);
  // Also sets the tab groups' inner insets and spacing and the content
  // area's insets.
  NavigationBar(NavigationBarDelegate* delegate, int orientation, int group_horizontal_inset,
                int group_vertical_inset, int group_spacing, bool layout,
                const gfx::Insets& content_insets);
  ~NavigationBar() override;

  // Adds |item| to the group titled |group_title| (made when new) and its
  // |content_view| to the content area, hidden unless it is the first.
  // Returns the item's id; |group_id|, when given, receives the group's.
  int AddTab(const base::string16& group_title, NavigationBarItem* item,
             views::View* content_view, int* group_id);
  void SelectTab(NavigationBarItem* item);
  void SelectTabById(int id);
  // The tab |offset| places away from |item| along the strip, if any.
  void SelectAdjacentTab(NavigationBarItem* item, int offset);
  NavigationBarItem* GetSelectedItem() const;
  int GetSelectedTabId() const;
  int GetTabCount() const;

  // An optional view beside the strip (below it on the left, after it on
  // top).
  void SetExtraView(views::View* view);
  void SetBarColor(SkColor color);
  gfx::Rect GetStripBounds() const;
  int orientation() const { return orientation_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 protected:
  // views::View: the strip's background.
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  class TabGroup;

  std::vector<NavigationBarItem*> GetAllItems() const;
  TabGroup* FindOrCreateGroup(const base::string16& title);

  NavigationBarDelegate* delegate_;
  const int orientation_;
  const bool layout_;
  const int group_horizontal_inset_;
  const int group_vertical_inset_;
  const int group_spacing_;
  views::View* strip_;
  views::View* content_area_;
  views::View* extra_view_ = nullptr;
  SkColor bar_color_ = 0xFFFFFFFF;
};
