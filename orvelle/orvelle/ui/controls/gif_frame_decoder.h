// GifFrameDecoder: the animated-GIF decoder under the GIF player. Init reads
// the file's structure and every frame's colour indices (giflib); each
// DecodeFrame then composites one frame onto a logical-screen frame buffer,
// honouring frame offsets, transparency and the disposal of the frame
// before it. Frames are meant to be decoded in order; asking for another
// frame replays the animation from frame 0 up to it.
//
// Not thread safe: one thread at a time (the player guards it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GifFrameDecoder {
 public:
  enum class Result {
    kOk,
    kNeedsMoreData,  // the data ends before the GIF's trailer
    kError,          // not a GIF, or corrupt
    kBadSize,       // a screen of no size, or over the size caps
  };

  GifFrameDecoder();
  GifFrameDecoder(const GifFrameDecoder&) = delete;
  GifFrameDecoder& operator=(const GifFrameDecoder&) = delete;
  ~GifFrameDecoder();

  // Reads the GIF in |data| (not kept). Anything but kOk leaves the decoder
  // empty.
  Result Init(const uint8_t* data, size_t size);
  // Drops every frame and the frame buffer.
  void Finalize();

  int width() const { return width_; }
  int height() const { return height_; }
  int frame_count() const;
  // The frame's delay as the file gives it, in hundredths of a second.
  int frame_delay_cs(int index) const;
  // The repeat count of the looping extension: 0 forever, -1 without one.
  int loop_count() const { return loop_count_; }

  // Composites frame |index| into the frame buffer; false for an index out
  // of range.
  bool DecodeFrame(int index);
  // width x height premultiplied ARGB pixels, rows without padding.
  const uint32_t* frame_buffer() const { return frame_buffer_.data(); }
  size_t frame_buffer_bytes() const { return frame_buffer_.size() * sizeof(uint32_t); }

  // The frame the buffer shows; -1 before the first DecodeFrame. Setting it
  // to -1 makes the next frame after it frame 0.
  int last_decoded_frame() const { return last_decoded_frame_; }
  void set_last_decoded_frame(int index) { last_decoded_frame_ = index; }

 private:
  struct Frame;
  class Reader;

  Result ReadFrame(Reader* reader, int disposal, int delay_cs, int transparent);
  void DisposeFrame(int index);
  void DrawFrame(const Frame& frame);

  int width_ = 0;
  int height_ = 0;
  int loop_count_ = -1;
  std::vector<Frame> frames_;
  std::vector<uint32_t> frame_buffer_;
  // The buffer as it was before the last frame was drawn, kept while that
  // frame asks to be disposed to the previous picture.
  std::vector<uint32_t> previous_buffer_;
  int last_decoded_frame_ = -1;
};
