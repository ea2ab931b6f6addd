/*
 * Turns a held press into a stream of notifications. A press notifies the listener at once through
 * ImageButton and starts a timer; Repeat then notifies again until a release or a lost capture
 * stops it.
 */
#include "ui/views/controls/scrollbar/base_scroll_bar_button.h"

#include "base/location.h"
#include "ui/base/events/event.h"

namespace views {

BaseScrollBarButton::BaseScrollBarButton(ButtonListener* listener) : ImageButton(listener) {
  set_notify_action(NOTIFY_ON_PRESS);
  set_request_focus_on_press(false);
}

BaseScrollBarButton::~BaseScrollBarButton() = default;

bool BaseScrollBarButton::OnMousePressed(const ui::MouseEvent& event) {
  if (!enabled())
    return false;
  bool handled = ImageButton::OnMousePressed(event);
  // Checked after the base call, which sets the state: a press that did not arm the arrow starts
  // no timer.
  if (state() == STATE_PRESSED) {
    first_repeat_ = true;
    repeater_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kInitialRepeatDelayMs), this,
                    &BaseScrollBarButton::Repeat);
  }
  return handled;
}

void BaseScrollBarButton::OnMouseReleased(const ui::MouseEvent& event) {
  repeater_.Stop();
  ImageButton::OnMouseReleased(event);
}

void BaseScrollBarButton::OnMouseCaptureLost() {
  repeater_.Stop();
  ImageButton::OnMouseCaptureLost();
}

void BaseScrollBarButton::Repeat() {
  if (first_repeat_) {
    first_repeat_ = false;
    // Starting the running timer again swaps its delay, so a held arrow notifies at about 0, 250,
    // 300 and 350 ms.
    repeater_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kRepeatDelayMs), this,
                    &BaseScrollBarButton::Repeat);
  }
  // Only while the pointer is still on the arrow. The listener may delete
  // the button: nothing follows the notification.
  if (state() == STATE_PRESSED)
    NotifyClick(ui::MouseEvent(ui::ET_MOUSE_PRESSED, gfx::Point(), gfx::Point(),
                               ui::EF_LEFT_MOUSE_BUTTON));
}

}  // namespace views
