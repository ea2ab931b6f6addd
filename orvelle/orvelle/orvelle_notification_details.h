// The typed details of each notification type. A sender passes a pointer
// to the record named here; an observer reads it back through the same
// type. Types marked "none" carry no details. Records that belong to a
// feature area are declared by that area, which adds its mapping with
// ORVELLE_NOTIFICATION_DETAILS beside the record.
#pragma once

#include <cstdint>
#include <string>

#include "orvelle/orvelle/orvelle_notification_types.h"

struct CommandParams;

namespace orvelle {

// Marks a notification that carries no details (source and details null).
struct NoDetails {};

template <int type>
struct NotificationDetailsTraits;  // Undefined: a type needs a mapping to be sent.

#define ORVELLE_NOTIFICATION_DETAILS(notification_type, details_type) \
  template <>                                                         \
  struct NotificationDetailsTraits<notification_type> {               \
    using Type = details_type;                                        \
  }

template <int type>
using NotificationDetailsOf = typename NotificationDetailsTraits<type>::Type;

// Records of the program's own notifications -------------------------------

// The main window's activation message, as the main view saw it (10).
struct MainWindowActivateDetails {
  unsigned message = 0;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
};

// A recording that stopped (23: error kind 4 and no text) or failed (24).
struct RecordingStatusDetails {
  std::string path;
  int error_kind = 0;
  std::u16string error_text;
};

// One statistics sample while streaming (34).
struct StreamingFeedbackDetails {
  double bitrate = 0;
  double dropped_frame_ratio = 0;
};

// The figures of a stream that stopped (38).
struct StreamingStopReport {
  int audio_bitrate = 0;
  int video_bitrate = 0;
  std::string frame_rate;
  int64_t total_bytes = 0;
  int total_frames = 0;
  int dropped_frames = 0;
  std::string livehost;
  std::string liveaddr;
  int64_t duration_seconds = 0;
};

// A co-streaming event (41, 42, 48, 49, 50).
struct ColiveEventDetails {
  int code = 0;
  int uid = 0;
  std::string url;
};

// A user added to the room's blacklist (59).
struct BlacklistUserDetails {
  int64_t uid = 0;
  int hours = 0;
  std::string user_name;
};

// A comment reported to the site (61).
struct DanmakuReportDetails {
  int64_t uid = 0;
  std::string comment;
  std::string reason;
};

// A search of the comment history (65): the key and the time range
// (0 all, 1 the last 7 days, 2 the last 30, 3 the last 90).
struct DanmakuSearchDetails {
  std::string key;  // UTF-8
  int range = 0;
};

// A scene-item command seen by the scene list (62). |params| belongs to
// the sender and lives only for the duration of the notification.
struct SceneItemCommandDetails {
  int command_id = 0;
  const CommandParams* params = nullptr;
};

// Mappings of the types whose records are the program's own; the feature
// areas add theirs (33 LiveStreamingErrorDetails, 6 the room message
// dictionary, 66 the comment menu's user, 76 the area list, 81 the
// co-streaming invitation target).
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_APP_TERMINATING, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_EXTENSIONS_READY, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_THEME_CHANGED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_POPULARITY, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_INFO_RECEIVED, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_MAIN_WINDOW_ACTIVATE, MainWindowActivateDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_NOVICE_GUIDE_PAGE, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_LOCKED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_PREPARING, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STUDIO_ROOM_CLOSED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_USER_INFO_VIEW_SHOWN, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_USER_INFO_VIEW_HIDDEN, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_RECORDING_STARTING, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_RECORDING_STARTED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_RECORDING_STOPPING, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_RECORDING_STOPPED, RecordingStatusDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_RECORDING_START_FAILED, RecordingStatusDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_IGNITING, bool);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_LIVE_ROOM_OPENED, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_STARTING, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_STARTED, bool);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_STOPPING, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_STOPPED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_LIVE_ROOM_CLOSED, bool);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_STREAMING_FEEDBACK, StreamingFeedbackDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_OUTPUT_STATUS_35, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_OUTPUT_STATUS_36, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_OUTPUT_STATUS_37, bool);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_OUTPUT_STATUS_38, StreamingStopReport);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_JOIN_CHANNEL_SUCCESS, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_JOIN_FAILED, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_USER_JOINED, ColiveEventDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_USER_OFFLINE, ColiveEventDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_STREAMING_STOPPED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_FIRST_REMOTE_VIDEO, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_CONNECTION_INTERRUPTED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_CONNECTION_LOST, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_CONNECTION_BANNED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_STREAM_PUBLISHED, ColiveEventDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR, ColiveEventDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_ERROR, ColiveEventDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_WINDOW_SHOWN, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_WINDOW_CLOSED, NoDetails);
// 53-58: no details, or int 1; observers accept both.
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_53, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_54, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_55, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_56, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_57, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_58, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_BLACKLIST_USER_ADDED, BlacklistUserDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_60, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_61, DanmakuReportDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_SCENEITEM_COMMAND, SceneItemCommandDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_QINA_SETTINGS_CHANGED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_QINA_RENDER_ERROR, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_65, DanmakuSearchDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DANMAKU_TAB_EVENT_67, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_GIFTBOX_SHOWN, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_GIFTBOX_CLOSED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_GIFTBOX_RANKING_UPDATED, NoDetails);
// 71: no details from the room-information step, int 1 from the tables.
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_DEFERRED_71, int);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_INFO_UPDATED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_USER_AVATAR_UPDATED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_USER_INFO_UPDATED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_LIVE_AREA_INFO_UNAVAILABLE, bool);
// The co-streaming popups: 77/79 shown, 78/80 closed (details true: a
// request to close the open one).
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_VIEW_EVENT_77, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_VIEW_EVENT_78, bool);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_VIEW_EVENT_79, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_COLIVE_VIEW_EVENT_80, bool);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_MESSAGE_RECONNECT, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_START_STREAMING_REQUESTED, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_START_STREAMING_BUSY, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_START_STREAMING_IDLE, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_INFO_UPDATE_BEGIN, NoDetails);
ORVELLE_NOTIFICATION_DETAILS(NOTIFICATION_ROOM_INFO_UPDATE_END, NoDetails);

}  // namespace orvelle
