// Short H.264 clips made by Debian's ffmpeg with libx264, cut into what an
// encoder hands its outputs: the parameter sets and one packet per frame.
#ifndef OBS_PLUGINS_TEST_H264_TEST_CLIP_H_
#define OBS_PLUGINS_TEST_H264_TEST_CLIP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvelle_sources {
namespace test {

using Bytes = std::vector<uint8_t>;

struct Nal {
  int type;
  Bytes bytes;  // without its start code
};

struct ClipOptions {
  int frames = 24;
  std::string size = "320x180";
  std::string profile;
  // libx264 options, "key=value" joined by ":".
  std::string x264_params;
};

struct Clip {
  std::vector<Nal> parameter_sets;
  std::vector<std::vector<Nal>> frames;

  Bytes AnnexBHeaders() const;
  // An "avcC" record with 4-byte lengths.
  Bytes AvcC() const;
  Bytes Packet(size_t index, bool length_prefixed) const;
};

void AppendAnnexB(Bytes& out, const Bytes& nal);

// Encodes a moving test picture; no frames when ffmpeg fails.
Clip EncodeClip(const ClipOptions& options);

}  // namespace test
}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_TEST_H264_TEST_CLIP_H_
