/*
 * Drives the plain stream, the recording and the co-streaming session, each with its own state,
 * and reports their steps as notifications. A new stream goes from IgniteLiveStreaming to a FILE
 * thread task that opens the room, back to the UI thread and into StartStreamingOutput; its end
 * goes through OnStreamingStopped or OnStreamingError to CloseLiveRoom. Restarts and the switch to
 * co-streaming share restart_mode_ and a countdown: the stops count it down, and the last one runs
 * DoRestart, which polls until the outputs are free. Initialize has to come first, because the
 * other methods work through its bindings.
 */
#include "orvelle/orvelle/kessamo/obs/output_controller.h"

#include <limits>

#include "base/bind.h"
#include "base/logging.h"
#include "base/single_thread_task_runner.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/sequenced_worker_pool.h"
#include "orvelle/orvelle/kessamo/obs/live_streaming_error_details.h"
#include "orvelle/orvelle/kessamo/obs/output_status_notifier.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "resources/orvelle_resource_ids.h"

namespace orvelle {

namespace {

using obs_proxy::StreamingErrorCode;

// The texts the controller shows, named so that a text missing from the
// resources fails the build.
constexpr int kTextRecordingStartRefused = IDS_RECORDING_START_REFUSED;
constexpr int kTextRecordingUnidentified = IDS_RECORDING_FAILED;
constexpr int kTextRecordingUnsupported = IDS_RECORDING_FORMAT_UNSUPPORTED;
constexpr int kTextRecordingNoSpace = IDS_RECORDING_NO_SPACE;
constexpr int kTextStartFailedHint = IDS_STREAMING_START_FAILED_HINT;
constexpr int kTextRoomNotOpened = IDS_LIVE_ROOM_NOT_OPENED;
// By StreamingErrorCode.
constexpr int kTextStreamingErrors[] = {
    IDS_STREAMING_ERROR_UNIDENTIFIED, IDS_STREAMING_ERROR_BAD_PATH,     IDS_STREAMING_ERROR_CONNECT,
    IDS_STREAMING_ERROR_INVALID,      IDS_STREAMING_ERROR_DISCONNECTED, IDS_STREAMING_START_FAILED,
    IDS_STREAMING_ERROR_NO_ROOM_AREA, IDS_STREAMING_ERROR_NO_ROOM,      IDS_STREAMING_ERROR_NO_AREA};

// A room of this kind is not closed by the controller: it sets skip_close_live_room_, which
// CloseLiveRoom and EndLive read.
constexpr int kStudioRoomKind = 5;
// Limits retry_count_, which starts again at 0 when a room is opened or a stream restarted, not
// when a reconnect succeeds.
constexpr int kMaxReconnects = 5;
// Marks "the site gave no answer". It has to differ from 0, which NotifyStreamingError takes for
// an error of the output and not of the site.
constexpr int kServerUnreachableCode = std::numeric_limits<int>::min();
constexpr base::TimeDelta kIgniteInterval = base::TimeDelta::FromSeconds(5);
constexpr base::TimeDelta kRestartPoll = base::TimeDelta::FromMilliseconds(1500);
constexpr base::TimeDelta kColiveRestartPoll = base::TimeDelta::FromMilliseconds(500);
constexpr base::TimeDelta kColiveOutputStopPoll = base::TimeDelta::FromMilliseconds(100);

// Codes of NOTIFICATION_COLIVE_JOIN_FAILED.
constexpr int kColiveJoinRefused = 0;
// Used both when the co-streaming output or its encoders cannot be created and when the output
// does not start after the channel was joined.
constexpr int kColiveOutputNotStarted = 1;
constexpr int kColiveRemoteServiceRefused = 2;

}  // namespace

// The question mark stays with the second part: "host/app?k=1" gives "host/app" and "?k=1". A URL
// without one comes back whole, with an empty key.
std::pair<std::string, std::string> SplitCdnUrl(const std::string& url) {
  size_t question = url.find('?');
  if (question == std::string::npos)
    return {url, std::string()};
  return {url.substr(0, question), url.substr(question)};
}

OutputController::OutputController()
    : room_info_update_time_(base::TimeTicks::Now() - base::TimeDelta::FromMinutes(5)) {}

OutputController::~OutputController() = default;

OutputController* OutputController::GetInstance() {
  // Made on first use on the UI thread and kept until the process ends.
  static OutputController* instance = new OutputController();
  return instance;
}

// Life cycle --------------------------------------------------------------------

void OutputController::Initialize(OutputControllerBindings bindings) {
  // The output service is required; the co-streaming service may be null.
  DCHECK(bindings.output_service);
  bindings_ = std::move(bindings);
  // The notifier and the two task runners get their defaults only where the caller left them
  // empty, so a caller can put its own in place.
  if (bindings_.notify.is_null())
    bindings_.notify = base::Bind(&NotifyOutputStatus);
  if (!bindings_.file_task_runner)
    bindings_.file_task_runner = OrvelleThread::GetMessageLoopProxyForThread(OrvelleThread::FILE);
  // The thread that calls Initialize becomes the one the results of opening a room are posted to,
  // so this has to be the UI thread.
  ui_task_runner_ = base::ThreadTaskRunnerHandle::Get();
  if (!bindings_.probe_task_runner) {
    // With CONTINUE_ON_SHUTDOWN the end of the process does not wait for a probe that is still
    // blocked.
    bindings_.probe_task_runner = OrvelleThread::GetBlockingPool()->GetTaskRunnerWithShutdownBehavior(
        base::SequencedWorkerPool::CONTINUE_ON_SHUTDOWN);
  }
  ingest_probe_ = std::make_unique<IngestProbe>(bindings_.probe_task_runner);
  obs_proxy::OutputServiceCallbacks& callbacks = bindings_.output_service->callbacks();
  // A callback bound to a weak pointer does nothing once Uninitialize has invalidated it, even if
  // the service still holds a copy.
  base::WeakPtr<OutputController> self = weak_factory_.GetWeakPtr();
  callbacks.on_recording_started = base::Bind(&OutputController::OnRecordingStarted, self);
  callbacks.on_recording_stopped = base::Bind(&OutputController::OnRecordingStopped, self);
  callbacks.on_recording_error = base::Bind(&OutputController::OnRecordingError, self);
  callbacks.on_streaming_started = base::Bind(&OutputController::OnStreamingStarted, self);
  callbacks.on_streaming_stopped = base::Bind(&OutputController::OnStreamingStopped, self);
  callbacks.on_streaming_error = base::Bind(&OutputController::OnStreamingError, self);
  callbacks.on_streaming_reconnecting = base::Bind(&OutputController::OnStreamingReconnecting, self);
  callbacks.on_streaming_reconnected = base::Bind(&OutputController::OnStreamingReconnected, self);
  callbacks.on_streaming_feedback = base::Bind(&OutputController::OnStreamingFeedback, self);
  callbacks.on_encoded_qp = base::Bind(&OutputController::OnEncodedQPFeedback, self);
  if (!bindings_.colive_output_service)
    return;
  obs_proxy::ColiveOutputCallbacks& colive = bindings_.colive_output_service->callbacks();
  colive.on_join_channel_success = base::Bind(&OutputController::OnColiveJoinChannelSuccess, self);
  colive.on_user_joined = base::Bind(&OutputController::OnColiveUserJoined, self);
  colive.on_user_offline = base::Bind(&OutputController::OnColiveUserOffline, self);
  colive.on_leave_channel = base::Bind(&OutputController::OnColiveLeaveChannel, self);
  colive.on_first_remote_video_decoded = base::Bind(&OutputController::OnColiveFirstRemoteVideoDecoded, self);
  colive.on_connection_interrupted = base::Bind(&OutputController::OnColiveConnectionInterrupted, self);
  colive.on_connection_lost = base::Bind(&OutputController::OnColiveConnectionLost, self);
  colive.on_connection_banned = base::Bind(&OutputController::OnColiveConnectionBanned, self);
  colive.on_stream_published = base::Bind(&OutputController::OnColiveStreamPublished, self);
  colive.on_colive_output_stopped = base::Bind(&OutputController::OnColiveOutputStopped, self);
  colive.on_stream_message_error = base::Bind(&OutputController::OnColiveStreamMessageError, self);
  colive.on_error = base::Bind(&OutputController::OnColiveError, self);
  // While co-streaming the room's stream is the co-streaming output's: the
  // live statistics follow it as they follow the plain stream.
  colive.on_streaming_feedback = base::Bind(&OutputController::OnStreamingFeedback, self);
  colive.on_encoded_qp = base::Bind(&OutputController::OnEncodedQPFeedback, self);
}

// Undoes Initialize. The order matters: the services are reached through bindings_, so their
// callbacks are emptied first and the bindings dropped last.
void OutputController::Uninitialize() {
  DCHECK(bindings_.output_service);
  if (bindings_.output_service)
    bindings_.output_service->callbacks() = obs_proxy::OutputServiceCallbacks();
  if (bindings_.colive_output_service)
    bindings_.colive_output_service->callbacks() = obs_proxy::ColiveOutputCallbacks();
  // Also cancels the delayed DoRestart and comeback polls and a pending reply to closing the room,
  // which are bound to weak pointers too.
  weak_factory_.InvalidateWeakPtrs();
  ingest_probe_.reset();
  bindings_ = OutputControllerBindings();
}

// |details| is mostly the address of a caller's local, so a receiver has to read it before Run
// returns. Without a notifier, as after Uninitialize, the notification is dropped.
void OutputController::Notify(int type, const void* details) {
  if (!bindings_.notify.is_null())
    bindings_.notify.Run(type, details);
}

// Opening the live room -----------------------------------------------------------

void OutputController::IgniteLiveStreaming(bool restart) {
  if (streaming_status_ != StreamingState::Ready) {
    DCHECK(false);
    return;
  }
  // Set before the notification and the task, so that a second request made meanwhile is refused
  // by the check above.
  streaming_status_ = StreamingState::Igniting;
  Notify(NOTIFICATION_STREAMING_IGNITING, &restart);
  // The controller lives until the process ends; the FILE task reads only the
  // service core and posts its result back.
  bindings_.file_task_runner->PostTask(FROM_HERE, base::Bind(&OutputController::OpenLiveRoom, base::Unretained(this)));
}

// Runs on the FILE thread, so it changes no streaming state itself; success and failure both reach
// the UI thread through ui_task_runner_.
void OutputController::OpenLiveRoom() {
  int64_t room_id = bindings_.live_room->room_id();
  int64_t area_id = bindings_.live_room->area_id();
  // A room id of -1 means there is no room, and area ids start at 1.
  if (room_id == -1 || area_id < 1) {
    OpenLiveRoomParamsError(room_id, area_id);
    LOG(WARNING) << "Unavailable room id or channel id.";
    return;
  }
  bindings_.live_room->StartLive(room_id, area_id, bindings_.live_room->cdn_line(),
                                 bindings_.live_room->cdn_line_flag(),
                                 base::Bind(&OutputController::OnOpenLiveRoom, base::Unretained(this)));
}

// Picks the code by what is missing: room -1 with area 3 gives InvalidRoomId, room -1 with area 0
// gives InvalidRoomAndArea, and room 12 with area 0 gives InvalidAreaId. The server code is 0, as
// the site was not asked.
void OutputController::OpenLiveRoomParamsError(int64_t room_id, int64_t area_id) {
  StreamingErrorCode code = StreamingErrorCode::InvalidAreaId;
  if (room_id == -1)
    code = area_id > 0 ? StreamingErrorCode::InvalidRoomId : StreamingErrorCode::InvalidRoomAndArea;
  ui_task_runner_->PostTask(FROM_HERE, base::Bind(&OutputController::OnOpenLiveRoomFailed, base::Unretained(this),
                                                  static_cast<int>(code), bindings_.text.Run(kTextRoomNotOpened), 0));
}

// Tells two failures apart. With |ok| false the site did not answer: the controller's own text and
// kServerUnreachableCode are passed on. With |ok| true and a nonzero |code| the site refused, and
// its own message and code are used.
void OutputController::OnOpenLiveRoom(bool ok, int code, const std::string& message,
                                      const secret::LiveStreamingService::StartLiveInfo& info) {
  if (!ok || code != 0) {
    std::u16string text = ok ? base::UTF8ToUTF16(message) : bindings_.text.Run(kTextRoomNotOpened);
    int server_code = ok ? code : kServerUnreachableCode;
    ui_task_runner_->PostTask(FROM_HERE,
                              base::Bind(&OutputController::OnOpenLiveRoomFailed, base::Unretained(this),
                                         static_cast<int>(StreamingErrorCode::StartFailed), text, server_code));
    return;
  }
  std::string address = info.server_address;
  std::string key = info.stream_key;
  bool cdn_used = false;
  // The node query is synchronous and is made before the hop to the UI thread. If it fails or
  // gives an empty URL, the room's own address and key stay in place and cdn_used stays false.
  if (!info.cdn_query.empty()) {
    std::string url;
    if (bindings_.live_room->QueryRecommendedCdnNodeSync(info.cdn_query, &url) && !url.empty()) {
      std::tie(address, key) = SplitCdnUrl(url);
      cdn_used = true;
    } else {
      LOG(WARNING) << "Failed to query recommended CDN node; fallback to original server!";
    }
  }
  // Bind stores copies of the address, the key and |info|, so the task does not depend on the
  // locals here.
  ui_task_runner_->PostTask(FROM_HERE, base::Bind(&OutputController::OnLiveRoomOpened, base::Unretained(this), address,
                                                  key, info, info.live_kind == kStudioRoomKind, cdn_used));
}

// Keeps two address pairs. server_address_ and stream_key_ are what is streamed to now and what
// RestartStreaming uses again; the room_ pair is the site's own server, used for reconnects and,
// without a CDN query, for co-streaming. They differ only when a CDN node was taken.
void OutputController::OnLiveRoomOpened(const std::string& address, const std::string& key,
                                         const secret::LiveStreamingService::StartLiveInfo& info, bool skip_close,
                                         bool cdn_used) {
  skip_close_live_room_ = skip_close;
  cdn_line_used_ = cdn_used;
  if (skip_close_live_room_) {
    bool studio = true;
    Notify(NOTIFICATION_OUTPUT_STATUS_37, &studio);
  }
  int kind = info.live_kind;
  Notify(NOTIFICATION_LIVE_ROOM_OPENED, &kind);
  bindings_.live_room->set_cdn_line_flag(1);
  // Has to be set before the output is started: a refused start runs OnStreamingError inside
  // StartStreamingOutput, and setting it afterwards would overwrite the state that leaves behind.
  streaming_status_ = StreamingState::Starting;
  server_address_ = address;
  stream_key_ = key;
  room_server_address_ = info.server_address;
  room_stream_key_ = info.stream_key;
  cdn_query_ = info.cdn_query;
  retry_count_ = 0;
  StartStreamingOutput(address, key);
}

// No room was opened, so there is none to close and the state goes straight back to Ready. That
// happens before the error is sent, so a receiver can already ignite again.
void OutputController::OnOpenLiveRoomFailed(int code, const std::u16string& message, int server_code) {
  streaming_status_ = StreamingState::Ready;
  NotifyStreamingError(static_cast<StreamingErrorCode>(code), obs_proxy::StreamingErrorDetails(), message,
                       server_code);
}

// Streaming ---------------------------------------------------------------------

void OutputController::RestartStreaming(bool restart) {
  // Streams again to the saved address, so the room must still be open: OnLiveRoomClosed empties
  // that address.
  if (streaming_status_ != StreamingState::Ready) {
    DCHECK(false);
    return;
  }
  // Restarting makes OnStreamingStarted report true, Starting makes it report false. The igniting
  // notification below says true in both cases.
  streaming_status_ = restart ? StreamingState::Restarting : StreamingState::Starting;
  bool igniting_restart = true;
  Notify(NOTIFICATION_STREAMING_IGNITING, &igniting_restart);
  Notify(NOTIFICATION_STREAMING_STARTING);
  retry_count_ = 0;
  StartStreamingOutput(server_address_, stream_key_);
}

// Has no result to check: a refusal goes through OnStreamingError as StartFailed. That code is not
// retried, so a reconnect that is refused here ends instead of calling itself again.
void OutputController::StartStreamingOutput(const std::string& server_addr, const std::string& key) {
  DCHECK(!server_addr.empty());
  // The key is the stream's credential: never in the log.
  LOG(INFO) << "Start streaming to " << server_addr;
  // The address in use, CDN node or room server, which WatchForIngestReturn probes later.
  publish_address_ = server_addr;
  obs_proxy::OutputService* output = bindings_.output_service;
  // Streaming is started only if the service accepted the address and key.
  if (output->SetupStreamingService(server_addr, key) && output->StartStreaming())
    return;
  OnStreamingError(StreamingErrorCode::StartFailed, obs_proxy::StreamingErrorDetails());
}

void OutputController::OnStreamingStarted() {
  // Read before the state is overwritten two lines below.
  bool was_restart = streaming_status_ == StreamingState::Restarting;
  reconnect_attempt_ = 0;
  streaming_status_ = StreamingState::Streaming;
  Notify(NOTIFICATION_STREAMING_STARTED, &was_restart);
  // Asked anew at each start and kept, so OnStreamingStopped goes by the answer given when the
  // stream began. A ready recording starts now; one still stopping is noted in
  // recording_follows_stop_, unless a restart is going to start it anyway.
  recording_sync_ = !bindings_.recording_sync.is_null() && bindings_.recording_sync.Run();
  if (recording_sync_ && recording_status_ == RecordingState::Ready)
    StartRecording();
  else if (recording_sync_ && recording_status_ == RecordingState::Stopping &&
           !restart_mode_.Has(RestartModeSet::kRecording))
    recording_follows_stop_ = true;
}

// The engine keeps the stream and tries the ingest again by itself (the
// "core.output.reconnect" preferences); the streamer sees the attempts and
// the return, as after the controller's own reconnects.
void OutputController::OnStreamingReconnecting(int attempt) {
  // Ignores a report that arrives once a stop has begun.
  if (streaming_status_ != StreamingState::Streaming)
    return;
  // A value other than 0 means a reconnect is under way; OnIngestAnswers depends on it.
  reconnect_attempt_ = attempt;
  Notify(NOTIFICATION_OUTPUT_STATUS_36);
  WatchForIngestReturn();
}

// The engine waits its retry delay (growing with each attempt) before it
// tries the ingest again; the probe cuts that wait short once the ingest
// accepts connections. The attempts and the give-up stay the engine's.
void OutputController::WatchForIngestReturn() {
  // The engine reports attempt after attempt; a watch already running is left alone instead of
  // being started again.
  if (!ingest_probe_ || ingest_probe_->watching())
    return;
  if (!ingest_probe_->Watch(publish_address_,
                            base::Bind(&OutputController::OnIngestAnswers, weak_factory_.GetWeakPtr()))) {
    LOG(WARNING) << "Cannot watch the ingest " << publish_address_ << "; the engine's own retries go on";
  }
}

void OutputController::StopWatchingIngest() {
  if (ingest_probe_)
    ingest_probe_->Cancel();
}

void OutputController::OnIngestAnswers() {
  // The answer can come after the stream has returned or been stopped, when there is no retry left
  // to hurry.
  if (streaming_status_ != StreamingState::Streaming || reconnect_attempt_ == 0)
    return;
  bindings_.output_service->RetryStreamingNow();
}

void OutputController::OnStreamingReconnected() {
  // Done before the state check, so the watch ends even when the stream is already stopping.
  StopWatchingIngest();
  if (streaming_status_ != StreamingState::Streaming)
    return;
  reconnect_attempt_ = 0;
  // True tells the observers that the stream came back, as opposed to a first start.
  bool restarted = true;
  Notify(NOTIFICATION_STREAMING_STARTED, &restarted);
}

void OutputController::StopStreaming() {
  // Only a running stream can be stopped here; a request during opening, starting or closing is
  // refused.
  if (streaming_status_ != StreamingState::Streaming) {
    DCHECK(false);
    return;
  }
  streaming_status_ = StreamingState::Stopping;
  reconnect_attempt_ = 0;
  StopWatchingIngest();
  // The switch to co-streaming stops the plain stream without telling.
  if (colive_status_ != ColiveState::Switching)
    Notify(NOTIFICATION_STREAMING_STOPPING);
  bindings_.output_service->StopStreaming();
}

// Only presses on with a stop already asked for; in other states it does nothing.
void OutputController::ForceStopStreaming() {
  if (streaming_status_ == StreamingState::Stopping)
    bindings_.output_service->ForceStopStreaming();
}

// Ends the stream of a room that the controller does not close. skip_close_live_room_ itself stays
// true, so the stop that follows still leaves the room to the site.
void OutputController::EndLive() {
  if (!skip_close_live_room_)
    return;
  StopStreaming();
  bool studio = false;
  Notify(NOTIFICATION_OUTPUT_STATUS_37, &studio);
}

// Ends in one of three ways: a switch to co-streaming only counts its restart step, a restart in
// the same room keeps the room open, and otherwise the room is closed. The stop report is sent in
// the last two cases.
void OutputController::OnStreamingStopped(const obs_proxy::StreamingStopDetails& details) {
  StopWatchingIngest();
  if (colive_status_ == ColiveState::Switching) {
    // Ready has to come first, because counting the step can run DoRestart at once.
    streaming_status_ = StreamingState::Ready;
    OnRestartStepDone();
    return;
  }
  if (recording_sync_ && recording_status_ == RecordingState::Recording)
    StopRecording();
  // Asks for kStreaming alone. A restart with only kReopenLiveRoom takes the other branch, since
  // its old room has to be closed before a new one is opened.
  if (restart_mode_.Has(RestartModeSet::kStreaming)) {
    streaming_status_ = StreamingState::Ready;
    Notify(NOTIFICATION_STREAMING_STOPPED);
    // Read before the step is counted, because DoRestart clears the modes it carries out.
    bool restart = RestartFollows();
    Notify(NOTIFICATION_LIVE_ROOM_CLOSED, &restart);
    OnRestartStepDone();
  } else {
    streaming_status_ = StreamingState::ClosingRoom;
    Notify(NOTIFICATION_STREAMING_STOPPED);
    CloseLiveRoom(StreamingErrorCode::StreamEnded, obs_proxy::StreamingErrorDetails());
  }
  StreamingStopReport report;
  report.audio_bitrate = details.audio_bitrate;
  report.video_bitrate = details.video_bitrate;
  report.frame_rate = details.frame_rate;
  report.total_bytes = details.total_bytes;
  report.total_frames = details.total_frames;
  report.dropped_frames = details.dropped_frames;
  report.livehost = room_server_address_;
  report.liveaddr = bindings_.output_service->GetStreamAddress();
  report.duration_seconds = details.duration_seconds;
  Notify(NOTIFICATION_OUTPUT_STATUS_38, &report);
}

// Handles an error in order: one during a switch to co-streaming counts as the stop being waited
// for, a connection error is retried while attempts are left, and anything else closes the room
// and is reported from there.
void OutputController::OnStreamingError(StreamingErrorCode code, const obs_proxy::StreamingErrorDetails& reported) {
  StopWatchingIngest();
  // A copy, because the room's data is added to what the service reported.
  obs_proxy::StreamingErrorDetails details = reported;
  details.ingest_server = room_server_address_;
  details.ingest_address = bindings_.output_service->GetStreamAddress();
  details.cdn_line_used = cdn_line_used_ ? 1 : 0;
  details.skip_close_live_room = skip_close_live_room_;
  if (colive_status_ == ColiveState::Switching) {
    streaming_status_ = StreamingState::Ready;
    OnRestartStepDone();
    return;
  }
  bool retryable = code == StreamingErrorCode::ConnectFailed || code == StreamingErrorCode::InvalidStream;
  // With a limit of 5, the first five such errors each start a reconnect and the sixth closes the
  // room.
  if (retryable && retry_count_ < kMaxReconnects) {
    ++retry_count_;
    LOG(WARNING) << "Stream error " << static_cast<int>(code) << "; reconnecting (attempt " << retry_count_ << ")";
    reconnect_attempt_ = retry_count_;
    Notify(NOTIFICATION_OUTPUT_STATUS_36);
    // A reconnect goes back to the room's own server, not to the CDN line.
    StartStreamingOutput(room_server_address_, room_stream_key_);
    return;
  }
  streaming_status_ = StreamingState::ClosingRoom;
  CloseLiveRoom(code, details);
}

// |code| is StreamEnded for an ordinary stop; another code is the failure to report once the room
// is dealt with. If the controller does not close this room, all of that happens here, without
// asking the site.
void OutputController::CloseLiveRoom(StreamingErrorCode code, const obs_proxy::StreamingErrorDetails& details) {
  if (skip_close_live_room_) {
    streaming_status_ = StreamingState::Ready;
    // Read before either branch below, as both can change the restart modes.
    bool restart = RestartFollows();
    Notify(NOTIFICATION_LIVE_ROOM_CLOSED, &restart);
    // The site closes a studio room itself; a restart waiting for this stop
    // still has to be counted. A stream that failed still owes the streamer
    // its reason.
    if (code == StreamingErrorCode::StreamEnded)
      OnRestartStepDone();
    else
      NotifyStreamingError(code, details, std::u16string(), 0);
    return;
  }
  // The reply is what takes the state from ClosingRoom back to Ready.
  bindings_.live_room->CloseLiveRoom(bindings_.live_room->room_id(),
                                     base::Bind(&OutputController::OnLiveRoomClosed, weak_factory_.GetWeakPtr(),
                                                code, details));
}

// Finishes the stream whatever the site answered: a failed close is only logged, so the streamer
// can start again. After an ordinary end the restart step is counted; after an error the reason is
// sent instead.
void OutputController::OnLiveRoomClosed(StreamingErrorCode error, const obs_proxy::StreamingErrorDetails& details,
                                        bool ok, int code, const std::string& message) {
  // The address and key belonged to the room just closed. From here a stream can only begin by
  // opening a room again.
  server_address_.clear();
  stream_key_.clear();
  room_server_address_.clear();
  room_stream_key_.clear();
  cdn_query_.clear();
  if (!ok || code != 0)
    LOG(WARNING) << "Close live room failed: " << code << " " << message;
  // Set before the step is counted, because IgniteLiveStreaming, which DoRestart may call right
  // away, accepts only Ready.
  streaming_status_ = StreamingState::Ready;
  if (error == StreamingErrorCode::StreamEnded) {
    bool restart = RestartFollows();
    Notify(NOTIFICATION_LIVE_ROOM_CLOSED, &restart);
    OnRestartStepDone();
    return;
  }
  NotifyStreamingError(error, details, std::u16string(), 0);
}

// Builds the text and the code pair. If the site refused with code 12 and the message "m", the
// text is "12 <text of the code> m" and the pair is ServerError, 12. With server code 0 the pair
// is OutputError and the number of |code|.
void OutputController::NotifyStreamingError(StreamingErrorCode code, const obs_proxy::StreamingErrorDetails& details,
                                            const std::u16string& message, int server_code) {
  std::u16string text = GetStreamingErrorText(code);
  // The site's own code leads its refusal; a site that did not answer has
  // no code to show, only the text that says so.
  if (server_code != 0 && server_code != kServerUnreachableCode)
    text = base::UTF8ToUTF16(std::to_string(server_code)) + u" " + text;
  if (!message.empty())
    text += u" " + message;
  // The hint is added only when the output itself failed to start, not when the site refused or
  // did not answer.
  if (code == StreamingErrorCode::StartFailed && server_code == 0)
    text += u"\n\n" + bindings_.text.Run(kTextStartFailedHint);
  // A stream that failed must not be brought back by a restart still waiting. The recording's part
  // of the restart is left as it is.
  restart_mode_.Clear(RestartModeSet::kStreaming);
  restart_mode_.Clear(RestartModeSet::kReopenLiveRoom);

  LiveStreamingErrorDetails error;
  error.error_message = text;
  error.error_code = server_code != 0 ? std::make_pair(static_cast<int>(LiveStreamingErrorDetails::ServerError), server_code)
                                      : std::make_pair(static_cast<int>(LiveStreamingErrorDetails::OutputError),
                                                       static_cast<int>(code));
  error.streaming_details = details;
  Notify(NOTIFICATION_STREAMING_ERROR, &error);
}

std::u16string OutputController::GetStreamingErrorText(StreamingErrorCode code) const {
  int index = static_cast<int>(code);
  // The code indexes the text table directly, so the table has to stay in the order of
  // StreamingErrorCode. A value outside it falls back to entry 0, the unidentified error.
  if (index < 0 || index >= static_cast<int>(std::size(kTextStreamingErrors))) {
    DCHECK(false) << "Unknown error code";
    index = 0;
  }
  return bindings_.text.Run(kTextStreamingErrors[index]);
}

void OutputController::OnStreamingFeedback(const obs_proxy::StreamingFeedbackMetrics& metrics) {
  StreamingFeedbackDetails details{metrics.bitrate, metrics.dropped_frame_ratio};
  Notify(NOTIFICATION_STREAMING_FEEDBACK, &details);
}

void OutputController::OnEncodedQPFeedback(int qp) {
  Notify(NOTIFICATION_OUTPUT_STATUS_35, &qp);
}

// Recording ---------------------------------------------------------------------

void OutputController::StartRecording() {
  if (recording_status_ != RecordingState::Ready) {
    DCHECK(false);
    return;
  }
  // Set before the service is called, so that a refusal, handled by OnRecordingError within this
  // call, leaves Ready as the final state.
  recording_status_ = RecordingState::Starting;
  Notify(NOTIFICATION_RECORDING_STARTING);
  if (!bindings_.output_service->StartRecording())
    OnRecordingError(obs_proxy::kRecordingErrorStartRefused, std::string());
}

void OutputController::StopRecording() {
  if (recording_status_ != RecordingState::Recording) {
    DCHECK(false);
    return;
  }
  // Stays Stopping until the service calls OnRecordingStopped or OnRecordingError.
  recording_status_ = RecordingState::Stopping;
  Notify(NOTIFICATION_RECORDING_STOPPING);
  bindings_.output_service->StopRecording();
}

void OutputController::OnRecordingStarted() {
  recording_status_ = RecordingState::Recording;
  Notify(NOTIFICATION_RECORDING_STARTED);
}

void OutputController::OnRecordingStopped(const std::string& path) {
  recording_status_ = RecordingState::Ready;
  RecordingStatusDetails details{path, 4, std::u16string()};
  Notify(NOTIFICATION_RECORDING_STOPPED, &details);
  // If this was the last step, DoRestart runs inside this call and may already start the next
  // recording.
  if (restart_mode_.Has(RestartModeSet::kRecording))
    CountRestartStepDown();
  // Taken and cleared together, so one noted request starts one recording. The state is checked
  // again below, because the restart step above may have started the recording already.
  const bool follows = recording_follows_stop_;
  recording_follows_stop_ = false;
  if (follows && streaming_status_ == StreamingState::Streaming && recording_status_ == RecordingState::Ready)
    StartRecording();
}

void OutputController::OnRecordingError(int kind, const std::string& path) {
  // A recording that fails while a restart waits for it still ends that
  // step; it is just not started again.
  bool restart_step = restart_mode_.Has(RestartModeSet::kRecording);
  // Cleared before the step is counted, so that DoRestart does not start the failed recording
  // again.
  restart_mode_.Clear(RestartModeSet::kRecording);
  recording_follows_stop_ = false;
  recording_status_ = RecordingState::Ready;
  int text_id = kTextRecordingUnidentified;
  switch (kind) {
    case obs_proxy::kRecordingErrorUnidentified:
      break;
    case obs_proxy::kRecordingErrorUnsupported:
      text_id = kTextRecordingUnsupported;
      break;
    case obs_proxy::kRecordingErrorNoSpace:
      text_id = kTextRecordingNoSpace;
      break;
    case obs_proxy::kRecordingErrorStartRefused:
      text_id = kTextRecordingStartRefused;
      break;
    // An unknown kind keeps the unidentified text, so the streamer is still told.
    default:
      DCHECK(false) << "Unknown error code";
  }
  RecordingStatusDetails details{path, kind, bindings_.text.Run(text_id)};
  Notify(NOTIFICATION_RECORDING_START_FAILED, &details);
  if (restart_step)
    CountRestartStepDown();
}

// Restart -----------------------------------------------------------------------

void OutputController::Restart(RestartModeSet modes) {
  // Stored before the stops, because the stop callbacks read it to choose their way.
  restart_mode_ = modes;
  // One count per output to wait for: recording and streaming together start at 2, the first stop
  // leaves 1, and the second brings 0 and runs DoRestart.
  restart_count_down_ = modes.Count();
  if (modes.Has(RestartModeSet::kRecording))
    StopRecording();
  // Both modes need the same stop; they differ in whether OnStreamingStopped then closes the room.
  if (modes.Has(RestartModeSet::kStreaming) || modes.Has(RestartModeSet::kReopenLiveRoom))
    StopStreaming();
}

// DoRestart sets the time when it reopens a room. After an ignite at second 10 this is false up to
// and including second 15 and true after it.
bool OutputController::IsIgniteIntervalElapsed() const {
  return last_ignite_time_ + kIgniteInterval < base::TimeTicks::Now();
}

// An ordinary stop comes through here too; with no restart to follow, the countdown must not be
// touched.
void OutputController::OnRestartStepDone() {
  if (!RestartFollows())
    return;
  CountRestartStepDown();
}

void OutputController::CountRestartStepDown() {
  DCHECK(restart_count_down_ > 0);
  if (--restart_count_down_ == 0)
    DoRestart();
}

// Resets the video first, then builds the outputs and their encoders anew. An exception from the
// service becomes false, and the caller decides what to report.
bool OutputController::RecreateStreamingOutputs() {
  if (!bindings_.reset_video.is_null())
    bindings_.reset_video.Run();
  try {
    bindings_.output_service->RecreateOutputs();
    bindings_.output_service->ResetEncoders();
  } catch (const std::exception& e) {
    LOG(ERROR) << "Failed to re-create the outputs: " << e.what();
    return false;
  }
  return true;
}

// Carries out what was waiting for the stops: the switch to co-streaming if one is on, else the
// restart modes. It is reached from the countdown, from its own delayed polls, and directly from
// StartColiveStreaming when there was no stream to stop.
void OutputController::DoRestart() {
  // The wait of a switch called off meanwhile: nothing is left to restart.
  if (colive_status_ != ColiveState::Switching && restart_mode_.Count() == 0)
    return;
  if (colive_status_ == ColiveState::Switching) {
    // Looks again every 500 ms. Each round starts from the top, so a switch called off during the
    // wait is noticed there.
    if (OutputsHoldVideo()) {
      ui_task_runner_->PostDelayedTask(
          FROM_HERE, base::Bind(&OutputController::DoRestart, weak_factory_.GetWeakPtr()), kColiveRestartPoll);
      return;
    }
    // The plain outputs are not to come back now that co-streaming takes over.
    restart_mode_.Clear(RestartModeSet::kRecording);
    restart_mode_.Clear(RestartModeSet::kStreaming);
    if (!bindings_.reset_video.is_null())
      bindings_.reset_video.Run();
    try {
      bindings_.colive_output_service->CreateColiveOutput();
      bindings_.colive_output_service->CreateColiveEncoders();
    } catch (const std::exception& e) {
      LOG(ERROR) << "Failed to re-create the co-streaming output: " << e.what();
      OnColiveStartFailed(kColiveOutputNotStarted);
      return;
    }
    ConnectColive();
    return;
  }
  // The stop callbacks can arrive while the service still counts as active, so this looks again
  // every 1.5 seconds before rebuilding the outputs.
  if (bindings_.output_service->IsActive()) {
    ui_task_runner_->PostDelayedTask(FROM_HERE, base::Bind(&OutputController::DoRestart, weak_factory_.GetWeakPtr()),
                                     kRestartPoll);
    return;
  }
  if (!RecreateStreamingOutputs()) {
    // The modes are copied and cleared before the failures are reported. Otherwise
    // OnRecordingError would find its mode still set and count down a step that is already used
    // up.
    const RestartModeSet modes = restart_mode_;
    restart_mode_ = RestartModeSet();
    if (modes.Has(RestartModeSet::kRecording))
      OnRecordingError(obs_proxy::kRecordingErrorStartRefused, std::string());
    // A stream restarted in the same room left it open; a new room was not
    // opened yet.
    if (modes.Has(RestartModeSet::kStreaming))
      FailStreamingComeback();
    else if (modes.Has(RestartModeSet::kReopenLiveRoom))
      NotifyStreamingError(StreamingErrorCode::StartFailed, obs_proxy::StreamingErrorDetails(), std::u16string(), 0);
    return;
  }
  if (restart_mode_.Has(RestartModeSet::kRecording)) {
    // Cleared first for the same reason: a start refused at once ends in OnRecordingError, which
    // counts a step when this mode is set.
    restart_mode_.Clear(RestartModeSet::kRecording);
    StartRecording();
  }
  // Reopening takes precedence over a plain restart, because opening the room starts the stream as
  // well.
  if (restart_mode_.Has(RestartModeSet::kReopenLiveRoom)) {
    restart_mode_.Clear(RestartModeSet::kStreaming);
    restart_mode_.Clear(RestartModeSet::kReopenLiveRoom);
    IgniteLiveStreaming(true);
    last_ignite_time_ = base::TimeTicks::Now();
  } else if (restart_mode_.Has(RestartModeSet::kStreaming)) {
    restart_mode_.Clear(RestartModeSet::kStreaming);
    RestartStreaming(false);
  }
  DCHECK(restart_mode_.Count() == 0);
}

// Co-streaming ------------------------------------------------------------------

bool OutputController::IsColiveAvailable() const {
  return bindings_.colive_output_service && bindings_.colive_output_service->IsColiveAvailable();
}

void OutputController::InitializeColive() {
  // A missing service and a failed setup are both reported as a refused join, so the caller hears
  // of them by notification and not by a result.
  if (!bindings_.colive_output_service) {
    OnColiveStartFailed(kColiveJoinRefused);
    return;
  }
  try {
    bindings_.colive_output_service->InitializeColive();
  } catch (const std::runtime_error& e) {
    LOG(ERROR) << "Failed to initialize co-streaming: " << e.what();
    OnColiveStartFailed(kColiveJoinRefused);
  }
}

void OutputController::SetColiveCropRatio(float ratio) {
  if (bindings_.colive_output_service)
    bindings_.colive_output_service->SetCropRatio(ratio);
}

void OutputController::StartColiveStreaming(int self_uid, int remote_uid, const std::string& channel) {
  LOG(INFO) << "Start colive streaming! Recording Status: " << static_cast<int>(recording_status_)
            << " Colive Streaming Status: " << static_cast<int>(colive_status_)
            << " Streaming Status: " << static_cast<int>(streaming_status_);
  // Needs a recording that is fully stopped and no co-streaming session; otherwise the request is
  // dropped without a notification.
  if (recording_status_ != RecordingState::Ready || colive_status_ != ColiveState::Idle) {
    DCHECK(false);
    return;
  }
  if (!bindings_.colive_output_service) {
    LOG(WARNING) << "Co-streaming refused: no co-streaming output";
    OnColiveStartFailed(kColiveJoinRefused);
    return;
  }
  // While a stream is being opened or started nothing would carry the switch
  // on; refuse instead of leaving the request hanging.
  if (streaming_status_ != StreamingState::Ready && streaming_status_ != StreamingState::Streaming) {
    LOG(WARNING) << "Co-streaming refused: the stream is starting (state " << static_cast<int>(streaming_status_)
                 << ")";
    OnColiveStartFailed(kColiveJoinRefused);
    return;
  }
  // Kept in members because ConnectColive uses them only after the plain stream has stopped and
  // the outputs are free.
  colive_self_uid_ = self_uid;
  colive_remote_uid_ = remote_uid;
  colive_channel_ = channel;
  // Has to be set before the stop: StopStreaming, OnStreamingStopped and OnStreamingError look at
  // it to stay silent and leave the room open.
  colive_status_ = ColiveState::Switching;
  // Without a stream no stop callback will come to count a step down, so the switch goes on
  // directly.
  if (streaming_status_ == StreamingState::Ready) {
    DoRestart();
    return;
  }
  RestartModeSet modes;
  modes.AddStreaming();
  Restart(modes);
}

// If the room came with a CDN query, that query is handed over with an empty key; otherwise the
// room's own address and key are. Each refusal ends in OnColiveStartFailed with its own code.
void OutputController::ConnectColive() {
  obs_proxy::ColiveOutputService* colive = bindings_.colive_output_service;
  bool service_ready = cdn_query_.empty() ? colive->SetupRemoteService(room_server_address_, room_stream_key_)
                                          : colive->SetupRemoteService(cdn_query_, std::string());
  if (!service_ready) {
    OnColiveStartFailed(kColiveRemoteServiceRefused);
    return;
  }
  if (colive->StartColive(colive_self_uid_, colive_remote_uid_, colive_channel_))
    colive_status_ = ColiveState::Joining;
  else
    OnColiveStartFailed(kColiveJoinRefused);
}

// The common exit for a failed start. Idle is set before the notification, because
// TransToLiveStreaming, by which a receiver can bring the plain stream back, accepts nothing else.
void OutputController::OnColiveStartFailed(int code) {
  colive_status_ = ColiveState::Idle;
  Notify(NOTIFICATION_COLIVE_JOIN_FAILED, &code);
}

// Joining the channel sends no picture yet: the output is started here, and its result arrives
// later in OnColiveStreamPublished.
void OutputController::OnColiveJoinChannelSuccess() {
  if (!bindings_.colive_output_service->StartColiveOutput()) {
    OnColiveStartFailed(kColiveOutputNotStarted);
    return;
  }
  colive_status_ = ColiveState::Joined;
  Notify(NOTIFICATION_COLIVE_JOIN_CHANNEL_SUCCESS);
}

void OutputController::OnColiveStreamPublished(const std::string& url, int error) {
  if (colive_status_ == ColiveState::Stopping) {
    // A stop asked for while joining is carried out now.
    bindings_.colive_output_service->StopColiveOutput();
    return;
  }
  // |error| is not looked at here; it goes to the observers with the URL.
  colive_status_ = ColiveState::Publishing;
  NotifyColiveEvent(NOTIFICATION_COLIVE_STREAM_PUBLISHED, error, 0, url);
}

// The middle of the stop: StopColiveOutput leads here, LeaveColive leads to OnColiveLeaveChannel,
// and only that sets Idle and reports the end.
void OutputController::OnColiveOutputStopped() {
  bindings_.colive_output_service->LeaveColive();
}

void OutputController::OnColiveLeaveChannel() {
  // Idle means the end or the failed start was already reported, so it is not reported twice.
  if (colive_status_ == ColiveState::Idle)
    return;
  colive_status_ = ColiveState::Idle;
  Notify(NOTIFICATION_COLIVE_STREAMING_STOPPED);
}

void OutputController::OnColiveUserJoined(uint32_t uid) {
  NotifyColiveEvent(NOTIFICATION_COLIVE_USER_JOINED, 0, static_cast<int>(uid), std::string());
}

void OutputController::OnColiveUserOffline(uint32_t uid) {
  NotifyColiveEvent(NOTIFICATION_COLIVE_USER_OFFLINE, 0, static_cast<int>(uid), std::string());
}

void OutputController::OnColiveFirstRemoteVideoDecoded() {
  Notify(NOTIFICATION_COLIVE_FIRST_REMOTE_VIDEO);
}

void OutputController::OnColiveConnectionInterrupted() {
  Notify(NOTIFICATION_COLIVE_CONNECTION_INTERRUPTED);
}

void OutputController::OnColiveConnectionLost() {
  Notify(NOTIFICATION_COLIVE_CONNECTION_LOST);
}

void OutputController::OnColiveConnectionBanned() {
  Notify(NOTIFICATION_COLIVE_CONNECTION_BANNED);
}

void OutputController::OnColiveStreamMessageError(uint32_t uid, int code) {
  NotifyColiveEvent(NOTIFICATION_COLIVE_STREAM_MESSAGE_ERROR, code, static_cast<int>(uid), std::string());
}

void OutputController::OnColiveError(int code) {
  NotifyColiveEvent(NOTIFICATION_COLIVE_ERROR, code, 0, std::string());
}

// |details| lives only for this call; receivers that need the values later have to copy them.
void OutputController::NotifyColiveEvent(int type, int code, int uid, const std::string& url) {
  ColiveEventDetails details{code, uid, url};
  Notify(type, &details);
}

void OutputController::StopColiveStreaming() {
  LOG(INFO) << "Stop colive streaming! Recording Status:" << static_cast<int>(recording_status_)
            << " Colive Streaming Status: " << static_cast<int>(colive_status_)
            << " Streaming Status: " << static_cast<int>(streaming_status_);
  // What a stop needs depends on how far the session has come; every case returns, so the DCHECK
  // below is reached only by a value outside the enumeration.
  switch (colive_status_) {
    case ColiveState::Stopping:
      return;
    case ColiveState::Switching:
      // If the plain stream is still stopping, the restart modes stay. Its stop callback then
      // finds no switch, takes the path of a restart in the same room, and DoRestart brings the
      // plain stream back.
      colive_status_ = ColiveState::Idle;
      // The plain stream has stopped already and the switch only waits for
      // the outputs to let go of the video: the comeback brings the stream
      // back after that same wait, so the switch's restart is called off.
      if (streaming_status_ == StreamingState::Ready)
        restart_mode_ = RestartModeSet();
      Notify(NOTIFICATION_COLIVE_STREAMING_STOPPED);
      return;
    case ColiveState::Idle:
      // Reported although nothing ran, so a caller waiting for the end of co-streaming gets its
      // answer.
      Notify(NOTIFICATION_COLIVE_STREAMING_STOPPED);
      return;
    case ColiveState::Joining:
      bindings_.colive_output_service->LeaveColive();
      colive_status_ = ColiveState::Stopping;
      return;
    case ColiveState::Joined:
      // Carried out when the publish result arrives.
      colive_status_ = ColiveState::Stopping;
      return;
    case ColiveState::Publishing:
      // Stopping makes a further stop request return at once, until OnColiveLeaveChannel sets
      // Idle.
      colive_status_ = ColiveState::Stopping;
      bindings_.colive_output_service->StopColiveOutput();
      return;
  }
  DCHECK(false);
}

void OutputController::TransToLiveStreaming() {
  LOG(INFO) << "Trans to live streaming!" << " Colive Streaming Status: " << static_cast<int>(colive_status_)
            << " Streaming Status: " << static_cast<int>(streaming_status_);
  // The session has to be over and the plain stream at rest. The room was kept open during
  // co-streaming, so the saved address can be used again.
  if (colive_status_ != ColiveState::Idle || streaming_status_ != StreamingState::Ready) {
    DCHECK(false);
    return;
  }
  ComeBackWhenColiveOutputLetGo();
}

// A stopped output lets go of its encoders on an engine thread of its own,
// and the engine counts the video as free before the co-streaming encoder
// has left it: a video reset in that gap frees the engine's video while it
// is still being released. The comeback waits until the output is no longer
// active, which the engine marks only once everything is let go. The same
// holds for the plain outputs when the session ended while the switch to it
// still waited for them (the peer escaped or was lost early).
void OutputController::ComeBackWhenColiveOutputLetGo() {
  // The streamer moved on (closed the room, started anew) meanwhile.
  if (colive_status_ != ColiveState::Idle || streaming_status_ != StreamingState::Ready)
    return;
  // Looks again every 100 ms, and the state check above is repeated each time.
  if (OutputsHoldVideo()) {
    ui_task_runner_->PostDelayedTask(
        FROM_HERE, base::Bind(&OutputController::ComeBackWhenColiveOutputLetGo, weak_factory_.GetWeakPtr()),
        kColiveOutputStopPoll);
    return;
  }
  // The plain outputs are rebuilt before streaming to the room again. If that fails, the room is
  // given up and the failure reported.
  if (!RecreateStreamingOutputs()) {
    FailStreamingComeback();
    return;
  }
  // True makes the started notification tell observers that this is a return and not a first
  // start.
  RestartStreaming(true);
}

// The co-streaming output included: a new round switches to co-streaming
// again at once, while the output of the round before may still be letting
// go of the video.
bool OutputController::OutputsHoldVideo() const {
  // The plain service is asked in any case; a missing co-streaming service counts as holding
  // nothing.
  return bindings_.output_service->IsActive() ||
         (bindings_.colive_output_service && bindings_.colive_output_service->IsColiveOutputActive());
}

// The stream cannot come back to the room it kept open: the room is closed
// at the site and the streamer told, as after a failed start.
void OutputController::FailStreamingComeback() {
  // The controller does not close this room, so only the error is sent, without the room closed
  // notification that CloseLiveRoom would add.
  if (skip_close_live_room_) {
    NotifyStreamingError(StreamingErrorCode::StartFailed, obs_proxy::StreamingErrorDetails(), std::u16string(), 0);
    return;
  }
  // Holds off a new start until the site has answered. OnLiveRoomClosed then sets Ready and
  // reports StartFailed, because the code is not StreamEnded.
  streaming_status_ = StreamingState::ClosingRoom;
  CloseLiveRoom(StreamingErrorCode::StartFailed, obs_proxy::StreamingErrorDetails());
}

}  // namespace orvelle
