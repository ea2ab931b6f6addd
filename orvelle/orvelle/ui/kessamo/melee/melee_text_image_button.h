#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_TEXT_IMAGE_BUTTON_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_TEXT_IMAGE_BUTTON_H_

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/button/custom_button.h"

namespace views {
class Label;
}

// A label of the battle windows: |font| in |color| on no background.
views::Label* MakeMeleeLabel(const base::string16& text, const gfx::Font& font, SkColor color);

// A battle button: its image stretched over its bounds and its text
// centred on it, dimmed while disabled.
class MeleeTextImageButton : public views::CustomButton {
 public:
  MeleeTextImageButton(views::ButtonListener* listener, int image_id, const base::string16& text, SkColor text_color);
  ~MeleeTextImageButton() override;

  void SetText(const base::string16& text);
  void SetImageId(int image_id);
  const base::string16& text() const { return text_; }
  void set_fixed_size(const gfx::Size& size) { fixed_size_ = size; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  gfx::ImageSkia image_;
  base::string16 text_;
  SkColor text_color_;
  gfx::Size fixed_size_;
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_TEXT_IMAGE_BUTTON_H_
