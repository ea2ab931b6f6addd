// The program's image button: a hand cursor, an optional fixed size, and
// images painted stretched to the bounds, cut to a circle or fitted with
// their aspect ratio kept. UI thread only.
#pragma once

#include "ui/gfx/native_widget_types.h"
#include "ui/views/controls/button/image_button.h"

class OrvelleImageButton : public views::ImageButton {
 public:
  explicit OrvelleImageButton(views::ButtonListener* listener);
  ~OrvelleImageButton() override;

  // The preferred size becomes exactly this.
  void SetFixedSize(int width, int height);
  void SetStretch(bool stretch);
  // With stretch: the state's image cut to a circle (the default), or
  // fitted into the bounds.
  void SetRoundImage(bool round);
  void set_cursor(gfx::NativeCursor cursor) { cursor_ = cursor; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

  bool stretch() const { return stretch_; }

 private:
  void PaintStretched(gfx::Canvas* canvas);
  // The state's image as painted with stretch, made once per image and size.
  const gfx::ImageSkia& GetStretchedStateImage(gfx::Point* position);

  bool round_image_ = true;
  bool stretch_ = false;
  bool fixed_size_set_ = false;
  gfx::Size fixed_size_;
  gfx::NativeCursor cursor_ = gfx::kNullCursor;

  // The last image made for painting, and what it was made from.
  gfx::ImageSkia painted_source_;
  gfx::Size painted_size_;
  bool painted_round_ = false;
  gfx::ImageSkia painted_image_;
  gfx::Point painted_position_;
};
