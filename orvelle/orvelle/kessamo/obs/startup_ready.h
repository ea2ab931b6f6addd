// The moment the program is first ready for the streamer: the main window
// shown, the scene collection loaded and the main preview drawing it. Work
// that the first picture does not need (linking the browser bridge, for
// one) waits for it, so that it does not compete with the start.
#pragma once

#include "base/callback.h"

namespace orvelle {

struct StartupReadyTime {
  // False when the preview had not drawn by the fallback (a main window
  // that starts hidden draws nothing); the figures are then the fallback's.
  bool drawn = false;
  double monotonic_ms = 0;
  double since_process_start_ms = 0;
};

using StartupReadyCallback = base::Callback<void(const StartupReadyTime&)>;

// UI thread only. Runs |callback| on the UI thread once the main preview
// has drawn its first frame, or kStartupReadyFallbackSeconds after the
// first call when it has not; later calls than that run it at once
// (posted).
inline constexpr int kStartupReadyFallbackSeconds = 10;
void RunWhenStartupReady(StartupReadyCallback callback);

}  // namespace orvelle
