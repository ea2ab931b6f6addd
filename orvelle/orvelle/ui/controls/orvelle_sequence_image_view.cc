/*
 * Paints a still image over the frames of an image sequence. Frames arrive through the observer
 * calls: OnFrameChanged stores the image and schedules a paint, and OnPaint draws the stored frame
 * first and the still image on top. The sequence knows this view by a raw pointer, so
 * ReleaseSequence must unhook it before the view dies; removal from the parent and destruction
 * both go through there.
 */
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_view.h"

#include <algorithm>
#include <cmath>

#include "ui/gfx/canvas.h"

namespace {

// The offset that places |length| along |space| by |alignment|.
int Align(int alignment, int space, int length) {
  // Any value other than leading or trailing centres. An image longer than the space gets a
  // negative offset: 16 centred in 10 starts at -3, so 3 are cut off at each end.
  switch (alignment) {
    case OrvelleSequenceImageView::kLeading:
      return 0;
    case OrvelleSequenceImageView::kTrailing:
      return space - length;
    default:
      return (space - length) / 2;
  }
}

}  // namespace

OrvelleSequenceImageView::OrvelleSequenceImageView(views::View* owner)
    : owner_(owner),
      sequence_(new OrvelleSequenceImageWrapper(this, true, kDefaultFrameIntervalMs)) {
  SetFocusPainter(nullptr);
  set_focusable(true);
}

OrvelleSequenceImageView::~OrvelleSequenceImageView() {
  ReleaseSequence();
}

void OrvelleSequenceImageView::SetSequence(scoped_refptr<OrvelleSequenceImageWrapper> sequence,
                                           bool reset_on_release) {
  // Someone else may have replaced the observer meanwhile, so it is set again. The frames are the
  // same, so no size change is announced.
  if (sequence == sequence_) {
    reset_on_release_ = reset_on_release;
    if (sequence_)
      sequence_->SetObserver(this);
    return;
  }
  // Without this the old sequence would go on sending its frames here. It is only unhooked,
  // neither stopped nor reset.
  if (sequence_)
    sequence_->SetObserver(nullptr);
  sequence_ = sequence;
  reset_on_release_ = reset_on_release;
  if (sequence_)
    sequence_->SetObserver(this);
  PreferredSizeChanged();
}

void OrvelleSequenceImageView::SetShowSequence(bool show, bool clear_frame) {
  show_sequence_ = show;
  if (show || !clear_frame)
    return;
  frame_image_ = gfx::ImageSkia();
  SchedulePaint();
}

void OrvelleSequenceImageView::SetImage(const gfx::ImageSkia& image) {
  image_ = image;
  SchedulePaint();
}

void OrvelleSequenceImageView::SetAlignment(int horizontal, int vertical) {
  horizontal_alignment_ = horizontal;
  vertical_alignment_ = vertical;
}

void OrvelleSequenceImageView::SetPreferredSize(const gfx::Size& size) {
  fixed_size_ = size;
}

void OrvelleSequenceImageView::OnFrameChanged(const gfx::ImageSkia& image) {
  if (!show_sequence_)
    return;
  frame_image_ = image;
  SchedulePaint();
}

void OrvelleSequenceImageView::OnSequenceStarted() {
  // Frames may have been loaded since SetSequence announced the size, so the start announces it
  // again.
  PreferredSizeChanged();
}

void OrvelleSequenceImageView::OnSequenceStopped() {}

gfx::Size OrvelleSequenceImageView::GetPreferredSize() {
  if (fixed_size_.width() != 0 && fixed_size_.height() != 0)
    return fixed_size_;
  // Each axis takes the larger side on its own: frames up to 40 x 10 with a 16 x 24 image give 40
  // x 24.
  gfx::Size frames = sequence_ ? sequence_->GetMaxFrameSize() : gfx::Size();
  return gfx::Size(std::max(frames.width(), image_.width()),
                   std::max(frames.height(), image_.height()));
}

gfx::NativeCursor OrvelleSequenceImageView::GetCursor(const ui::MouseEvent& event) {
  return enabled() ? cursor_ : gfx::kNullCursor;
}

const char* OrvelleSequenceImageView::GetClassName() const {
  return "OrvelleSequenceImageView";
}

void OrvelleSequenceImageView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.is_add && details.child == this)
    ReleaseSequence();
}

void OrvelleSequenceImageView::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  PaintFrame(canvas);
  PaintStillImage(canvas);
}

void OrvelleSequenceImageView::PaintFrame(gfx::Canvas* canvas) {
  gfx::Point centred(Align(kCenter, width(), frame_image_.width()),
                     Align(kCenter, height(), frame_image_.height()));
  DrawImage(canvas, frame_image_, centred);
}

void OrvelleSequenceImageView::PaintStillImage(gfx::Canvas* canvas) {
  gfx::Point placed(Align(horizontal_alignment_, width(), image_.width()),
                    Align(vertical_alignment_, height(), image_.height()));
  DrawImage(canvas, image_, placed);
}

void OrvelleSequenceImageView::DrawImage(gfx::Canvas* canvas, const gfx::ImageSkia& image,
                                         const gfx::Point& position) {
  if (image.isNull() || image.width() == 0 || image.height() == 0)
    return;
  if (!scale_to_fit_) {
    canvas->DrawImageInt(image, position.x(), position.y());
    return;
  }
  // The largest size with the image's aspect ratio that fits: width first,
  // then reduced to fit the height.
  double scale = static_cast<double>(width()) / image.width();
  // A 10 x 5 image in a 40 x 10 view first gets scale 4, which makes it 20 high; that is too tall,
  // so the scale drops to 2 and it is drawn 20 x 10 at x 10.
  if (image.height() * scale > height())
    scale = static_cast<double>(height()) / image.height();
  int scaled_width = static_cast<int>(std::lround(image.width() * scale));
  int scaled_height = static_cast<int>(std::lround(image.height() * scale));
  // A very thin image can round away to nothing: 1000 x 1 in a 40 x 40 view would be 0 high.
  if (scaled_width <= 0 || scaled_height <= 0)
    return;
  canvas->DrawImageInt(image, 0, 0, image.width(), image.height(), (width() - scaled_width) / 2,
                       (height() - scaled_height) / 2, scaled_width, scaled_height, true);
}

void OrvelleSequenceImageView::ReleaseSequence() {
  if (!sequence_)
    return;
  // Unhooked first, because Stop() and Reset() would otherwise call back into a view that may be
  // in its destructor. A second release finds no sequence and does nothing.
  sequence_->SetObserver(nullptr);
  if (reset_on_release_)
    sequence_->Reset();
  else
    sequence_->Stop();
  sequence_ = nullptr;
}
