/*
 * Implements the sequence view variants through the start, stop and paint hooks of their base
 * class. The spinner's start and stop calls set a flag that its paint step reads, and painting
 * itself moves the angle on, so the turning speed follows how often the view is repainted. The
 * second view puts its layers together itself, and the third hides on stop.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"

#include "ui/gfx/canvas.h"

KessamoRotatingImageView::KessamoRotatingImageView() : OrvelleSequenceImageView(nullptr) {}

void KessamoRotatingImageView::ResetAngle() {
  angle_ = 0.0f;
}

void KessamoRotatingImageView::ResetAngleAndRepaint() {
  ResetAngle();
  SchedulePaint();
}

void KessamoRotatingImageView::OnSequenceStarted() {
  OrvelleSequenceImageView::OnSequenceStarted();
  rotating_ = true;
}

void KessamoRotatingImageView::OnSequenceStopped() {
  rotating_ = false;
}

void KessamoRotatingImageView::OnPaint(gfx::Canvas* canvas) {
  // A stopped spinner is drawn upright although angle_ is kept, so a new start goes on from the
  // old angle unless it was reset.
  if (!rotating_) {
    OrvelleSequenceImageView::OnPaint(canvas);
    return;
  }
  // The view's own paint step restores the canvas afterwards.
  gfx::Vector2d centre(width() / 2, height() / 2);
  canvas->Translate(centre);
  canvas->Rotate(angle_);
  canvas->Translate(-centre);
  OrvelleSequenceImageView::OnPaint(canvas);
  // Moved on after drawing, so the first turning paint after a reset is upright and the second
  // stands at 14.4 degrees.
  angle_ += kDegreesPerPaint;
  if (angle_ > 360.0f)
    angle_ = 0.0f;
}

KessamoSequenceAnimationView::KessamoSequenceAnimationView() : OrvelleSequenceImageView(nullptr) {
  SetAlignment(kCenter, kTrailing);
}

void KessamoSequenceAnimationView::SetSequenceHidden(int hidden) {
  sequence_hidden_ = hidden != 0;
  SchedulePaint();
}

void KessamoSequenceAnimationView::ShowSequence() {
  sequence_hidden_ = false;
}

gfx::Size KessamoSequenceAnimationView::GetPreferredSize() {
  gfx::Size size = OrvelleSequenceImageView::GetPreferredSize();
  size.Enlarge(0, kExtraHeight);
  return size;
}

void KessamoSequenceAnimationView::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  if (!sequence_hidden_)
    PaintFrame(canvas);
  // Painted last, so the still image lies over the sequence frame.
  PaintStillImage(canvas);
}

KessamoAutoHideAnimationView::KessamoAutoHideAnimationView() : OrvelleSequenceImageView(nullptr) {}

void KessamoAutoHideAnimationView::OnSequenceStopped() {
  SetVisible(false);
}
