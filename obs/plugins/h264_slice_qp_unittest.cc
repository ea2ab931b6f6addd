// The slice QP reader on real streams: Debian's ffmpeg encodes a short
// moving picture with libx264 at a constant QP, in several shapes (CAVLC
// and CABAC, with and without B frames, several slices, scaling lists,
// interlaced), and every frame must read back the QP the encoder was set
// to: P frames exactly, I frames below it, B frames above it.
#include "obs/plugins/h264_slice_qp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "obs/plugins/test/h264_test_clip.h"

namespace orvelle_sources {
namespace {

using test::AppendAnnexB;
using test::Bytes;
using test::Clip;
using test::Nal;

// Encodes short clips at a constant QP and checks that the parser reads that QP back from the
// slice headers. A clip's parameter sets reach the parser first, through SetCodecHeaders() or at
// the head of the first packet, and the frames then go through ParseFrame() one packet at a time.
// A table of encodings runs in both packet forms; two further tests cover parameter sets inside
// the stream and input that yields no QP.
constexpr int kFrames = 24;

// Puts the constant QP in front of the case's own x264 options: 30 and "bframes=3" give
// "qp=30:bframes=3", while empty options leave out the colon.
Clip Encode(int qp, const std::string& options, const std::string& profile) {
  test::ClipOptions clip;
  clip.frames = kFrames;
  clip.profile = profile;
  clip.x264_params = "qp=" + std::to_string(qp) + (options.empty() ? "" : ":" + options);
  return test::EncodeClip(clip);
}

struct EncodeCase {
  const char* name;
  int qp;
  const char* options;
  const char* profile;
  bool expect_b_frames;
  int slices;
};

void PrintTo(const EncodeCase& c, std::ostream* out) {
  *out << c.name;
}

class H264SliceQpTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(H264SliceQpTest, EveryFrameReadsTheQpItWasEncodedWith) {
  const EncodeCase& c = GetParam();
  const Clip clip = Encode(c.qp, c.options, c.profile);
  ASSERT_EQ(clip.frames.size(), static_cast<size_t>(kFrames)) << "ffmpeg could not encode the clip";
  ASSERT_GE(clip.parameter_sets.size(), 2u);

  // The same frames as Annex B after Annex B headers, and length-prefixed
  // after an "avcC" record.
  for (bool length_prefixed : {false, true}) {
    SCOPED_TRACE(length_prefixed ? "length-prefixed" : "Annex B");
    // A new parser for each form, so that parameter sets read from the Annex B headers cannot
    // stand in for ones missed in the record.
    H264SliceQpParser parser;
    const Bytes headers = length_prefixed ? clip.AvcC() : clip.AnnexBHeaders();
    parser.SetCodecHeaders(headers.data(), headers.size());
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < clip.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Bytes packet = clip.Packet(i, length_prefixed);
      std::optional<H264FrameQp> frame = parser.ParseFrame(packet.data(), packet.size());
      ASSERT_TRUE(frame.has_value());
      EXPECT_EQ(frame->slices, c.slices);
      switch (frame->type) {
        case H264FrameType::kP:
          EXPECT_EQ(frame->qp, c.qp);
          break;
        case H264FrameType::kI:
          EXPECT_LT(frame->qp, c.qp);
          EXPECT_GE(frame->qp, c.qp - 4);
          break;
        case H264FrameType::kB:
          EXPECT_GT(frame->qp, c.qp);
          EXPECT_LE(frame->qp, c.qp + 4);
          break;
      }
      ++seen[static_cast<int>(frame->type)];
    }
    // Without these counts, a clip of a single frame type would leave the other branches of the
    // switch unchecked.
    EXPECT_GE(seen[static_cast<int>(H264FrameType::kI)], 1);
    EXPECT_GE(seen[static_cast<int>(H264FrameType::kP)], 3);
    EXPECT_EQ(seen[static_cast<int>(H264FrameType::kB)] > 0, c.expect_b_frames);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, H264SliceQpTest,
    testing::Values(EncodeCase{"baseline_cavlc", 20, "", "baseline", false, 1},
                    EncodeCase{"high_cabac_b_frames", 30, "bframes=3:b-pyramid=normal:weightp=2:ref=3", "high",
                               true, 1},
                    EncodeCase{"high_cabac_slices", 40, "bframes=0:slices=4:keyint=8", "high", false, 4},
                    EncodeCase{"high_cavlc_scaling_lists", 26, "cabac=0:cqm=jvt:bframes=2", "high", true, 1},
                    EncodeCase{"interlaced", 35, "interlaced=1:bframes=1", "high", true, 1}),
    [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(H264SliceQpParserTest, ParameterSetsInsideTheStreamAreTakenAsTheyCome) {
  const Clip clip = Encode(33, "bframes=0", "main");
  ASSERT_EQ(clip.frames.size(), static_cast<size_t>(kFrames));
  H264SliceQpParser parser;
  Bytes first;
  for (const Nal& nal : clip.parameter_sets)
    AppendAnnexB(first, nal.bytes);
  const Bytes rest = clip.Packet(0, false);
  first.insert(first.end(), rest.begin(), rest.end());
  // SetCodecHeaders() is not called here: the parameter sets precede the slices in the same
  // packet, which a new parser reads as Annex B.
  ASSERT_TRUE(parser.ParseFrame(first.data(), first.size()).has_value());
  const Bytes second = clip.Packet(1, false);
  std::optional<H264FrameQp> frame = parser.ParseFrame(second.data(), second.size());
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->type, H264FrameType::kP);
  EXPECT_EQ(frame->qp, 33);
}

TEST(H264SliceQpParserTest, WhatCannotBeReadGivesNothing) {
  const Clip clip = Encode(28, "bframes=0", "main");
  ASSERT_EQ(clip.frames.size(), static_cast<size_t>(kFrames));
  const Bytes packet = clip.Packet(1, false);

  // Slices before any parameter set.
  H264SliceQpParser fresh;
  EXPECT_FALSE(fresh.ParseFrame(packet.data(), packet.size()).has_value());

  H264SliceQpParser parser;
  const Bytes headers = clip.AnnexBHeaders();
  parser.SetCodecHeaders(headers.data(), headers.size());
  const Bytes cut(packet.begin(), packet.begin() + 6);
  const Bytes noise(64, 0xFF);
  const Bytes zeros(64, 0x00);
  // As a four-byte length the first bytes announce 4096 bytes where two follow; read as Annex B,
  // the form this parser is in, they hold no start code.
  const Bytes bad_length = {0, 0, 0x10, 0, 0x41, 0x9A};
  for (const Bytes* bytes : {&cut, &noise, &zeros, &bad_length})
    EXPECT_FALSE(parser.ParseFrame(bytes->data(), bytes->size()).has_value());
  EXPECT_FALSE(parser.ParseFrame(nullptr, 0).has_value());

  // A broken record leaves the parser as it was.
  const Bytes short_record = {1, 100, 0, 30};
  // The record ends after four bytes, ahead of its parameter sets. That the Annex B packet still
  // reads as 28 shows that the stored sets and the packet form both survived.
  parser.SetCodecHeaders(short_record.data(), short_record.size());
  std::optional<H264FrameQp> frame = parser.ParseFrame(packet.data(), packet.size());
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->qp, 28);
}

}  // namespace
}  // namespace orvelle_sources
