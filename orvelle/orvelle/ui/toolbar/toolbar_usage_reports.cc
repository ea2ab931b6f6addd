/*
 * Builds the texts of the toolbar's usage reports and sends them through the event tracking
 * service. The text builders work only on their arguments, which lets the unit tests compare whole
 * strings. The scene readers go through the engine proxy's current scene and cope with its
 * absence, and Report is the single exit to the service.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_usage_reports.h"

#include <cstdio>

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"
#include "orvelle/orvelle/kessamo/obs/sources/camera_scene_item_helper.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/usage_event_text.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/start_secret_request.h"

namespace toolbar_reports {

namespace {

// Returns null for a kind without a text, such as BrowserSource, and the caller skips it. "h" is
// not used here because SourceKindsText keeps it for an empty result.
const char* SourceKindText(obs_proxy::SceneItemType kind) {
  using obs_proxy::SceneItemType;
  switch (kind) {
    case SceneItemType::VideoCaptureDevice: return "a";
    case SceneItemType::GameCapture: return "b";
    case SceneItemType::WindowCapture: return "c";
    case SceneItemType::DisplayCapture: return "d";
    case SceneItemType::MediaSource: return "e";
    case SceneItemType::Image: return "f";
    case SceneItemType::Text: return "g";
    case SceneItemType::Slider: return "i";
    case SceneItemType::ColorSource: return "colorsource";
    case SceneItemType::ReceiverSource: return "receiversource";
    default: return nullptr;
  }
}

// ':' and ';' would break the item list.
std::string CleanValue(const std::string& value) {
  std::string cleaned;
  for (char c : value) {
    if (c != ':' && c != ';')
      cleaned += c;
  }
  return cleaned;
}

// Leaves the key out altogether when nothing remains of the value: ":;" cleans to an empty string
// and adds no entry.
void AddCleaned(orvelle::UsageEventText* text, const char* key, const std::string& value) {
  const std::string cleaned = CleanValue(value);
  if (!cleaned.empty())
    text->Add(key, cleaned);
}

// Walks from service to core to collection and gives null as soon as one is absent, so callers
// have to test the result.
obs_proxy::Scene* CurrentScene() {
  OBSProxyService* service = OBSProxyService::GetInstance();
  obs_proxy::CoreProxy* core = service ? service->GetCoreProxy() : nullptr;
  obs_proxy::SceneCollection* collection = core ? core->GetSceneCollection() : nullptr;
  return collection ? collection->current_scene() : nullptr;
}

}  // namespace

// Keeps the order and the duplicates of the input: two images give "f;f".
std::string SourceKindsText(const std::vector<obs_proxy::SceneItemType>& kinds) {
  std::string text;
  for (obs_proxy::SceneItemType kind : kinds) {
    const char* letter = SourceKindText(kind);
    if (!letter)
      continue;
    // Tests the text built so far instead of the loop position, so a skipped kind at the front
    // leaves no leading separator.
    if (!text.empty())
      text += ';';
    text += letter;
  }
  return text.empty() ? "h" : text;
}

int CameraResolutionLevel(const std::string& resolution) {
  int width = 0;
  int height = 0;
  char separator = 0;
  char extra = 0;
  // The fourth conversion exists to catch trailing characters: "1280x720" fills three fields,
  // "1280x720p" fills four and "abc" none, and only three are accepted.
  const int fields = std::sscanf(resolution.c_str(), "%d%c%d%c", &width, &separator, &height, &extra);
  if (fields != 3)
    return 0;
  DCHECK(separator == 'x');
  int level = 1;
  // Adds one level for each threshold reached: a height of 720 passes 480 and 720 but not 1080,
  // giving 1 + 2 = 3.
  for (int threshold : {480, 720, 1080}) {
    if (height >= threshold)
      ++level;
  }
  return level;
}

std::string CameraBeautyText(const CameraBeauty& camera) {
  // The two beauty levels are reduced to on or off, so a lighten level of 40 is sent as 1, while
  // the filter keeps its number.
  return orvelle::UsageEventText()
      .Add("whitening", camera.lighten_level != 0 ? 1 : 0)
      .Add("smoothing_skin", camera.blur_level != 0 ? 1 : 0)
      .Add("filter", camera.color_filter)
      .Add("resolution", CameraResolutionLevel(camera.resolution))
      .text();
}

// Integer division drops the started minute: 59999 ms gives "0" and 60000 ms gives "1".
std::string LiveMinutesText(int64_t elapsed_ms) {
  return std::to_string(elapsed_ms / 60000);
}

// Uses the same four leading keys as the failure text; a result of 0 sets success apart from the
// failure kinds 1 and 2.
std::string StartSucceededText() {
  return orvelle::UsageEventText().Add("result", 0).Add("code", 0).Add("new_link", 0).Add("timespan", 0).text();
}

std::string StartFailedText(const std::pair<int, int>& error_code, const obs_proxy::StreamingErrorDetails& details) {
  int result = error_code.first;
  // Any other kind breaks the caller's contract. Where NOTREACHED does not stop the program, the
  // report goes out with -1.
  if (result != 1 && result != 2) {
    NOTREACHED();
    result = -1;
  }
  orvelle::UsageEventText text;
  text.Add("result", result)
      .Add("code", error_code.second)
      .Add("new_link", details.cdn_line_used)
      .Add("timespan", static_cast<long long>(details.time_span));
  // These texts come from outside this code and may hold the list's own separators, so they are
  // cleaned and left out when empty.
  AddCleaned(&text, "rtmp_errfmt", details.rtmp_error_format);
  AddCleaned(&text, "rtmp_errmsg", details.rtmp_error_message);
  AddCleaned(&text, "errmsg", details.stripped_last_error);
  AddCleaned(&text, "rtmp_host_name", details.ingest_server);
  AddCleaned(&text, "rtmp_host", details.ingest_address);
  return text.text();
}

// Takes the second half of the error pair. The toolbar still shows the user a message for these
// codes; only the report is left out.
bool IsUnreportedStreamingError(int code) {
  return code == -802 || code == 60002 || code == 60008 || code == 60010;
}

// Copies the stop report in a fixed order, which the unit test compares as one string. The
// protocol is a constant and does not come from the report.
std::string StreamStatisticsText(const orvelle::StreamingStopReport& report) {
  return orvelle::UsageEventText()
      .Add("config_bitrate_a", report.audio_bitrate)
      .Add("config_bitrate_v", report.video_bitrate)
      .Add("config_fps", report.frame_rate)
      .Add("output_frames", report.total_frames)
      .Add("output_bytes", static_cast<long long>(report.total_bytes))
      .Add("drop_frames", report.dropped_frames)
      .Add("livehost", report.livehost)
      .Add("liveaddr", report.liveaddr)
      .Add("duration", static_cast<long long>(report.duration_seconds))
      .Add("protocol", "rtmp")
      .text();
}

std::vector<obs_proxy::SceneItemType> CurrentSceneItemKinds() {
  std::vector<obs_proxy::SceneItemType> kinds;
  if (obs_proxy::Scene* scene = CurrentScene()) {
    for (obs_proxy::SceneItem* item : scene->GetItems())
      kinds.push_back(item->type());
  }
  return kinds;
}

// Writes to |camera| only when it returns true, so after false the caller's values are unchanged.
bool ReadCurrentSceneCamera(CameraBeauty* camera) {
  obs_proxy::Scene* scene = CurrentScene();
  if (!scene)
    return false;
  for (obs_proxy::SceneItem* item : scene->GetItems()) {
    // The first camera in item order decides; further cameras are not looked at.
    if (item->type() != obs_proxy::SceneItemType::VideoCaptureDevice)
      continue;
    CameraSceneItemHelper helper(item);
    camera->lighten_level = helper.GetLightenLevel();
    camera->blur_level = helper.GetBlurLevel();
    camera->color_filter = helper.GetBeautyColorFilter();
    camera->resolution = helper.GetResolution();
    return true;
  }
  return false;
}

// Does nothing while the process or its service core is absent, so callers need no check of their
// own. The uid is read at the moment of sending.
void Report(int event_id, const std::string& text) {
  OrvelleProcess* process = GetOrvelleProcess();
  secret::SecretCore* core = process ? process->secret_core() : nullptr;
  if (!core)
    return;
  secret::RequestHandle request;
  core->event_tracking_service()->ReportEvent(&request, event_id, core->account_info().uid, text,
                                              secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}

}  // namespace toolbar_reports
