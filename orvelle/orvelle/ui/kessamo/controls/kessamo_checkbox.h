// The program's check box and radio buttons: its box images, colours and
// font; a colour swatch and a picture option drawn by themselves. UI
// thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_radio_button.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/button/checkbox.h"

class KessamoCheckbox : public views::Checkbox {
 public:
  explicit KessamoCheckbox(const base::string16& text);
  ~KessamoCheckbox() override;
};

class KessamoRadioButton : public OrvelleRadioButton {
 public:
  KessamoRadioButton(const base::string16& text, int group);
  ~KessamoRadioButton() override;
};

// A swatch of the colour |value| (ARGB), marked when chosen; the owner
// reads the value back.
class KessamoColorRadioButton : public OrvelleRadioButton {
 public:
  KessamoColorRadioButton(int group, int value);
  ~KessamoColorRadioButton() override;

  int value() const { return value_; }

  // views::Checkbox:
  void SetChecked(bool checked) override;
  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  const int value_;
};

// A picture with a caption under it; a click toggles it.
class KessamoImageRadioButton : public OrvelleRadioButton {
 public:
  explicit KessamoImageRadioButton(int group);
  ~KessamoImageRadioButton() override;

  void SetOptionImageAndText(const gfx::ImageSkia& image, const base::string16& text);

  // views::Checkbox:
  void SetChecked(bool checked) override;
  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::Button:
  void NotifyClick(const ui::Event& event) override;
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
  void OnFocus() override;

 private:
  gfx::ImageSkia option_image_;
  base::string16 caption_;
};
