/*
 * Holds one picture as a set of bitmaps, one for each scale, in storage that copies of an
 * ImageSkia share. A lookup returns a held representation or, if the image is not frozen, builds
 * one from the source or by resizing and keeps it. Changes made through one copy, including
 * freezing, therefore show in the others. MakeThreadSafe builds the supported scales up front,
 * drops the source and freezes the storage, after which lookups no longer change it.
 */
#include "ui/gfx/image/image_skia.h"

#include <algorithm>
#include <cmath>

#include "ui/gfx/skia/image_operations.h"

namespace gfx {
namespace {

std::vector<float>& SupportedScales() {
  static std::vector<float> scales = {1.0f, 2.0f};
  return scales;
}

const ImageSkiaRep& NullRep() {
  // Never deleted, so references handed out for missing representations stay valid until the
  // process ends.
  static const ImageSkiaRep* rep = new ImageSkiaRep();
  return *rep;
}

}  // namespace

struct ImageSkia::Storage {
  // A list keeps its elements in place as others are added, so references returned by
  // GetRepresentation survive later builds. Removing that representation ends them.
  std::list<ImageSkiaRep> reps;
  std::unique_ptr<ImageSkiaSource> source;
  Size size;
  bool read_only = false;

  std::list<ImageSkiaRep>::iterator Find(float scale) {
    return std::find_if(reps.begin(), reps.end(),
                        [scale](const ImageSkiaRep& r) { return r.scale() == scale; });
  }

  // Builds the representation for |scale|, or returns the end iterator.
  std::list<ImageSkiaRep>::iterator Build(float scale) {
    if (source) {
      ImageSkiaRep rep = source->GetImageForScale(scale);
      if (!rep.is_null()) {
        // The source may answer with another scale than the one asked for, so the lookup uses the
        // scale it returned and avoids holding that scale twice.
        auto it = Find(rep.scale());
        if (it != reps.end())
          return it;
        reps.push_back(rep);
        return std::prev(reps.end());
      }
      // A source without this scale: resize what there is.
    }
    if (reps.empty())
      return reps.end();
    // On a tie the earlier entry wins: for 1.5 with 1 and 2 held in that order, 1 is used.
    auto nearest = std::min_element(
        reps.begin(), reps.end(), [scale](const ImageSkiaRep& a, const ImageSkiaRep& b) {
          return std::fabs(a.scale() - scale) < std::fabs(b.scale() - scale);
        });
    // Pixel sizes come from the image's logical size and not from the nearest bitmap, so rounding
    // does not build up. A width of 15 at scale 1.5 is 22.5, rounded to 23.
    int w = static_cast<int>(std::lround(size.width() * scale));
    int h = static_cast<int>(std::lround(size.height() * scale));
    SkBitmap resized = skia::ImageOperations::Resize(
        nearest->sk_bitmap(), skia::ImageOperations::RESIZE_LANCZOS2, w, h);
    if (resized.isNull())
      return reps.end();
    reps.push_back(ImageSkiaRep(resized, scale));
    return std::prev(reps.end());
  }
};

ImageSkia::ImageSkia() = default;

ImageSkia::ImageSkia(ImageSkiaSource* source, const Size& size)
    : storage_(std::make_shared<Storage>()) {
  // The storage takes ownership of source. The size is already known, so nothing is built until a
  // scale is asked for.
  storage_->source.reset(source);
  storage_->size = size;
}

ImageSkia::ImageSkia(ImageSkiaSource* source, float scale)
    : storage_(std::make_shared<Storage>()) {
  storage_->source.reset(source);
  // Here the size is unknown, so one representation is built at once to supply it. With no bitmaps
  // held yet there is nothing to resize, so if the source fails the image becomes null and the
  // source is deleted with the storage.
  auto it = storage_->Build(scale);
  if (it == storage_->reps.end()) {
    storage_.reset();
    return;
  }
  storage_->size = Size(it->GetWidth(), it->GetHeight());
}

ImageSkia::ImageSkia(const ImageSkiaRep& rep) {
  Init(rep);
}

ImageSkia::ImageSkia(const ImageSkia& other) = default;
ImageSkia& ImageSkia::operator=(const ImageSkia& other) = default;
ImageSkia::~ImageSkia() = default;

void ImageSkia::SetSupportedScales(const std::vector<float>& scales) {
  // The list is shared by the whole process. It decides what MakeThreadSafe prepares and the
  // maximum scale; GetRepresentation still accepts other scales.
  SupportedScales() = scales;
}

const std::vector<float>& ImageSkia::GetSupportedScales() {
  return SupportedScales();
}

float ImageSkia::GetMaxSupportedScale() {
  const auto& scales = SupportedScales();
  return scales.empty() ? 1.0f : *std::max_element(scales.begin(), scales.end());
}

ImageSkia ImageSkia::CreateFrom1xBitmap(const SkBitmap& bitmap) {
  if (bitmap.isNull())
    return ImageSkia();
  return ImageSkia(ImageSkiaRep(bitmap, 1.0f));
}

void ImageSkia::Init(const ImageSkiaRep& rep) {
  if (rep.is_null()) {
    storage_.reset();
    return;
  }
  storage_ = std::make_shared<Storage>();
  storage_->size = Size(rep.GetWidth(), rep.GetHeight());
  storage_->reps.push_back(rep);
}

ImageSkia ImageSkia::DeepCopy() const {
  ImageSkia copy;
  if (isNull())
    return copy;
  // Only representations already held are copied, not the source, so an image whose source has
  // built nothing yet gives a null copy. The copy starts unfrozen even if the original is
  // read-only.
  for (const ImageSkiaRep& rep : image_reps()) {
    SkBitmap bitmap;
    if (!rep.sk_bitmap().deepCopyTo(&bitmap))
      continue;
    if (copy.isNull())
      copy.Init(ImageSkiaRep(bitmap, rep.scale()));
    else
      copy.AddRepresentation(ImageSkiaRep(bitmap, rep.scale()));
  }
  if (!copy.isNull())
    copy.storage_->size = storage_->size;
  return copy;
}

bool ImageSkia::BackedBySameObjectAs(const ImageSkia& other) const {
  // Two null images count as the same object.
  return storage_ == other.storage_;
}

void ImageSkia::AddRepresentation(const ImageSkiaRep& rep) {
  if (rep.is_null())
    return;
  if (isNull()) {
    // A null image gets storage of its own here, so other null copies stay null. Later additions
    // do not change the size set by this first one.
    Init(rep);
    return;
  }
  if (storage_->read_only)
    return;
  auto it = storage_->Find(rep.scale());
  if (it != storage_->reps.end())
    *it = rep;
  else
    storage_->reps.push_back(rep);
}

void ImageSkia::RemoveRepresentation(float scale) {
  if (isNull() || storage_->read_only)
    return;
  auto it = storage_->Find(scale);
  if (it != storage_->reps.end())
    storage_->reps.erase(it);
}

bool ImageSkia::HasRepresentation(float scale) const {
  return !isNull() && storage_->Find(scale) != storage_->reps.end();
}

const ImageSkiaRep& ImageSkia::GetRepresentation(float scale) const {
  if (isNull())
    return NullRep();
  auto it = storage_->Find(scale);
  if (it != storage_->reps.end())
    return *it;
  // With scales 1 and 2 held, asking for 3 returns 2.
  if (storage_->read_only) {
    // A frozen image only answers with what it holds: the nearest scale.
    auto nearest = std::min_element(
        storage_->reps.begin(), storage_->reps.end(),
        [scale](const ImageSkiaRep& a, const ImageSkiaRep& b) {
          return std::fabs(a.scale() - scale) < std::fabs(b.scale() - scale);
        });
    return nearest == storage_->reps.end() ? NullRep() : *nearest;
  }
  it = storage_->Build(scale);
  return it == storage_->reps.end() ? NullRep() : *it;
}

std::vector<ImageSkiaRep> ImageSkia::image_reps() const {
  if (isNull())
    return {};
  return std::vector<ImageSkiaRep>(storage_->reps.begin(), storage_->reps.end());
}

void ImageSkia::SetReadOnly() {
  if (!isNull())
    storage_->read_only = true;
}

void ImageSkia::MakeThreadSafe() {
  if (isNull())
    return;
  // This must come before the two lines below: a frozen image builds nothing, and building may
  // need the source. If the image is already read-only, the loop adds nothing.
  for (float scale : SupportedScales())
    GetRepresentation(scale);
  storage_->source.reset();
  storage_->read_only = true;
}

bool ImageSkia::IsThreadSafe() const {
  // SetReadOnly alone is not enough for an image with a source, since it keeps the source.
  return isNull() || (storage_->read_only && !storage_->source);
}

Size ImageSkia::size() const {
  return isNull() ? Size() : storage_->size;
}

const SkBitmap* ImageSkia::bitmap() const {
  // May build the scale 1 bitmap on first use. The pointer refers into the shared storage, so it
  // is good only while some copy keeps that storage and the representation is not removed.
  const ImageSkiaRep& rep = GetRepresentation(1.0f);
  return rep.is_null() ? nullptr : &rep.sk_bitmap();
}

}  // namespace gfx
