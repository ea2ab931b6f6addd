#ifndef UI_VIEWS_FOCUS_FOCUS_MANAGER_H_
#define UI_VIEWS_FOCUS_FOCUS_MANAGER_H_

#include "base/observer_list.h"
#include "ui/base/accelerators/accelerator.h"
#include "ui/base/accelerators/accelerator_manager.h"
#include "ui/base/events/event.h"

namespace views {

class View;
class Widget;

// Told before and after the focused view changes.
class FocusChangeListener {
 public:
  virtual void OnWillChangeFocus(View* focused_before, View* focused_now) = 0;
  virtual void OnDidChangeFocus(View* focused_before, View* focused_now) = 0;

 protected:
  virtual ~FocusChangeListener() = default;
};

// The focused view of one top-level widget, Tab traversal and the widget's
// accelerators. Keys reach it before the focused view: Tab and Shift+Tab
// move the focus and accelerators run, unless the focused view asks for the
// key itself (SkipDefaultKeyEventProcessing); arrow keys move within a
// group of views. Use on the UI thread.
class FocusManager {
 public:
  enum FocusChangeReason {
    kReasonFocusTraversal,
    kReasonFocusRestore,
    kReasonDirectFocusChange,
  };

  explicit FocusManager(Widget* widget);
  FocusManager(const FocusManager&) = delete;
  FocusManager& operator=(const FocusManager&) = delete;
  ~FocusManager();

  // True when the event should go on to the focused view; false when the
  // focus manager used it.
  bool OnKeyEvent(const ui::KeyEvent& event);

  View* GetFocusedView() { return focused_view_; }
  const View* GetFocusedView() const { return focused_view_; }
  void SetFocusedViewWithReason(View* view, FocusChangeReason reason);
  void SetFocusedView(View* view) { SetFocusedViewWithReason(view, kReasonDirectFocusChange); }
  void ClearFocus();
  // Moves to the next (or previous) focusable view, wrapping around.
  void AdvanceFocus(bool reverse);
  // Moves on when the focused view can no longer take focus.
  void AdvanceFocusIfNecessary();
  // The focusable view after (or before) |starting_view| in traversal
  // order; null when there is none.
  View* GetNextFocusableView(View* starting_view, bool reverse);

  // Keeps the focused view while the window is inactive, and puts it back.
  void StoreFocusedView();
  void RestoreFocusedView();

  // A view is leaving the tree: forget it if it is or holds the focus.
  void ViewRemoved(View* removed);

  void AddFocusChangeListener(FocusChangeListener* listener);
  void RemoveFocusChangeListener(FocusChangeListener* listener);

  void RegisterAccelerator(const ui::Accelerator& accelerator,
                           ui::AcceleratorManager::HandlerPriority priority,
                           ui::AcceleratorTarget* target);
  void UnregisterAccelerator(const ui::Accelerator& accelerator, ui::AcceleratorTarget* target);
  void UnregisterAccelerators(ui::AcceleratorTarget* target);
  bool ProcessAccelerator(const ui::Accelerator& accelerator);
  ui::AcceleratorTarget* GetCurrentTargetForAccelerator(const ui::Accelerator& accelerator) const;
  bool HasPriorityHandler(const ui::Accelerator& accelerator) const;

  static bool IsTabTraversalKeyEvent(const ui::KeyEvent& key_event);

 private:
  bool ProcessArrowKeyTraversal(const ui::KeyEvent& event);

  Widget* widget_;
  View* focused_view_ = nullptr;
  View* stored_focused_view_ = nullptr;
  ui::AcceleratorManager accelerator_manager_;
  base::ObserverList<FocusChangeListener> focus_change_listeners_;
};

}  // namespace views

#endif  // UI_VIEWS_FOCUS_FOCUS_MANAGER_H_
