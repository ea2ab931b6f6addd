/*
 * Parses a whole GIF up front and composites its frames on demand. Init pulls records through a
 * Reader that lives only for that call, and ReadFrame turns each image into a Frame with its own
 * palette and indices, so the file's bytes aren't needed afterwards. DecodeFrame then works from
 * those frames alone: it undoes the previous frame as its disposal asks, saves the picture if the
 * new frame will need it back, and draws. Since each picture builds on the one before,
 * last_decoded_frame_ has to match what the buffer holds.
 */
#include "orvelle/orvelle/ui/controls/gif_frame_decoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "ui/gfx/codec/codec_limits.h"

namespace {

constexpr uint8_t kNetscapeLoop[] = "NETSCAPE2.0";
// Covers every value of an 8-bit index, so the look-up in DrawFrame stays inside the palette even
// when the file's map has only 4 colours.
constexpr int kPaletteSize = 256;

// The rows of an interlaced image arrive in four passes.
constexpr int kInterlaceOffsets[] = {0, 4, 2, 1};
constexpr int kInterlaceJumps[] = {8, 8, 4, 2};

bool FitsFrameBuffer(int width, int height) {
  if (!gfx::IsDecodableImageSize(width, height))
    return false;
  // Computed in 64 bits because size_t may have 32: 40000 x 40000 x 4 is 6,400,000,000 bytes,
  // which would wrap there.
  uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4u;
  return bytes <= std::numeric_limits<size_t>::max();
}

}  // namespace

// Holds an image as the file stores it, with an offset and size that may reach beyond the screen;
// clipping happens when it is drawn or cleared.
struct GifFrameDecoder::Frame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int disposal = DISPOSAL_UNSPECIFIED;
  int delay_cs = 0;
  int transparent = NO_TRANSPARENT_COLOR;
  // Opaque ARGB per colour index; 0 where the map has no colour.
  std::vector<uint32_t> palette;
  // One colour index per pixel, rows in display order.
  std::vector<uint8_t> indices;
};

// Feeds giflib from memory and owns the giflib handle.
class GifFrameDecoder::Reader {
 public:
  // Keeps the pointer without copying, so the data must outlive the reader. Null data counts as
  // empty, whatever size is given.
  Reader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  ~Reader() {
    if (gif_) {
      int error = 0;
      DGifCloseFile(gif_, &error);
    }
  }

  bool Open() {
    int error = 0;
    // On failure there is no handle to ask for the error, so the code is saved for Failure.
    gif_ = DGifOpen(this, &Reader::Read, &error);
    open_error_ = error;
    return gif_ != nullptr;
  }
  GifFileType* gif() const { return gif_; }

  // What a failed giflib call means for the whole file.
  // giflib reports data that ends early in several ways, depending on
  // where it ends: whether a read ran out tells it apart from corruption.
  Result Failure() const {
    int error = gif_ ? gif_->Error : open_error_;
    bool ended_early = ran_out_ || error == D_GIF_ERR_READ_FAILED;
    return ended_early ? Result::kNeedsMoreData : Result::kError;
  }

 private:
  static int Read(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    size_t wanted = static_cast<size_t>(std::max(length, 0));
    // offset_ never passes size_, so the subtraction can't wrap. With 3 bytes left and 10 wanted,
    // 3 are copied and ran_out_ is set.
    size_t n = std::min(wanted, reader->size_ - reader->offset_);
    if (n > 0)
      std::memcpy(buffer, reader->data_ + reader->offset_, n);
    reader->offset_ += n;
    if (n < wanted)
      reader->ran_out_ = true;
    return static_cast<int>(n);
  }

  const uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
  GifFileType* gif_ = nullptr;
  int open_error_ = 0;
  bool ran_out_ = false;
};

// Constructor and destructor are defined here because the vector of frames needs the complete
// Frame type, which the header only declares.
GifFrameDecoder::GifFrameDecoder() = default;

GifFrameDecoder::~GifFrameDecoder() = default;

GifFrameDecoder::Result GifFrameDecoder::Init(const uint8_t* data, size_t size) {
  // Clears the result of an earlier Init, so that a failure below can't leave old frames behind.
  Finalize();
  Reader reader(data, size);
  if (!reader.Open())
    return reader.Failure();
  GifFileType* gif = reader.gif();
  if (!FitsFrameBuffer(gif->SWidth, gif->SHeight))
    return Result::kBadSize;
  width_ = gif->SWidth;
  height_ = gif->SHeight;

  // The graphic control block applies to the next image only.
  GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  bool looping_block_next = false;
  Result result = Result::kOk;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) != GIF_OK) {
      result = reader.Failure();
      break;
    }
    if (type == TERMINATE_RECORD_TYPE)
      break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      result = ReadFrame(&reader, control.DisposalMode, control.DelayTime,
                         control.TransparentColor);
      if (result != Result::kOk)
        break;
      control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
      continue;
    }
    if (type != EXTENSION_RECORD_TYPE) {
      result = Result::kError;
      break;
    }
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
      result = reader.Failure();
      break;
    }
    bool first = true;
    while (block) {
      // block[0] is the sub-block's length, its bytes follow.
      if (code == GRAPHICS_EXT_FUNC_CODE && first)
        DGifExtensionToGCB(block[0], block + 1, &control);
      // The first sub-block must be the 11-byte name; a later one of at least 3 bytes that begins
      // with 1 carries the count, low byte first: 3, 0 gives 3 and 44, 1 gives 300.
      if (code == APPLICATION_EXT_FUNC_CODE && first)
        looping_block_next = block[0] == 11 && std::memcmp(block + 1, kNetscapeLoop, 11) == 0;
      else if (code == APPLICATION_EXT_FUNC_CODE && looping_block_next && block[0] >= 3 &&
               block[1] == 1)
        loop_count_ = block[2] | (block[3] << 8);
      first = false;
      if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
        result = reader.Failure();
        break;
      }
    }
    looping_block_next = false;
    // A failure among the sub-blocks breaks out of the inner loop only; this check ends the parse.
    if (result != Result::kOk)
      break;
  }
  // A file that reaches its trailer without an image is refused, so kOk guarantees at least one
  // frame.
  if (result == Result::kOk && frames_.empty())
    result = Result::kError;
  // Frames read before the failure are dropped too, even if only the trailer is missing.
  if (result != Result::kOk) {
    Finalize();
    return result;
  }
  frame_buffer_.assign(static_cast<size_t>(width_) * height_, 0);
  return Result::kOk;
}

// Adds the frame to frames_ only once its data is read completely; every failure returns before
// that.
GifFrameDecoder::Result GifFrameDecoder::ReadFrame(Reader* reader, int disposal, int delay_cs,
                                                   int transparent) {
  GifFileType* gif = reader->gif();
  if (DGifGetImageDesc(gif) != GIF_OK)
    return reader->Failure();
  const GifImageDesc& desc = gif->Image;
  // Bounding the sides first keeps the product below small, and both checks come before memory is
  // reserved for the indices.
  if (desc.Width < 0 || desc.Height < 0 || desc.Width > gfx::kMaxDecodedImageSide ||
      desc.Height > gfx::kMaxDecodedImageSide)
    return Result::kBadSize;
  size_t area = static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height);
  // The pixel cap applies to the sum over all frames, so many small frames can't add up to
  // unbounded memory.
  size_t kept = 0;
  for (const Frame& frame : frames_)
    kept += frame.indices.size();
  if (kept + area > static_cast<size_t>(gfx::kMaxDecodedImagePixels))
    return Result::kBadSize;

  Frame frame;
  frame.left = desc.Left;
  frame.top = desc.Top;
  frame.width = desc.Width;
  frame.height = desc.Height;
  frame.disposal = disposal;
  frame.delay_cs = delay_cs;
  frame.transparent = transparent;
  frame.palette.assign(kPaletteSize, 0);
  // The image's own colour map takes precedence over the screen's; with neither, the palette stays
  // 0 and the frame draws nothing.
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (map) {
    int count = std::min(map->ColorCount, kPaletteSize);
    for (int i = 0; i < count; ++i) {
      const GifColorType& c = map->Colors[i];
      // Red 0x12, green 0x34, blue 0x56 give 0xFF123456. The alpha keeps real black, 0xFF000000,
      // distinct from a missing colour, 0.
      frame.palette[i] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
    }
  }

  if (area == 0) {
    // Nothing to show, but its compressed data still has to be read past.
    int code_size = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &code_size, &block) != GIF_OK)
      return reader->Failure();
    while (block) {
      if (DGifGetCodeNext(gif, &block) != GIF_OK)
        return reader->Failure();
    }
    // The empty frame is kept, so it still counts as a frame and has its delay and disposal.
    frames_.push_back(std::move(frame));
    return Result::kOk;
  }

  frame.indices.resize(area);
  auto read_row = [&](int row) {
    return DGifGetLine(gif, frame.indices.data() + static_cast<size_t>(row) * frame.width,
                       frame.width) == GIF_OK;
  };
  if (desc.Interlace) {
    // Rows are stored where they are shown, not as they arrive: a height of 9 reads rows 0, 8,
    // then 4, then 2, 6, then 1, 3, 5, 7.
    for (int pass = 0; pass < 4; ++pass) {
      for (int row = kInterlaceOffsets[pass]; row < frame.height; row += kInterlaceJumps[pass]) {
        if (!read_row(row))
          return reader->Failure();
      }
    }
  } else {
    for (int row = 0; row < frame.height; ++row) {
      if (!read_row(row))
        return reader->Failure();
    }
  }
  frames_.push_back(std::move(frame));
  return Result::kOk;
}

void GifFrameDecoder::Finalize() {
  width_ = 0;
  height_ = 0;
  loop_count_ = -1;
  frames_.clear();
  frame_buffer_.clear();
  previous_buffer_.clear();
  last_decoded_frame_ = -1;
}

int GifFrameDecoder::frame_count() const {
  return static_cast<int>(frames_.size());
}

int GifFrameDecoder::frame_delay_cs(int index) const {
  if (index < 0 || index >= frame_count())
    return 0;
  return frames_[index].delay_cs;
}

bool GifFrameDecoder::DecodeFrame(int index) {
  if (index < 0 || index >= frame_count())
    return false;
  if (index == last_decoded_frame_)
    return true;
  // Going forward continues from the shown frame: from 1 to 3 draws 2 and 3. Going back from 3 to
  // 1 starts over and draws 0 and 1.
  int from = (last_decoded_frame_ >= 0 && index > last_decoded_frame_) ? last_decoded_frame_ + 1 : 0;
  for (int i = from; i <= index; ++i) {
    if (i == 0) {
      std::fill(frame_buffer_.begin(), frame_buffer_.end(), 0u);
      previous_buffer_.clear();
    } else {
      DisposeFrame(i - 1);
    }
    // The copy is taken after the previous frame's disposal and before this one is drawn, so
    // restoring it removes this frame alone.
    if (frames_[i].disposal == DISPOSE_PREVIOUS)
      previous_buffer_ = frame_buffer_;
    DrawFrame(frames_[i]);
    last_decoded_frame_ = i;
  }
  return true;
}

// Runs just before the next frame is drawn, so a frame stays visible in the buffer until then.
// Disposal modes other than the two handled here leave the picture as it is.
void GifFrameDecoder::DisposeFrame(int index) {
  const Frame& frame = frames_[index];
  if (frame.disposal == DISPOSE_PREVIOUS && !previous_buffer_.empty()) {
    frame_buffer_.swap(previous_buffer_);
    previous_buffer_.clear();
    return;
  }
  if (frame.disposal != DISPOSE_BACKGROUND)
    return;
  // Clips the frame to the screen: on a screen 4 wide, a frame at 2 with width 5 clears columns 2
  // and 3. Cleared pixels become transparent, not the file's background colour.
  int left = std::clamp(frame.left, 0, width_);
  int top = std::clamp(frame.top, 0, height_);
  int right = std::min(width_, frame.left + frame.width);
  int bottom = std::min(height_, frame.top + frame.height);
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = frame_buffer_.data() + static_cast<size_t>(y) * width_;
    std::fill(row + left, row + std::max(left, right), 0u);
  }
}

void GifFrameDecoder::DrawFrame(const Frame& frame) {
  for (int y = 0; y < frame.height; ++y) {
    int screen_y = frame.top + y;
    if (screen_y < 0 || screen_y >= height_)
      continue;
    uint32_t* row = frame_buffer_.data() + static_cast<size_t>(screen_y) * width_;
    const uint8_t* source = frame.indices.data() + static_cast<size_t>(y) * frame.width;
    for (int x = 0; x < frame.width; ++x) {
      int screen_x = frame.left + x;
      // A file without a transparent colour has -1 here, which no index from 0 to 255 equals.
      int index = source[x];
      if (screen_x < 0 || screen_x >= width_ || index == frame.transparent)
        continue;
      uint32_t colour = frame.palette[index];
      // An index without a colour leaves the pixel below unchanged, just like the transparent one.
      if (colour)
        row[screen_x] = colour;
    }
  }
}
