/*
 * Turns a stereo signal into itself plus a reverb tail, in place and sample by sample. Both inputs
 * are summed to one mono feed, which runs through each side's combs in parallel and then through
 * its all-passes in series. SetParams turns the 0 to 1 settings into the gains Process reads, and
 * leaves the delay lines alone, so a change keeps the tail that is already ringing. Delay lengths
 * are fixed at construction from the sample rate.
 */
#include "obs/plugins/freeverb.h"

#include <algorithm>

namespace orvelle_sources {
namespace {

// Delay lengths in samples at 44.1 kHz, scaled to the actual rate.
constexpr int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kFixedGain = 0.015f;
constexpr float kScaleWet = 3.f;
constexpr float kScaleDry = 2.f;
constexpr float kScaleDamp = 0.4f;
constexpr float kScaleRoom = 0.28f;
constexpr float kOffsetRoom = 0.7f;
constexpr float kAllPassFeedback = 0.5f;

// At 48000 Hz a delay of 1116 becomes 1214 samples, rounded down. The minimum of 1 matters because
// the filters read buffer[index] before checking the size.
size_t Scaled(int samples, int sample_rate) {
  return std::max<size_t>(1, static_cast<size_t>(samples * static_cast<double>(sample_rate) / 44100.0));
}

float Clamp01(double value) {
  return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

}  // namespace

// With the default damping, damp1 is 0.2 and damp2 0.8, and the room size gives a feedback of
// 0.84. A stored 1 then comes out as 1, sets store to 0.8 and writes 0.672 back for the next
// round.
float Freeverb::Comb::Process(float input, float feedback, float damp1, float damp2) {
  const float output = buffer[index];
  store = output * damp2 + store * damp1;
  buffer[index] = input + store * feedback;
  if (++index >= buffer.size())
    index = 0;
  return output;
}

float Freeverb::AllPass::Process(float input) {
  const float delayed = buffer[index];
  buffer[index] = input + delayed * kAllPassFeedback;
  if (++index >= buffer.size())
    index = 0;
  return delayed - input;
}

Freeverb::Freeverb(int sample_rate) {
  for (int i = 0; i < kCombs; ++i) {
    comb_left_[i].buffer.assign(Scaled(kCombTuning[i], sample_rate), 0.f);
    comb_right_[i].buffer.assign(Scaled(kCombTuning[i] + kStereoSpread, sample_rate), 0.f);
  }
  for (int i = 0; i < kAllPasses; ++i) {
    allpass_left_[i].buffer.assign(Scaled(kAllPassTuning[i], sample_rate), 0.f);
    allpass_right_[i].buffer.assign(Scaled(kAllPassTuning[i] + kStereoSpread, sample_rate), 0.f);
  }
  SetParams(ReverbParams{});
}

void Freeverb::SetParams(const ReverbParams &params) {
  const bool frozen = params.freeze >= 0.5;
  const float wet = Clamp01(params.wet_level) * kScaleWet;
  const float width = Clamp01(params.width);
  // Room sizes 0 to 1 map to a feedback of 0.7 to 0.98, below 1 so the tail decays. Freezing uses
  // exactly 1 with no damping and no new input, so the combs repeat what they hold.
  feedback_ = frozen ? 1.f : Clamp01(params.room_size) * kScaleRoom + kOffsetRoom;
  damp1_ = frozen ? 0.f : Clamp01(params.damping) * kScaleDamp;
  damp2_ = 1.f - damp1_;
  gain_ = frozen ? 0.f : kFixedGain;
  // wet1_ weighs a side's own reverb and wet2_ the other side's; they add up to wet. Width 1 gives
  // wet and 0, width 0 gives half of wet for both.
  wet1_ = wet * (width / 2.f + 0.5f);
  wet2_ = wet * ((1.f - width) / 2.f);
  dry_ = Clamp01(params.dry_level) * kScaleDry;
}

void Freeverb::Process(float *left, float *right, size_t frames) {
  for (size_t i = 0; i < frames; ++i) {
    const float input = (left[i] + right[i]) * gain_;
    float out_left = 0.f, out_right = 0.f;
    for (int c = 0; c < kCombs; ++c) {
      out_left += comb_left_[c].Process(input, feedback_, damp1_, damp2_);
      out_right += comb_right_[c].Process(input, feedback_, damp1_, damp2_);
    }
    for (int a = 0; a < kAllPasses; ++a) {
      out_left = allpass_left_[a].Process(out_left);
      out_right = allpass_right_[a].Process(out_right);
    }
    // Both dry samples are saved first, because with one shared mono buffer writing left[i] also
    // changes right[i]. The test below then keeps the second write from replacing the first.
    const float dry_left = left[i], dry_right = right[i];
    left[i] = out_left * wet1_ + out_right * wet2_ + dry_left * dry_;
    if (right != left)
      right[i] = out_right * wet1_ + out_left * wet2_ + dry_right * dry_;
  }
}

// The indices stay where they are, since a position in an all-zero buffer makes no difference to
// the sound.
void Freeverb::Mute() {
  for (auto *combs : {&comb_left_, &comb_right_})
    for (Comb &comb : *combs) {
      std::fill(comb.buffer.begin(), comb.buffer.end(), 0.f);
      comb.store = 0.f;
    }
  for (auto *allpasses : {&allpass_left_, &allpass_right_})
    for (AllPass &allpass : *allpasses)
      std::fill(allpass.buffer.begin(), allpass.buffer.end(), 0.f);
}

}  // namespace orvelle_sources
