/*
 * Keeps track of the view that has the keyboard focus and decides what a key does before that view
 * sees it. OnKeyEvent tries Tab traversal, then arrow movement within a group, then accelerators,
 * and its result tells the caller whether to pass the key on. Tab traversal flattens the visible
 * view tree into a list and searches it in a circle from the current view. Focus changes go
 * through SetFocusedViewWithReason, which tells the listeners before and after the Blur and Focus
 * calls.
 */
#include "ui/views/focus/focus_manager.h"

#include <algorithm>
#include <vector>

#include "ui/views/view.h"
#include "ui/views/widget/widget.h"

namespace views {
namespace {

// The children of |view| in focus order: along the focus links from the
// child that starts the chain, then any child the links missed.
std::vector<View*> FocusOrderedChildren(View* view) {
  std::vector<View*> ordered;
  for (int i = 0; i < view->child_count(); ++i) {
    View* child = view->child_at(i);
    // A child whose predecessor is a sibling does not start a chain; it is reached through that
    // sibling.
    if (child->GetPreviousFocusableView() && child->GetPreviousFocusableView()->parent() == view)
      continue;
    // With children A, B, C and A linked to C both ways, A's chain gives A, C, then B starts its
    // own, so the order is A, C, B. The search in |ordered| stops a chain that loops back on
    // itself.
    for (View* v = child; v && v->parent() == view &&
                          std::find(ordered.begin(), ordered.end(), v) == ordered.end();
         v = v->GetNextFocusableView())
      ordered.push_back(v);
  }
  // In a closed ring of links no child starts a chain, so its members are picked up here in child
  // order.
  for (int i = 0; i < view->child_count(); ++i)
    if (std::find(ordered.begin(), ordered.end(), view->child_at(i)) == ordered.end())
      ordered.push_back(view->child_at(i));
  return ordered;
}

// Lists a parent before its descendants and leaves out a hidden view with its whole subtree.
// |view| itself is not added, so the root is never a candidate.
void CollectInFocusOrder(View* view, std::vector<View*>* out) {
  for (View* child : FocusOrderedChildren(view)) {
    if (!child->visible())
      continue;
    out->push_back(child);
    CollectInFocusOrder(child, out);
  }
}

// Tab stops at one view of a group: the group's selected view.
bool IsTabStop(View* view, View* starting_view) {
  if (!view->IsFocusable())
    return false;
  int group = view->GetGroup();
  if (group == -1)
    return true;
  // Tab from inside a group leaves the group; the arrow keys move within it.
  if (starting_view && starting_view->GetGroup() == group)
    return false;
  // While the group has no selected view, each focusable member is a stop.
  View* selected = view->GetSelectedViewForGroup(group);
  return !selected || selected == view;
}

}  // namespace

FocusManager::FocusManager(Widget* widget) : widget_(widget) {}

FocusManager::~FocusManager() = default;

bool FocusManager::IsTabTraversalKeyEvent(const ui::KeyEvent& key_event) {
  return key_event.key_code() == ui::VKEY_TAB && !key_event.IsControlDown();
}

bool FocusManager::OnKeyEvent(const ui::KeyEvent& event) {
  const int modifiers = event.flags() & ui::Accelerator::kModifierMask;
  ui::Accelerator accelerator(event.key_code(), modifiers);
  accelerator.set_type(event.type());

  if (event.type() == ui::ET_KEY_PRESSED) {
    if (IsTabTraversalKeyEvent(event) &&
        !(focused_view_ && focused_view_->SkipDefaultKeyEventProcessing(event))) {
      // The Tab press counts as used even when there is no other view to move to.
      AdvanceFocus(event.IsShiftDown());
      return false;
    }
    if (ProcessArrowKeyTraversal(event))
      return false;
  }
  // High-priority handlers get the key even from a view that wants it.
  if (focused_view_ && focused_view_->SkipDefaultKeyEventProcessing(event) &&
      !accelerator_manager_.HasPriorityHandler(accelerator))
    return true;
  // Key releases skip both traversals and come here with their own type set in the accelerator.
  return !ProcessAccelerator(accelerator);
}

bool FocusManager::ProcessArrowKeyTraversal(const ui::KeyEvent& event) {
  if (event.IsShiftDown() || event.IsControlDown() || event.IsAltDown())
    return false;
  ui::KeyboardCode key = event.key_code();
  if (key != ui::VKEY_LEFT && key != ui::VKEY_RIGHT && key != ui::VKEY_UP &&
      key != ui::VKEY_DOWN)
    return false;
  if (!focused_view_ || focused_view_->GetGroup() == -1 ||
      !focused_view_->IsGroupFocusTraversable())
    return false;
  View::Views group;
  widget_->GetRootView()->GetViewsInGroup(focused_view_->GetGroup(), &group);
  auto it = std::find(group.begin(), group.end(), focused_view_);
  if (it == group.end() || group.size() < 2)
    return false;
  int index = static_cast<int>(it - group.begin());
  int count = static_cast<int>(group.size());
  int step = (key == ui::VKEY_RIGHT || key == ui::VKEY_DOWN) ? 1 : -1;
  for (int n = 1; n < count; ++n) {
    // Adding count * n keeps the left side of % from going negative. With 3 views, index 0 and
    // step -1, the first try is (0 - 1 + 3) % 3 = 2, the last view.
    View* candidate = group[(index + step * n + count * n) % count];
    if (candidate->IsFocusable()) {
      SetFocusedViewWithReason(candidate, kReasonFocusTraversal);
      return true;
    }
  }
  return false;
}

View* FocusManager::GetNextFocusableView(View* starting_view, bool reverse) {
  std::vector<View*> order;
  CollectInFocusOrder(widget_->GetRootView(), &order);
  if (order.empty())
    return nullptr;
  int count = static_cast<int>(order.size());
  auto it = std::find(order.begin(), order.end(), starting_view);
  // A starting view that is not in the list, such as null or a hidden view, begins at the end that
  // makes the first step wrap. With 4 views, forward starts at 3 and tries (3 + 1) % 4 = 0 first;
  // reverse starts at 0 and tries (0 - 1 + 8) % 4 = 3.
  int start = it == order.end() ? (reverse ? 0 : count - 1) : static_cast<int>(it - order.begin());
  // Going up to count includes the view at |start| itself, which is a valid candidate when the
  // starting view was not in the list.
  for (int n = 1; n <= count; ++n) {
    int index = reverse ? (start - n + count * 2) % count : (start + n) % count;
    View* candidate = order[index];
    if (candidate != starting_view && IsTabStop(candidate, starting_view))
      return candidate;
  }
  return nullptr;
}

void FocusManager::AdvanceFocus(bool reverse) {
  View* next = GetNextFocusableView(focused_view_, reverse);
  if (next && next != focused_view_)
    SetFocusedViewWithReason(next, kReasonFocusTraversal);
}

void FocusManager::AdvanceFocusIfNecessary() {
  if (!focused_view_ || focused_view_->IsFocusable())
    return;
  View* next = GetNextFocusableView(focused_view_, false);
  if (next)
    SetFocusedViewWithReason(next, kReasonFocusTraversal);
  else
    ClearFocus();
}

void FocusManager::SetFocusedViewWithReason(View* view, FocusChangeReason reason) {
  if (view == focused_view_)
    return;
  View* old = focused_view_;
  FOR_EACH_OBSERVER(FocusChangeListener, focus_change_listeners_, OnWillChangeFocus(old, view));
  // Set before Blur and Focus, so that code they run already gets the new view from
  // GetFocusedView.
  focused_view_ = view;
  if (old)
    old->Blur();
  // Reads the member, not |view|: if Blur led to another focus change, the member holds the view
  // chosen there.
  if (focused_view_)
    focused_view_->Focus();
  FOR_EACH_OBSERVER(FocusChangeListener, focus_change_listeners_,
                    OnDidChangeFocus(old, focused_view_));
}

void FocusManager::ClearFocus() {
  SetFocusedView(nullptr);
}

void FocusManager::StoreFocusedView() {
  // Must come before ClearFocus, which resets focused_view_. Storing again while nothing has the
  // focus replaces the stored view with null.
  stored_focused_view_ = focused_view_;
  if (focused_view_)
    ClearFocus();
}

void FocusManager::RestoreFocusedView() {
  View* view = stored_focused_view_;
  // Reset first, so a stored view is restored at most once; one that cannot take focus by now is
  // dropped.
  stored_focused_view_ = nullptr;
  if (view && view->IsFocusable())
    SetFocusedViewWithReason(view, kReasonFocusRestore);
}

void FocusManager::ViewRemoved(View* removed) {
  // The stored view needs its own check, because focused_view_ is null after storing and would not
  // reveal it. Otherwise a later restore would use a view that has left the tree.
  if (stored_focused_view_ && removed->Contains(stored_focused_view_))
    stored_focused_view_ = nullptr;
  if (focused_view_ && removed->Contains(focused_view_))
    ClearFocus();
}

void FocusManager::AddFocusChangeListener(FocusChangeListener* listener) {
  focus_change_listeners_.AddObserver(listener);
}

void FocusManager::RemoveFocusChangeListener(FocusChangeListener* listener) {
  focus_change_listeners_.RemoveObserver(listener);
}

void FocusManager::RegisterAccelerator(const ui::Accelerator& accelerator,
                                       ui::AcceleratorManager::HandlerPriority priority,
                                       ui::AcceleratorTarget* target) {
  accelerator_manager_.Register(accelerator, priority, target);
}

void FocusManager::UnregisterAccelerator(const ui::Accelerator& accelerator,
                                         ui::AcceleratorTarget* target) {
  accelerator_manager_.Unregister(accelerator, target);
}

void FocusManager::UnregisterAccelerators(ui::AcceleratorTarget* target) {
  accelerator_manager_.UnregisterAll(target);
}

bool FocusManager::ProcessAccelerator(const ui::Accelerator& accelerator) {
  return accelerator_manager_.Process(accelerator);
}

ui::AcceleratorTarget* FocusManager::GetCurrentTargetForAccelerator(
    const ui::Accelerator& accelerator) const {
  return accelerator_manager_.GetCurrentTarget(accelerator);
}

bool FocusManager::HasPriorityHandler(const ui::Accelerator& accelerator) const {
  return accelerator_manager_.HasPriorityHandler(accelerator);
}

}  // namespace views
