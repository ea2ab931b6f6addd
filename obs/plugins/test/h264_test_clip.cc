/*
 * Runs ffmpeg into a temporary directory, reads the Annex B stream back and cuts it at its start
 * codes into NAL units. EncodeClip sorts these into parameter sets and one list per frame,
 * dropping the delimiters. The Clip methods then frame the bare units again, either with start
 * codes or with length prefixes, so one encoded clip serves both packet forms.
 */
#include "obs/plugins/test/h264_test_clip.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace orvelle_sources {
namespace test {
namespace {

namespace fs = std::filesystem;

constexpr int kNalAccessUnitDelimiter = 9;
constexpr int kNalSps = 7;
constexpr int kNalPps = 8;

// The NAL units of an Annex B stream.
std::vector<Nal> SplitNals(const Bytes& stream) {
  std::vector<size_t> starts;
  // Written as i + 2 < size, since size - 2 would wrap around for a stream shorter than two bytes.
  for (size_t i = 0; i + 2 < stream.size(); ++i) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1)
      starts.push_back(i + 3);
  }
  std::vector<Nal> nals;
  for (size_t n = 0; n < starts.size(); ++n) {
    // starts[] points just past each three-byte start code, so the unit ends three bytes before
    // the next entry.
    size_t end = n + 1 < starts.size() ? starts[n + 1] - 3 : stream.size();
    // A four-byte start code leaves its first zero at the end of the unit before it; a NAL unit
    // itself does not end in a zero byte, so trimming loses nothing.
    while (end > starts[n] && stream[end - 1] == 0)
      --end;
    Bytes bytes(stream.begin() + starts[n], stream.begin() + end);
    // The low five bits of the first byte are the type: 0x67 & 0x1F = 7, an SPS.
    nals.push_back({bytes[0] & 0x1F, bytes});
  }
  return nals;
}

void AppendLengthPrefixed(Bytes& out, const Bytes& nal) {
  // Most significant byte first: a unit of 300 bytes gets the prefix 0, 0, 1, 44.
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(nal.size() >> shift));
  out.insert(out.end(), nal.begin(), nal.end());
}

}  // namespace

void AppendAnnexB(Bytes& out, const Bytes& nal) {
  out.insert(out.end(), {0, 0, 0, 1});
  out.insert(out.end(), nal.begin(), nal.end());
}

Bytes Clip::AnnexBHeaders() const {
  Bytes out;
  for (const Nal& nal : parameter_sets)
    AppendAnnexB(out, nal.bytes);
  return out;
}

// Needs an SPS as the first parameter set, because the profile, compatibility and level bytes are
// copied from it. A clip whose encoding failed has none, so check for frames first.
Bytes Clip::AvcC() const {
  const Bytes& sps = parameter_sets[0].bytes;
  // The low two bits of 0xFF hold the length size minus one: 3, for the 4-byte prefixes of
  // AppendLengthPrefixed.
  Bytes out = {1, sps[1], sps[2], sps[3], 0xFF};
  for (int kind : {kNalSps, kNalPps}) {
    std::vector<const Nal*> sets;
    for (const Nal& nal : parameter_sets) {
      if (nal.type == kind)
        sets.push_back(&nal);
    }
    // The three bits above the SPS count are reserved and set, so one SPS is written as 0xE1; the
    // PPS count takes the whole byte.
    out.push_back(static_cast<uint8_t>(kind == kNalSps ? 0xE0 | sets.size() : sets.size()));
    for (const Nal* nal : sets) {
      out.push_back(static_cast<uint8_t>(nal->bytes.size() >> 8));
      out.push_back(static_cast<uint8_t>(nal->bytes.size()));
      out.insert(out.end(), nal->bytes.begin(), nal->bytes.end());
    }
  }
  return out;
}

Bytes Clip::Packet(size_t index, bool length_prefixed) const {
  Bytes out;
  for (const Nal& nal : frames[index])
    length_prefixed ? AppendLengthPrefixed(out, nal.bytes) : AppendAnnexB(out, nal.bytes);
  return out;
}

Clip EncodeClip(const ClipOptions& options) {
  static std::atomic<int> serial{0};
  // The process id separates test processes running side by side, the serial separates calls
  // within one process.
  const fs::path dir =
      fs::temp_directory_path() / ("h264_clip_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
  fs::create_directories(dir);
  const fs::path file = dir / "clip.h264";
  // Access unit delimiters mark where each frame's packet begins.
  const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc2=size=" + options.size +
                              ":rate=30 -frames:v " + std::to_string(options.frames) +
                              " -pix_fmt yuv420p -c:v libx264 -preset veryfast" +
                              (options.profile.empty() ? "" : " -profile:v " + options.profile) +
                              " -x264-params aud=1" + (options.x264_params.empty() ? "" : ":" + options.x264_params) +
                              " -f h264 '" + file.string() + "'";
  Clip clip;
  const bool encoded = std::system(command.c_str()) == 0;
  Bytes stream;
  if (encoded) {
    std::ifstream in(file, std::ios::binary);
    stream.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Removed on success and failure alike; the stream is already in memory.
  fs::remove_all(dir);
  // A stream of delimiter, SPS, PPS, SEI, slice gives two parameter sets and one frame of two
  // units. Repeated parameter sets are all kept, units before the first delimiter are dropped, and
  // an empty stream gives an empty clip.
  for (Nal& nal : SplitNals(stream)) {
    if (nal.type == kNalAccessUnitDelimiter)
      clip.frames.emplace_back();
    else if (nal.type == kNalSps || nal.type == kNalPps)
      clip.parameter_sets.push_back(std::move(nal));
    else if (!clip.frames.empty())
      clip.frames.back().push_back(std::move(nal));
  }
  return clip;
}

}  // namespace test
}  // namespace orvelle_sources
