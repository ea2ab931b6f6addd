// A stereo reverb in the Schroeder–Moorer style: eight damped feedback comb
// filters in parallel and four all-pass filters in series per channel, the
// right channel's delays spread a little from the left's for width.
// Not thread safe: its owner serialises parameter changes and processing.
#ifndef OBS_PLUGINS_FREEVERB_H_
#define OBS_PLUGINS_FREEVERB_H_

#include <array>
#include <cstddef>
#include <vector>

namespace orvelle_sources {

struct ReverbParams {
  double room_size = 0.5;  // 0 … 1: decay time
  double damping = 0.5;    // 0 … 1: how fast highs die away
  double wet_level = 0.2;  // 0 … 1 (× 3 gain)
  double dry_level = 0.5;  // 0 … 1 (× 2 gain, so 0.5 is unity)
  double width = 1.0;      // 0 mono reverb … 1 full stereo
  double freeze = 0.0;     // ≥ 0.5 holds the tail forever
};

class Freeverb {
 public:
  explicit Freeverb(int sample_rate);

  void SetParams(const ReverbParams &params);

  // Processes |frames| samples in place; |right| may equal |left| for mono.
  void Process(float *left, float *right, size_t frames);

  // Clears the tails.
  void Mute();

 private:
  static constexpr int kCombs = 8;
  static constexpr int kAllPasses = 4;

  struct Comb {
    std::vector<float> buffer;
    size_t index = 0;
    float store = 0.f;
    float Process(float input, float feedback, float damp1, float damp2);
  };
  struct AllPass {
    std::vector<float> buffer;
    size_t index = 0;
    float Process(float input);
  };

  std::array<Comb, kCombs> comb_left_, comb_right_;
  std::array<AllPass, kAllPasses> allpass_left_, allpass_right_;
  float feedback_ = 0.f, damp1_ = 0.f, damp2_ = 0.f;
  float gain_ = 0.f, wet1_ = 0.f, wet2_ = 0.f, dry_ = 0.f;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_FREEVERB_H_
