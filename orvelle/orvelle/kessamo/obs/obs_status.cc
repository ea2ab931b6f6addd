/*
 * Turns the program's recording, streaming and co-live notifications into typed calls on one
 * delegate. The constructor subscribes to each type in kObservedTypes from any source; Observe
 * strips the details down to an untyped pointer, and Dispatch picks the delegate method by type
 * and casts the pointer back to the structure that belongs to it. A new notification therefore
 * needs an entry in the table, a case in Dispatch and, if it carries data, a NotificationDetailsOf
 * mapping.
 */
#include "orvelle/orvelle/kessamo/obs/obs_status.h"

#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/kessamo/obs/live_streaming_error_details.h"

using namespace orvelle;

// The size is fixed at 29 and must follow the list: one entry too many does not compile, while one
// too few leaves a trailing 0 that the constructor would register as a type.
const int ObsStatus::kObservedTypes[29] = {
    NOTIFICATION_RECORDING_STARTING,
    NOTIFICATION_RECORDING_STARTED,
    NOTIFICATION_RECORDING_STOPPING,
    NOTIFICATION_RECORDING_STOPPED,
    NOTIFICATION_RECORDING_START_FAILED,
    NOTIFICATION_STREAMING_IGNITING,
    NOTIFICATION_LIVE_ROOM_OPENED,
    NOTIFICATION_STREAMING_STARTED,
    NOTIFICATION_STREAMING_STOPPING,
    NOTIFICATION_STREAMING_STOPPED,
    NOTIFICATION_LIVE_ROOM_CLOSED,
    NOTIFICATION_STREAMING_ERROR,
    NOTIFICATION_STREAMING_FEEDBACK,
    NOTIFICATION_OUTPUT_STATUS_35,
    NOTIFICATION_OUTPUT_STATUS_36,
    NOTIFICATION_OUTPUT_STATUS_37,
    NOTIFICATION_OUTPUT_STATUS_38,
    NOTIFICATION_COLIVE_JOIN_CHANNEL_SUCCESS,
    NOTIFICATION_COLIVE_JOIN_FAILED,
    NOTIFICATION_COLIVE_USER_JOINED,
    NOTIFICATION_COLIVE_USER_OFFLINE,
    NOTIFICATION_COLIVE_STREAMING_STOPPED,
    NOTIFICATION_COLIVE_FIRST_REMOTE_VIDEO,
    NOTIFICATION_COLIVE_CONNECTION_INTERRUPTED,
    NOTIFICATION_COLIVE_CONNECTION_LOST,
    NOTIFICATION_COLIVE_CONNECTION_BANNED,
    NOTIFICATION_COLIVE_STREAM_PUBLISHED,
    NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR,
    NOTIFICATION_COLIVE_ERROR,
};

namespace {

// The cast is unchecked. The sender must have attached exactly the structure mapped to |type|, and
// |details| must not be null. The result refers to the sender's own object, so it is good only
// while the notification is being delivered.
template <int type>
const NotificationDetailsOf<type>& DetailsOf(const void* details) {
  return *static_cast<const NotificationDetailsOf<type>*>(details);
}

}  // namespace

// The delegate is kept as a plain pointer and not owned, so it must outlive this object.
// Notifications can reach it as soon as the loop has registered the first type.
ObsStatus::ObsStatus(ObsStatusDelegate* status_delegate) : status_delegate_(status_delegate) {
  DCHECK(status_delegate);
  for (int type : kObservedTypes)
    registrar_.Add(this, type, NotificationService::AllSources());
}

ObsStatus::~ObsStatus() = default;

// The source is dropped here, so the delegate cannot tell which object sent a notification.
void ObsStatus::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  Dispatch(type, Details<const void>(details).ptr());
}

// Calls the delegate directly, inside the delivery of the notification, so a slow delegate method
// holds up the sender. Cases that pass no arguments do not touch |details|, which may be null for
// those types.
void ObsStatus::Dispatch(int type, const void* details) {
  ObsStatusDelegate* d = status_delegate_;
  switch (type) {
    case NOTIFICATION_RECORDING_STARTING:
      return d->OnRecordingStarting();
    case NOTIFICATION_RECORDING_STARTED:
      return d->OnRecordingStarted();
    case NOTIFICATION_RECORDING_STOPPING:
      return d->OnRecordingStopping();
    case NOTIFICATION_RECORDING_STOPPED:
      return d->OnRecordingStopped(DetailsOf<NOTIFICATION_RECORDING_STOPPED>(details).path);
    case NOTIFICATION_RECORDING_START_FAILED: {
      // A failed start reports the path along with the error text, whereas a normal stop passes on
      // the path alone.
      const RecordingStatusDetails& failed = DetailsOf<NOTIFICATION_RECORDING_START_FAILED>(details);
      return d->OnRecordingStartFailed(failed.path, failed.error_text);
    }
    case NOTIFICATION_STREAMING_IGNITING:
      return d->OnStreamingIgniting(DetailsOf<NOTIFICATION_STREAMING_IGNITING>(details));
    case NOTIFICATION_LIVE_ROOM_OPENED:
      return d->OnLiveRoomOpened(DetailsOf<NOTIFICATION_LIVE_ROOM_OPENED>(details));
    case NOTIFICATION_STREAMING_STARTED:
      return d->OnStreamingStarted(DetailsOf<NOTIFICATION_STREAMING_STARTED>(details));
    case NOTIFICATION_STREAMING_STOPPING:
      return d->OnStreamingStopping();
    case NOTIFICATION_STREAMING_STOPPED:
      return d->OnStreamingStopped();
    case NOTIFICATION_LIVE_ROOM_CLOSED:
      return d->OnLiveRoomClosed(DetailsOf<NOTIFICATION_LIVE_ROOM_CLOSED>(details));
    case NOTIFICATION_STREAMING_ERROR: {
      const LiveStreamingErrorDetails& error = DetailsOf<NOTIFICATION_STREAMING_ERROR>(details);
      // An error notification must name a real error. The check works in debug builds; release
      // builds hand the code on as it is.
      DCHECK(error.error_code.first != LiveStreamingErrorDetails::None);
      return d->OnStreamingError(error.error_message, error.error_code, error.streaming_details);
    }
    case NOTIFICATION_STREAMING_FEEDBACK: {
      const StreamingFeedbackDetails& feedback = DetailsOf<NOTIFICATION_STREAMING_FEEDBACK>(details);
      return d->OnStreamingFeedback(feedback.bitrate, feedback.dropped_frame_ratio);
    }
    // The four numbered statuses get their meaning from the delegate method: 35 carries the
    // encoder's QP, 36 announces a reconnect and has no details, 37 carries the skip-close setting
    // of the live room and 38 the report on a stopped stream.
    case NOTIFICATION_OUTPUT_STATUS_35:
      return d->OnEncodedQP(DetailsOf<NOTIFICATION_OUTPUT_STATUS_35>(details));
    case NOTIFICATION_OUTPUT_STATUS_36:
      return d->OnStreamingReconnecting();
    case NOTIFICATION_OUTPUT_STATUS_37:
      return d->OnSkipCloseLiveRoomChanged(DetailsOf<NOTIFICATION_OUTPUT_STATUS_37>(details));
    case NOTIFICATION_OUTPUT_STATUS_38:
      return d->OnStreamingStopReport(DetailsOf<NOTIFICATION_OUTPUT_STATUS_38>(details));
    case NOTIFICATION_COLIVE_JOIN_CHANNEL_SUCCESS:
      return d->OnColiveJoinChannelSuccess();
    case NOTIFICATION_COLIVE_JOIN_FAILED:
      // Hands over the details whole, unlike the neighbouring co-live cases, which pick out single
      // fields.
      return d->OnColiveJoinFailed(DetailsOf<NOTIFICATION_COLIVE_JOIN_FAILED>(details));
    case NOTIFICATION_COLIVE_USER_JOINED:
      return d->OnColiveUserJoined(DetailsOf<NOTIFICATION_COLIVE_USER_JOINED>(details).uid);
    case NOTIFICATION_COLIVE_USER_OFFLINE:
      return d->OnColiveUserOffline(DetailsOf<NOTIFICATION_COLIVE_USER_OFFLINE>(details).uid);
    case NOTIFICATION_COLIVE_STREAMING_STOPPED:
      return d->OnColiveStreamingStopped();
    case NOTIFICATION_COLIVE_FIRST_REMOTE_VIDEO:
      return d->OnColiveFirstRemoteVideo();
    case NOTIFICATION_COLIVE_CONNECTION_INTERRUPTED:
      return d->OnColiveConnectionInterrupted();
    case NOTIFICATION_COLIVE_CONNECTION_LOST:
      return d->OnColiveConnectionLost();
    case NOTIFICATION_COLIVE_CONNECTION_BANNED:
      return d->OnColiveConnectionBanned();
    // ColiveEventDetails serves several events, each using only some of its fields: url and code
    // here, uid and code for a message error. A sender must fill in the fields its event reads.
    case NOTIFICATION_COLIVE_STREAM_PUBLISHED: {
      const ColiveEventDetails& published = DetailsOf<NOTIFICATION_COLIVE_STREAM_PUBLISHED>(details);
      return d->OnColiveStreamPublished(published.url, published.code);
    }
    case NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR: {
      const ColiveEventDetails& error = DetailsOf<NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR>(details);
      return d->OnColiveStreamMessageError(error.uid, error.code);
    }
    case NOTIFICATION_COLIVE_ERROR:
      return d->OnColiveError(DetailsOf<NOTIFICATION_COLIVE_ERROR>(details).code);
    // Reached when a type is added to kObservedTypes without a case above. Debug builds stop here;
    // release builds ignore the notification.
    default:
      DCHECK(false) << "Unhandled notification";
  }
}
