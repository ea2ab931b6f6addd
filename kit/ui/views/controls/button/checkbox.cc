/*
 * Draws the box for each button state, ticked and clear, keeps the drawings in |box_images_| and
 * hands the row for the current |checked_| to SetImage. Ticking the box or replacing an image ends
 * in UpdateBoxImages, so the button's images follow both.
 */
#include "ui/views/controls/button/checkbox.h"

#include "ui/gfx/canvas.h"

namespace views {
namespace {

// Indexed by ButtonState, as are the two tables below, so the entries stand in the order normal,
// hovered, pressed, disabled.
constexpr SkColor kBoxFill[] = {0xFFFFFFFF, 0xFFF4F8FF, 0xFFDDE6F5, 0xFFEEEEEE};
constexpr SkColor kBoxFrame[] = {0xFF8A8A8A, 0xFF4A7BD0, 0xFF3A66B0, 0xFFC0C0C0};
constexpr SkColor kMark[] = {0xFF333333, 0xFF333333, 0xFF333333, 0xFFA0A0A0};

}  // namespace

const char Checkbox::kViewClassName[] = "Checkbox";

Checkbox::Checkbox(const string16& label) : LabelButton(nullptr, label) {
  // Inside this constructor the virtual CreateBoxImage is Checkbox's own, whatever the subclass.
  InitBoxImages();
}

Checkbox::~Checkbox() = default;

void Checkbox::SetChecked(bool checked) {
  if (checked_ == checked)
    return;
  checked_ = checked;
  UpdateBoxImages();
}

void Checkbox::SetCustomImage(bool checked, ButtonState for_state, const gfx::ImageSkia& image) {
  box_images_[checked][for_state] = image;
  UpdateBoxImages();
}

const char* Checkbox::GetClassName() const { return kViewClassName; }

void Checkbox::NotifyClick(const ui::Event& event) {
  // Toggled first, so that the listener reads the new value; the base call comes last because the
  // listener may delete the button.
  SetChecked(!checked());
  LabelButton::NotifyClick(event);
}

gfx::ImageSkia Checkbox::CreateBoxImage(bool checked, ButtonState for_state) const {
  gfx::Canvas canvas(gfx::Size(kBoxSize, kBoxSize), 1.0f, false);
  gfx::Rect box(0, 0, kBoxSize, kBoxSize);
  canvas.FillRect(box, kBoxFill[for_state]);
  canvas.DrawRect(box, kBoxFrame[for_state]);
  // The mark is a square of 13 - 6 = 7 pixels, three in from each side.
  if (checked)
    canvas.FillRect(gfx::Rect(3, 3, kBoxSize - 6, kBoxSize - 6), kMark[for_state]);
  return gfx::ImageSkia(canvas.ExtractImageRep());
}

void Checkbox::InitBoxImages() {
  for (int checked = 0; checked < 2; ++checked)
    for (int state = 0; state < STATE_COUNT; ++state)
      box_images_[checked][state] = CreateBoxImage(checked, static_cast<ButtonState>(state));
  UpdateBoxImages();
}

void Checkbox::UpdateBoxImages() {
  for (int state = 0; state < STATE_COUNT; ++state)
    SetImage(static_cast<ButtonState>(state), box_images_[checked_][state]);
}

}  // namespace views
