/*
 * Draws a scroll bar over a scroll view's contents and turns presses and drags on it into new
 * scroll offsets. The bar hands mouse events to its parts; a part, or a drag, works out a target
 * position and passes it through ScrollTo to the scroll view. ScrollTo does not change position_:
 * that happens in Update, which takes the new lengths and position and places the thumb again. All
 * rectangles and event points share the scroll view's coordinates, and without SetScrollView a bar
 * can neither scroll nor repaint.
 */
#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"

namespace {

constexpr int kThickness = FloatingScrollBarPart::kThickness;
constexpr int kStrip = FloatingScrollBarPart::kStripWidth;
// The strip ends this far from the bar's outer edge.
constexpr int kEdgeGap = 2;
// With very long content the proportional thumb length would shrink towards 0; it stops here.
constexpr int kMinThumbLength = 10;
constexpr int kArrowHeight = 6;
// A track click or an arrow moves this share of the range.
constexpr double kStepRatio = 0.2;

SkPaint FillPaint(SkColor color) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setStyle(SkPaint::kFill_Style);
  paint.setColor(color);
  return paint;
}

// An arrow: a triangle centred in its 10 x 10 square, the base across the
// bar, the apex pointing away from the track.
class ArrowPart : public FloatingScrollBarPart {
 public:
  ArrowPart(FloatingScrollBar* bar, bool is_start)
      : FloatingScrollBarPart(bar, is_start ? kStartArrow : kEndArrow), is_start_(is_start) {}

  void Paint(gfx::Canvas* canvas) override {
    if (state() == kHidden || draw_bounds().IsEmpty())
      return;
    const gfx::Rect& r = draw_bounds();
    // (10 - 6) / 2 = 2 pixels stay free before and after the arrow along the bar. A vertical start
    // arrow whose square begins at y 5 has its apex at 7 and its base at 13.
    const float gap = (kStrip - kArrowHeight) / 2.0f;
    SkPath path;
    if (bar()->IsVertical()) {
      float base = is_start_ ? r.y() + gap + kArrowHeight : r.y() + gap;
      float apex = is_start_ ? r.y() + gap : r.y() + gap + kArrowHeight;
      path.moveTo(r.x(), base);
      path.lineTo(r.right(), base);
      path.lineTo(r.x() + kStrip / 2.0f, apex);
    } else {
      float base = is_start_ ? r.x() + gap + kArrowHeight : r.x() + gap;
      float apex = is_start_ ? r.x() + gap : r.x() + gap + kArrowHeight;
      path.moveTo(base, r.y());
      path.lineTo(base, r.bottom());
      path.lineTo(apex, r.y() + kStrip / 2.0f);
    }
    path.close();
    canvas->DrawPath(path, FillPaint(ColorForState(state())));
  }

  // Marks the arrow pressed and scrolls by one step at once. The press is acted on but still
  // reported as not taken, so no drag follows from it.
  bool OnMousePressed(const ui::MouseEvent& event) override {
    if (!draw_bounds().Contains(event.location()))
      return false;
    set_state(kPressed);
    int step = bar()->GetStep();
    bar()->ScrollTo(bar()->GetPosition() + (is_start_ ? -step : step),
                    ScrollViewWithFloatingScrollbar::kReasonArrowClick);
    bar()->SchedulePaint();
    return false;
  }

 private:
  const bool is_start_;
};

// The track with its thumb. Only the thumb is drawn.
class ThumbTrackPart : public FloatingScrollBarPart {
 public:
  explicit ThumbTrackPart(FloatingScrollBar* bar) : FloatingScrollBarPart(bar, kThumbTrack) {}

  void Paint(gfx::Canvas* canvas) override {
    // The thumb has its own rectangle; the part's draw_bounds() cover the strip of the whole
    // track.
    const gfx::Rect& thumb = bar()->thumb_bounds();
    if (state() == kHidden || thumb.IsEmpty())
      return;
    orvelle::FillCapsule(canvas, thumb.x(), thumb.y(), thumb.width(), thumb.height(),
                         FillPaint(ColorForState(state())), !bar()->IsVertical());
  }

  // Handles three cases in order: on the thumb a drag starts and the press is taken; off the strip
  // nothing happens; elsewhere on the strip the contents move one step towards the pointer. The
  // thumb has to be tested first, because it lies on that same strip.
  bool OnMousePressed(const ui::MouseEvent& event) override {
    const gfx::Point& p = event.location();
    if (bar()->thumb_bounds().Contains(p)) {
      // OnMouseDragged checks for this state, so without it the drag would be refused.
      set_state(kPressed);
      bar()->BeginThumbDrag(p);
      bar()->SchedulePaint();
      return true;
    }
    if (!draw_bounds().Contains(p))
      return false;
    // Page towards the press.
    const gfx::Rect& thumb = bar()->thumb_bounds();
    // The press is on the strip but not on the thumb, so if it is not before the thumb it is after
    // it.
    bool before = bar()->IsVertical() ? p.y() < thumb.y() : p.x() < thumb.x();
    int step = bar()->GetStep();
    bar()->ScrollTo(bar()->GetPosition() + (before ? -step : step),
                    ScrollViewWithFloatingScrollbar::kReasonTrackClick);
    return false;
  }
};

}  // namespace

// FloatingScrollBarPart ---------------------------------------------------

SkColor FloatingScrollBarPart::ColorForState(State state) {
  // The visible states are all black and differ only in alpha: 0x4C, 0x66 and 0x7F are 76, 102 and
  // 127 of 255, about 30, 40 and 50 percent. kHidden leaves the switch and gives full
  // transparency.
  switch (state) {
    case kShown:
      return 0x4C000000;
    case kHovered:
      return 0x66000000;
    case kPressed:
      return 0x7F000000;
    case kHidden:
      break;
  }
  return SK_ColorTRANSPARENT;
}

FloatingScrollBarPart::FloatingScrollBarPart(FloatingScrollBar* bar, Kind kind)
    : kind_(kind), bar_(bar) {}

FloatingScrollBarPart::~FloatingScrollBarPart() = default;

// Gives kHovered or kShown whatever the state was before, so it also replaces kHidden and
// kPressed. Calling it during a thumb drag would end the drag, since the thumb would no longer be
// kPressed.
bool FloatingScrollBarPart::UpdateHover(const ui::MouseEvent& event) {
  State state = draw_bounds_.Contains(event.location()) ? kHovered : kShown;
  if (state == state_)
    return false;
  state_ = state;
  return true;
}

void FloatingScrollBarPart::SetBounds(const gfx::Rect& bounds, const gfx::Rect& draw_bounds) {
  bounds_ = bounds;
  draw_bounds_ = draw_bounds;
}

// FloatingScrollBar -------------------------------------------------------

FloatingScrollBar::FloatingScrollBar(Orientation orientation) : orientation_(orientation) {
  // Each part is stored at the index of its Kind, which is how part() finds it. The parts keep a
  // plain pointer to this bar, which owns them.
  parts_[FloatingScrollBarPart::kStartArrow] = std::make_unique<ArrowPart>(this, true);
  parts_[FloatingScrollBarPart::kThumbTrack] = std::make_unique<ThumbTrackPart>(this);
  parts_[FloatingScrollBarPart::kEndArrow] = std::make_unique<ArrowPart>(this, false);
}

FloatingScrollBar::~FloatingScrollBar() = default;

void FloatingScrollBar::SetVisible(bool visible) {
  if (visible_ == visible)
    return;
  visible_ = visible;
  // Needed in both directions: a bar that disappears has to be wiped off the contents.
  SchedulePaint();
}

int FloatingScrollBar::GetPosition() const {
  return position_;
}

void FloatingScrollBar::Paint(gfx::Canvas* canvas) {
  if (!visible_)
    return;
  for (auto& part : parts_)
    part->Paint(canvas);
}

bool FloatingScrollBar::OnMousePressed(const ui::MouseEvent& event) {
  if (!visible_ || !bounds_.Contains(event.location()))
    return false;
  // The thumb first: it lies over the track.
  if (part(FloatingScrollBarPart::kThumbTrack)->OnMousePressed(event))
    return true;
  // Each arrow tests its own square, so a press elsewhere does nothing here.
  part(FloatingScrollBarPart::kStartArrow)->OnMousePressed(event);
  part(FloatingScrollBarPart::kEndArrow)->OnMousePressed(event);
  return false;
}

void FloatingScrollBar::OnMouseMoved(const ui::MouseEvent& event) {
  if (visible_)
    UpdatePartsHover(event);
}

// Turns the pointer's movement since the last event into scrolling: the share of the thumb's free
// room it covered becomes the same share of max_position_. With a track of 266, a thumb of 133 and
// a range of 300, 10 pixels give 10 / 133 * 300 = 22.6, rounded to 23.
bool FloatingScrollBar::OnMouseDragged(const ui::MouseEvent& event) {
  if (!visible_ || thumb_state() != FloatingScrollBarPart::kPressed)
    return false;
  const gfx::Point& p = event.location();
  int d = IsVertical() ? p.y() - last_drag_point_.y() : p.x() - last_drag_point_.x();
  int room = TrackLength() - (IsVertical() ? thumb_draw_bounds_.height()
                                           : thumb_draw_bounds_.width());
  // Moved on even when nothing scrolls, so the next event is measured from here and not from the
  // press.
  last_drag_point_ = p;
  // room is 0 or less when the thumb fills the track or is longer than it; leaving here also
  // avoids a division by zero. The drag still counts as taken.
  if (d == 0 || room <= 0)
    return true;
  int delta = static_cast<int>(std::roundf(static_cast<float>(d) / room * max_position_));
  ScrollTo(position_ + delta, ScrollViewWithFloatingScrollbar::kReasonThumbDrag);
  return true;
}

void FloatingScrollBar::Update(int viewport_length, int content_length, int position) {
  viewport_length_ = viewport_length;
  content_length_ = content_length;
  // The part of the content that does not fit: 600 in a viewport of 300 leaves 300 to scroll, and
  // content that fits leaves 0.
  max_position_ = std::max(content_length - viewport_length, 0);
  position_ = position;
  UpdateThumbBounds();
  SchedulePaint();
}

void FloatingScrollBar::SetScrollView(ScrollViewWithFloatingScrollbar* scroll_view) {
  scroll_view_ = scroll_view;
  for (auto& part : parts_)
    part->set_scroll_view(scroll_view);
}

// Cuts the bar into a square at each end with the track between them, then gives each part a
// narrower rectangle for painting and hit tests. A vertical bar of 17 x 300 at the origin has its
// squares at y 0 and 283 and a track of 266 from y 17.
void FloatingScrollBar::SetBounds(const gfx::Rect& bounds) {
  bounds_ = bounds;
  const int x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
  gfx::Rect start, track, end;
  if (IsVertical()) {
    start = gfx::Rect(x + w - kThickness, y, kThickness, kThickness);
    // Under 34 pixels the two squares use up the whole bar, so the track length stops at 0 instead
    // of turning negative.
    track = gfx::Rect(x + w - kThickness, y + kThickness, kThickness,
                      std::max(0, h - 2 * kThickness));
    end = gfx::Rect(x + w - kThickness, y + h - kThickness, kThickness, kThickness);
  } else {
    start = gfx::Rect(x, y, kThickness, kThickness);
    track = gfx::Rect(x + kThickness, y, std::max(0, w - 2 * kThickness), kThickness);
    end = gfx::Rect(x + w - kThickness, y, kThickness, kThickness);
  }
  // Squares 10 pixels wide, 2 pixels from the outer edge; the end arrow of
  // each bar sits 2 pixels from its own end.
  const int inset = kThickness - kStrip - kEdgeGap;
  // inset is 17 - 10 - 2 = 5, so across the bar the square covers 5 to 15 and leaves 2 pixels to
  // the outer edge.
  gfx::Rect start_draw(start.x() + inset, start.y() + inset, kStrip, kStrip);
  gfx::Rect end_draw = IsVertical()
                           ? gfx::Rect(end.x() + inset, end.y() + kEdgeGap, kStrip, kStrip)
                           : gfx::Rect(end.x() + kEdgeGap, end.y() + inset, kStrip, kStrip);
  parts_[FloatingScrollBarPart::kStartArrow]->SetBounds(start, start_draw);
  parts_[FloatingScrollBarPart::kThumbTrack]->SetBounds(
      track, IsVertical() ? gfx::Rect(track.right() - kStrip - kEdgeGap, track.y(), kStrip,
                                      track.height())
                          : gfx::Rect(track.x(), track.bottom() - kStrip - kEdgeGap,
                                      track.width(), kStrip));
  parts_[FloatingScrollBarPart::kEndArrow]->SetBounds(end, end_draw);
  // The thumb is placed from the track's bounds, so this has to come after the parts have theirs.
  UpdateThumbBounds();
}

FloatingScrollBarPart* FloatingScrollBar::part(FloatingScrollBarPart::Kind kind) const {
  return parts_[kind].get();
}

FloatingScrollBarPart::State FloatingScrollBar::thumb_state() const {
  return parts_[FloatingScrollBarPart::kThumbTrack]->state();
}

void FloatingScrollBar::SetAllPartsState(FloatingScrollBarPart::State state) {
  for (auto& part : parts_)
    part->set_state(state);
  SchedulePaint();
}

void FloatingScrollBar::UpdatePartsHover(const ui::MouseEvent& event) {
  bool changed = false;
  // The |= calls UpdateHover on each part even when changed is already true. Stopping at the first
  // change would leave later parts stale, such as an arrow the pointer has just left.
  for (auto& part : parts_)
    changed |= part->UpdateHover(event);
  if (changed)
    SchedulePaint();
}

int FloatingScrollBar::GetStep() const {
  // Rounded down: a range of 304 gives a step of 60, and a range below 5 gives 0.
  return static_cast<int>(std::floor(max_position_ * kStepRatio));
}

// Does not clamp: a step near either end can ask for a position below 0 or above max_position_,
// and the scroll view receives it as it is.
void FloatingScrollBar::ScrollTo(int position, int reason) {
  if (scroll_view_)
    scroll_view_->SetScrollBarOffset(IsVertical(), position, reason);
}

void FloatingScrollBar::BeginThumbDrag(const gfx::Point& point) {
  last_drag_point_ = point;
}

void FloatingScrollBar::SchedulePaint() {
  // The bar is not a view and has to repaint through the scroll view. Calls made before it has a
  // scroll view or bounds are ignored.
  if (scroll_view_ && !bounds_.IsEmpty())
    scroll_view_->SchedulePaintInRect(bounds_);
}

// start is a coordinate in the scroll view, not an offset into the track.
gfx::Rect FloatingScrollBar::StripOfTrack(int start, int length) const {
  const gfx::Rect& track = parts_[FloatingScrollBarPart::kThumbTrack]->bounds();
  if (IsVertical())
    return gfx::Rect(track.right() - kStrip - kEdgeGap, start, kStrip, length);
  return gfx::Rect(start, track.bottom() - kStrip - kEdgeGap, length, kStrip);
}

int FloatingScrollBar::TrackStart() const {
  const gfx::Rect& track = parts_[FloatingScrollBarPart::kThumbTrack]->bounds();
  return IsVertical() ? track.y() : track.x();
}

int FloatingScrollBar::TrackLength() const {
  const gfx::Rect& track = parts_[FloatingScrollBarPart::kThumbTrack]->bounds();
  return IsVertical() ? track.height() : track.width();
}

// Finds the thumb's length first, then its start within the room left over. With a viewport of
// 300, content of 600 and a track of 266 from 17, the length is 133. At position 150 of 300, half
// of the remaining 133 pixels plus 17 is 83.5, so the thumb starts at 83.
void FloatingScrollBar::UpdateThumbBounds() {
  const int track_length = TrackLength();
  // Empty content counts as fully shown, which avoids a division by zero. The min keeps the thumb
  // from outgrowing the track when the content is shorter than the viewport.
  double ratio = content_length_ > 0
                     ? std::min(static_cast<double>(viewport_length_) / content_length_, 1.0)
                     : 1.0;
  int length = std::max(static_cast<int>(std::floor(track_length * ratio)), kMinThumbLength);
  // Nothing to scroll: the thumb rests at the start of the track.
  double share = max_position_ > 0 ? static_cast<double>(position_) / max_position_ : 0.0;
  int start = static_cast<int>(std::floor(share * (track_length - length) + TrackStart()));
  thumb_draw_bounds_ = StripOfTrack(start, length);
}
