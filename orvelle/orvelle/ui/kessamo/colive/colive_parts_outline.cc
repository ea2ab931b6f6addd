/*
 * Turns the painted pixels of a view's children into one-pixel-high rectangles. Outline walks the
 * children in order, takes each one's runs from PartRuns and shifts them to the parent's
 * coordinates. PartRuns answers from parts_, a cache keyed by view pointer, and calls ReadPart to
 * paint and scan only when the cache has no answer. Invalidate therefore has to be called before
 * Outline for a repaint to show, and Forget before a view's address can be reused.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_parts_outline.h"

#include <utility>

#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkBitmap.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

namespace {

// Adds the runs of |bitmap|'s rows at least |alpha| opaque, moved by
// |origin|.
void AddOpaqueRuns(const SkBitmap& bitmap, uint8_t alpha, const gfx::Vector2d& origin,
                   std::vector<gfx::Rect>* runs) {
  for (int y = 0; y < bitmap.height(); ++y) {
    const uint32_t* row = bitmap.getAddr32(0, y);
    int x = 0;
    while (x < bitmap.width()) {
      while (x < bitmap.width() && SkColorGetA(row[x]) < alpha)
        ++x;
      const int start = x;
      while (x < bitmap.width() && SkColorGetA(row[x]) >= alpha)
        ++x;
      // With alpha 0x60, a row of alphas 0, 0x80, 0x80, 0x10 gives start 1 and x 3, so one run of
      // width 2. Transparent pixels at the end of a row leave start equal to x and add nothing.
      if (x > start)
        runs->emplace_back(origin.x() + start, origin.y() + y, x - start, 1);
    }
  }
}

bool Shown(const views::View* part) {
  return part->visible() && !part->bounds().IsEmpty();
}

}  // namespace

// Images are compared by their shared storage, not by pixels, which keeps the lookup cheap. The
// key's own ImageSkia copies keep that storage alive, so a new image cannot turn up at an old
// one's address.
bool ColivePartsOutline::FrameKey::Matches(const FrameKey& other) const {
  return size == other.size && frame_hidden == other.frame_hidden && frame.BackedBySameObjectAs(other.frame) &&
         still.BackedBySameObjectAs(other.still);
}

ColivePartsOutline::ColivePartsOutline(uint8_t alpha) : alpha_(alpha) {}

ColivePartsOutline::~ColivePartsOutline() = default;

void ColivePartsOutline::Invalidate(views::View* parent, const gfx::Rect& rect) {
  for (int i = 0; i < parent->child_count(); ++i) {
    views::View* child = parent->child_at(i);
    auto part = parts_.find(child);
    // A child without an entry needs no mark, because a new Part starts out changed.
    if (part != parts_.end() && child->bounds().Intersects(rect))
      part->second.changed = true;
  }
}

void ColivePartsOutline::Forget(views::View* part) {
  parts_.erase(part);
}

std::vector<gfx::Rect> ColivePartsOutline::ReadPart(views::View* part) const {
  gfx::Canvas canvas(part->size(), 1.0f, false);
  // Cancels the offset that the part's own Paint applies, so a part at (30, 12) lands at (0, 0) of
  // a canvas just its size.
  canvas.Translate(-part->bounds().OffsetFromOrigin());
  part->Paint(&canvas);
  std::vector<gfx::Rect> runs;
  AddOpaqueRuns(canvas.ExtractImageRep().sk_bitmap(), alpha_, gfx::Vector2d(), &runs);
  return runs;
}

const std::vector<gfx::Rect>& ColivePartsOutline::PartRuns(views::View* view) {
  // Creates the entry on first use. References into the map stay good while other parts are added.
  Part& part = parts_[view];
  auto* sequence = dynamic_cast<OrvelleSequenceImageView*>(view);
  if (!sequence) {
    if (part.changed || part.size != view->size()) {
      part.runs = ReadPart(view);
      ++reads_;
    }
    part.size = view->size();
    part.changed = false;
    return part.runs;
  }
  // A motion's part paints its frame and its still image, nothing else:
  // both tell what it covers.
  auto* hiding = dynamic_cast<KessamoSequenceAnimationView*>(view);
  FrameKey key{view->size(), sequence->frame_image(), sequence->image(), hiding && hiding->sequence_hidden()};
  for (const auto& [known, runs] : part.frames) {
    if (known.Matches(key))
      return runs;
  }
  // The 257th distinct frame drops the 256 kept ones and starts over. This also ends the life of
  // runs returned earlier, so a caller has to copy them before asking again, as Outline does.
  if (part.frames.size() >= kMaxFramesKept)
    part.frames.clear();
  ++reads_;
  part.frames.emplace_back(std::move(key), ReadPart(view));
  return part.frames.back().second;
}

std::vector<gfx::Rect> ColivePartsOutline::Outline(views::View* parent) {
  std::vector<gfx::Rect> outline;
  for (int i = 0; i < parent->child_count(); ++i) {
    views::View* child = parent->child_at(i);
    if (!Shown(child)) {
      // What it does while hidden repaints nothing: read it again once shown.
      auto part = parts_.find(child);
      if (part != parts_.end())
        part->second.changed = true;
      continue;
    }
    const gfx::Vector2d origin = child->bounds().OffsetFromOrigin();
    // For a child at (30, 12), the run at (1, 0) of width 2 becomes one at (31, 12).
    for (const gfx::Rect& run : PartRuns(child))
      outline.push_back(run + origin);
  }
  return outline;
}

// Bypasses parts_ and leaves reads_ alone, so calling it does not alter what a later Outline reads
// back.
std::vector<gfx::Rect> ColivePartsOutline::PaintedOutline(views::View* parent) const {
  std::vector<gfx::Rect> outline;
  for (int i = 0; i < parent->child_count(); ++i) {
    views::View* child = parent->child_at(i);
    if (!Shown(child))
      continue;
    const gfx::Vector2d origin = child->bounds().OffsetFromOrigin();
    for (const gfx::Rect& run : ReadPart(child))
      outline.push_back(run + origin);
  }
  return outline;
}
