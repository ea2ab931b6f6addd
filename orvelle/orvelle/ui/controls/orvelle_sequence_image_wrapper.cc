/*
 * Decodes frames into a shared list and steps through them on a timer. ChangeGifFrame, on the
 * timer thread, only moves the index and posts tasks; the observer is called on the owner thread.
 * The atomics carry the playing state between the threads, and |frames_lock_| guards the images,
 * their largest size and the total duration.
 */
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"

#include <algorithm>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"

OrvelleSequenceImageWrapper::OrvelleSequenceImageWrapper(OrvelleSequenceImageObserver* observer,
                                                         bool loop, int64_t interval_ms)
    : observer_(observer), interval_ms_(interval_ms), loop_(loop) {}

OrvelleSequenceImageWrapper::~OrvelleSequenceImageWrapper() = default;

int OrvelleSequenceImageWrapper::SetImages(const std::vector<EncodedFrame>& frames) {
  DCHECK(!started_);
  int taken = 0;
  for (const EncodedFrame& frame : frames) {
    // Other formats and frames that fail to decode are skipped, so later frames move up and the
    // returned count can be smaller than the input.
    orvelle::ImageFormat format = orvelle::DetectImageFormat(frame.first, frame.second);
    if (format != orvelle::ImageFormat::kPNG && format != orvelle::ImageFormat::kJPEG)
      continue;
    gfx::ImageSkia image = orvelle::DecodeImage(frame.first, frame.second);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
      continue;
    // Decoded here, shown on the UI thread.
    image.MakeThreadSafe();
    {
      // Decoding is done outside the lock, so readers wait only for the append.
      base::AutoLock lock(frames_lock_);
      frames_.push_back(image);
      max_frame_size_.SetSize(std::max(max_frame_size_.width(), image.width()),
                              std::max(max_frame_size_.height(), image.height()));
    }
    frame_count_.fetch_add(1);
    ++taken;
  }
  if (taken > 0) {
    base::AutoLock lock(frames_lock_);
    // Repeated calls append, so the duration covers all the frames held: 25 frames at 40 ms make
    // 1000 ms.
    total_duration_ms_ = interval_ms_ * frame_count_.load();
    SequenceImageTimerThread::GetInstance()->EnsureStarted();
  }
  return taken;
}

int OrvelleSequenceImageWrapper::SetImages(const orvelle::SequencedImagePackage::Entry& entry) {
  return SetImages(entry.GetFrames());
}

gfx::Size OrvelleSequenceImageWrapper::GetMaxFrameSize() {
  base::AutoLock lock(frames_lock_);
  return max_frame_size_;
}

int64_t OrvelleSequenceImageWrapper::total_duration_ms() {
  base::AutoLock lock(frames_lock_);
  return total_duration_ms_;
}

void OrvelleSequenceImageWrapper::Start() {
  // Set before the timer is added, since a tick that finds it false does nothing.
  started_.store(true);
  SequenceImageTimerThread* thread = SequenceImageTimerThread::GetInstance();
  if (thread->EnsureStarted())
    thread->AddTimer(this);
  // The bound task holds a reference, so the wrapper lives until it has run.
  owner_task_runner()->PostTask(
      FROM_HERE, base::Bind(&OrvelleSequenceImageWrapper::NotifyStarted, this));
}

void OrvelleSequenceImageWrapper::Stop() {
  started_.store(false);
  SequenceImageTimerThread::GetInstance()->RemoveTimer(this);
  if (observer_)
    observer_->OnSequenceStopped();
}

void OrvelleSequenceImageWrapper::SeekTo(int64_t ms) {
  if (ms < 0 || ms >= total_duration_ms()) {
    DCHECK(false) << "invalid delta range";
    return;
  }
  // With 40 ms a frame, 95 ms gives index 2. The range check keeps the index below the frame
  // count, and with no frames it refuses every position.
  current_index_.store(static_cast<int>(ms / interval_ms_));
}

void OrvelleSequenceImageWrapper::SeekAndStart(int64_t ms) {
  SeekTo(ms);
  if (!started_)
    Start();
}

void OrvelleSequenceImageWrapper::Clear() {
  // Stop() comes before the lock: it calls the observer, which may ask for GetMaxFrameSize(), and
  // the lock cannot be taken twice by one thread.
  Stop();
  base::AutoLock lock(frames_lock_);
  max_frame_size_ = gfx::Size();
  current_index_.store(0);
  frame_count_.store(0);
  frames_.clear();
  total_duration_ms_ = 0;
}

void OrvelleSequenceImageWrapper::Reset() {
  observer_ = nullptr;
  Clear();
}

void OrvelleSequenceImageWrapper::ChangeGifFrame() {
  if (!started_)
    return;
  int index = current_index_.load();
  owner_task_runner()->PostTask(
      FROM_HERE, base::Bind(&OrvelleSequenceImageWrapper::DeliverFrame, this, index));
  // fetch_add returns the old index: with 3 frames, 2 + 1 is not below 3, so the index wraps to 0
  // and a later Start() plays from the first frame.
  if (current_index_.fetch_add(1) + 1 < frame_count_.load())
    return;
  current_index_.store(0);
  if (loop_)
    return;
  // The last frame stays shown.
  started_.store(false);
  // Stop() calls the observer, so it has to run on the owner thread.
  owner_task_runner()->PostTask(
      FROM_HERE, base::Bind(&OrvelleSequenceImageWrapper::StopAfterLastFrame, this));
}

void OrvelleSequenceImageWrapper::StopAfterLastFrame() {
  // Started again before this arrived: the new run goes on.
  if (started_)
    return;
  Stop();
}

void OrvelleSequenceImageWrapper::DeliverFrame(int index) {
  // The frames may have been cleared or the observer dropped since this was posted; the late frame
  // is then ignored.
  if (!observer_ || index >= frame_count_.load())
    return;
  gfx::ImageSkia image;
  {
    base::AutoLock lock(frames_lock_);
    if (index >= static_cast<int>(frames_.size()))
      return;
    // Copied out so that the observer runs without the lock and may call back into the wrapper.
    image = frames_[index];
  }
  observer_->OnFrameChanged(image);
}

void OrvelleSequenceImageWrapper::NotifyStarted() {
  if (observer_)
    observer_->OnSequenceStarted();
}
