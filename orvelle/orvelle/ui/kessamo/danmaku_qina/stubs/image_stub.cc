/*
 * Shows decoded images in two steps: Prepare turns them into device bitmaps for a target, and Draw
 * paints only those bitmaps, so nothing appears until Prepare has run. The number variant keeps
 * its glyphs in twelve slots, one per digit value plus prefix and suffix, and fills a slot when a
 * number or the suffix first needs it. A changed hardware flag drops the bitmaps but keeps the
 * decoded images, so no second fetch is needed.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/stubs/image_stub.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/device_bitmap.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"

namespace {

// Built-in image keys of the number glyphs.
constexpr int kFirstDigitKey = 12;
constexpr int kPrefixKey = 22;
constexpr int kSuffixKey = 23;
// Neighbouring glyphs overlap by this much.
constexpr float kGlyphOverlap = 2.0f;

}  // namespace

ImageStub::ImageStub(SurfaceRef image) : image_(std::move(image)) {}

void ImageStub::Prepare(cairo_t* target, bool hardware) {
  DCHECK(target != nullptr) << "rt != nullptr";
  // A bitmap made for the other kind of target is dropped here, so the next step makes one of the
  // right kind.
  if (hardware != hardware_) {
    bitmap_.reset();
    hardware_ = hardware;
  }
  if (!bitmap_ && target && image_)
    bitmap_ = MakeDeviceBitmap(image_, hardware);
}

void ImageStub::Draw(Sculptor* sculptor, float offset_x, float offset_y) {
  if (!bitmap_ || width() <= 0 || height() <= 0)
    return;
  const float pw = static_cast<float>(bitmap_.width());
  const float ph = static_cast<float>(bitmap_.height());
  // The larger ratio wins, so both sides fit: a 100 x 50 bitmap in a 50 x 50 box gives s = 2 and
  // is drawn 50 x 25, moved down by 12.5.
  const float s = std::max(pw / width(), ph / height());
  if (s <= 0)
    return;
  sculptor->DrawBitmap(bitmap_, x() + offset_x + (width() - pw / s) / 2, y() + offset_y + (height() - ph / s) / 2,
                       pw / s, ph / s, opacity());
}

NumberImageStub::NumberImageStub(ImageFetcher* fetcher) : fetcher_(fetcher) {}

void NumberImageStub::Load(int slot) {
  Slot& entry = slots_[slot];
  if (entry.fetched)
    return;
  // Set before the fetch, so an empty or undecodable result is not asked for again.
  entry.fetched = true;
  // Digit slots equal their digit, so slot 7 reads key 19.
  const int key = slot == kPrefixSlot ? kPrefixKey : slot == kSuffixSlot ? kSuffixKey : kFirstDigitKey + slot;
  entry.bytes = fetcher_ ? fetcher_->GetBuiltinImageData(key) : std::string();
  ++fetches_;
  if (!entry.bytes.empty())
    entry.image = D2DManager::GetInstance()->LoadImageFromMemory(entry.bytes);
}

void NumberImageStub::SetNumber(int n) {
  DCHECK(n > 0) << "number > 0";
  if (n <= 0)
    return;
  digits_.clear();
  for (; n > 0; n /= 10) {
    // Digits come off the low end and go in at the front: 305 grows as 5, then 0 5, then 3 0 5.
    digits_.insert(digits_.begin(), n % 10);
    Load(n % 10);
  }
  Load(kPrefixSlot);
}

void NumberImageStub::SetShowSuffix(bool show) {
  show_suffix_ = show;
  if (show)
    Load(kSuffixSlot);
}

float NumberImageStub::GlyphWidth(const Slot& slot) const {
  if (!slot.image || height() <= 0)
    return 0;
  // Scales to the stub's height: a glyph 16 x 24 at height 12 gives s = 2 and width 8.
  const float s = slot.image.height() / height();
  return s > 0 ? slot.image.width() / s : 0;
}

float NumberImageStub::GetWidth() const {
  float width = GlyphWidth(slots_[kPrefixSlot]);
  if (show_suffix_)
    width += GlyphWidth(slots_[kSuffixSlot]);
  for (int digit : digits_)
    width += GlyphWidth(slots_[digit]);
  return width;
}

void NumberImageStub::Prepare(cairo_t* target, bool hardware) {
  DCHECK(target != nullptr) << "rt != nullptr";
  if (hardware != hardware_) {
    ReleaseDeviceResources();
    hardware_ = hardware;
  }
  if (!target)
    return;
  for (Slot& slot : slots_) {
    if (slot.image && !slot.bitmap)
      slot.bitmap = MakeDeviceBitmap(slot.image, hardware);
  }
}

void NumberImageStub::ReleaseDeviceResources() {
  for (Slot& slot : slots_)
    slot.bitmap.reset();
}

void NumberImageStub::Draw(Sculptor* sculptor, float offset_x, float offset_y) {
  if (height() <= 0 || digits_.empty())
    return;
  float pen_x = x() + offset_x;
  const float pen_y = y() + offset_y;
  auto draw_glyph = [&](const Slot& slot, bool advance) {
    // A missing glyph leaves the pen where it is, so the next one closes the gap.
    if (!slot.bitmap || slot.bitmap.height() <= 0)
      return;
    const float width = slot.bitmap.width() * height() / slot.bitmap.height();
    sculptor->DrawBitmap(slot.bitmap, pen_x, pen_y, width, height(), opacity());
    if (advance)
      pen_x += width - kGlyphOverlap;
  };
  draw_glyph(slots_[kPrefixSlot], true);
  for (int digit : digits_)
    draw_glyph(slots_[digit], true);
  if (show_suffix_)
    draw_glyph(slots_[kSuffixSlot], false);
}
