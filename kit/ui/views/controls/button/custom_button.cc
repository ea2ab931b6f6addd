/*
 * Turns mouse, key and accelerator events into a button state and into clicks. Handlers change the
 * state through SetState, which calls StateChanged and schedules a repaint, and report a click
 * through NotifyClick. A mouse press is tracked in |pressed_by_mouse_| across drags until its
 * release, while a Space press is remembered only as STATE_PRESSED. NotifyClick comes after a
 * handler's last use of a member, because the listener may delete the button.
 */
#include "ui/views/controls/button/custom_button.h"

#include "ui/base/accelerators/accelerator.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace views {

const char CustomButton::kViewClassName[] = "CustomButton";

CustomButton::CustomButton(ButtonListener* listener) : Button(listener) {
  set_focusable(true);
}

CustomButton::~CustomButton() = default;

void CustomButton::SetState(ButtonState state) {
  // Setting the same state again is silent, so StateChanged sees real changes only.
  if (state == state_)
    return;
  state_ = state;
  StateChanged();
  SchedulePaint();
}

void CustomButton::SetHotTracked(bool is_hot_tracked) {
  if (state_ != STATE_DISABLED)
    SetState(is_hot_tracked ? STATE_HOVERED : STATE_NORMAL);
}

const char* CustomButton::GetClassName() const { return kViewClassName; }

bool CustomButton::OnMousePressed(const ui::MouseEvent& event) {
  // A disabled button still reports the press as handled.
  if (state_ == STATE_DISABLED)
    return true;
  if (!IsTriggerableEvent(event) || !HitTestPoint(event.location()))
    return true;
  pressed_by_mouse_ = true;
  if (ShouldEnterPushedState(event))
    SetState(STATE_PRESSED);
  if (request_focus_on_press_)
    RequestFocus();
  if (notify_action_ == NOTIFY_ON_PRESS) {
    // Cleared first, since the button may be gone after NotifyClick; a drag that follows then
    // shows hovered, not pressed.
    pressed_by_mouse_ = false;
    NotifyClick(event);
  }
  return true;
}

bool CustomButton::OnMouseDragged(const ui::MouseEvent& event) {
  if (state_ == STATE_DISABLED)
    return true;
  // Leaving the bounds keeps |pressed_by_mouse_|, so dragging back in shows pressed again and the
  // release can still click.
  if (!HitTestPoint(event.location()))
    SetState(STATE_NORMAL);
  else if (pressed_by_mouse_ && ShouldEnterPushedState(event))
    SetState(STATE_PRESSED);
  else
    SetState(STATE_HOVERED);
  return true;
}

void CustomButton::OnMouseReleased(const ui::MouseEvent& event) {
  // Only a release that ends a press begun on the button clicks it.
  bool was_pressed = pressed_by_mouse_;
  // Cleared before the early returns, so a press that ends outside or while disabled cannot click
  // later.
  pressed_by_mouse_ = false;
  if (state_ == STATE_DISABLED)
    return;
  if (!HitTestPoint(event.location())) {
    SetState(STATE_NORMAL);
    return;
  }
  SetState(STATE_HOVERED);
  if (was_pressed && notify_action_ == NOTIFY_ON_RELEASE && IsTriggerableEvent(event))
    NotifyClick(event);
}

void CustomButton::OnMouseCaptureLost() {
  // With the press forgotten, a release that still arrives does not click.
  pressed_by_mouse_ = false;
  if (state_ != STATE_DISABLED)
    SetState(STATE_NORMAL);
}

void CustomButton::OnMouseEntered(const ui::MouseEvent& event) {
  if (state_ != STATE_DISABLED)
    SetState(pressed_by_mouse_ ? STATE_PRESSED : STATE_HOVERED);
}

void CustomButton::OnMouseExited(const ui::MouseEvent& event) {
  if (state_ != STATE_DISABLED)
    SetState(STATE_NORMAL);
}

void CustomButton::OnMouseMoved(const ui::MouseEvent& event) {
  if (state_ != STATE_DISABLED)
    SetState(HitTestPoint(event.location()) ? STATE_HOVERED : STATE_NORMAL);
}

bool CustomButton::OnKeyPressed(const ui::KeyEvent& event) {
  if (state_ == STATE_DISABLED)
    return false;
  // Space clicks on release, as a mouse button does; Enter clicks at once.
  if (event.key_code() == ui::VKEY_SPACE) {
    SetState(STATE_PRESSED);
    return true;
  }
  if (event.key_code() == ui::VKEY_RETURN) {
    SetState(STATE_NORMAL);
    NotifyClick(event);
    return true;
  }
  return false;
}

bool CustomButton::OnKeyReleased(const ui::KeyEvent& event) {
  // The state is the record of the Space press: if something has changed it meanwhile, such as
  // OnMouseMoved, the release does not click.
  if (state_ != STATE_PRESSED || event.key_code() != ui::VKEY_SPACE)
    return false;
  SetState(STATE_NORMAL);
  NotifyClick(event);
  return true;
}

bool CustomButton::AcceleratorPressed(const ui::Accelerator& accelerator) {
  if (!enabled())
    return false;
  SetState(STATE_NORMAL);
  // The listener is owed an event, so a key release is made up from the accelerator's key and
  // modifiers.
  ui::KeyEvent event(ui::ET_KEY_RELEASED, accelerator.key_code(), accelerator.modifiers(), false);
  NotifyClick(event);
  return true;
}

bool CustomButton::IsTriggerableEvent(const ui::Event& event) {
  if (!event.IsMouseEvent())
    return true;
  // One shared bit is enough: with left and right both allowed, either one triggers.
  return (triggerable_event_flags_ & event.flags()) != 0;
}

bool CustomButton::ShouldEnterPushedState(const ui::Event& event) {
  return IsTriggerableEvent(event);
}

void CustomButton::OnEnabledChanged() {
  pressed_by_mouse_ = false;
  // Enabling starts from normal even with the pointer over the button; a later mouse move sets
  // hovered.
  SetState(enabled() ? STATE_NORMAL : STATE_DISABLED);
}

void CustomButton::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // A button taken out of its window cannot keep the mouse's hover.
  if (!details.is_add && details.child == this && state_ != STATE_DISABLED)
    SetState(STATE_NORMAL);
}

}  // namespace views
