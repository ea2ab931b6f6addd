// Three variants of the sequence image view for the co-streaming and PK
// windows: a spinner that turns its image while its sequence runs, a view
// whose sequence layer can be hidden, and a view that hides itself when
// its sequence ends. UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_view.h"

// Turns by 14.4 degrees on every repaint while its sequence runs (25
// repaints a turn) and keeps its angle when the sequence stops.
class KessamoRotatingImageView : public OrvelleSequenceImageView {
 public:
  static constexpr float kDegreesPerPaint = 14.4f;

  KessamoRotatingImageView();

  // Back to upright, without repainting.
  void ResetAngle();
  // Back to upright, and repaint: the spinner starts again from the top.
  void ResetAngleAndRepaint();

  float angle() const { return angle_; }
  bool rotating() const { return rotating_; }

  // OrvelleSequenceImageObserver:
  void OnSequenceStarted() override;
  void OnSequenceStopped() override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  float angle_ = 0.0f;
  bool rotating_ = false;
};

// The still image sits centred at the bottom, 21 px below the sequence's
// room; the sequence layer can be hidden.
class KessamoSequenceAnimationView : public OrvelleSequenceImageView {
 public:
  static constexpr int kExtraHeight = 21;

  KessamoSequenceAnimationView();

  // A non-zero value hides the sequence layer; repaints.
  void SetSequenceHidden(int hidden);
  // Shows the sequence layer again, without repainting.
  void ShowSequence();
  bool sequence_hidden() const { return sequence_hidden_; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  bool sequence_hidden_ = false;
};

// Hides itself when its sequence stops; showing it again is the owner's
// job.
class KessamoAutoHideAnimationView : public OrvelleSequenceImageView {
 public:
  KessamoAutoHideAnimationView();

  // OrvelleSequenceImageObserver:
  void OnSequenceStopped() override;
};
