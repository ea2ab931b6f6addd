/*
 * Decodes a GIF, PNG or JPEG from memory and hands the pictures to a delegate. LoadImage picks the
 * path by the format it detects: a still is delivered once, while a GIF delivers its first frame
 * at once and, if looping, registers with the shared timer thread. ChangeGifFrame then decodes the
 * next frame under decoder_lock_, copies it and posts it to the owner's thread, where DeliverFrame
 * passes it on. Clear returns the player to the empty state, from which it can load again.
 */
#include "orvelle/orvelle/ui/controls/orvelle_image_render.h"

#include <cstring>

#include "base/bind.h"
#include "base/location.h"
#include "orvelle/orvelle/ui/controls/gif_frame_decoder.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"
#include "ui/gfx/skia/SkBitmap.h"

OrvelleImageRender::OrvelleImageRender(OrvelleImageRenderDelegate* delegate)
    : delegate_(delegate) {}

OrvelleImageRender::~OrvelleImageRender() {
  Clear();
}

int OrvelleImageRender::LoadImage(const uint8_t* bytes, size_t size, bool keep_buffer) {
  if (state_ != kStateNone)
    return kStateNone;
  switch (orvelle::DetectImageFormat(bytes, size)) {
    case orvelle::ImageFormat::kJPEG:
      return LoadStill(kStateJPEG, bytes, size);
    case orvelle::ImageFormat::kPNG:
      return LoadStill(kStatePNG, bytes, size);
    case orvelle::ImageFormat::kGIF:
      return LoadGif(bytes, size, keep_buffer);
    case orvelle::ImageFormat::kUnknown:
      break;
  }
  // Only an unrecognised format is reported as null; bytes of a known format that fail to decode
  // return 0 without a call.
  if (delegate_)
    delegate_->OnImageChanged(nullptr);
  Clear();
  return state_;
}

int OrvelleImageRender::LoadStill(int state, const uint8_t* bytes, size_t size) {
  state_ = state;
  gfx::ImageSkia image = orvelle::DecodeImage(bytes, size);
  if (image.isNull() || image.width() == 0 || image.height() == 0) {
    Clear();
    return state_;
  }
  width_ = image.width();
  height_ = image.height();
  current_image_ = image;
  if (delegate_)
    delegate_->OnImageChanged(&current_image_);
  return state_;
}

int OrvelleImageRender::LoadGif(const uint8_t* bytes, size_t size, bool keep_buffer) {
  // Set before decoding, because Clear drops the decoder only in this state and the failure path
  // below relies on it.
  state_ = kStateGIF;
  if (keep_buffer) {
    gif_bytes_ = bytes;
  } else {
    gif_copy_.assign(bytes, bytes + size);
    gif_bytes_ = gif_copy_.data();
  }
  gif_size_ = size;

  SkBitmap first_frame;
  {
    base::AutoLock lock(decoder_lock_);
    decoder_ = std::make_unique<GifFrameDecoder>();
    // The chain stops at its first failure and leaves first_frame without pixels, which is what
    // the check after the lock looks for.
    bool ok = decoder_->Init(gif_bytes_, gif_size_) == GifFrameDecoder::Result::kOk &&
              decoder_->frame_count() > 0 && decoder_->DecodeFrame(0) &&
              CopyFrameBuffer(&first_frame);
    if (ok) {
      width_ = decoder_->width();
      height_ = decoder_->height();
      // The frame after the first one shown is frame 0 again: a one-frame
      // GIF keeps showing it, a longer one starts its loop from the top.
      decoder_->set_last_decoded_frame(-1);
      // Delays are hundredths of a second; the first frame's sets the pace.
      int delay_cs = decoder_->frame_delay_cs(0);
      // A delay of 7 gives 70 ms; 0 gives the default.
      frame_interval_ms_ = delay_cs > 0 ? delay_cs * int64_t{10} : kDefaultFrameIntervalMs;
    }
  }
  if (first_frame.isNull()) {
    Clear();
    return state_;
  }
  current_image_ = gfx::ImageSkia::CreateFrom1xBitmap(first_frame);
  if (delegate_)
    delegate_->OnImageChanged(&current_image_);
  // Applies a flag set before the load, when SetLoop could only store it.
  SetLoop(loop_);
  return state_;
}

void OrvelleImageRender::SetLoop(bool loop) {
  loop_ = loop;
  if (state_ != kStateGIF)
    return;
  if (loop)
    Start();
  else
    Stop();
}

void OrvelleImageRender::Start() {
  {
    base::AutoLock lock(decoder_lock_);
    if (!decoder_)
      return;
  }
  ImageRenderTimerThread* thread = ImageRenderTimerThread::GetInstance();
  if (thread->EnsureStarted())
    thread->AddTimer(this);
}

void OrvelleImageRender::Stop() {
  ImageRenderTimerThread::GetInstance()->RemoveTimer(this);
}

void OrvelleImageRender::Detach() {
  // A frame already posted may still arrive after this; DeliverFrame then finds no delegate and
  // drops it.
  delegate_ = nullptr;
  if (state_ == kStateGIF)
    Stop();
}

void OrvelleImageRender::Clear() {
  if (state_ == kStateGIF) {
    base::AutoLock lock(decoder_lock_);
    decoder_.reset();
  }
  gif_copy_.clear();
  gif_copy_.shrink_to_fit();
  gif_bytes_ = nullptr;
  gif_size_ = 0;
  frame_interval_ms_ = 0;
  width_ = 0;
  height_ = 0;
  state_ = kStateNone;
}

int64_t OrvelleImageRender::frame_interval_ms() const {
  return frame_interval_ms_;
}

void OrvelleImageRender::ChangeGifFrame() {
  SkBitmap frame;
  {
    base::AutoLock lock(decoder_lock_);
    // Clear may have dropped the decoder before this tick got the lock.
    if (!decoder_)
      return;
    // With four frames, -1 leads to 0, and 3 leads to 4, which wraps to 0.
    int next = decoder_->last_decoded_frame() + 1;
    if (next <= 0 || next >= decoder_->frame_count())
      next = 0;
    if (!decoder_->DecodeFrame(next) || !CopyFrameBuffer(&frame))
      return;
  }
  // The bound reference keeps the player alive until the frame is delivered, and the delegate is
  // used only on the owner's thread.
  owner_task_runner()->PostTask(
      FROM_HERE, base::Bind(&OrvelleImageRender::DeliverFrame, this, frame));
}

bool OrvelleImageRender::CopyFrameBuffer(SkBitmap* bitmap) {
  int width = decoder_->width();
  int height = decoder_->height();
  if (!bitmap->allocN32Pixels(width, height))
    return false;
  const uint32_t* source = decoder_->frame_buffer();
  // Copied row by row because the bitmap may pad its rows, while the source is packed at width
  // pixels each.
  for (int y = 0; y < height; ++y)
    std::memcpy(bitmap->getAddr32(0, y), source + static_cast<size_t>(y) * width,
                static_cast<size_t>(width) * sizeof(uint32_t));
  bitmap->notifyPixelsChanged();
  bitmap->setImmutable();
  return true;
}

void OrvelleImageRender::DeliverFrame(const SkBitmap& bitmap) {
  if (!delegate_)
    return;
  gfx::ImageSkia image = gfx::ImageSkia::CreateFrom1xBitmap(bitmap);
  delegate_->OnImageChanged(&image);
}
