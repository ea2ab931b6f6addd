// Menus on GTK: the controller grabs the pointer and the keyboard on the
// first level's window without owner events, so every input event of the
// display comes to that window; the controller then places it by its
// screen coordinates.
#include "ui/views/controls/menu/menu_controller.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "ui/base/events/event_constants.h"
#include "ui/base/events/event_utils_gdk.h"
#include "ui/base/keycodes/keyboard_code_conversion_gtk.h"
#include "ui/gfx/screen.h"
#include "ui/views/controls/menu/menu_config.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_scroll_view_container.h"
#include "ui/views/controls/menu/submenu_view.h"
#include "ui/views/views_delegate.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace views {
namespace {

// The controller whose menu is running, or null. Nested runs form a chain through
// previous_active_, and Run() restores the earlier controller when it ends.
MenuController* g_active_instance = nullptr;

// Moves |bounds| into |area| where it fits; a menu larger than the area
// keeps its top-left corner in it.
gfx::Rect KeepInside(gfx::Rect bounds, const gfx::Rect& area) {
  // An empty area sets no limits.
  if (area.IsEmpty())
    return bounds;
  // Only the height is cut. In an area 600 high, a menu 900 high becomes 600 high and starts at
  // the area's top; one that is too wide keeps its width and runs past the right edge.
  bounds.set_height(std::min(bounds.height(), area.height()));
  if (bounds.right() > area.right())
    bounds.set_x(area.right() - bounds.width());
  if (bounds.bottom() > area.bottom())
    bounds.set_y(area.bottom() - bounds.height());
  // Left and top are corrected last, so they win when both edges cannot be kept.
  bounds.set_x(std::max(bounds.x(), area.x()));
  bounds.set_y(std::max(bounds.y(), area.y()));
  return bounds;
}

// The key of an item: the character after "&" in its title, else its first
// character, in lower case (ASCII).
char16_t GetMnemonic(const base::string16& title) {
  // Stays 0 when no character is marked. "Save &As" gives 'a' from index 6, and "R&&D" gives 'r'.
  size_t index = 0;
  for (size_t amp = title.find(u'&'); amp != base::string16::npos;
       amp = title.find(u'&', amp + 2)) {
    // In a doubled "&&" neither character marks a key, and the search resumes after both. A single
    // "&" at the very end marks nothing.
    if (amp + 1 < title.size() && title[amp + 1] != u'&') {
      index = amp + 1;
      break;
    }
  }
  // True only for an empty title; the 0 returned matches no letter or digit.
  if (index >= title.size())
    return 0;
  const char16_t c = title[index];
  return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c;
}

// Keyboard movement, mnemonics and the mouse share this test, so they all pass over the same
// items.
bool IsSelectable(const MenuItemView* item) {
  return item->visible() && item->enabled() && item->GetType() != MenuItemView::SEPARATOR &&
         item->GetType() != MenuItemView::EMPTY;
}

}  // namespace

MenuController* MenuController::GetActiveInstance() {
  return g_active_instance;
}

MenuController::MenuController() = default;

MenuController::~MenuController() {
  // After a completed Run() the observer is removed and the previous controller is active again,
  // so neither branch applies.
  if (owner_)
    owner_->RemoveObserver(this);
  if (g_active_instance == this)
    g_active_instance = previous_active_;
}

// Placement ----------------------------------------------------------------------

gfx::Rect MenuController::CalculateMenuBounds(const gfx::Rect& anchor,
                                              MenuItemView::AnchorPosition position,
                                              const gfx::Size& size,
                                              const gfx::Rect& work_area) {
  // Places by position, then flips, then clamps. With an anchor at (10, 90) sized 50x20, a TOPLEFT
  // menu of 80x60 starts at (10, 110). In a work area of 200x150 at the origin its bottom, 170, is
  // too low, so it moves above the anchor to y = 90 - 60 = 30.
  gfx::Rect bounds(size);
  switch (position) {
    case MenuItemView::TOPLEFT:
      bounds.set_origin(gfx::Point(anchor.x(), anchor.bottom()));
      break;
    case MenuItemView::TOPRIGHT:
      bounds.set_origin(gfx::Point(anchor.right() - size.width(), anchor.bottom()));
      break;
    case MenuItemView::BOTTOMCENTER:
      bounds.set_origin(
          gfx::Point(anchor.x() + (anchor.width() - size.width()) / 2, anchor.y() - size.height()));
      break;
  }
  // The vertical flips differ: a menu below the anchor moves up only if it fits there entirely,
  // while a BOTTOMCENTER menu drops below whenever it does not fit above.
  if (!work_area.IsEmpty()) {
    // No room on the chosen side: the other side of the anchor.
    if (position == MenuItemView::BOTTOMCENTER && bounds.y() < work_area.y())
      bounds.set_y(anchor.bottom());
    else if (position != MenuItemView::BOTTOMCENTER && bounds.bottom() > work_area.bottom() &&
             anchor.y() - size.height() >= work_area.y())
      bounds.set_y(anchor.y() - size.height());
    if (position == MenuItemView::TOPLEFT && bounds.right() > work_area.right())
      bounds.set_x(anchor.right() - size.width());
  }
  return KeepInside(bounds, work_area);
}

gfx::Rect MenuController::CalculateSubmenuBounds(const gfx::Rect& item_bounds,
                                                 const gfx::Size& size,
                                                 const gfx::Rect& work_area,
                                                 const MenuConfig& config) {
  // Subtracting the top border brings the first submenu item level with the parent item, less one
  // pixel. With the default measures, an item at (300, 50) that is 150 wide puts its submenu at x
  // = 447, y = 42. If the submenu is 200 wide and the work area ends at 600, its right edge, 647,
  // is too far, so it opens to the left at x = 300 - 200 + 3 = 103.
  gfx::Rect bounds(item_bounds.right() - config.submenu_horizontal_inset,
                   item_bounds.y() - config.menu_vertical_border_size - 1, size.width(),
                   size.height());
  if (!work_area.IsEmpty() && bounds.right() > work_area.right())
    bounds.set_x(item_bounds.x() - size.width() + config.submenu_horizontal_inset);
  return KeepInside(bounds, work_area);
}

gfx::Rect MenuController::WorkAreaFor(const gfx::Rect& rect) const {
  // The top-left corner picks the display, even for a rectangle that spans two of them.
  return gfx::Screen::GetNativeScreen()->GetDisplayNearestPoint(rect.origin()).work_area();
}

// Running ----------------------------------------------------------------------------

MenuItemView* MenuController::Run(Widget* parent, MenuItemView* root, const gfx::Rect& bounds,
                                  MenuItemView::AnchorPosition position, int* event_flags) {
  // Blocks in a nested message loop until Accept() or Cancel() quits it, then undoes the set-up
  // and returns the accepted item or null. It returns null at once if the root has no submenu or
  // this controller is already running.
  SubmenuView* submenu = root->GetSubmenu();
  if (!submenu || running_)
    return nullptr;
  owner_ = parent;
  // Observed so that OnWidgetDestroying() can end the menu if the parent goes away during the
  // nested loop.
  if (owner_)
    owner_->AddObserver(this);
  root_ = root;
  running_ = true;
  exit_type_ = EXIT_NONE;
  result_ = nullptr;
  previous_active_ = g_active_instance;
  // The outer menu gives up its grab so that this one can take it, and takes it again when this
  // run ends.
  if (previous_active_)
    previous_active_->ReleaseGrab();
  g_active_instance = this;

  if (MenuDelegate* delegate = root->GetDelegate())
    delegate->WillShowMenu(root);
  const gfx::Size size = submenu->GetScrollViewContainer()->GetPreferredSize();
  submenu->ShowAt(owner_, CalculateMenuBounds(bounds, position, size, WorkAreaFor(bounds)));
  open_ = {root};
  hot_ = nullptr;
  // The grab needs the window of the root submenu's host, so it comes after ShowAt().
  TakeGrab();
  if (ViewsDelegate::views_delegate)
    ViewsDelegate::views_delegate->AddRef();

  // The delegate may already have cancelled from WillShowMenu(). run_loop_ was still null then, so
  // nothing would quit a loop started now.
  if (exit_type_ == EXIT_NONE) {
    // Lets ordinary tasks run inside the nested loop; otherwise they would wait until the menu
    // closed.
    base::MessageLoop::ScopedNestableTaskAllower allow(base::MessageLoop::current());
    base::RunLoop run_loop;
    run_loop_ = &run_loop;
    run_loop.Run();
    run_loop_ = nullptr;
  }

  // Stopped first, so that no delayed submenu opens while the levels are being closed.
  show_timer_.Stop();
  ReleaseGrab();
  CloseSubmenusBelow(root);
  if (hot_)
    hot_->SetSelected(false);
  hot_ = nullptr;
  submenu->Close();
  open_.clear();
  if (MenuDelegate* delegate = root->GetDelegate())
    delegate->WillHideMenu(root);
  if (ViewsDelegate::views_delegate)
    ViewsDelegate::views_delegate->ReleaseRef();
  running_ = false;
  g_active_instance = previous_active_;
  if (previous_active_)
    previous_active_->TakeGrab();
  if (owner_)
    owner_->RemoveObserver(this);
  owner_ = nullptr;
  if (event_flags)
    *event_flags = result_flags_;
  // Only Accept() gives result_ an item, so a Cancel(EXIT_ALL) with nothing accepted also returns
  // null.
  return exit_type_ == EXIT_ALL ? result_ : nullptr;
}

void MenuController::Cancel(ExitType type) {
  if (!running_)
    return;
  // The first reason stands, except that the parent's destruction overrides it, even after an item
  // was accepted; Run() then returns null.
  if (exit_type_ == EXIT_NONE || type == EXIT_DESTROYED)
    exit_type_ = type;
  if (run_loop_)
    run_loop_->Quit();
}

void MenuController::Accept(MenuItemView* item, int event_flags) {
  result_ = item;
  result_flags_ = event_flags;
  // Run() hands back result_ only with EXIT_ALL, so the two are set together.
  exit_type_ = EXIT_ALL;
  if (run_loop_)
    run_loop_->Quit();
}

void MenuController::OnWidgetDestroying(Widget* widget) {
  if (widget != owner_)
    return;
  owner_->RemoveObserver(this);
  // Run() and the destructor test for null before they touch the owner again.
  owner_ = nullptr;
  Cancel(EXIT_DESTROYED);
}

void MenuController::TakeGrab() {
  Widget* host = root_ && root_->GetSubmenu() ? root_->GetSubmenu()->GetHostWidget() : nullptr;
  GtkWidget* area = host ? host->native_widget()->drawing_area() : nullptr;
  GdkWindow* window = area ? gtk_widget_get_window(area) : nullptr;
  // Does nothing while the root has no window yet, or when the grab is already held.
  if (!window || grabbed_)
    return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkGrabStatus status =
      gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, FALSE, nullptr, nullptr, nullptr,
                    nullptr);
  grabbed_ = status == GDK_GRAB_SUCCESS;
  // Without the grab the menu still works inside its own windows.
  if (!grabbed_)
    LOG(WARNING) << "menu could not grab the input (" << status << ")";
}

void MenuController::ReleaseGrab() {
  if (!grabbed_)
    return;
  // Cleared before the ungrab, so that a grab-broken event caused by it is not taken for a loss of
  // input.
  grabbed_ = false;
  gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
}

// Selection ---------------------------------------------------------------------------

void MenuController::CloseSubmenusBelow(MenuItemView* item) {
  // Closes from the deepest level upwards and leaves |item| itself open. If |item| is not in
  // open_, every level is closed.
  while (!open_.empty() && open_.back() != item) {
    MenuItemView* menu = open_.back();
    open_.pop_back();
    SubmenuView* submenu = menu->GetSubmenu();
    // Clears the highlights so that the level does not show an old selection when it opens again.
    for (int i = 0; i < submenu->GetMenuItemCount(); ++i)
      submenu->GetMenuItemAt(i)->SetSelected(false);
    submenu->Close();
    menu->SetSelected(false);
    if (MenuDelegate* delegate = root_->GetDelegate())
      delegate->WillHideMenu(menu);
  }
}

void MenuController::Select(MenuItemView* item, bool open_submenu) {
  // A pending delay was started for the former item; left running, it would open the new item's
  // submenu too early.
  show_timer_.Stop();
  // An item whose submenu is open keeps it; any other closes the levels
  // below its own.
  if (std::find(open_.begin(), open_.end(), item) != open_.end()) {
    CloseSubmenusBelow(item);
  } else {
    CloseSubmenusBelow(item->GetParentMenuItem());
  }
  // A former hot item whose submenu is still open keeps its highlight, which marks the path down
  // to the deepest level.
  if (hot_ && hot_ != item && std::find(open_.begin(), open_.end(), hot_) == open_.end())
    hot_->SetSelected(false);
  hot_ = item;
  item->SetSelected(true);
  if (item->HasSubmenu() && item->enabled() && !item->GetSubmenu()->IsShowing()) {
    // With |open_submenu| the next level opens now. Otherwise, for hovering and the arrow keys
    // alike, it opens after show_delay_ms if the item stays hot.
    if (open_submenu)
      OpenSubmenu(item);
    else
      show_timer_.Start(FROM_HERE,
                        base::TimeDelta::FromMilliseconds(item->GetMenuConfig().show_delay_ms),
                        this, &MenuController::OpenHotSubmenu);
  }
}

void MenuController::OpenHotSubmenu() {
  // The timer carries no item, so this acts on whatever is hot when it fires.
  if (hot_ && hot_->HasSubmenu() && !hot_->GetSubmenu()->IsShowing())
    OpenSubmenu(hot_);
}

void MenuController::OpenSubmenu(MenuItemView* item) {
  SubmenuView* submenu = item->GetSubmenu();
  // Only an item of the deepest level may open a submenu. This keeps open_ a chain in which each
  // entry after the root is an item of the entry before it.
  if (!submenu || submenu->IsShowing() || item->GetParentMenuItem() != open_.back())
    return;
  if (MenuDelegate* delegate = root_->GetDelegate())
    delegate->WillShowMenu(item);
  const gfx::Rect item_bounds = item->GetBoundsInScreen();
  const gfx::Size size = submenu->GetScrollViewContainer()->GetPreferredSize();
  submenu->ShowAt(owner_, CalculateSubmenuBounds(item_bounds, size, WorkAreaFor(item_bounds),
                                                 item->GetMenuConfig()));
  open_.push_back(item);
}

std::vector<MenuItemView*> MenuController::SelectableItems(MenuItemView* menu) const {
  std::vector<MenuItemView*> items;
  SubmenuView* submenu = menu->GetSubmenu();
  // A menu without a submenu gives an empty list.
  for (int i = 0; submenu && i < submenu->GetMenuItemCount(); ++i)
    if (IsSelectable(submenu->GetMenuItemAt(i)))
      items.push_back(submenu->GetMenuItemAt(i));
  return items;
}

void MenuController::MoveSelection(int delta) {
  MenuItemView* menu = open_.back();
  std::vector<MenuItemView*> items = SelectableItems(menu);
  if (items.empty())
    return;
  auto current = std::find(items.begin(), items.end(), hot_);
  // With nothing hot in this level, Down starts at the first item and Up at the last. Otherwise
  // the move wraps: adding the size keeps the remainder from going negative, so with three items
  // Up from index 0 gives (0 - 1 + 3) % 3 = 2.
  int index;
  if (current == items.end())
    index = delta > 0 ? 0 : static_cast<int>(items.size()) - 1;
  else
    index = (static_cast<int>(current - items.begin()) + delta + static_cast<int>(items.size())) %
            static_cast<int>(items.size());
  Select(items[index], false);
}

// Input ----------------------------------------------------------------------------------

bool MenuController::OnKeyPressed(ui::KeyboardCode key_code) {
  if (!running_ || open_.empty())
    return false;
  MenuItemView* menu = open_.back();
  // hot_ may be the item the deepest level opened from, which belongs to the level above.
  const bool hot_in_menu = hot_ && hot_->GetParentMenuItem() == menu;
  switch (key_code) {
    case ui::VKEY_DOWN:
      MoveSelection(1);
      return true;
    case ui::VKEY_UP:
      MoveSelection(-1);
      return true;
    case ui::VKEY_HOME:
    case ui::VKEY_END: {
      std::vector<MenuItemView*> items = SelectableItems(menu);
      if (!items.empty())
        Select(key_code == ui::VKEY_HOME ? items.front() : items.back(), false);
      return true;
    }
    case ui::VKEY_RIGHT:
    case ui::VKEY_RETURN:
    case ui::VKEY_SPACE:
      if (!hot_in_menu || !hot_->enabled())
        return true;
      if (hot_->HasSubmenu()) {
        // Opens the submenu and steps into it. Its items are listed while hot_ is still the
        // parent, because the second Select() changes hot_.
        Select(hot_, true);
        std::vector<MenuItemView*> items = SelectableItems(hot_);
        if (!items.empty())
          Select(items.front(), false);
      } else if (key_code != ui::VKEY_RIGHT) {
        // A keyboard choice reports no event flags. Right only opens submenus and never accepts an
        // item.
        Accept(hot_, 0);
      }
      return true;
    case ui::VKEY_LEFT:
    case ui::VKEY_ESCAPE:
      if (open_.size() > 1) {
        // Back to the item the level opened from.
        show_timer_.Stop();
        // Also clears the highlight of |menu|, which is why it is set again below.
        CloseSubmenusBelow(menu->GetParentMenuItem());
        hot_ = menu;
        menu->SetSelected(true);
      } else if (key_code == ui::VKEY_ESCAPE) {
        // At the first level Escape ends the run without a result, while Left changes nothing.
        Cancel(EXIT_OUTERMOST);
      }
      return true;
    default:
      SelectByMnemonic(key_code);
      return true;
  }
}

void MenuController::SelectByMnemonic(ui::KeyboardCode key_code) {
  const bool letter = key_code >= ui::VKEY_A && key_code <= ui::VKEY_Z;
  const bool digit = key_code >= ui::VKEY_0 && key_code <= ui::VKEY_9;
  if (!letter && !digit)
    return;
  // Gives the lower-case form that GetMnemonic() returns: VKEY_C becomes 'c', VKEY_7 becomes '7'.
  const char16_t wanted = letter ? u'a' + (key_code - ui::VKEY_A) : u'0' + (key_code - ui::VKEY_0);
  std::vector<MenuItemView*> matches;
  for (MenuItemView* item : SelectableItems(open_.back()))
    if (GetMnemonic(item->title()) == wanted)
      matches.push_back(item);
  if (matches.empty())
    return;
  if (matches.size() > 1) {
    // Several items share the key: each press moves to the next of them.
    auto current = std::find(matches.begin(), matches.end(), hot_);
    // After the last match, or when the hot item is not among them, the first match is taken. An
    // ambiguous key only selects and accepts nothing.
    Select(current == matches.end() || current + 1 == matches.end() ? matches.front()
                                                                    : *(current + 1),
           false);
    return;
  }
  MenuItemView* item = matches.front();
  // A single match acts at once: a plain item is accepted, and a submenu is opened with its first
  // selectable item hot.
  if (!item->HasSubmenu()) {
    Accept(item, 0);
    return;
  }
  Select(item, true);
  std::vector<MenuItemView*> items = SelectableItems(item);
  if (!items.empty())
    Select(items.front(), false);
}

MenuItemView* MenuController::ItemAt(const gfx::Point& screen_point, MenuItemView** menu) const {
  *menu = nullptr;
  // Deepest level first, because a submenu overlaps the menu it opens from and the shared strip
  // belongs to the submenu.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
    SubmenuView* submenu = (*it)->GetSubmenu();
    Widget* host = submenu->GetHostWidget();
    if (!host || !host->GetWindowBoundsInScreen().Contains(screen_point))
      continue;
    *menu = *it;
    // Item bounds are relative to the submenu view, so the screen point is converted before
    // comparing.
    gfx::Point point = screen_point;
    View::ConvertPointFromScreen(submenu, &point);
    for (int i = 0; i < submenu->GetMenuItemCount(); ++i) {
      MenuItemView* item = submenu->GetMenuItemAt(i);
      if (item->visible() && item->bounds().Contains(point))
        return item;
    }
    // Inside this menu but on none of its items. |menu| is set, which lets callers tell this from
    // a point outside every menu.
    return nullptr;
  }
  return nullptr;
}

void MenuController::OnMouseMoved(const gfx::Point& screen_point) {
  // Repeated motion at the same place is dropped; it could otherwise take the selection back from
  // the keyboard.
  if (screen_point == last_motion_)
    return;
  last_motion_ = screen_point;
  MenuItemView* menu = nullptr;
  MenuItemView* item = ItemAt(screen_point, &menu);
  if (!menu)
    return;
  moved_in_menu_ = true;
  // Skipping the hot item keeps movement within it from restarting its submenu delay.
  if (item && IsSelectable(item) && item != hot_) {
    Select(item, false);
  } else if (!item && hot_ && !hot_->HasSubmenu()) {
    // Off the items: nothing stays hot but the open submenus' items.
    hot_->SetSelected(false);
    hot_ = open_.size() > 1 ? open_.back() : nullptr;
  }
}

void MenuController::OnMousePressed(const gfx::Point& screen_point, int flags) {
  MenuItemView* menu = nullptr;
  MenuItemView* item = ItemAt(screen_point, &menu);
  if (!menu) {
    Cancel(EXIT_ALL);
    return;
  }
  pressed_in_menu_ = true;
  // Pressing an item with a submenu opens it without the delay; a plain item is only selected and
  // waits for the release.
  if (item && IsSelectable(item))
    Select(item, item->HasSubmenu());
}

void MenuController::OnMouseReleased(const gfx::Point& screen_point, int flags) {
  // Ignores the release of the press that opened the menu, until the pointer has moved or pressed
  // inside a menu.
  if (!pressed_in_menu_ && !moved_in_menu_)
    return;
  MenuItemView* menu = nullptr;
  MenuItemView* item = ItemAt(screen_point, &menu);
  if (item && IsSelectable(item) && !item->HasSubmenu())
    Accept(item, flags);
}

bool MenuController::OnGdkEvent(const GdkEvent* event) {
  if (!running_)
    return false;
  switch (event->type) {
    case GDK_MOTION_NOTIFY:
      OnMouseMoved(gfx::Point(static_cast<int>(event->motion.x_root),
                              static_cast<int>(event->motion.y_root)));
      // When GDK sends motion as hints, this asks for the next one; without it the motion events
      // would stop.
      gdk_event_request_motions(&event->motion);
      return true;
    case GDK_BUTTON_PRESS:
      OnMousePressed(gfx::Point(static_cast<int>(event->button.x_root),
                                static_cast<int>(event->button.y_root)),
                     ui::EventFlagFromGdkButton(event->button.button));
      return true;
    case GDK_BUTTON_RELEASE:
      OnMouseReleased(gfx::Point(static_cast<int>(event->button.x_root),
                                 static_cast<int>(event->button.y_root)),
                      ui::EventFlagFromGdkButton(event->button.button));
      return true;
    // GDK sends these double and triple press events in addition to the ordinary presses, so
    // swallowing them loses no click.
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
    case GDK_SCROLL:
    case GDK_KEY_RELEASE:
    case GDK_ENTER_NOTIFY:
    case GDK_LEAVE_NOTIFY:
      return true;
    case GDK_KEY_PRESS:
      OnKeyPressed(ui::KeyboardCodeFromGdkKeyval(event->key.keyval));
      return true;
    case GDK_GRAB_BROKEN:
      // Another grab (or window) took the input away.
      if (grabbed_ && !event->grab_broken.implicit) {
        // The grab is already gone, so ReleaseGrab() must not try to give it up when Run() cleans
        // up.
        grabbed_ = false;
        Cancel(EXIT_ALL);
      }
      return false;
    default:
      return false;
  }
}

}  // namespace views
