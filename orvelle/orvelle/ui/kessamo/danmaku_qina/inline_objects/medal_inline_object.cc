/*
 * Builds two unwrapped layouts and paints them side by side as one capsule. The level's box starts
 * where the name's ends, so all widths follow from the layouts and change with the font size. The
 * two colours swap between the halves: the fill of one is the text colour of the other.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/medal_inline_object.h"

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

constexpr float kRadius = 2.0f;
constexpr float kPadding = 4.0f;

std::unique_ptr<TextLayout> OneLine(const base::string16& text) {
  auto layout = std::make_unique<TextLayout>();
  layout->SetText(text, 0);
  layout->SetWordWrap(false);
  return layout;
}

}  // namespace

MedalInlineObject::MedalInlineObject(const base::string16& name, const base::string16& level, const ColorF& color)
    : color_(color), second_color_(ColorF{1, 1, 1, 1}), name_(OneLine(name)), level_(OneLine(level)) {}

MedalInlineObject::~MedalInlineObject() = default;

float MedalInlineObject::GetWidth() const {
  // The boxes take 16 of the 22, four paddings of 4, and the other 6 stay empty after the capsule.
  // Name 30 and level 10 give 62, of which 56 are painted.
  return name_->GetWidth() + level_->GetWidth() + 22;
}

// Changes the text and the width only; the capsule's height still comes from SetSize.
void MedalInlineObject::SetFontSize(float size) {
  name_->SetFontSize(size);
  level_->SetFontSize(size);
}

void MedalInlineObject::Draw(cairo_t* cr, float x, float y) {
  Sculptor canvas(cr);
  Paint* paint = canvas.paint();
  paint->SetOpacity(opacity());
  const float bottom = y + height();
  const RectF name_box{x, y, x + name_->GetWidth() + 2 * kPadding, bottom};
  const RectF level_box{name_box.right, y, name_box.right + level_->GetWidth() + 2 * kPadding, bottom};
  paint->set_style(Paint::kFill);
  paint->SetColor(color_);
  // Only the outer corners are rounded, so the two halves meet in a straight edge.
  canvas.DrawRoundRectCorners(name_box, kRadius, 0, 0, kRadius);
  paint->SetColor(second_color_);
  canvas.DrawRoundRectCorners(level_box, 0, kRadius, kRadius, 0);
  paint->SetColor(color_);
  paint->set_style(Paint::kStroke);
  paint->set_stroke_width(0.5f);
  // Drawn after both fills, which would otherwise cover the inner half of the line.
  canvas.DrawRoundRect(RectF{x, y, level_box.right, bottom}, kRadius);
  paint->set_style(Paint::kFill);
  paint->SetColor(second_color_);
  canvas.DrawTextLayout(*name_, x + kPadding, y + (height() - name_->GetHeight()) / 2);
  paint->SetColor(color_);
  canvas.DrawTextLayout(*level_, name_box.right + kPadding, y + (height() - level_->GetHeight()) / 2);
}
