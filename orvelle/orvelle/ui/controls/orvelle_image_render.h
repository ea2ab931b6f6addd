// OrvelleImageRender: plays an animated GIF (or shows a still PNG or JPEG)
// from bytes in memory. Frames are decoded on the shared "gif_timer" thread
// and handed to the delegate on the thread that made the player (the UI
// thread), as a copy that later frames never touch.
//
// The owner, the timer thread and posted frames each hold a reference;
// the owner calls Detach() before it lets its reference go.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/synchronization/lock.h"
#include "orvelle/orvelle/ui/controls/frame_timer_thread.h"
#include "ui/gfx/image/image_skia.h"

class GifFrameDecoder;
class SkBitmap;

class OrvelleImageRenderDelegate {
 public:
  // A new picture; null when the bytes were of no supported format.
  virtual void OnImageChanged(const gfx::ImageSkia* image) = 0;

 protected:
  virtual ~OrvelleImageRenderDelegate() = default;
};

class OrvelleImageRender : public FramePlayer {
 public:
  enum State { kStateNone = 0, kStateJPEG = 1, kStatePNG = 2, kStateGIF = 3 };

  // GIFs whose first frame gives no delay play at this pace.
  static constexpr int64_t kDefaultFrameIntervalMs = 120;

  explicit OrvelleImageRender(OrvelleImageRenderDelegate* delegate);

  // Loading and playing ---
  // Loads once: returns the new state, 0 when the bytes are refused (and at
  // once when something is loaded already). With |keep_buffer| a GIF is
  // played from the caller's bytes, which must outlive the player.
  int LoadImage(const uint8_t* bytes, size_t size, bool keep_buffer);
  // For a GIF: true plays it, false stops it.
  void SetLoop(bool loop);
  void Start();
  void Stop();
  // Forgets the delegate and stops; call before dropping the owner's
  // reference.
  void Detach();
  // Drops the decoded GIF and everything loaded; the state becomes 0.
  void Clear();

  int state() const { return state_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool loop() const { return loop_; }
  const gfx::ImageSkia& current_image() const { return current_image_; }

  // FramePlayer:
  int64_t frame_interval_ms() const override;
  void ChangeGifFrame() override;

 private:
  ~OrvelleImageRender() override;

  int LoadStill(int state, const uint8_t* bytes, size_t size);
  int LoadGif(const uint8_t* bytes, size_t size, bool keep_buffer);
  // The decoder's frame buffer as an independent bitmap; decoder_lock_ held.
  bool CopyFrameBuffer(SkBitmap* bitmap);
  void DeliverFrame(const SkBitmap& bitmap);

  OrvelleImageRenderDelegate* delegate_;
  int state_ = kStateNone;
  int width_ = 0;
  int height_ = 0;
  gfx::ImageSkia current_image_;
  bool loop_ = false;

  // The GIF's bytes: our copy, or the caller's buffer when it asked us to
  // keep it (never freed here).
  std::vector<uint8_t> gif_copy_;
  const uint8_t* gif_bytes_ = nullptr;
  size_t gif_size_ = 0;

  // The decoder is shared by the UI thread (load, clear) and the timer.
  base::Lock decoder_lock_;
  std::unique_ptr<GifFrameDecoder> decoder_;
  int64_t frame_interval_ms_ = 0;
};
