/*
 * Keeps at most one button of a group checked when checks go through SetChecked, and draws the
 * round box images. No group object exists: GetGroupButtons searches the view tree on each call,
 * so a button checked before it joins the tree does not uncheck the buttons there.
 */
#include "ui/views/controls/button/radio_button.h"

#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"

namespace views {
namespace {

// Both tables are indexed by ButtonState and must keep its order.
constexpr SkColor kRingColor[] = {0xFF8A8A8A, 0xFF4A7BD0, 0xFF3A66B0, 0xFFC0C0C0};
constexpr SkColor kDotColor[] = {0xFF333333, 0xFF333333, 0xFF333333, 0xFFA0A0A0};

}  // namespace

const char RadioButton::kViewClassName[] = "RadioButton";

RadioButton::RadioButton(const string16& label, int group_id) : Checkbox(label) {
  SetGroup(group_id);
  // Virtual calls made while the Checkbox constructor runs cannot reach this class's
  // CreateBoxImage; from here they can.
  InitBoxImages();
}

RadioButton::~RadioButton() = default;

void RadioButton::SetChecked(bool checked) {
  // Also ends the recursion below: unchecking another button never touches the rest of the group.
  if (checked == this->checked())
    return;
  if (checked) {
    for (RadioButton* other : GetGroupButtons())
      if (other != this)
        other->SetChecked(false);
  }
  Checkbox::SetChecked(checked);
}

const char* RadioButton::GetClassName() const { return kViewClassName; }

View* RadioButton::GetSelectedViewForGroup(int group) {
  for (RadioButton* button : GetGroupButtons())
    if (button->checked())
      return button;
  return nullptr;
}

void RadioButton::NotifyClick(const ui::Event& event) {
  // Checked before the click is passed on, so its handling sees the new state. The call below
  // bypasses Checkbox::NotifyClick.
  if (!checked())
    SetChecked(true);
  RequestFocus();
  LabelButton::NotifyClick(event);
}

gfx::ImageSkia RadioButton::CreateBoxImage(bool checked, ButtonState for_state) const {
  gfx::Canvas canvas(gfx::Size(kBoxSize, kBoxSize), 1.0f, false);
  gfx::Point center(kBoxSize / 2, kBoxSize / 2);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(0xFFFFFFFF);
  canvas.DrawCircle(center, kBoxSize / 2, paint);
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setColor(kRingColor[for_state]);
  canvas.DrawCircle(center, kBoxSize / 2, paint);
  if (checked) {
    // The paint is still set to stroke for the ring; without this the dot would be an outline.
    paint.setStyle(SkPaint::kFill_Style);
    paint.setColor(kDotColor[for_state]);
    canvas.DrawCircle(center, 3, paint);
  }
  return gfx::ImageSkia(canvas.ExtractImageRep());
}

std::vector<RadioButton*> RadioButton::GetGroupButtons() {
  View* root = this;
  while (root->parent())
    root = root->parent();
  Views views;
  root->GetViewsInGroup(GetGroup(), &views);
  std::vector<RadioButton*> buttons;
  // Other kinds of view may carry the same group id, so they are filtered out.
  for (View* view : views)
    if (auto* button = dynamic_cast<RadioButton*>(view))
      buttons.push_back(button);
  return buttons;
}

}  // namespace views
