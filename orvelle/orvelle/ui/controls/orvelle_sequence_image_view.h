// OrvelleSequenceImageView: a still image with the frames of an image
// sequence shown under it. The view makes its own looping sequence (40 ms
// a frame) and observes whichever sequence it holds; owners fill it,
// switch the frames on or off and set the still image.
//
// Views are not thread safe: use it on the UI thread only.
#pragma once

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/size.h"
#include "ui/views/view.h"

class OrvelleSequenceImageView : public views::View, public OrvelleSequenceImageObserver {
 public:
  // Where the still image sits along each axis.
  enum Alignment { kLeading = 0, kCenter = 1, kTrailing = 2 };

  static constexpr int64_t kDefaultFrameIntervalMs = 40;

  explicit OrvelleSequenceImageView(views::View* owner);
  ~OrvelleSequenceImageView() override;

  // Contents ---
  // Shows |sequence|'s frames. When the view lets go of it (on removal or
  // destruction) the sequence is reset with |reset_on_release|, else only
  // stopped.
  void SetSequence(scoped_refptr<OrvelleSequenceImageWrapper> sequence, bool reset_on_release);
  OrvelleSequenceImageWrapper* sequence() const { return sequence_.get(); }
  // Turning frames off with |clear_frame| also empties the frame shown.
  void SetShowSequence(bool show, bool clear_frame);
  void SetImage(const gfx::ImageSkia& image);
  void SetAlignment(int horizontal, int vertical);
  // A fixed preferred size; (0, 0) goes back to the contents' size.
  void SetPreferredSize(const gfx::Size& size);
  void set_scale_to_fit(bool scale_to_fit) { scale_to_fit_ = scale_to_fit; }
  void set_cursor(gfx::NativeCursor cursor) { cursor_ = cursor; }

  const gfx::ImageSkia& image() const { return image_; }
  const gfx::ImageSkia& frame_image() const { return frame_image_; }
  views::View* owner() const { return owner_; }

  // OrvelleSequenceImageObserver:
  void OnFrameChanged(const gfx::ImageSkia& image) override;
  void OnSequenceStarted() override;
  void OnSequenceStopped() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;
  const char* GetClassName() const override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

  // The painting steps, for views that paint the layers differently.
  void PaintFrame(gfx::Canvas* canvas);
  void PaintStillImage(gfx::Canvas* canvas);

  int horizontal_alignment() const { return horizontal_alignment_; }
  int vertical_alignment() const { return vertical_alignment_; }

 private:
  void ReleaseSequence();
  // Draws |image| scaled to fit the view, or at its own size at |position|.
  void DrawImage(gfx::Canvas* canvas, const gfx::ImageSkia& image, const gfx::Point& position);

  gfx::ImageSkia image_;
  gfx::ImageSkia frame_image_;
  views::View* owner_;
  bool scale_to_fit_ = false;
  gfx::Size fixed_size_;
  gfx::NativeCursor cursor_ = gfx::kNullCursor;
  bool show_sequence_ = true;
  bool reset_on_release_ = true;
  scoped_refptr<OrvelleSequenceImageWrapper> sequence_;
  int horizontal_alignment_ = kCenter;
  int vertical_alignment_ = kCenter;
};
