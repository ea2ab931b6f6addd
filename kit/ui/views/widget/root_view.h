#ifndef UI_VIEWS_WIDGET_ROOT_VIEW_H_
#define UI_VIEWS_WIDGET_ROOT_VIEW_H_

#include "ui/views/view.h"

namespace views {

class Widget;

namespace internal {

// The top of a widget's view tree. It fills the window, holds the contents
// view and takes the window's events in root coordinates:
// - a press goes to the deepest view under it, then up the parents until
//   one takes it; that view keeps the mouse (drags, release) until the
//   release or OnMouseCaptureLost; a disabled view swallows the press;
// - moves send enter and exit as the hovered view changes and set the
//   cursor from the first view upwards that names one;
// - the wheel goes up from the view under the pointer until handled;
// - keys go to the focused view, then its parents, until handled.
class RootView : public View {
 public:
  static const char kViewClassName[];

  explicit RootView(Widget* widget);
  ~RootView() override;

  // Replaces the contents view (the root view owns it).
  void SetContentsView(View* contents_view);
  View* GetContentsView();

  // Input from the native widget, in root coordinates.
  void DispatchKeyEvent(ui::KeyEvent* event);
  bool DispatchMousePressed(const ui::MouseEvent& event);
  bool DispatchMouseDragged(const ui::MouseEvent& event);
  void DispatchMouseReleased(const ui::MouseEvent& event);
  void DispatchMouseMoved(const ui::MouseEvent& event);
  void DispatchMouseExited(const ui::MouseEvent& event);
  bool DispatchMouseWheel(const ui::MouseWheelEvent& event);
  // The window lost the mouse (a grab elsewhere, the window hid).
  void DispatchMouseCaptureLost();

  // Sends the rest of the current press-drag-release to |new_handler|.
  void SetMouseHandler(View* new_handler);
  View* mouse_pressed_handler() { return mouse_pressed_handler_; }
  View* mouse_move_handler() { return mouse_move_handler_; }

  // The tooltip at |point| (root coordinates); false when none.
  bool GetTooltipTextAt(const gfx::Point& point, base::string16* text);

  // A view is leaving the tree.
  void ViewRemoved(View* view);

  // View:
  using View::GetWidget;
  const Widget* GetWidget() const override;
  bool IsDrawn() const override;
  const char* GetClassName() const override;
  void SchedulePaintInRect(const gfx::Rect& rect) override;
  void Layout() override;

 private:
  void NotifyEnterExitOfDescendant(const ui::MouseEvent& event, ui::EventType type, View* view,
                                   View* sibling);
  void DispatchEnterExit(const ui::MouseEvent& event, ui::EventType type, View* target);
  void UpdateCursor(const ui::MouseEvent& event);

  Widget* widget_;
  View* mouse_pressed_handler_ = nullptr;
  View* mouse_move_handler_ = nullptr;
  View* last_click_handler_ = nullptr;
};

}  // namespace internal
}  // namespace views

#endif  // UI_VIEWS_WIDGET_ROOT_VIEW_H_
