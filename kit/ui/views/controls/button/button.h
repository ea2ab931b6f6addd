#ifndef UI_VIEWS_CONTROLS_BUTTON_BUTTON_H_
#define UI_VIEWS_CONTROLS_BUTTON_BUTTON_H_

#include "base/strings/string16.h"
#include "ui/views/view.h"

namespace ui {
class Event;
}

namespace views {

class Button;

class ButtonListener {
 public:
  // |event| is the mouse release, key or accelerator that pressed |sender|.
  virtual void ButtonPressed(Button* sender, const ui::Event& event) = 0;

 protected:
  virtual ~ButtonListener() = default;
};

// A view that tells its listener when it is pressed. It carries a tag for
// listeners that share one handler between several buttons.
class Button : public View {
 public:
  static const char kViewClassName[];

  ~Button() override;

  void SetTooltipText(const string16& tooltip);
  const string16& tooltip_text() const { return tooltip_text_; }

  int tag() const { return tag_; }
  void set_tag(int tag) { tag_ = tag; }

  void set_listener(ButtonListener* listener) { listener_ = listener; }
  ButtonListener* listener() { return listener_; }

  void SetAccessibleName(const string16& name) { accessible_name_ = name; }
  const string16& accessible_name() const { return accessible_name_; }

  // View:
  const char* GetClassName() const override;
  bool GetTooltipText(const gfx::Point& p, base::string16* tooltip) const override;

 protected:
  explicit Button(ButtonListener* listener);

  // Tells the listener; the listener may delete the button.
  virtual void NotifyClick(const ui::Event& event);

 private:
  ButtonListener* listener_;
  string16 tooltip_text_;
  string16 accessible_name_;
  int tag_ = -1;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_BUTTON_BUTTON_H_
