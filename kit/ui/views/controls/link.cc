/*
 * Turns a label into a clickable link by tracking a pressed state and passing clicks to a
 * listener. A mouse press sets the state, drags switch it as the pointer leaves or re-enters, and
 * a release clicks only if it is still set; Enter and Space click at once. Requested colours are
 * kept here, and the base label is given the one that suits the current state. The underline is
 * part of the font's style, so changes of font, underline setting or enabled state all go through
 * RecalculateFont().
 */
#include "ui/views/controls/link.h"

#include "ui/base/cursor/cursor.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/views/controls/link_listener.h"

namespace views {

const char Link::kViewClassName[] = "Link";

Link::Link() : Label(string16()) { Init(); }

Link::Link(const string16& title) : Label(title) { Init(); }

Link::~Link() = default;

void Link::Init() {
  SetEnabledColor(kDefaultEnabledColor);
  RecalculateFont();
  set_focusable(true);
}

void Link::SetUnderline(bool underline) {
  if (underline_ == underline)
    return;
  underline_ = underline;
  RecalculateFont();
}

void Link::SetPressedColor(SkColor color) {
  requested_pressed_color_ = color;
  if (pressed_)
    Label::SetEnabledColor(requested_pressed_color_);
}

void Link::SetFont(const gfx::Font& font) {
  Label::SetFont(font);
  RecalculateFont();
}

void Link::SetEnabledColor(SkColor color) {
  // While pressed, the new colour is only stored; SetPressed(false) applies it later.
  requested_enabled_color_ = color;
  if (!pressed_)
    Label::SetEnabledColor(requested_enabled_color_);
}

const char* Link::GetClassName() const { return kViewClassName; }

gfx::NativeCursor Link::GetCursor(const ui::MouseEvent& event) {
  return enabled() ? ui::kCursorHand : gfx::kNullCursor;
}

bool Link::HitTestRect(const gfx::Rect& rect) const {
  // Unlike a plain label, a link is the target of the events over it.
  return enabled() && View::HitTestRect(rect);
}

bool Link::OnMousePressed(const ui::MouseEvent& event) {
  // The middle button clicks too; the listener can tell the buttons apart by the event flags.
  if (!enabled() || (!event.IsLeftMouseButton() && !event.IsMiddleMouseButton()))
    return false;
  SetPressed(true);
  return true;
}

bool Link::OnMouseDragged(const ui::MouseEvent& event) {
  SetPressed(enabled() && (event.IsLeftMouseButton() || event.IsMiddleMouseButton()) &&
             HitTestPoint(event.location()));
  return true;
}

void Link::OnMouseReleased(const ui::MouseEvent& event) {
  // A release outside the link cancels the click.
  bool click = pressed_ && enabled() && HitTestPoint(event.location());
  // Clears pressed_, so the click has to be decided before this.
  SetPressed(false);
  if (!click)
    return;
  RequestFocus();
  if (listener_)
    listener_->LinkClicked(this, event.flags());
}

void Link::OnMouseCaptureLost() { SetPressed(false); }

bool Link::OnKeyPressed(const ui::KeyEvent& event) {
  if (event.key_code() != ui::VKEY_RETURN && event.key_code() != ui::VKEY_SPACE)
    return false;
  // Ends a mouse press in progress, so that its release does not click a second time.
  SetPressed(false);
  RequestFocus();
  if (listener_)
    listener_->LinkClicked(this, event.flags());
  return true;
}

bool Link::SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) {
  // Enter must reach the link, not the dialog's default button.
  return event.key_code() == ui::VKEY_RETURN || event.key_code() == ui::VKEY_SPACE;
}

void Link::OnEnabledChanged() {
  RecalculateFont();
  Label::OnEnabledChanged();
}

void Link::SetPressed(bool pressed) {
  if (pressed_ == pressed)
    return;
  pressed_ = pressed;
  Label::SetEnabledColor(pressed_ ? requested_pressed_color_ : requested_enabled_color_);
  RecalculateFont();
  SchedulePaint();
}

void Link::RecalculateFont() {
  // Underlined only while it can be clicked.
  int style = font().GetStyle();
  bool want_underline = enabled() && underline_;
  bool has_underline = style & gfx::Font::UNDERLINE;
  if (want_underline == has_underline)
    return;
  // Reached only when the underline bit differs from what is wanted, so the XOR flips that bit and
  // leaves bold or italic alone. The base setter is used because Link::SetFont() would call back
  // into this method.
  Label::SetFont(font().DeriveFont(0, style ^ gfx::Font::UNDERLINE));
}

}  // namespace views
