/*
 * Checks the decoder against GIFs built in memory by the test writer. One four-frame animation
 * that uses three disposal modes, offsets and transparency serves the compositing test, and also
 * supplies the bytes that the refusal and mutation tests damage. Expected pictures are written out
 * pixel by pixel, so a failure shows which part of the screen differs. Two smaller images cover
 * delays, loop counts and interlacing.
 */
#include "orvelle/orvelle/ui/controls/gif_frame_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>

#include "orvelle/orvelle/ui/controls/test_gif_writer.h"

namespace {

using orvelle_test::GifTestFrame;
using orvelle_test::GifTestImage;
using orvelle_test::SolidFrame;

// The decoder's pixels carry an alpha byte, while the palettes given to the writer are plain RGB:
// palette entry 0xFF0000 comes out as 0xFFFF0000.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
// A pixel cleared by disposal is fully transparent, which is not the same as opaque black.
constexpr uint32_t kClear = 0;

GifTestImage FourByFour() {
  GifTestImage image;
  image.width = 4;
  image.height = 4;
  image.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  return image;
}

// The frame buffer as rows of pixels.
std::vector<std::vector<uint32_t>> Rows(const GifFrameDecoder& decoder) {
  std::vector<std::vector<uint32_t>> rows;
  for (int y = 0; y < decoder.height(); ++y) {
    // Rows have no padding, so row y starts y * width pixels into the buffer.
    const uint32_t* row = decoder.frame_buffer() + y * decoder.width();
    rows.emplace_back(row, row + decoder.width());
  }
  return rows;
}

// Frame 0: red screen, kept.
// Frame 1: green 2x2 at (2,2), cleared to the background afterwards.
// Frame 2: blue 1x1 at (0,0), put back to what was before it afterwards.
// Frame 3: 1x1 at (3,0) in the transparent index: shows what lies below.
GifTestImage DisposalAnimation() {
  GifTestImage image = FourByFour();
  image.frames.push_back(SolidFrame(4, 4, 0));
  image.frames[0].disposal = DISPOSE_DO_NOT;
  GifTestFrame green = SolidFrame(2, 2, 1);
  green.left = 2;
  green.top = 2;
  green.disposal = DISPOSE_BACKGROUND;
  image.frames.push_back(green);
  GifTestFrame blue = SolidFrame(1, 1, 2);
  blue.disposal = DISPOSE_PREVIOUS;
  image.frames.push_back(blue);
  GifTestFrame see_through = SolidFrame(1, 1, 3);
  see_through.left = 3;
  // Index 3 is white in this palette, so a white pixel at (3,0) would mean that transparency was
  // ignored.
  see_through.transparent = 3;
  image.frames.push_back(see_through);
  return image;
}

using Picture = std::vector<std::vector<uint32_t>>;

// Frame 1's own disposal isn't visible yet, because it is applied only when frame 2 is decoded.
const Picture kAfterFrame1 = {{kRed, kRed, kRed, kRed},
                              {kRed, kRed, kRed, kRed},
                              {kRed, kRed, kGreen, kGreen},
                              {kRed, kRed, kGreen, kGreen}};
// The green square has been cleared to transparent, not back to red, before the blue pixel was
// drawn.
const Picture kAfterFrame2 = {{kBlue, kRed, kRed, kRed},
                              {kRed, kRed, kRed, kRed},
                              {kRed, kRed, kClear, kClear},
                              {kRed, kRed, kClear, kClear}};
// The blue pixel gives way to the red saved before it. The cleared corner remains, because that
// copy was taken after frame 1's disposal.
const Picture kAfterFrame3 = {{kRed, kRed, kRed, kRed},
                              {kRed, kRed, kRed, kRed},
                              {kRed, kRed, kClear, kClear},
                              {kRed, kRed, kClear, kClear}};

TEST(GifFrameDecoderTest, FramesHonourOffsetsTransparencyAndDisposal) {
  std::vector<uint8_t> gif = orvelle_test::WriteGif(DisposalAnimation());
  GifFrameDecoder decoder;
  ASSERT_EQ(GifFrameDecoder::Result::kOk, decoder.Init(gif.data(), gif.size()));
  EXPECT_EQ(4, decoder.frame_count());
  // 4 x 4 pixels of 4 bytes each, 64 bytes in all.
  EXPECT_EQ(4u * 4u * 4u, decoder.frame_buffer_bytes());

  ASSERT_TRUE(decoder.DecodeFrame(0));
  EXPECT_EQ(Picture(4, std::vector<uint32_t>(4, kRed)), Rows(decoder));
  ASSERT_TRUE(decoder.DecodeFrame(1));
  EXPECT_EQ(kAfterFrame1, Rows(decoder));
  ASSERT_TRUE(decoder.DecodeFrame(2));
  EXPECT_EQ(kAfterFrame2, Rows(decoder));
  ASSERT_TRUE(decoder.DecodeFrame(3));
  EXPECT_EQ(kAfterFrame3, Rows(decoder));
  EXPECT_EQ(3, decoder.last_decoded_frame());

  // Going back replays from the first frame and gives the same picture.
  ASSERT_TRUE(decoder.DecodeFrame(1));
  // Frame 3 was showing, so this request cleared the buffer and drew frames 0 and 1 again.
  EXPECT_EQ(kAfterFrame1, Rows(decoder));
  // Skipping ahead composites the frames in between.
  ASSERT_TRUE(decoder.DecodeFrame(3));
  // Only frames 2 and 3 are drawn here, on top of frame 1.
  EXPECT_EQ(kAfterFrame3, Rows(decoder));
  EXPECT_FALSE(decoder.DecodeFrame(4));
  EXPECT_FALSE(decoder.DecodeFrame(-1));
}

TEST(GifFrameDecoderTest, DelaysAndLoopCountAreReadAsGiven) {
  GifTestImage image = FourByFour();
  image.loop_count = 3;
  // The last argument is the delay in hundredths of a second. A delay of 0 has to come back as 0,
  // since the decoder applies no minimum.
  image.frames = {SolidFrame(4, 4, 0, 7), SolidFrame(4, 4, 1, 0), SolidFrame(4, 4, 2, 250)};
  std::vector<uint8_t> gif = orvelle_test::WriteGif(image);
  GifFrameDecoder decoder;
  ASSERT_EQ(GifFrameDecoder::Result::kOk, decoder.Init(gif.data(), gif.size()));
  EXPECT_EQ(7, decoder.frame_delay_cs(0));
  EXPECT_EQ(0, decoder.frame_delay_cs(1));
  EXPECT_EQ(250, decoder.frame_delay_cs(2));
  EXPECT_EQ(3, decoder.loop_count());

  image.loop_count = -1;
  gif = orvelle_test::WriteGif(image);
  // Reusing the decoder shows that Init resets the loop count: the 3 from the first file must not
  // survive into one without the extension.
  ASSERT_EQ(GifFrameDecoder::Result::kOk, decoder.Init(gif.data(), gif.size()));
  EXPECT_EQ(-1, decoder.loop_count());
}

TEST(GifFrameDecoderTest, InterlacedRowsComeOutInDisplayOrder) {
  GifTestImage image;
  // Nine rows are enough for the first pass to read two of them, 0 and 8, so its step of 8 is
  // tested as well as its start.
  image.width = 1;
  image.height = 9;
  image.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080, 0x800000,
                   0x008000, 0x000080};
  GifTestFrame frame = SolidFrame(1, 9, 0);
  // Each row has its own index and colour, so a row put in the wrong place can't go unnoticed.
  for (int row = 0; row < 9; ++row)
    frame.indices[row] = static_cast<uint8_t>(row);
  frame.interlaced = true;
  image.frames.push_back(frame);
  std::vector<uint8_t> gif = orvelle_test::WriteGif(image);
  GifFrameDecoder decoder;
  ASSERT_EQ(GifFrameDecoder::Result::kOk, decoder.Init(gif.data(), gif.size()));
  ASSERT_TRUE(decoder.DecodeFrame(0));
  for (int row = 0; row < 9; ++row)
    EXPECT_EQ(0xFF000000u | image.palette[row], decoder.frame_buffer()[row]) << "row " << row;
}

// Overwrites the screen size in the header, low byte first: 65535 becomes FF FF. The vector is
// taken by value, so the caller's file stays intact.
std::vector<uint8_t> WithScreenSize(std::vector<uint8_t> gif, int width, int height) {
  gif[6] = width & 0xFF;
  gif[7] = width >> 8;
  gif[8] = height & 0xFF;
  gif[9] = height >> 8;
  return gif;
}

// The image descriptor of the first frame follows the screen (13 bytes),
// the 48-byte palette and the 8-byte graphic control block.
std::vector<uint8_t> WithFirstFrameSize(std::vector<uint8_t> gif, int width, int height) {
  // 69 bytes in. The check on the next line catches a change in the writer's layout before the
  // wrong bytes are patched.
  size_t desc = 13 + 48 + 8;
  EXPECT_EQ(0x2C, gif[desc]);
  // The size follows the separator byte and two 2-byte offsets, hence +5.
  gif[desc + 5] = width & 0xFF;
  gif[desc + 6] = width >> 8;
  gif[desc + 7] = height & 0xFF;
  gif[desc + 8] = height >> 8;
  return gif;
}

TEST(GifFrameDecoderTest, RefusesTruncatedCorruptAndOversizedFiles) {
  std::vector<uint8_t> good = orvelle_test::WriteGif(DisposalAnimation());
  // Every frame is complete in this one; only the final byte is gone, and the decoder must still
  // report that data is missing.
  std::vector<uint8_t> no_trailer(good.begin(), good.end() - 1);
  std::vector<uint8_t> cut_in_frame(good.begin(), good.begin() + good.size() / 2);
  // Long enough for the signature to be read in full, so the failure comes from its content and
  // not from running out of data.
  std::vector<uint8_t> not_a_gif = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0, 0};
  std::vector<uint8_t> header_only(good.begin(), good.begin() + 13 + 48);
  std::vector<uint8_t> bad_record = header_only;
  // The extra byte is read successfully but starts no known record, which makes the file corrupt
  // and not merely short.
  bad_record.push_back(0x55);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    GifFrameDecoder::Result expected;
  } cases[] = {
      {"trailer missing", no_trailer, GifFrameDecoder::Result::kNeedsMoreData},
      {"cut inside a frame", cut_in_frame, GifFrameDecoder::Result::kNeedsMoreData},
      {"header without frames", header_only, GifFrameDecoder::Result::kNeedsMoreData},
      {"unknown record", bad_record, GifFrameDecoder::Result::kError},
      {"not a GIF", not_a_gif, GifFrameDecoder::Result::kError},
      {"empty", {}, GifFrameDecoder::Result::kNeedsMoreData},
      {"zero-sized screen", WithScreenSize(good, 0, 0), GifFrameDecoder::Result::kBadSize},
      {"huge screen", WithScreenSize(good, 65535, 65535), GifFrameDecoder::Result::kBadSize},
      {"huge frame", WithFirstFrameSize(good, 65535, 65535), GifFrameDecoder::Result::kBadSize},
  };
  for (const Case& c : cases) {
    GifFrameDecoder decoder;
    // Beyond the result itself, each refusal must leave the decoder empty, including the cases
    // where frames had already been read.
    EXPECT_EQ(c.expected, decoder.Init(c.bytes.data(), c.bytes.size())) << c.name;
    EXPECT_EQ(0, decoder.frame_count()) << c.name;
    EXPECT_EQ(0u, decoder.frame_buffer_bytes()) << c.name;
  }
}

// Random damage to a valid animation: the decoder either refuses it or
// gives frames inside its frame buffer, and never reads or writes outside.
TEST(GifFrameDecoderTest, SurvivesMutatedFiles) {
  GifTestImage image = DisposalAnimation();
  // Writes a looping extension, so the damage can also hit the code that parses it.
  image.loop_count = 0;
  // Sends one frame through the interlaced row order while the others use the plain one.
  image.frames[1].interlaced = true;
  const std::vector<uint8_t> good = orvelle_test::WriteGif(image);
  // The fixed seed gives the same damage on every run, so a failing round can be reproduced.
  std::mt19937 random(20261215);
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<uint8_t> bytes = good;
    // Between 1 and 4 edits, which may be combined: overwriting a byte, flipping one bit, cutting
    // the end off, or inserting a byte that shifts the rest.
    int edits = 1 + random() % 4;
    for (int i = 0; i < edits; ++i) {
      size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0:
          bytes[at] = static_cast<uint8_t>(random());
          break;
        case 1:
          bytes[at] ^= 1u << (random() % 8);
          break;
        case 2:
          // At least one byte stays, because the next edit takes a remainder by the size.
          bytes.resize(std::max<size_t>(at, 1));
          break;
        case 3:
          bytes.insert(bytes.begin() + at, static_cast<uint8_t>(random()));
          break;
      }
    }
    GifFrameDecoder decoder;
    if (decoder.Init(bytes.data(), bytes.size()) != GifFrameDecoder::Result::kOk)
      continue;
    ++accepted;
    // Damage may have changed the screen size, so the buffer is checked against the size the
    // decoder now reports.
    ASSERT_EQ(static_cast<size_t>(decoder.width()) * decoder.height() * 4,
              decoder.frame_buffer_bytes());
    // Going backwards makes each request replay from frame 0.
    for (int frame = decoder.frame_count() - 1; frame >= 0; --frame)
      ASSERT_TRUE(decoder.DecodeFrame(frame));
    // Frame 0 is showing by now, so this pass continues one frame at a time and covers the step
    // without a replay.
    for (int frame = 0; frame < decoder.frame_count(); ++frame)
      ASSERT_TRUE(decoder.DecodeFrame(frame));
  }
  // Some damage (inside pixel data or the palette) still decodes.
  EXPECT_GT(accepted, 0);
}

}  // namespace
