#include "obs/obs_proxy/core_proxy/output_services/dropped_frame_window.h"

#include <gtest/gtest.h>

namespace obs_proxy {
namespace {

TEST(DroppedFrameWindowTest, RatioOverTheWindow) {
  DroppedFrameWindow window;
  EXPECT_DOUBLE_EQ(10.0, window.Add(100, 1000, 0));  // cumulative until a second sample
  EXPECT_DOUBLE_EQ(10.0, window.Add(130, 1300, 2000));
  EXPECT_DOUBLE_EQ(7.5, window.Add(130, 1400, 4000));  // 30 of 400 since the oldest
  EXPECT_DOUBLE_EQ(7.5, window.Add(130, 1400, 6000));
}

TEST(DroppedFrameWindowTest, OldSamplesLeaveTheWindow) {
  // A sample every 2 s: 30 frames a second, 3 of them dropped a second
  // from 10 s on. At 40 s the window reaches back to the sample of 10 s.
  DroppedFrameWindow window;
  double ratio = 0;
  for (int k = 0; k <= 20; ++k) {
    int64_t dropped = k > 5 ? 6 * (k - 5) : 0;
    ratio = window.Add(dropped, 100 + 60 * k, 2000 * k);
  }
  EXPECT_EQ(16u, window.size());
  EXPECT_DOUBLE_EQ(10.0, ratio);
}

TEST(DroppedFrameWindowTest, RestartsAndEmptyCounters) {
  DroppedFrameWindow window;
  window.Add(10, 500, 0);
  window.Add(20, 600, 2000);
  // Total frames fell: the output restarted, a new window starts.
  EXPECT_DOUBLE_EQ(25.0, window.Add(5, 20, 4000));
  EXPECT_EQ(1u, window.size());
  // Dropped frames fell below the oldest entry: cumulative, window emptied.
  window.Add(6, 40, 6000);
  EXPECT_DOUBLE_EQ(2.0 / 60 * 100, window.Add(2, 60, 8000));
  EXPECT_EQ(0u, window.size());
  EXPECT_DOUBLE_EQ(0.0, window.Add(0, 0, 10000));
  EXPECT_EQ(0u, window.size());
}

}  // namespace
}  // namespace obs_proxy
