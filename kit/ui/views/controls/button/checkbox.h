#ifndef UI_VIEWS_CONTROLS_BUTTON_CHECKBOX_H_
#define UI_VIEWS_CONTROLS_BUTTON_CHECKBOX_H_

#include "ui/views/controls/button/label_button.h"

namespace views {

// A label button with a box that a click ticks or clears. The box images
// are plain drawings per state and checked-ness; SetCustomImage replaces
// them.
class Checkbox : public LabelButton {
 public:
  static const char kViewClassName[];
  // The side of the drawn box.
  static constexpr int kBoxSize = 13;

  explicit Checkbox(const string16& label);
  ~Checkbox() override;

  virtual void SetChecked(bool checked);
  bool checked() const { return checked_; }

  void SetCustomImage(bool checked, ButtonState for_state, const gfx::ImageSkia& image);

  // View:
  const char* GetClassName() const override;

 protected:
  // Button:
  void NotifyClick(const ui::Event& event) override;

  // Paints one box image; radio buttons paint a circle instead.
  virtual gfx::ImageSkia CreateBoxImage(bool checked, ButtonState for_state) const;
  // Fills the per-state images from the drawn boxes; call again from a
  // subclass constructor so that its own drawing is used.
  void InitBoxImages();

 private:
  void UpdateBoxImages();

  bool checked_ = false;
  gfx::ImageSkia box_images_[2][STATE_COUNT];
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_BUTTON_CHECKBOX_H_
