#ifndef UI_VIEWS_CONTROLS_TEXTFIELD_TEXTFIELD_CONTROLLER_H_
#define UI_VIEWS_CONTROLS_TEXTFIELD_TEXTFIELD_CONTROLLER_H_

#include "base/strings/string16.h"

namespace ui {
class KeyEvent;
}

namespace views {

class Textfield;

// Hears a Textfield's text changes and sees its keys first.
class TextfieldController {
 public:
  // Called once after every change of the text, whether the user typed,
  // pasted or deleted, or the program called SetText; never when the text
  // stays the same.
  virtual void ContentsChanged(Textfield* sender, const base::string16& new_contents) = 0;

  // Called for each key press and release that reaches the field. True
  // consumes the key: the field does not act on it.
  virtual bool HandleKeyEvent(Textfield* sender, const ui::KeyEvent& key_event) = 0;

 protected:
  virtual ~TextfieldController() = default;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_TEXTFIELD_TEXTFIELD_CONTROLLER_H_
