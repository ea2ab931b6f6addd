#ifndef UI_VIEWS_CONTROLS_BUTTON_LABEL_BUTTON_H_
#define UI_VIEWS_CONTROLS_BUTTON_LABEL_BUTTON_H_

#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/button/custom_button.h"
#include "ui/views/controls/label.h"

namespace views {

class ImageView;

// A button with an optional image and a label beside it, each taken per
// state (a state without its own image shows the normal one). The
// preferred size never shrinks below what it has been, so that a button
// whose text changes does not make its row jump; set_min_size resets that.
class LabelButton : public CustomButton {
 public:
  enum ButtonStyle { STYLE_TEXTBUTTON = 0, STYLE_BUTTON };

  static const char kViewClassName[];
  // Space between the image and the label.
  static constexpr int kSpacing = 5;

  LabelButton(ButtonListener* listener, const string16& text);
  ~LabelButton() override;

  virtual const gfx::ImageSkia& GetImage(ButtonState for_state);
  void SetImage(ButtonState for_state, const gfx::ImageSkia& image);

  const string16& GetText() const;
  void SetText(const string16& text);
  void SetTextColor(ButtonState for_state, SkColor color);
  SkColor GetTextColor(ButtonState for_state) const { return button_state_colors_[for_state]; }
  void SetTextMultiLine(bool multi_line);

  const gfx::Font& GetFont() const;
  void SetFont(const gfx::Font& font);

  Label::Alignment GetHorizontalAlignment() const { return horizontal_alignment_; }
  void SetHorizontalAlignment(Label::Alignment alignment);

  const gfx::Size& min_size() const { return min_size_; }
  void set_min_size(const gfx::Size& min_size) { min_size_ = min_size; }
  // A zero dimension is unbounded.
  const gfx::Size& max_size() const { return max_size_; }
  void set_max_size(const gfx::Size& max_size) { max_size_ = max_size; }

  // The default button of a dialog is pressed by Enter anywhere in it.
  bool is_default() const { return is_default_; }
  void SetIsDefault(bool is_default);

  ButtonStyle style() const { return style_; }
  void SetStyle(ButtonStyle style);

  Label* label() const { return label_; }
  ImageView* image() const { return image_; }

  // View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 protected:
  // CustomButton:
  void StateChanged() override;

  // View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void UpdateImage();

  ImageView* image_;
  Label* label_;
  gfx::ImageSkia button_state_images_[STATE_COUNT];
  SkColor button_state_colors_[STATE_COUNT];
  Label::Alignment horizontal_alignment_ = Label::ALIGN_LEFT;
  gfx::Size min_size_;
  gfx::Size max_size_;
  bool is_default_ = false;
  ButtonStyle style_ = STYLE_TEXTBUTTON;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_BUTTON_LABEL_BUTTON_H_
