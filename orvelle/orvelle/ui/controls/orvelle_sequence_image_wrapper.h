// OrvelleSequenceImageWrapper: plays a sequence of still frames (PNG or
// JPEG) at a fixed interval, once or in a loop. The frames advance on the
// shared "sequence_imgs_timer" thread; the observer hears of every frame,
// the start and the stop on the thread that made the wrapper (the UI
// thread). Frames may be loaded on any thread while the wrapper is
// stopped.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/synchronization/lock.h"
#include "orvelle/orvelle/sequenced_image_package.h"
#include "orvelle/orvelle/ui/controls/frame_timer_thread.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/size.h"

class OrvelleSequenceImageObserver {
 public:
  virtual void OnFrameChanged(const gfx::ImageSkia& image) = 0;
  virtual void OnSequenceStarted() = 0;
  virtual void OnSequenceStopped() = 0;

 protected:
  virtual ~OrvelleSequenceImageObserver() = default;
};

class OrvelleSequenceImageWrapper : public FramePlayer {
 public:
  using EncodedFrame = orvelle::SequencedImageFrame;

  OrvelleSequenceImageWrapper(OrvelleSequenceImageObserver* observer, bool loop,
                              int64_t interval_ms);

  // Frames ---
  // Decodes the PNG and JPEG frames among |frames| in order and takes the
  // usable ones; returns how many were taken. Only while stopped; any
  // thread.
  int SetImages(const std::vector<EncodedFrame>& frames);
  // The frames of one sequence of an image package.
  int SetImages(const orvelle::SequencedImagePackage::Entry& entry);
  int frame_count() const { return frame_count_.load(); }
  int current_index() const { return current_index_.load(); }
  // The largest frame's width and height.
  gfx::Size GetMaxFrameSize();
  int64_t total_duration_ms();

  // Playing ---
  void SetLoop(bool loop) { loop_.store(loop); }
  bool loop() const { return loop_.load(); }
  void SetObserver(OrvelleSequenceImageObserver* observer) { observer_ = observer; }
  OrvelleSequenceImageObserver* observer() const { return observer_; }
  // Plays on from the current frame.
  void Start();
  void Stop();
  bool started() const { return started_.load(); }
  // Moves to the frame shown at |ms| into the sequence; refused outside
  // [0, total duration).
  void SeekTo(int64_t ms);
  void SeekAndStart(int64_t ms);
  // Stops and drops every frame.
  void Clear();
  // Forgets the observer, then clears.
  void Reset();

  // FramePlayer:
  int64_t frame_interval_ms() const override { return interval_ms_; }
  void ChangeGifFrame() override;

 private:
  ~OrvelleSequenceImageWrapper() override;

  void DeliverFrame(int index);
  void StopAfterLastFrame();
  void NotifyStarted();

  OrvelleSequenceImageObserver* observer_;
  const int64_t interval_ms_;
  std::atomic<bool> loop_;
  std::atomic<bool> started_{false};
  std::atomic<int> current_index_{0};
  std::atomic<int> frame_count_{0};

  // The frames are filled on a loading thread and read where they are
  // shown.
  base::Lock frames_lock_;
  std::vector<gfx::ImageSkia> frames_;
  gfx::Size max_frame_size_;
  int64_t total_duration_ms_ = 0;
};
