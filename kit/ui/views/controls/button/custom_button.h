#ifndef UI_VIEWS_CONTROLS_BUTTON_CUSTOM_BUTTON_H_
#define UI_VIEWS_CONTROLS_BUTTON_CUSTOM_BUTTON_H_

#include "ui/base/events/event_constants.h"
#include "ui/views/controls/button/button.h"

namespace views {

// A button with a state that follows the mouse and the keyboard: normal,
// hovered while the mouse is over it, pressed while a triggering button or
// Space is held on it, disabled while the view is disabled. A click is a
// press and a release on the button (or Enter, or the accelerator), and
// tells the listener once.
class CustomButton : public Button {
 public:
  enum ButtonState {
    STATE_NORMAL = 0,
    STATE_HOVERED = 1,
    STATE_PRESSED = 2,
    STATE_DISABLED = 3,
    STATE_COUNT,
  };
  enum NotifyAction { NOTIFY_ON_PRESS, NOTIFY_ON_RELEASE };

  static const char kViewClassName[];

  ~CustomButton() override;

  ButtonState state() const { return state_; }
  void SetState(ButtonState state);

  // The mouse buttons (ui::EF_*_MOUSE_BUTTON) that press the button.
  void set_triggerable_event_flags(int flags) { triggerable_event_flags_ = flags; }
  int triggerable_event_flags() const { return triggerable_event_flags_; }
  void set_request_focus_on_press(bool value) { request_focus_on_press_ = value; }
  bool request_focus_on_press() const { return request_focus_on_press_; }
  void set_notify_action(NotifyAction action) { notify_action_ = action; }

  // A hot-tracked button shows hovered without the mouse (menu-like
  // keyboard navigation between buttons).
  void SetHotTracked(bool is_hot_tracked);
  bool IsHotTracked() const { return state_ == STATE_HOVERED; }

  // View:
  const char* GetClassName() const override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  void OnMouseMoved(const ui::MouseEvent& event) override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnKeyReleased(const ui::KeyEvent& event) override;
  bool AcceleratorPressed(const ui::Accelerator& accelerator) override;

 protected:
  explicit CustomButton(ButtonListener* listener);

  // Called after every state change, before the repaint.
  virtual void StateChanged() {}
  // Whether the mouse event can press the button.
  virtual bool IsTriggerableEvent(const ui::Event& event);
  // Whether a press of |event| shows the pressed state.
  virtual bool ShouldEnterPushedState(const ui::Event& event);

  // View:
  void OnEnabledChanged() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  ButtonState state_ = STATE_NORMAL;
  int triggerable_event_flags_ = ui::EF_LEFT_MOUSE_BUTTON;
  bool request_focus_on_press_ = true;
  NotifyAction notify_action_ = NOTIFY_ON_RELEASE;
  // Set between a triggering press on the button and its release.
  bool pressed_by_mouse_ = false;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_BUTTON_CUSTOM_BUTTON_H_
