#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_TYPES_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_TYPES_H_

#include <cstdint>
#include <string>

namespace obs_proxy {

// Why a stream ended badly. Values 0 to 4 come from the RTMP output's stop
// code; 5 to 9 are the main program's own failures and are never produced by
// the output service.
enum class StreamingErrorCode : int {
  Unidentified = 0,
  BadPath = 1,
  ConnectFailed = 2,
  InvalidStream = 3,
  Disconnected = 4,
  StartFailed = 5,
  InvalidRoomAndArea = 6,
  InvalidRoomId = 7,
  InvalidAreaId = 8,
  StreamEnded = 9,
};

// What a recording failure was, from the file output's stop code.
enum RecordingErrorKind : int {
  kRecordingErrorUnidentified = 0,
  kRecordingErrorUnsupported = 1,
  kRecordingErrorNoSpace = 2,
  kRecordingErrorStartRefused = 3,
};

// The server's own words about a failed stream, and where it went. The output
// service fills the three texts; the output controller completes the rest.
struct StreamingErrorDetails {
  std::string rtmp_error_format;
  std::string rtmp_error_message;
  std::string stripped_last_error;
  std::string ingest_server;
  std::string ingest_address;
  // Left 0 by every writer so far; kept so readers of the record find it.
  int64_t time_span = 0;
  // 1 when a recommended CDN line replaced the room's own server.
  int cdn_line_used = 0;
  bool skip_close_live_room = false;
};

// Figures of a stream that stopped, for the stop report.
struct StreamingStopDetails {
  int audio_bitrate = 0;
  int video_bitrate = 0;
  std::string frame_rate;
  int64_t total_bytes = 0;
  int total_frames = 0;
  int dropped_frames = 0;
  int64_t duration_seconds = 0;
};

// One statistics sample of a running stream.
struct StreamingFeedbackMetrics {
  double bitrate = 0;
  double dropped_frame_ratio = 0;
  int64_t total_bytes = 0;
  int64_t total_frames = 0;
  int64_t dropped_frames = 0;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_STREAMING_TYPES_H_
