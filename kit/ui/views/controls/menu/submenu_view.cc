/*
 * Stacks a menu level's items and separators and shows them in a window of its own. Measuring and
 * layout walk the visible children in the same way, so the height asked for is the height filled.
 * ShowAt makes the window host when there is none, Reposition moves it and Close destroys it.
 * Column metrics are worked out from the children on each call, so they follow changes to the
 * items.
 */
#include "ui/views/controls/menu/submenu_view.h"

#include <algorithm>
#include <cstring>

#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_host.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_scroll_view_container.h"
#include "ui/views/widget/widget.h"

namespace views {
namespace {

// The name matches plain items; the cast catches subclasses that report a class name of their own.
bool IsMenuItem(const View* view) {
  return std::strcmp(view->GetClassName(), MenuItemView::kViewClassName) == 0 ||
         dynamic_cast<const MenuItemView*>(view) != nullptr;
}

}  // namespace

const char SubmenuView::kViewClassName[] = "SubmenuView";

SubmenuView::SubmenuView(MenuItemView* parent) : parent_menu_item_(parent) {
  // The item owns its submenu, whatever window shows it.
  set_owned_by_client();
}

SubmenuView::~SubmenuView() {
  // Takes the window down while this view is still whole, since the host was built with a pointer
  // to it.
  Close();
}

int SubmenuView::GetMenuItemCount() const {
  int count = 0;
  for (int i = 0; i < child_count(); ++i)
    count += IsMenuItem(child_at(i)) ? 1 : 0;
  return count;
}

MenuItemView* SubmenuView::GetMenuItemAt(int index) const {
  for (int i = 0; i < child_count(); ++i) {
    View* child = const_cast<View*>(child_at(i));
    // |index| counts down on menu items only. With item, separator, item, index 1 gives the third
    // child; a negative or too large index runs through to null.
    if (IsMenuItem(child) && index-- == 0)
      return static_cast<MenuItemView*>(child);
  }
  return nullptr;
}

int SubmenuView::GetLabelStart() const {
  const MenuConfig& config = parent_menu_item_->GetMenuConfig();
  int mark_width = 0;
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    const MenuItemView* item = GetMenuItemAt(i);
    if (!item->visible())
      continue;
    if (item->GetType() == MenuItemView::CHECKBOX || item->GetType() == MenuItemView::RADIO)
      mark_width = std::max(mark_width, config.check_width);
    if (!item->icon().isNull())
      mark_width = std::max(mark_width, item->icon().width());
  }
  // One start for the whole level keeps titles aligned. If the margin is 4, the check width 16,
  // the widest icon 20 and the padding 6, titles start at 30; with no marks at all they start at
  // 4.
  return config.item_left_margin + (mark_width ? mark_width + config.icon_to_label_padding : 0);
}

// Hidden items don't widen the column, and the result is 0 when no visible item has minor text.
int SubmenuView::GetMaxMinorTextWidth() const {
  int widest = 0;
  for (int i = 0; i < GetMenuItemCount(); ++i) {
    const MenuItemView* item = GetMenuItemAt(i);
    const base::string16 minor = item->GetMinorText();
    if (item->visible() && !minor.empty())
      widest = std::max(widest, item->GetFontList().GetStringWidth(minor));
  }
  return widest;
}

void SubmenuView::ShowAt(Widget* parent, const gfx::Rect& bounds) {
  // Close resets the host, so showing the level again builds a new one.
  if (!host_)
    host_ = std::make_unique<MenuHost>(this);
  host_->Show(parent, bounds);
}

void SubmenuView::Reposition(const gfx::Rect& bounds) {
  if (host_)
    host_->SetBounds(bounds);
}

bool SubmenuView::IsShowing() const {
  return host_ && host_->widget() && host_->widget()->IsVisible();
}

void SubmenuView::Close() {
  host_.reset();
}

Widget* SubmenuView::GetHostWidget() const {
  return host_ ? host_->widget() : nullptr;
}

// Made on first request and kept when Close destroys the window, so the next showing reuses it.
MenuScrollViewContainer* SubmenuView::GetScrollViewContainer() {
  if (!scroll_view_container_)
    scroll_view_container_ = std::make_unique<MenuScrollViewContainer>(this);
  return scroll_view_container_.get();
}

gfx::Insets SubmenuView::GetInsets() const {
  const MenuConfig& config = parent_menu_item_->GetMenuConfig();
  return gfx::Insets(config.menu_vertical_border_size, config.menu_horizontal_border_size,
                     config.menu_vertical_border_size, config.menu_horizontal_border_size);
}

gfx::Size SubmenuView::GetPreferredSize() {
  // No children gives an empty size without borders; children that are all hidden still give the
  // border size.
  if (!has_children())
    return gfx::Size();
  int width = 0, height = 0;
  for (int i = 0; i < child_count(); ++i) {
    View* child = child_at(i);
    if (!child->visible())
      continue;
    gfx::Size size = child->GetPreferredSize();
    width = std::max(width, size.width());
    height += size.height();
  }
  const gfx::Insets insets = GetInsets();
  return gfx::Size(width + insets.width(), height + insets.height());
}

void SubmenuView::Layout() {
  const gfx::Insets insets = GetInsets();
  int y = insets.top();
  // Clamped because a view narrower than its two side borders would otherwise give a negative
  // width.
  const int width = std::max(0, this->width() - insets.width());
  for (int i = 0; i < child_count(); ++i) {
    View* child = child_at(i);
    if (!child->visible())
      continue;
    // Each child sets its own height but gets the level's width. With a top border of 3 and
    // heights of 20, 5 and 20, the children start at 3, 23 and 28.
    const int height = child->GetPreferredSize().height();
    child->SetBounds(insets.left(), y, width, height);
    y += height;
  }
}

const char* SubmenuView::GetClassName() const {
  return kViewClassName;
}

}  // namespace views
