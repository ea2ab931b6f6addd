// A button showing an image over a caption, both following the button's
// state. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/button/custom_button.h"

class OrvelleLabel;

namespace views {
class ImageView;
}

class KessamoImageTextButton : public views::CustomButton {
 public:
  KessamoImageTextButton(views::ButtonListener* listener, const base::string16& text);
  ~KessamoImageTextButton() override;

  // Setting the hovered image also fills a pressed image not yet set.
  void SetImage(ButtonState state, const gfx::ImageSkia& image);
  const gfx::ImageSkia& GetImage(ButtonState state) const { return images_[state]; }
  void SetTextColor(ButtonState state, SkColor color);
  // Sets the caption and reports the new preferred size.
  void SetText(const base::string16& text);
  // Sets the caption only.
  void SetLabelText(const base::string16& text);

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  // views::CustomButton:
  void StateChanged() override;

 private:
  void ShowState();

  gfx::ImageSkia images_[STATE_COUNT];
  SkColor text_colors_[STATE_COUNT] = {0xFF8D9AA4, 0xFF0EBEFF, 0xFF0EBEFF, 0x4C8D9AA4};
  views::ImageView* image_view_;
  OrvelleLabel* label_;
};
