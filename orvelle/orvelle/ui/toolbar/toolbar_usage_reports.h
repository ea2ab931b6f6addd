// The usage reports of the bottom toolbar: the texts they carry and their
// sending. Reports are fire-and-forget: a failed one goes unnoticed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "obs/obs_proxy/core_proxy/output_services/streaming_types.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace orvelle {
struct StreamingStopReport;
}

namespace toolbar_reports {

// What report 9 reads of the scene's first camera.
struct CameraBeauty {
  int lighten_level = 0;
  int blur_level = 0;
  int color_filter = 0;
  std::string resolution;
};

// Report 2: one letter (or word) per item kind that has one, joined by
// ";"; "h" when no item has one.
std::string SourceKindsText(const std::vector<obs_proxy::SceneItemType>& kinds);

// 1 below 480 lines, 2 below 720, 3 below 1080, else 4; 0 when |resolution|
// is not "<width>x<height>".
int CameraResolutionLevel(const std::string& resolution);

// Report 9.
std::string CameraBeautyText(const CameraBeauty& camera);

// Report 10: whole minutes of |elapsed_ms|.
std::string LiveMinutesText(int64_t elapsed_ms);

// Report 11 for a successful start.
std::string StartSucceededText();
// Report 11 for a failed start: |error_code| is (kind 1 or 2, code).
std::string StartFailedText(const std::pair<int, int>& error_code,
                            const obs_proxy::StreamingErrorDetails& details);
// Errors that are not reported as a failed start.
bool IsUnreportedStreamingError(int code);

// Report 73.
std::string StreamStatisticsText(const orvelle::StreamingStopReport& report);

// The kinds of the current scene's items, bottom first; empty without a
// collection.
std::vector<obs_proxy::SceneItemType> CurrentSceneItemKinds();
// The current scene's first camera, or false when it has none.
bool ReadCurrentSceneCamera(CameraBeauty* camera);

// Sends |event_id| with |text| for the signed-in account.
void Report(int event_id, const std::string& text = std::string());

}  // namespace toolbar_reports
