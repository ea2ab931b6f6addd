#ifndef UI_VIEWS_VIEWS_DELEGATE_H_
#define UI_VIEWS_VIEWS_DELEGATE_H_

#include <string>

#include "base/strings/string16.h"
#include "base/time/time.h"
#include "ui/base/ui_base_types.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/rect.h"
#include "ui/views/widget/widget.h"

namespace views {

class NonClientFrameView;
class View;

// What the kit asks the program: where a named window was placed, the
// icon of windows without one, and a reference held while a menu runs.
// One process-wide instance (views_delegate), installed by the program
// at start-up; the kit works without one.
class ViewsDelegate {
 public:
  // The installed delegate, or null. Not owned.
  static ViewsDelegate* views_delegate;

  virtual ~ViewsDelegate() = default;

  // Called when a window with a name (WidgetDelegate::GetWindowName) closes.
  virtual void SaveWindowPlacement(const Widget* window, const std::string& window_name,
                                   const gfx::Rect& bounds, ui::WindowShowState show_state) {}
  // True with the bounds and state a named window had when it closed.
  virtual bool GetSavedWindowPlacement(const Widget* window, const std::string& window_name,
                                       gfx::Rect* bounds,
                                       ui::WindowShowState* show_state) const {
    return false;
  }
  virtual void NotifyAccessibilityEvent(View* view, int event_type) {}
  virtual void NotifyMenuItemFocused(const base::string16& menu_name,
                                     const base::string16& menu_item_name, int item_index,
                                     int item_count, bool has_submenu) {}
  virtual gfx::ImageSkia GetDefaultWindowIcon() const { return gfx::ImageSkia(); }
  // The frame of windows whose delegate gives none (null: the window
  // system's frame).
  virtual NonClientFrameView* CreateDefaultNonClientFrameView(Widget* widget) {
    return nullptr;
  }
  virtual bool UseTransparentWindows() const { return false; }
  // Taken while a menu runs its nested loop, so the program stays up.
  virtual void AddRef() {}
  virtual void ReleaseRef() {}
  virtual void OnBeforeWidgetInit(Widget::InitParams* params) {}
  virtual base::TimeDelta GetDefaultTextfieldObscuredRevealDuration() {
    return base::TimeDelta();
  }
};

}  // namespace views

#endif  // UI_VIEWS_VIEWS_DELEGATE_H_
