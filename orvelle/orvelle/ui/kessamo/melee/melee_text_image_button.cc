/*
 * Builds the battle windows' labels and their image button. The button keeps its own copy of the
 * image, takes its preferred size from the first one, and paints image and text with one alpha
 * chosen by the enabled state.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"
#include "ui/views/controls/label.h"

namespace {

constexpr uint8_t kDisabledAlpha = 0x80;

}  // namespace

views::Label* MakeMeleeLabel(const base::string16& text, const gfx::Font& font, SkColor color) {
  auto* label = new views::Label(text);
  label->SetFont(font);
  label->SetEnabledColor(color);
  label->SetBackgroundColor(0x00000000);
  // Otherwise the label would adjust the given colour for contrast with its background colour.
  label->SetAutoColorReadabilityEnabled(false);
  return label;
}

MeleeTextImageButton::MeleeTextImageButton(views::ButtonListener* listener, int image_id, const base::string16& text,
                                           SkColor text_color)
    : views::CustomButton(listener), text_(text), text_color_(text_color) {
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(image_id))
    image_ = *image;
  fixed_size_ = image_.size();
}

MeleeTextImageButton::~MeleeTextImageButton() = default;

void MeleeTextImageButton::SetText(const base::string16& text) {
  text_ = text;
  SchedulePaint();
}

// An id without an image keeps the previous one. The preferred size does not follow the new image,
// so a swap does not move the layout.
void MeleeTextImageButton::SetImageId(int image_id) {
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(image_id))
    image_ = *image;
  SchedulePaint();
}

gfx::Size MeleeTextImageButton::GetPreferredSize() {
  return fixed_size_;
}

void MeleeTextImageButton::OnPaint(gfx::Canvas* canvas) {
  const uint8_t alpha = enabled() ? 0xFF : kDisabledAlpha;
  if (!image_.isNull()) {
    SkPaint paint;
    paint.setAlpha(alpha);
    canvas->DrawImageInt(image_, 0, 0, image_.width(), image_.height(), 0, 0, width(), height(), true, paint);
  }
  // Replaces the colour's own alpha: 0xFFECD6FF becomes 0x80ECD6FF while disabled.
  const SkColor color = SkColorSetA(text_color_, alpha);
  canvas->DrawStringRectWithFlags(text_, gfx::FontList(kFontPx15), color, GetLocalBounds(),
                                  gfx::Canvas::TEXT_ALIGN_CENTER);
}
