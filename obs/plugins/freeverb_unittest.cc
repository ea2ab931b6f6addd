/*
 * Feeds single impulses through the reverb and compares the energy of stretches of the output,
 * rather than exact samples. RunImpulse builds a new reverb for each call, so no tail leaks
 * between runs; the freeze test keeps one instance instead, because it must change settings while
 * a tail rings.
 */
#include "obs/plugins/freeverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvelle_sources {
namespace {

constexpr int kRate = 48000;

// Sum of squares over the samples from |from| up to but not including |to|.
double Energy(const std::vector<float> &samples, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i)
    sum += samples[i] * samples[i];
  return sum;
}

// An impulse followed by silence: the tail after the impulse is the reverb.
struct ImpulseResponse {
  std::vector<float> left, right;
};

ImpulseResponse RunImpulse(const ReverbParams &params, size_t frames = kRate) {
  Freeverb reverb(kRate);
  reverb.SetParams(params);
  ImpulseResponse out{std::vector<float>(frames, 0.f), std::vector<float>(frames, 0.f)};
  out.left[0] = out.right[0] = 1.f;
  reverb.Process(out.left.data(), out.right.data(), frames);
  return out;
}

// A dry level of 0.5 is doubled to a gain of 1, and a wet level of 0 removes the tail, so each
// sample after the impulse must be exactly 0.
TEST(FreeverbTest, DryOnlyPassesSignalAtUnity) {
  ReverbParams params;
  params.wet_level = 0;
  params.dry_level = 0.5;
  auto out = RunImpulse(params, 4800);
  EXPECT_FLOAT_EQ(out.left[0], 1.f);
  EXPECT_DOUBLE_EQ(Energy(out.left, 1, out.left.size()), 0.0);
}

TEST(FreeverbTest, TailGrowsWithRoomSizeAndDecays) {
  ReverbParams small, large;
  small.room_size = 0.1;
  large.room_size = 0.9;
  small.dry_level = large.dry_level = 0;
  auto small_out = RunImpulse(small);
  auto large_out = RunImpulse(large);
  const size_t late = kRate / 2;
  // The shortest comb delay is 1214 samples at this rate, so the first reflections fall well
  // inside the first 4800.
  EXPECT_GT(Energy(small_out.left, 1, 4800), 0.0);
  EXPECT_GT(Energy(large_out.left, late, kRate), Energy(small_out.left, late, kRate) * 10);
  // A finite room dies away: the last tenth holds less than the first.
  EXPECT_LT(Energy(large_out.left, kRate * 9 / 10, kRate), Energy(large_out.left, 0, kRate / 10));
}

TEST(FreeverbTest, FreezeHoldsTheTail) {
  ReverbParams params;
  params.dry_level = 0;
  Freeverb reverb(kRate);
  reverb.SetParams(params);
  std::vector<float> left(kRate, 0.f), right(kRate, 0.f);
  left[0] = right[0] = 1.f;
  reverb.Process(left.data(), right.data(), 4800);  // fill the room
  params.freeze = 1.0;
  // New settings leave the delay lines filled, so the tail built above is what gets frozen.
  reverb.SetParams(params);
  reverb.Process(left.data() + 4800, right.data() + 4800, kRate - 4800);
  // Both windows are 9600 samples long, so their energies compare directly. Half the early energy
  // is enough to tell a held tail from a decaying one.
  const double early = Energy(left, 4800, 14400);
  const double late = Energy(left, kRate - 9600, kRate);
  EXPECT_GT(late, early * 0.5);
}

// At width 0 each output takes equal shares of both sides' reverb, so the channels agree even
// though their delays differ.
TEST(FreeverbTest, ZeroWidthGivesEqualChannels) {
  ReverbParams params;
  params.width = 0;
  params.dry_level = 0;
  auto out = RunImpulse(params, 9600);
  for (size_t i = 0; i < out.left.size(); i += 97)
    EXPECT_NEAR(out.left[i], out.right[i], 1e-6) << i;
}

}  // namespace
}  // namespace orvelle_sources
