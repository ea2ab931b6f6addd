/*
 * Implements the node of a view tree: child lists, focus order, bounds, layout, painting, hit
 * testing and input all work by walking parent_ and children_. Repaint requests, layout
 * invalidation and widget lookup climb towards the root, while painting, layout and most
 * notifications go down. Bounds are kept in the parent's coordinates, so each step of a walk adds
 * or removes one offset. Adding and removing go through AddChildViewAt and DoRemoveChildView,
 * which keep the focus chain, accelerators and visible bounds registrations in step with the tree.
 */
#include "ui/views/view.h"

#include <cairo.h>

#include <algorithm>

#include "base/logging.h"
#include "ui/base/dragdrop/drag_drop_types.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/path.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/context_menu_controller.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/layout/layout_manager.h"
#include "ui/views/painter.h"
#include "ui/views/widget/widget.h"

namespace views {

const char View::kViewClassName[] = "View";

View::View() = default;

// Leaves the parent first, so that its child list does not keep a pointer to this view. Children
// not owned by the client die with it.
View::~View() {
  if (parent_)
    parent_->RemoveChildView(this);
  for (View* child : children_) {
    // Cleared before the delete, or the child's destructor would call RemoveChildView and change
    // children_ during this loop.
    child->parent_ = nullptr;
    if (!child->owned_by_client_)
      delete child;
  }
}

// Tree operations -------------------------------------------------------------

Widget* View::GetWidget() {
  return const_cast<Widget*>(static_cast<const View*>(this)->GetWidget());
}

// Climbs through the parents; in this version a view with no parent yields null, which the callers
// here treat as not being attached.
const Widget* View::GetWidget() const {
  return parent_ ? parent_->GetWidget() : nullptr;
}

// Moving an existing child does not make the list longer, so its last index is child_count() - 1.
// With three children that is 2, while a new view goes in at 3.
void View::AddChildView(View* view) {
  if (view->parent_ == this)
    AddChildViewAt(view, child_count() - 1);
  else
    AddChildViewAt(view, child_count());
}

void View::AddChildViewAt(View* view, int index) {
  if (view == this || !view)
    return;
  View* parent = view->parent_;
  if (parent) {
    if (parent == this) {
      ReorderChildView(view, index);
      return;
    }
    // The new parent is passed along so that removal notices can tell a move from a plain removal.
    parent->DoRemoveChildView(view, true, false, this);
  }
  index = std::clamp(index, 0, child_count());
  // Must run before the insert: it reads children_ as it is without |view|, and an index equal to
  // the count means an append.
  InitFocusSiblings(view, index);
  view->parent_ = this;
  children_.insert(children_.begin() + index, view);

  ViewHierarchyChangedDetails details(true, this, view, parent);
  // Ancestors are only told of the change, hence false. The added subtree is notified next and
  // does its registrations there.
  for (View* v = this; v; v = v->parent_)
    v->ViewHierarchyChangedImpl(false, details);
  view->PropagateAddNotifications(details);
  if (GetWidget())
    view->PropagateNativeViewHierarchyChanged();
  if (layout_manager_)
    layout_manager_->ViewAdded(this, view);
  view->SchedulePaint();
}

// The parent stays the same, so no hierarchy or layout manager notices are sent. An index out of
// range, negative included, means the last place.
void View::ReorderChildView(View* view, int index) {
  auto it = std::find(children_.begin(), children_.end(), view);
  if (it == children_.end())
    return;
  if (index < 0 || index >= child_count())
    index = child_count() - 1;
  // Take the view out of the focus chain and put it back at its new place.
  View* next = view->next_focusable_view_;
  View* prev = view->previous_focusable_view_;
  if (prev)
    prev->next_focusable_view_ = next;
  if (next)
    next->previous_focusable_view_ = prev;
  children_.erase(it);
  // The view is out of the list by now, so the last index equals child_count() and takes the
  // append path. With three children and index 2, two are left here.
  InitFocusSiblings(view, index);
  children_.insert(children_.begin() + index, view);
  SchedulePaint();
}

// The view is only detached, not deleted.
void View::RemoveChildView(View* view) {
  DoRemoveChildView(view, true, false, nullptr);
}

// Takes the first child until none is left, so no iterator is held across a removal. Even with
// |delete_children| set, views owned by the client survive.
void View::RemoveAllChildViews(bool delete_children) {
  while (!children_.empty())
    DoRemoveChildView(children_.front(), false, delete_children, nullptr);
}

bool View::Contains(const View* view) const {
  for (const View* v = view; v; v = v->parent_)
    if (v == this)
      return true;
  return false;
}

int View::GetIndexOf(const View* view) const {
  auto it = std::find(children_.begin(), children_.end(), view);
  return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

// Does nothing if |view| is not a child. Notices go out while parent_ is still set, because the
// removed views reach their widget, focus manager and ancestors through it.
void View::DoRemoveChildView(View* view, bool update_focus_cycle, bool delete_removed_view,
                             View* new_parent) {
  auto it = std::find(children_.begin(), children_.end(), view);
  if (it == children_.end())
    return;
  if (update_focus_cycle) {
    View* next = view->next_focusable_view_;
    View* prev = view->previous_focusable_view_;
    if (prev)
      prev->next_focusable_view_ = next;
    if (next)
      next->previous_focusable_view_ = prev;
  }
  if (Widget* widget = GetWidget())
    widget->NotifyWillRemoveView(view);
  SchedulePaintInRect(view->bounds());
  view->PropagateRemoveNotifications(this, new_parent);
  view->parent_ = nullptr;
  // Searched again because handlers called since the first search may have changed children_,
  // which would invalidate |it|.
  children_.erase(std::find(children_.begin(), children_.end(), view));
  if (layout_manager_)
    layout_manager_->ViewRemoved(this, view);
  // parent_ is null by now, so the destructor does not call back into RemoveChildView.
  if (delete_removed_view && !view->owned_by_client_)
    delete view;
}

// Works bottom up: each view of the subtree reports its own removal to itself and to every
// ancestor, those above |old_parent| included. Removing a view with one child thus makes two
// rounds of calls, the child's first.
void View::PropagateRemoveNotifications(View* old_parent, View* new_parent) {
  // Loops over a copy, as do the other Views(children_) loops, so a handler that changes children_
  // does not invalidate the iterator.
  for (View* child : Views(children_))
    child->PropagateRemoveNotifications(old_parent, new_parent);
  ViewHierarchyChangedDetails details(false, old_parent, this, new_parent);
  for (View* v = this; v; v = v->parent_)
    v->ViewHierarchyChangedImpl(true, details);
}

// Unlike on removal, one |details| serves the whole subtree, so details.child is the top view that
// was added and not always the receiver.
void View::PropagateAddNotifications(const ViewHierarchyChangedDetails& details) {
  for (View* child : Views(children_))
    child->PropagateAddNotifications(details);
  ViewHierarchyChangedImpl(true, details);
}

void View::PropagateNativeViewHierarchyChanged() {
  for (View* child : Views(children_))
    child->PropagateNativeViewHierarchyChanged();
  NativeViewHierarchyChanged();
}

// On an add, each view called with |register_accelerators| registers itself. A removal notice also
// passes through the ancestors, so only the view it names unregisters.
void View::ViewHierarchyChangedImpl(bool register_accelerators,
                                    const ViewHierarchyChangedDetails& details) {
  if (register_accelerators) {
    if (details.is_add) {
      if (GetFocusManager())
        RegisterPendingAccelerators();
      // Without a widget nothing is registered here; the flag stays set, and this runs again when
      // an enclosing subtree is added to one.
      if (registered_for_visible_bounds_notification_ && GetWidget())
        RegisterForVisibleBoundsNotification();
    } else if (details.child == this) {
      UnregisterAccelerators(true);
      UnregisterForVisibleBoundsNotification();
    }
  }
  ViewHierarchyChanged(details);
  // Sets the flag of this one parent; unlike InvalidateLayout it does not climb further.
  details.parent->needs_layout_ = true;
}

// Links |view| before the child now at |index|, or at the end of the chain when |index| equals the
// child count. Its old links are overwritten, so a view that was in a chain must have been
// unlinked by the caller.
void View::InitFocusSiblings(View* view, int index) {
  int count = child_count();
  if (count == 0) {
    view->next_focusable_view_ = nullptr;
    view->previous_focusable_view_ = nullptr;
    return;
  }
  if (index == count) {
    // Link after the child that ends the chain, which need not be the last.
    View* last = nullptr;
    for (View* child : children_) {
      if (!child->next_focusable_view_) {
        last = child;
        break;
      }
    }
    // Every child has a next view, so the chain is a ring or leads out of this list. |view| goes
    // between the last child and its successor, which cannot be null here.
    if (!last) {
      View* prev = children_[index - 1];
      view->previous_focusable_view_ = prev;
      view->next_focusable_view_ = prev->next_focusable_view_;
      prev->next_focusable_view_->previous_focusable_view_ = view;
      prev->next_focusable_view_ = view;
    } else {
      last->next_focusable_view_ = view;
      view->next_focusable_view_ = nullptr;
      view->previous_focusable_view_ = last;
    }
    return;
  }
  // With the chain A, B and index 1, prev is A and the result is A, |view|, B. At the head of a
  // chain prev is null.
  View* prev = children_[index]->previous_focusable_view_;
  view->previous_focusable_view_ = prev;
  view->next_focusable_view_ = children_[index];
  if (prev)
    prev->next_focusable_view_ = view;
  children_[index]->previous_focusable_view_ = view;
}

// Size and disposition --------------------------------------------------------

void View::SetBounds(int x, int y, int width, int height) {
  // Negative sizes become 0, so a width of -5 gives an empty view.
  SetBoundsRect(gfx::Rect(x, y, std::max(0, width), std::max(0, height)));
}

// Equal bounds still run a pending layout, so setting the same bounds again brings an invalidated
// view up to date.
void View::SetBoundsRect(const gfx::Rect& bounds) {
  if (bounds == bounds_) {
    if (needs_layout_) {
      needs_layout_ = false;
      Layout();
    }
    return;
  }
  // Marks the old area while bounds_ still describes it; BoundsChanged marks the new one.
  if (visible_)
    SchedulePaint();
  gfx::Rect prev = bounds_;
  bounds_ = bounds;
  BoundsChanged(prev);
}

void View::SetSize(const gfx::Size& size) {
  SetBounds(x(), y(), size.width(), size.height());
}

void View::SetPosition(const gfx::Point& position) {
  SetBounds(position.x(), position.y(), width(), height());
}

void View::SetX(int x) {
  SetBounds(x, y(), width(), height());
}

void View::SetY(int y) {
  SetBounds(x(), y, width(), height());
}

void View::BoundsChanged(const gfx::Rect& previous_bounds) {
  if (visible_)
    SchedulePaint();
  // Children are placed relative to this view, so a pure move needs no layout. One that was
  // already pending stays flagged.
  if (previous_bounds.size() != size()) {
    needs_layout_ = false;
    Layout();
  }
  if (NeedsNotificationWhenVisibleBoundsChange())
    OnVisibleBoundsChanged();
  OnBoundsChanged(previous_bounds);
  // Registered descendants are told even if their own bounds stay the same, since moving or
  // resizing an ancestor can change what is visible of them.
  NotifyVisibleBoundsChanges();
}

gfx::Rect View::GetContentsBounds() const {
  gfx::Rect contents = GetLocalBounds();
  contents.Inset(GetInsets());
  return contents;
}

gfx::Rect View::GetLocalBounds() const {
  return gfx::Rect(size());
}

gfx::Insets View::GetInsets() const {
  return border_ ? border_->GetInsets() : gfx::Insets();
}

// Shifts the rectangle into the parent's coordinates and passes it up; nothing is scrolled at this
// level.
void View::ScrollRectToVisible(const gfx::Rect& rect) {
  if (!parent_)
    return;
  gfx::Rect in_parent = rect;
  in_parent.Offset(x(), y());
  parent_->ScrollRectToVisible(in_parent);
}

// Clips the view by each ancestor in turn, then shifts the rest back by the sum of the offsets.
// For a 100 wide view at x 50 in a 120 wide parent, 0 to 100 becomes 50 to 150, is cut to 50 to
// 120 and ends as 0 to 70, if nothing higher up cuts more.
gfx::Rect View::GetVisibleBounds() const {
  if (!IsDrawn())
    return gfx::Rect();
  gfx::Rect visible = GetLocalBounds();
  gfx::Vector2d offset;
  const View* view = this;
  while (view && !visible.IsEmpty()) {
    offset += view->bounds().OffsetFromOrigin();
    visible = view->ConvertRectToParent(visible);
    const View* ancestor = view->parent_;
    if (ancestor)
      visible.Intersect(gfx::Rect(ancestor->size()));
    else if (!view->GetWidget())
      return gfx::Rect();
    view = ancestor;
  }
  if (visible.IsEmpty())
    return visible;
  return visible - offset;
}

gfx::Rect View::GetBoundsInScreen() const {
  gfx::Point origin;
  ConvertPointToScreen(this, &origin);
  return gfx::Rect(origin, size());
}

gfx::Size View::GetPreferredSize() {
  return layout_manager_ ? layout_manager_->GetPreferredSize(this) : gfx::Size();
}

int View::GetBaseline() const {
  return -1;
}

void View::SizeToPreferredSize() {
  gfx::Size preferred = GetPreferredSize();
  if (preferred != size())
    SetBounds(x(), y(), preferred.width(), preferred.height());
}

gfx::Size View::GetMinimumSize() {
  return GetPreferredSize();
}

gfx::Size View::GetMaximumSize() {
  return gfx::Size();
}

// Without a layout manager |width| has no effect on the result.
int View::GetHeightForWidth(int width) {
  if (layout_manager_)
    return layout_manager_->GetPreferredHeightForWidth(this, width);
  return GetPreferredSize().height();
}

void View::SetVisible(bool visible) {
  if (visible == visible_)
    return;
  // Repaint the area being vacated, or the area being filled.
  if (visible_)
    SchedulePaint();
  // Taken before the flag changes and handlers run. Focus on a descendant counts too, since hiding
  // this view hides it as well.
  bool had_focus = !visible && GetFocusManager() && GetFocusManager()->GetFocusedView() &&
                   Contains(GetFocusManager()->GetFocusedView());
  // Changed between the two paint requests because SchedulePaintInRect drops those of a hidden
  // view.
  visible_ = visible;
  PropagateVisibilityNotifications(this, visible_);
  if (parent_)
    parent_->InvalidateLayout();
  if (visible_)
    SchedulePaint();
  // Comes last, when IsDrawn already fails for the hidden subtree.
  if (had_focus)
    GetFocusManager()->AdvanceFocusIfNecessary();
}

// The condition groups as (visible_ && parent_). Each ancestor has to be visible too, and in this
// version a view with no parent is not drawn.
bool View::IsDrawn() const {
  return visible_ && parent_ ? parent_->IsDrawn() : false;
}

void View::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  OnEnabledChanged();
  // enabled_ is already false, so IsFocusable rejects this view before the focus is moved on.
  if (!enabled_ && HasFocus())
    GetFocusManager()->AdvanceFocusIfNecessary();
}

void View::OnEnabledChanged() {
  SchedulePaint();
}

// Descendants hear first, with |start| naming the view whose flag changed; their own visible_
// stays as it is.
void View::PropagateVisibilityNotifications(View* start, bool is_visible) {
  for (View* child : Views(children_))
    child->PropagateVisibilityNotifications(start, is_visible);
  VisibilityChangedImpl(start, is_visible);
}

void View::VisibilityChangedImpl(View* starting_from, bool is_visible) {
  VisibilityChanged(starting_from, is_visible);
}

// Layout ----------------------------------------------------------------------

void View::Layout() {
  // Cleared before the work, so an invalidation made during the layout is kept for the next one.
  needs_layout_ = false;
  if (layout_manager_)
    layout_manager_->Layout(this);
  // Children whose bounds the manager left alone may still need a layout.
  for (View* child : Views(children_)) {
    // Without a manager every child is laid out. With one, a child that it resized has been
    // through Layout in BoundsChanged, which cleared the flag.
    if (child->needs_layout_ || !layout_manager_) {
      child->needs_layout_ = false;
      child->Layout();
    }
  }
}

// Climbs all the way even if this view is already flagged, because ViewHierarchyChangedImpl can
// flag a view without its ancestors.
void View::InvalidateLayout() {
  needs_layout_ = true;
  if (parent_)
    parent_->InvalidateLayout();
}

// Takes ownership of |layout_manager|; null just removes the old one, which is told before reset
// lets go of it.
void View::SetLayoutManager(LayoutManager* layout_manager) {
  if (layout_manager_)
    layout_manager_->Uninstalled(this);
  layout_manager_.reset(layout_manager);
  if (layout_manager_)
    layout_manager_->Installed(this);
}

void View::PreferredSizeChanged() {
  InvalidateLayout();
  if (parent_)
    parent_->ChildPreferredSizeChanged(this);
}

bool View::NeedsNotificationWhenVisibleBoundsChange() const {
  return false;
}

// Attributes ------------------------------------------------------------------

const char* View::GetClassName() const {
  return kViewClassName;
}

// The search starts with this view itself and compares the text of the names, not the pointers.
View* View::GetAncestorWithClassName(const std::string& name) {
  for (View* view = this; view; view = view->parent_)
    if (name == view->GetClassName())
      return view;
  return nullptr;
}

// Depth first, parent before children, so with duplicate ids the first in that order wins.
const View* View::GetViewByID(int id) const {
  if (id == id_)
    return this;
  for (const View* child : children_)
    if (const View* found = child->GetViewByID(id))
      return found;
  return nullptr;
}

View* View::GetViewByID(int id) {
  return const_cast<View*>(static_cast<const View*>(this)->GetViewByID(id));
}

void View::SetGroup(int gid) {
  // A view belongs to one group for life.
  DCHECK(group_ == -1 || group_ == gid);
  group_ = gid;
}

// Appends in tree order, parent before children, and does not clear |views| first.
void View::GetViewsInGroup(int group, Views* views) {
  if (group_ == group)
    views->push_back(this);
  for (View* child : children_)
    child->GetViewsInGroup(group, views);
}

// Searches the whole widget if there is one, else this subtree. No selected state is read: the
// first member in tree order is the answer.
View* View::GetSelectedViewForGroup(int group) {
  Views views;
  GetWidget() ? GetWidget()->GetRootView()->GetViewsInGroup(group, &views)
              : GetViewsInGroup(group, &views);
  return views.empty() ? nullptr : views.front();
}

// Coordinate conversion -------------------------------------------------------

bool View::ConvertPointForAncestor(const View* ancestor, gfx::Point* point) const {
  for (const View* v = this; v; v = v->parent_) {
    if (v == ancestor)
      return true;
    *point += v->bounds().OffsetFromOrigin();
  }
  return ancestor == nullptr;
}

// The reverse of ConvertPointForAncestor. It climbs as well, which works because offsets can be
// subtracted in any order.
bool View::ConvertPointFromAncestor(const View* ancestor, gfx::Point* point) const {
  for (const View* v = this; v; v = v->parent_) {
    if (v == ancestor)
      return true;
    *point -= v->bounds().OffsetFromOrigin();
  }
  return ancestor == nullptr;
}

void View::ConvertPointToTarget(const View* source, const View* target, gfx::Point* point) {
  if (source == target)
    return;
  const View* source_root = source;
  while (source_root->parent_)
    source_root = source_root->parent_;
  const View* target_root = target;
  while (target_root->parent_)
    target_root = target_root->parent_;
  if (source_root != target_root) {
    // Different trees (windows) meet on the screen.
    ConvertPointToScreen(source, point);
    ConvertPointFromScreen(target, point);
    return;
  }
  if (target->Contains(source)) {
    source->ConvertPointForAncestor(target, point);
    return;
  }
  // Goes up to the top of the common tree and down to |target|; the offsets of shared ancestors
  // cancel out.
  source->ConvertPointForAncestor(nullptr, point);
  target->ConvertPointFromAncestor(nullptr, point);
}

// The conversions are pure shifts, so converting the origin is enough and the size stays.
void View::ConvertRectToTarget(const View* source, const View* target, gfx::Rect* rect) {
  gfx::Point origin = rect->origin();
  ConvertPointToTarget(source, target, &origin);
  rect->set_origin(origin);
}

void View::ConvertPointToWidget(const View* src, gfx::Point* point) {
  src->ConvertPointForAncestor(nullptr, point);
}

void View::ConvertPointFromWidget(const View* dest, gfx::Point* point) {
  dest->ConvertPointFromAncestor(nullptr, point);
}

// Adds the window's place on the screen to the widget coordinates. Without a widget the point
// stays relative to the top of its tree.
void View::ConvertPointToScreen(const View* src, gfx::Point* point) {
  ConvertPointToWidget(src, point);
  if (const Widget* widget = src->GetWidget())
    *point += widget->GetWindowBoundsInScreen().OffsetFromOrigin();
}

// Undoes ConvertPointToScreen, taking off the window's offset first.
void View::ConvertPointFromScreen(const View* dst, gfx::Point* point) {
  if (const Widget* widget = dst->GetWidget())
    *point -= widget->GetWindowBoundsInScreen().OffsetFromOrigin();
  ConvertPointFromWidget(dst, point);
}

gfx::Rect View::ConvertRectToParent(const gfx::Rect& rect) const {
  return rect + bounds_.OffsetFromOrigin();
}

gfx::Rect View::ConvertRectToWidget(const gfx::Rect& rect) const {
  gfx::Rect result = rect;
  for (const View* v = this; v; v = v->parent_)
    result = v->ConvertRectToParent(result);
  return result;
}

// Painting --------------------------------------------------------------------

void View::SchedulePaint() {
  SchedulePaintInRect(GetLocalBounds());
}

// Climbs with the rectangle shifted into each parent's coordinates. One hidden view on the way
// drops the request, and so does a view without a parent in this version.
void View::SchedulePaintInRect(const gfx::Rect& rect) {
  if (!visible_ || !parent_)
    return;
  parent_->SchedulePaintInRect(ConvertRectToParent(rect));
}

void View::Paint(gfx::Canvas* canvas) {
  if (!visible_)
    return;
  canvas->Save();
  // bounds_ is in the parent's coordinates, so the clip has to come before the translation. If
  // nothing is left of the clip, the whole subtree is skipped.
  if (!canvas->ClipRect(bounds_)) {
    canvas->Restore();
    return;
  }
  canvas->Translate(bounds_.OffsetFromOrigin());
  OnPaint(canvas);
  PaintChildren(canvas);
  // Drawn after the children, so they cannot cover the focus mark.
  if (focus_painter_ && HasFocus())
    focus_painter_->Paint(canvas, size());
  canvas->Restore();
}

void View::OnPaint(gfx::Canvas* canvas) {
  OnPaintBackground(canvas);
  OnPaintBorder(canvas);
}

void View::OnPaintBackground(gfx::Canvas* canvas) {
  if (background_)
    background_->Paint(canvas, this);
}

void View::OnPaintBorder(gfx::Canvas* canvas) {
  if (border_)
    border_->Paint(*this, canvas);
}

void View::PaintChildren(gfx::Canvas* canvas) {
  for (View* child : children_)
    child->Paint(canvas);
}

// Takes ownership and drops the former background, as set_border and SetFocusPainter do with
// theirs. No repaint is scheduled.
void View::set_background(Background* b) {
  background_.reset(b);
}

void View::set_border(Border* b) {
  border_.reset(b);
}

void View::SetFocusPainter(Painter* focus_painter) {
  focus_painter_.reset(focus_painter);
}

ui::ThemeProvider* View::GetThemeProvider() const {
  const Widget* widget = GetWidget();
  return widget ? widget->GetThemeProvider() : nullptr;
}

const ui::NativeTheme* View::GetNativeTheme() const {
  return ui::NativeTheme::instance();
}

void View::PropagateThemeChanged() {
  for (View* child : Views(children_))
    child->PropagateThemeChanged();
  OnThemeChanged();
}

void View::PropagateNativeThemeChanged(const ui::NativeTheme* theme) {
  for (View* child : Views(children_))
    child->PropagateNativeThemeChanged(theme);
  OnNativeThemeChanged(theme);
}

// Input -----------------------------------------------------------------------

View* View::GetEventHandlerForPoint(const gfx::Point& point) {
  return GetEventHandlerForRect(gfx::Rect(point, gfx::Size(1, 1)));
}

// |rect| is in this view's coordinates and is not tested against this view, which is the answer
// when no child is hit.
View* View::GetEventHandlerForRect(const gfx::Rect& rect) {
  // Later children paint on top, so they are asked first.
  for (int i = child_count() - 1; i >= 0; --i) {
    View* child = child_at(i);
    if (!child->visible())
      continue;
    gfx::Rect in_child = rect - child->bounds().OffsetFromOrigin();
    if (child->HitTestRect(in_child))
      return child->GetEventHandlerForRect(in_child);
  }
  return this;
}

// Unlike GetEventHandlerForRect this tests the view itself first, so null means that the point
// missed it.
View* View::GetTooltipHandlerForPoint(const gfx::Point& point) {
  if (!HitTestPoint(point))
    return nullptr;
  for (int i = child_count() - 1; i >= 0; --i) {
    View* child = child_at(i);
    if (!child->visible())
      continue;
    gfx::Point in_child = point - child->bounds().OffsetFromOrigin();
    if (View* handler = child->GetTooltipHandlerForPoint(in_child))
      return handler;
  }
  return this;
}

gfx::NativeCursor View::GetCursor(const ui::MouseEvent& event) {
  return gfx::kNullCursor;
}

bool View::HitTestPoint(const gfx::Point& point) const {
  return HitTestRect(gfx::Rect(point, gfx::Size(1, 1)));
}

bool View::HitTestRect(const gfx::Rect& rect) const {
  if (!GetLocalBounds().Intersects(rect))
    return false;
  if (!HasHitTestMask())
    return true;
  gfx::Path mask;
  GetHitTestMask(&mask);
  cairo_region_t* region = mask.CreateNativeRegion();
  cairo_rectangle_int_t r = {rect.x(), rect.y(), rect.width(), rect.height()};
  // A partial overlap counts as a hit too; only a rectangle wholly outside the mask is refused.
  bool hit = cairo_region_contains_rectangle(region, &r) != CAIRO_REGION_OVERLAP_OUT;
  cairo_region_destroy(region);
  return hit;
}

bool View::OnMousePressed(const ui::MouseEvent& event) { return false; }
bool View::OnMouseDragged(const ui::MouseEvent& event) { return false; }
void View::OnMouseReleased(const ui::MouseEvent& event) {}
void View::OnMouseCaptureLost() {}
void View::OnMouseMoved(const ui::MouseEvent& event) {}
void View::OnMouseEntered(const ui::MouseEvent& event) {}
void View::OnMouseExited(const ui::MouseEvent& event) {}
bool View::OnKeyPressed(const ui::KeyEvent& event) { return false; }
bool View::OnKeyReleased(const ui::KeyEvent& event) { return false; }
bool View::OnMouseWheel(const ui::MouseWheelEvent& event) { return false; }

// Any type other than a press goes to OnKeyReleased.
void View::OnKeyEvent(ui::KeyEvent* event) {
  bool consumed = event->type() == ui::ET_KEY_PRESSED ? OnKeyPressed(*event)
                                                       : OnKeyReleased(*event);
  if (consumed)
    event->StopPropagation();
}

void View::OnMouseEvent(ui::MouseEvent* event) {
  switch (event->type()) {
    case ui::ET_MOUSE_PRESSED:
      if (ProcessMousePressed(*event))
        event->SetHandled();
      return;
    case ui::ET_MOUSE_MOVED:
      // A move with a button held is not passed on; drags have a type of their own.
      if ((event->flags() & ui::MouseEvent::kButtonMask) == 0)
        OnMouseMoved(*event);
      return;
    case ui::ET_MOUSE_DRAGGED:
      if (ProcessMouseDragged(*event))
        event->SetHandled();
      return;
    case ui::ET_MOUSE_RELEASED:
      ProcessMouseReleased(*event);
      return;
    case ui::ET_MOUSEWHEEL:
      if (OnMouseWheel(*static_cast<ui::MouseWheelEvent*>(event)))
        event->SetHandled();
      return;
    case ui::ET_MOUSE_ENTERED:
      OnMouseEntered(*event);
      return;
    case ui::ET_MOUSE_EXITED:
      OnMouseExited(*event);
      return;
    default:
      return;
  }
}

bool View::ProcessMousePressed(const ui::MouseEvent& event) {
  // Members are read before OnMousePressed and none after it, so this method does not depend on
  // the view outliving the handler.
  const bool was_enabled = enabled_;
  ContextMenuController* context_menu = event.IsRightMouseButton() ? context_menu_controller_
                                                                     : nullptr;
  const bool result = OnMousePressed(event);
  // A view that was disabled at the press leaves the answer to its handler, menu or not.
  if (!was_enabled)
    return result;
  // A view with a context menu keeps the right button until its release.
  return context_menu != nullptr || result;
}

bool View::ProcessMouseDragged(const ui::MouseEvent& event) {
  return OnMouseDragged(event);
}

void View::ProcessMouseReleased(const ui::MouseEvent& event) {
  // The menu opens on release, and only if that is still within the view. The handler must not
  // delete the view in this branch, as it is used again afterwards.
  if (context_menu_controller_ && event.IsOnlyRightMouseButton()) {
    gfx::Point location = event.location();
    OnMouseReleased(event);
    if (HitTestPoint(location)) {
      ConvertPointToScreen(this, &location);
      ShowContextMenu(location, ui::MENU_SOURCE_MOUSE);
    }
    return;
  }
  OnMouseReleased(event);
}

// Accelerators ----------------------------------------------------------------

void View::AddAccelerator(const ui::Accelerator& accelerator) {
  if (!accelerators_)
    accelerators_ = std::make_unique<std::vector<ui::Accelerator>>();
  if (std::find(accelerators_->begin(), accelerators_->end(), accelerator) ==
      accelerators_->end())
    accelerators_->push_back(accelerator);
  RegisterPendingAccelerators();
}

void View::RemoveAccelerator(const ui::Accelerator& accelerator) {
  if (!accelerators_)
    return;
  auto it = std::find(accelerators_->begin(), accelerators_->end(), accelerator);
  if (it == accelerators_->end())
    return;
  // Entries before registered_accelerator_count_ are registered, the rest are pending. With A, B,
  // C and a count of 2, removing B leaves A, C and a count of 1, so C is still pending.
  size_t index = it - accelerators_->begin();
  accelerators_->erase(it);
  if (index >= registered_accelerator_count_)
    return;
  --registered_accelerator_count_;
  if (accelerator_focus_manager_)
    accelerator_focus_manager_->UnregisterAccelerator(accelerator, this);
}

void View::ResetAccelerators() {
  UnregisterAccelerators(false);
}

// Registers only the pending tail: with a count of 1 and three entries, those at 1 and 2. Without
// a focus manager the count stays, so a later call tries again.
void View::RegisterPendingAccelerators() {
  if (!accelerators_ || registered_accelerator_count_ == accelerators_->size())
    return;
  FocusManager* focus_manager = GetFocusManager();
  if (!focus_manager)
    return;
  for (size_t i = registered_accelerator_count_; i < accelerators_->size(); ++i)
    focus_manager->RegisterAccelerator((*accelerators_)[i],
                                       ui::AcceleratorManager::kNormalPriority, this);
  registered_accelerator_count_ = accelerators_->size();
  // Kept so that unregistering goes to this same manager, whatever GetFocusManager returns by
  // then.
  accelerator_focus_manager_ = focus_manager;
}

// With |leave_data_intact| the list survives and the count drops to 0, so a view that moves to
// another tree registers all its entries again.
void View::UnregisterAccelerators(bool leave_data_intact) {
  if (!accelerators_)
    return;
  if (accelerator_focus_manager_) {
    accelerator_focus_manager_->UnregisterAccelerators(this);
    accelerator_focus_manager_ = nullptr;
  }
  registered_accelerator_count_ = 0;
  if (!leave_data_intact)
    accelerators_->clear();
}

bool View::AcceleratorPressed(const ui::Accelerator& accelerator) {
  return false;
}

bool View::CanHandleAccelerators() const {
  const Widget* widget = GetWidget();
  return enabled() && IsDrawn() && widget && widget->IsVisible();
}

// Focus -----------------------------------------------------------------------

bool View::HasFocus() const {
  const FocusManager* focus_manager = GetFocusManager();
  return focus_manager && focus_manager->GetFocusedView() == this;
}

// Sets both ends of the link. Null makes this view an end of the chain, which InitFocusSiblings
// looks for when it appends.
void View::SetNextFocusableView(View* view) {
  if (view)
    view->previous_focusable_view_ = this;
  next_focusable_view_ = view;
}

bool View::IsFocusable() const {
  return focusable_ && enabled_ && IsDrawn();
}

FocusManager* View::GetFocusManager() {
  Widget* widget = GetWidget();
  return widget ? widget->GetFocusManager() : nullptr;
}

const FocusManager* View::GetFocusManager() const {
  const Widget* widget = GetWidget();
  return widget ? widget->GetFocusManager() : nullptr;
}

void View::RequestFocus() {
  FocusManager* focus_manager = GetFocusManager();
  if (focus_manager && IsFocusable())
    focus_manager->SetFocusedView(this);
}

void View::OnFocus() {
  // In Paint only the focus painter depends on focus, so without one no repaint is asked for.
  if (focus_painter_)
    SchedulePaint();
}

void View::OnBlur() {
  if (focus_painter_)
    SchedulePaint();
}

void View::Focus() {
  OnFocus();
}

void View::Blur() {
  OnBlur();
}

// Tooltips and menus ----------------------------------------------------------

bool View::GetTooltipText(const gfx::Point& p, base::string16* tooltip) const {
  return false;
}

void View::ShowContextMenu(const gfx::Point& p, ui::MenuSourceType source_type) {
  if (context_menu_controller_)
    context_menu_controller_->ShowContextMenuForView(this, p, source_type);
}

// Drag and drop ---------------------------------------------------------------

bool View::GetDropFormats(int* formats, std::set<std::string>* custom_formats) {
  return false;
}

int View::OnDragUpdated(const ui::DropTargetEvent& event) {
  return ui::DragDropTypes::DRAG_NONE;
}

int View::OnPerformDrop(const ui::DropTargetEvent& event) {
  return ui::DragDropTypes::DRAG_NONE;
}

// Visible bounds notifications ------------------------------------------------

void View::SetNotifyWhenVisibleBoundsInRootChanges(bool value) {
  if (registered_for_visible_bounds_notification_ == value)
    return;
  registered_for_visible_bounds_notification_ = value;
  for (View* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (value)
      ancestor->AddDescendantToNotify(this);
    else
      ancestor->RemoveDescendantToNotify(this);
  }
}

void View::RegisterForVisibleBoundsNotification() {
  for (View* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
    ancestor->AddDescendantToNotify(this);
}

// Needs the parent_ links, which is why DoRemoveChildView sends its notices before cutting them.
// The flag stays set, so a view that is added again can register again.
void View::UnregisterForVisibleBoundsNotification() {
  if (!registered_for_visible_bounds_notification_)
    return;
  for (View* ancestor = parent_; ancestor; ancestor = ancestor->parent_)
    ancestor->RemoveDescendantToNotify(this);
}

void View::AddDescendantToNotify(View* view) {
  if (!descendants_to_notify_)
    descendants_to_notify_ = std::make_unique<Views>();
  // A view can arrive here twice, once when it asks for notices and again when its subtree joins a
  // widget; a second entry would notify it twice.
  if (std::find(descendants_to_notify_->begin(), descendants_to_notify_->end(), view) ==
      descendants_to_notify_->end())
    descendants_to_notify_->push_back(view);
}

void View::RemoveDescendantToNotify(View* view) {
  if (!descendants_to_notify_)
    return;
  auto& list = *descendants_to_notify_;
  list.erase(std::remove(list.begin(), list.end(), view), list.end());
}

void View::NotifyVisibleBoundsChanges() {
  if (!descendants_to_notify_)
    return;
  // Runs over a copy, since a view may turn its notices off in the handler and so change the list.
  for (View* view : Views(*descendants_to_notify_))
    view->OnVisibleBoundsChanged();
}

}  // namespace views
