#ifndef UI_VIEWS_WIDGET_WIDGET_OBSERVER_H_
#define UI_VIEWS_WIDGET_WIDGET_OBSERVER_H_

#include "ui/gfx/rect.h"

namespace views {

class Widget;

// Told about a widget's life, visibility, activation and bounds.
class WidgetObserver {
 public:
  // The window exists (after Init).
  virtual void OnWidgetCreated(Widget* widget) {}
  // Close() was called; the window goes away soon.
  virtual void OnWidgetClosing(Widget* widget) {}
  // The window is being destroyed: the last call with a usable widget.
  virtual void OnWidgetDestroying(Widget* widget) {}
  virtual void OnWidgetDestroyed(Widget* widget) {}
  virtual void OnWidgetVisibilityChanged(Widget* widget, bool visible) {}
  virtual void OnWidgetActivationChanged(Widget* widget, bool active) {}
  // |new_bounds| in screen coordinates.
  virtual void OnWidgetBoundsChanged(Widget* widget, const gfx::Rect& new_bounds) {}

 protected:
  virtual ~WidgetObserver() = default;
};

}  // namespace views

#endif  // UI_VIEWS_WIDGET_WIDGET_OBSERVER_H_
