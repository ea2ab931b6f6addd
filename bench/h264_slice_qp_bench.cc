// What reading the QP of every frame costs the stream: the slice-header
// reader of the QP meter over a stream like the program's (1280x720@30,
// x264 veryfast CBR 2500 kbit/s, B frames, encoded here by ffmpeg), in
// microseconds per frame and as a share of one core at 30 frames a second.
// Goal: below 0.1 % of a core, nothing beside the encoder's own cost.
//
//   h264_slice_qp_bench [frames (300)] [passes (50)]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/load_average.h"
#include "obs/plugins/h264_slice_qp.h"
#include "obs/plugins/test/h264_test_clip.h"

int main(int argc, char** argv) {
  using orvelle_sources::H264SliceQpParser;
  namespace test = orvelle_sources::test;
  constexpr double kGoalShare = 0.1;
  constexpr int kFps = 30;

  test::ClipOptions options;
  options.frames = argc > 1 ? std::atoi(argv[1]) : 300;
  const int passes = argc > 2 ? std::atoi(argv[2]) : 50;
  options.size = "1280x720";
  options.profile = "high";
  options.x264_params = "bitrate=2500:vbv-maxrate=2500:vbv-bufsize=2500:nal-hrd=cbr:keyint=90";
  std::printf("load average before: %s (8 cores)\n", bench::LoadAverage().c_str());
  const test::Clip clip = test::EncodeClip(options);
  if (clip.frames.empty()) {
    std::fprintf(stderr, "ffmpeg could not encode the clip\n");
    return 1;
  }
  std::vector<test::Bytes> packets;
  size_t bytes = 0;
  for (size_t i = 0; i < clip.frames.size(); ++i) {
    packets.push_back(clip.Packet(i, false));
    bytes += packets.back().size();
  }
  const test::Bytes headers = clip.AnnexBHeaders();

  int read = 0;
  double qp_sum = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int pass = 0; pass < passes; ++pass) {
    H264SliceQpParser parser;
    parser.SetCodecHeaders(headers.data(), headers.size());
    for (const test::Bytes& packet : packets) {
      if (std::optional<orvelle_sources::H264FrameQp> frame = parser.ParseFrame(packet.data(), packet.size())) {
        ++read;
        qp_sum += frame->qp;
      }
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const size_t frames = packets.size() * passes;
  const double per_frame_us = seconds * 1e6 / frames;
  const double share = per_frame_us * kFps / 1e6 * 100;
  std::printf("%zu frames of 1280x720, %.1f KiB a frame, %d passes: %d frames read, mean QP %.1f\n",
              packets.size(), bytes / 1024.0 / packets.size(), passes, read, read ? qp_sum / read : 0);
  std::printf("QP reading: %.2f us a frame, %.4f %% of a core at %d fps (goal < %.1f %%): %s\n", per_frame_us, share,
              kFps, kGoalShare, share < kGoalShare ? "met" : "missed");
  std::printf("load average after: %s\n", bench::LoadAverage().c_str());
  return 0;
}
