/*
 * Stores a button's tooltip and forwards its clicks to one listener.
 */
#include "ui/views/controls/button/button.h"

namespace views {

const char Button::kViewClassName[] = "Button";

Button::Button(ButtonListener* listener) : listener_(listener) {}

Button::~Button() = default;

void Button::SetTooltipText(const string16& tooltip) { tooltip_text_ = tooltip; }

const char* Button::GetClassName() const { return kViewClassName; }

bool Button::GetTooltipText(const gfx::Point& p, base::string16* tooltip) const {
  // Empty text means no tooltip, and |tooltip| is left as it was.
  if (tooltip_text_.empty())
    return false;
  *tooltip = tooltip_text_;
  return true;
}

void Button::NotifyClick(const ui::Event& event) {
  // A null listener is allowed: Checkbox is built with one and still takes clicks.
  if (listener_)
    listener_->ButtonPressed(this, event);
}

}  // namespace views
