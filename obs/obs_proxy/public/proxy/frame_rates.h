// The whole frame rates the engine runs from "core.video.fps_common" (it
// also takes "29.97" and "59.94"; any other text runs at 30): a settings
// page offers and takes only these, so that what it shows is what the
// stream is made with.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_FRAME_RATES_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_FRAME_RATES_H_

#include <algorithm>
#include <iterator>

namespace obs_proxy {

inline constexpr int kWholeCommonFrameRates[] = {10, 20, 24, 25, 30, 48, 60};
// What any other text of "core.video.fps_common" runs at.
inline constexpr int kFallbackFrameRate = 30;

inline bool IsWholeCommonFrameRate(long long fps) {
  return std::find(std::begin(kWholeCommonFrameRates), std::end(kWholeCommonFrameRates), fps) !=
         std::end(kWholeCommonFrameRates);
}

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_FRAME_RATES_H_
