/*
 * Draws a capsule-shaped button whose caption is a child label and whose outline and fill come
 * from a colour scheme indexed by button state. Selection is kept apart from that state and
 * overrides it: UpdateLabelColor and OnPaint both test selected_ first. Changes of state,
 * selection or scheme go through UpdateLabelColor, because the label keeps its own colour.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr SkColor kSelectedColor = 0xFF0EBEFF;

LabelButtonStyle DefaultScheme() {
  // The groups are border, fill and text, each ordered normal, hovered, pressed, disabled.
  return MakeLabelButtonStyle(true, {0xFFD7D7D7, 0xFF0EBEFF, 0xFF0EBEFF, 0xFF0EBEFF},
                              {0x00000000, 0x00000000, 0x00000000, 0x4CFFFFFF},
                              {0xFF8D9AA4, 0xFF8D9AA4, 0xFF8D9AA4, 0x4C8D9AA4});
}

}  // namespace

const char KessamoCapsuleButton::kViewClassName[] = "KessamoCapsuleButton";

KessamoCapsuleButton::KessamoCapsuleButton(views::ButtonListener* listener,
                                           const base::string16& text)
    : views::CustomButton(listener), font_(kFontPx12), scheme_(DefaultScheme()) {
  // The view hierarchy owns the label once it is added; label_ is just a way to reach it.
  label_ = new OrvelleLabel(text, font_);
  label_->SetTextColor(0xFF8D9AA4);
  AddChildView(label_);
}

KessamoCapsuleButton::~KessamoCapsuleButton() = default;

void KessamoCapsuleButton::SetColorScheme(const LabelButtonStyle& scheme) {
  scheme_ = scheme;
  UpdateLabelColor();
  SchedulePaint();
}

void KessamoCapsuleButton::SetSelected(bool selected) {
  selected_ = selected;
  UpdateLabelColor();
  SchedulePaint();
}

void KessamoCapsuleButton::SetText(const base::string16& text) {
  label_->SetText(text);
  PreferredSizeChanged();
  SchedulePaint();
}

const base::string16& KessamoCapsuleButton::text() const {
  return label_->text();
}

gfx::Size KessamoCapsuleButton::GetPreferredSize() {
  // The size depends on the font alone, so a longer caption does not widen the capsule.
  return gfx::Size(8 * GetSampleTextWidth(font_), font_.GetHeight() + 10);
}

void KessamoCapsuleButton::Layout() {
  int h = height();
  // Keeps the text out of the rounded ends by half the height on each side: a 100 x 24 capsule
  // gives a label 76 wide starting at 12.
  label_->SetBounds(h / 2, (h - font_.GetHeight()) / 2, width() - h, font_.GetHeight());
}

const char* KessamoCapsuleButton::GetClassName() const { return kViewClassName; }

void KessamoCapsuleButton::StateChanged() { UpdateLabelColor(); }

void KessamoCapsuleButton::OnPaint(gfx::Canvas* canvas) {
  int radius = height() / 2;
  SkPaint paint;
  paint.setAntiAlias(true);
  // A selected capsule gets no fill, so what is behind it shows through.
  if (!selected_) {
    paint.setColor(scheme_.background[state()]);
    canvas->DrawRoundRect(GetLocalBounds(), radius, paint);
  }
  paint.setColor(selected_ ? kSelectedColor : scheme_.border[state()]);
  // The paint is shared with the fill above, so it may switch to stroking only after the fill is
  // drawn.
  paint.setStyle(SkPaint::kStroke_Style);
  orvelle::StrokeRoundRect(canvas, 0, 0, width(), height(), radius, paint);
}

void KessamoCapsuleButton::UpdateLabelColor() {
  label_->SetTextColor(selected_ ? kSelectedColor : scheme_.text[state()]);
}
