#ifndef UI_VIEWS_CONTROLS_BUTTON_RADIO_BUTTON_H_
#define UI_VIEWS_CONTROLS_BUTTON_RADIO_BUTTON_H_

#include "ui/views/controls/button/checkbox.h"

namespace views {

// A checkbox in a group (the view group id): checking one unchecks the
// others of its group in the same view tree, and a click checks it but
// never unchecks it.
class RadioButton : public Checkbox {
 public:
  static const char kViewClassName[];

  RadioButton(const string16& label, int group_id);
  ~RadioButton() override;

  // Checkbox:
  void SetChecked(bool checked) override;

  // View:
  const char* GetClassName() const override;
  View* GetSelectedViewForGroup(int group) override;
  bool IsGroupFocusTraversable() const override { return false; }

 protected:
  // Button:
  void NotifyClick(const ui::Event& event) override;
  // Checkbox:
  gfx::ImageSkia CreateBoxImage(bool checked, ButtonState for_state) const override;

 private:
  // The radio buttons of this one's group in its view tree, itself included.
  std::vector<RadioButton*> GetGroupButtons();
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_BUTTON_RADIO_BUTTON_H_
