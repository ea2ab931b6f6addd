/*
 * Styles the slider and keeps its bar colours in step with the enabled state: ApplyColors picks
 * the pair, first from the constructor and then on each enabled change.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

namespace {

constexpr float kKeyboardIncrement = 0.01f;
constexpr int kBarThickness = 2;

}  // namespace

KessamoSlider::KessamoSlider(views::SliderListener* listener, Orientation orientation,
                             int bar_alignment)
    : OrvelleSlider(listener, orientation, bar_alignment) {
  // One key press moves the value by a hundredth of the slider's 0 to 1 range.
  set_keyboard_increment(kKeyboardIncrement);
  ApplyColors(false);
  const gfx::ImageSkia* normal = GetImageSkiaNamed(IDR_KESSAMO_SLIDER_THUMB);
  // The normal picture also serves as the third image.
  SetThumbImages(normal, GetImageSkiaNamed(IDR_KESSAMO_SLIDER_THUMB_HOVER), normal);
}

KessamoSlider::~KessamoSlider() = default;

gfx::Size KessamoSlider::GetPreferredSize() {
  gfx::Size size = OrvelleSlider::GetPreferredSize();
  // A vertical slider keeps the base height, since that is its length.
  if (orientation() == HORIZONTAL)
    size.set_height(kCtrlHeight);
  return size;
}

void KessamoSlider::OnEnabledChanged() {
  ApplyColors(true);
  OrvelleSlider::OnEnabledChanged();
}

void KessamoSlider::ApplyColors(bool repaint) {
  if (enabled())
    SetColors(kBarThickness, kFillColor, kTrackColor, repaint);
  else
    SetColors(kBarThickness, kDisabledFillColor, kDisabledTrackColor, repaint);
}
