/*
 * Sets a label's font and colour through one helper: the four public style calls differ only in
 * the font and colour they pass to ApplyLabelStyle.
 */
#include "orvelle/orvelle/ui/controls/label_styles.h"

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"

namespace {

constexpr SkColor kNormalTextColor = 0xFF8D9AA4;
constexpr SkColor kDarkTextColor = 0xFF536777;

void ApplyLabelStyle(views::Label* label, const gfx::Font& font, SkColor color) {
  label->SetFont(font);
  // OrvelleLabel works out its disabled colour itself, so it needs only the one colour.
  if (auto* program_label = dynamic_cast<OrvelleLabel*>(label)) {
    program_label->SetTextColor(color);
    return;
  }
  // A kit label gets the same pair of colours, painted as asked like the
  // program's own labels.
  label->SetAutoColorReadabilityEnabled(false);
  label->SetEnabledColor(color);
  // SkColorSetA replaces only the alpha: with kDisabledAlpha at 0x4C, 0xFF8D9AA4 becomes
  // 0x4C8D9AA4.
  label->SetDisabledColor(SkColorSetA(color, OrvelleLabel::kDisabledAlpha));
}

}  // namespace

const gfx::Font& GetSmallFont() { return kFontPx12; }

void ApplyLabelStyleNormal(views::Label* label) {
  ApplyLabelStyle(label, kFontPrimary, kNormalTextColor);
}

void ApplyLabelStyleSmall(views::Label* label) {
  ApplyLabelStyle(label, kFontPx12, kNormalTextColor);
}

void ApplyLabelStyleSmallDark(views::Label* label) {
  ApplyLabelStyle(label, kFontPx12, kDarkTextColor);
}

void ApplyLabelStyleNormalDark(views::Label* label) {
  ApplyLabelStyle(label, kFontPx14, kDarkTextColor);
}
