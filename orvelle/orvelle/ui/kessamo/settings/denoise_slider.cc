/*
 * Turns a continuous slider into one with four stops and paints the stops' names below it. A
 * user's move reaches the snapper first, which puts the thumb on a stop and then tells the owner's
 * listener. Levels in dB are converted to stop positions when set and back again when read, so the
 * slider's position is the only record of the level.
 */
#include "orvelle/orvelle/ui/kessamo/settings/denoise_slider.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr SkColor kLabelColor = 0xFF8D9AA4;
constexpr char16_t kOff[] = u"关闭";
constexpr char16_t kWeak[] = u"弱";
constexpr char16_t kMedium[] = u"中";
constexpr char16_t kStrong[] = u"强";

}  // namespace

float DenoiseSliderSnapper::Snap(float position) {
  // The limits lie midway between the stops, and a position exactly on a limit goes up: 0.4 gives
  // 1/3, while 0.5 gives 2/3.
  if (position < 1.f / 6)
    return 0.f;
  if (position < 0.5f)
    return 1.f / 3;
  if (position < 5.f / 6)
    return 2.f / 3;
  return 1.f;
}

void DenoiseSliderSnapper::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                              views::SliderChangeReason reason) {
  // The SetValue calls below report back here as API changes and end at this test, so snapping
  // does not recurse. For the same reason the owner hears nothing of a SetLevel call.
  if (reason != views::VALUE_CHANGED_BY_USER)
    return;
  const float snapped = Snap(value);
  if (!owner_) {
    if (snapped != value)
      sender->SetValue(snapped);
    return;
  }
  if (snapped == value) {
    // A change that lands on a stop (the keys, End, a click on a stop) is
    // a level the owner has to hear as much as a snapped one.
    owner_->SliderValueChanged(sender, value, old_value, reason);
    return;
  }
  sender->SetValue(snapped);
  // A snapped drag reaches the owner marked as an API change, with the raw position as its old
  // value. An owner that filters on VALUE_CHANGED_BY_USER would miss it.
  owner_->SliderValueChanged(sender, snapped, value, views::VALUE_CHANGED_BY_API);
}

DenoiseSlider::DenoiseSlider(views::SliderListener* listener)
    : DenoiseSliderSnapperHolder(listener),
      KessamoSlider(snapper_.get(), views::Slider::HORIZONTAL, OrvelleSlider::kAlignStart) {
  // One key press or wheel step is a whole stop; a smaller step could snap back to where it began.
  set_keyboard_increment(1.f / 3);
  set_wheel_step(1.f / 3);
}

DenoiseSlider::~DenoiseSlider() = default;

float DenoiseSlider::PositionOfLevel(int level_db) {
  // Levels between the stops are accepted too: -15 gives 1/3, which reads back as -10.
  if (level_db >= -9)
    return 0.f;
  if (level_db >= -19)
    return 1.f / 3;
  if (level_db >= -29)
    return 2.f / 3;
  return 1.f;
}

int DenoiseSlider::LevelOfPosition(float position) {
  // These limits must match those in Snap, so that a position not yet snapped reads as the level
  // it would snap to.
  if (position < 1.f / 6)
    return 0;
  if (position < 0.5f)
    return -10;
  if (position < 5.f / 6)
    return -20;
  return -30;
}

void DenoiseSlider::SetLevel(int level_db) {
  SetValue(PositionOfLevel(level_db));
}

int DenoiseSlider::GetLevel() const {
  return LevelOfPosition(value());
}

gfx::Size DenoiseSlider::GetPreferredSize() {
  gfx::Size size = KessamoSlider::GetPreferredSize();
  const gfx::ImageSkia& thumb = current_thumb();
  if (thumb.isNull()) {
    LOG(ERROR) << "Check failed: thumb_. ";
    return size;
  }
  size.set_height(std::max(size.height(), thumb.height() + kFontPrimary.GetHeight() + 5));
  return size;
}

void DenoiseSlider::OnPaint(gfx::Canvas* canvas) {
  KessamoSlider::OnPaint(canvas);
  const gfx::Rect track = GetContentsBoundsInsets();
  const int font_height = kFontPrimary.GetHeight();
  // The names take up the bottom font height of the contents, the space that GetPreferredSize adds
  // under the thumb.
  const int top = track.bottom() - font_height;
  auto draw = [&](const char16_t* text, int left) {
    const int width = kFontPrimary.GetStringWidth(text);
    canvas->DrawStringInt(text, kFontPrimary, kLabelColor, left, top, width, font_height, 0);
    return width;
  };
  draw(kOff, track.x());
  const int weak_width = kFontPrimary.GetStringWidth(kWeak);
  // The inner names are centred on their stops, at 100 and 200 on a track 300 wide; the outer two
  // align with the track's ends so they stay inside it.
  draw(kWeak, track.x() + track.width() / 3 - weak_width / 2);
  const int medium_width = kFontPrimary.GetStringWidth(kMedium);
  draw(kMedium, track.x() + track.width() * 2 / 3 - medium_width / 2);
  draw(kStrong, track.right() - kFontPrimary.GetStringWidth(kStrong));
}
