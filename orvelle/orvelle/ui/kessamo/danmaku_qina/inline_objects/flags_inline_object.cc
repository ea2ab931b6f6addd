/*
 * Turns a list of flags into a row of outlined text boxes. The constructor builds one unwrapped
 * layout per flag; GetWidth and Draw walk that list with the same padding and gap, so the measured
 * width matches what is drawn. Widths come live from the layouts, so one read before SetFontSize
 * no longer holds after it.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/inline_objects/flags_inline_object.h"

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

constexpr float kTextPadding = 6.0f;  // inside the box, on each side
constexpr float kGap = 6.0f;          // after each box

}  // namespace

FlagsInlineObject::FlagsInlineObject(const std::vector<DanmakuFlag>& flags) {
  for (const DanmakuFlag& flag : flags) {
    auto layout = std::make_unique<TextLayout>();
    layout->SetText(flag.text, 0);
    layout->SetWordWrap(false);
    // Each box starts yellow until SetColor replaces its colour.
    flags_.push_back(Flag{flag.kind, ColorFromRgb(255, 255, 0), std::move(layout)});
  }
}

FlagsInlineObject::~FlagsInlineObject() = default;

// The gap also follows the last box: texts 20 and 30 wide give (20 + 12 + 6) + (30 + 12 + 6) = 86.
// Without flags the width is 0.
float FlagsInlineObject::GetWidth() const {
  float width = 0;
  for (const Flag& flag : flags_)
    width += flag.layout->GetWidth() + 2 * kTextPadding + kGap;
  return width;
}

void FlagsInlineObject::SetFontSize(float size) {
  for (Flag& flag : flags_)
    flag.layout->SetFontSize(size);
}

void FlagsInlineObject::SetColor(size_t index, const ColorF& color) {
  flags_[index].color = color;
}

void FlagsInlineObject::Draw(cairo_t* cr, float x, float y) {
  Sculptor canvas(cr);
  Paint* paint = canvas.paint();
  paint->SetOpacity(opacity());
  for (Flag& flag : flags_) {
    const float text_width = static_cast<float>(flag.layout->GetWidth());
    const float box_width = text_width + 2 * kTextPadding;
    paint->SetColor(flag.color);
    paint->set_style(Paint::kStroke);
    paint->set_stroke_width(1.0f);
    canvas.DrawRoundRect(RectF{x, y, x + box_width, y + height()}, 2.0f);
    paint->set_style(Paint::kFill);
    // Centres the text vertically: height 20 and text 14 put it 3 below y.
    canvas.DrawTextLayout(*flag.layout, x + kTextPadding, y + (height() - flag.layout->GetHeight()) / 2);
    x += box_width + kGap;
  }
}
