/*
 * Runs the co-streaming output on top of a controller obtained from the engine module.
 * InitializeColive looks up the module's factory, makes the controller, then the output and its
 * encoders; SetupRemoteService prepares the publishing target, StartColive wires everything
 * together and joins the channel, and StartColiveOutput starts the output itself. Controller
 * events and the quantiser signal reach the listener, which posts them to the UI thread, where the
 * owner's callbacks run. The listener and the feedback watcher both use the service's callbacks_
 * by pointer, so teardown cuts them off before the service goes.
 */
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service_impl.h"

#include <dlfcn.h>
#include <obs.h>

#include <cmath>
#include <cstring>

#include "base/bind.h"
#include "base/logging.h"
#include "base/single_thread_task_runner.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"
#include "obs/obs_proxy/core_proxy/output_services/encoded_qp.h"

namespace obs_proxy {

// libobs finds a module by its file name without the extension, so this has to match the name the
// module is loaded under, kColiveModuleFileName.
const char kColiveModuleName[] = "pairlink";
const char kColiveOutputId[] = "colive_output";
const char kColiveOutputName[] = "colive_output_target";
const char kColiveVideoEncoderId[] = "colive_venc";
const char kColiveVideoEncoderName[] = "colive_video_encoder";
const char kColiveAudioEncoderId[] = "colive_aenc";
const char kColiveAudioEncoderName[] = "colive_audio_encoder";

namespace {

constexpr char kLogPrefix[] = "## COLIVE_OUTPUT_SERVICE ## ";
constexpr char kFactorySymbol[] = "GetColiveServiceFactory";
// Has to equal the "width" given to the video encoder in CreateColiveEncoders, as crop positions
// are counted in pixels of that picture.
constexpr int kPictureWidth = 960;
constexpr int kColiveFeedbackPeriodSeconds = 2;

// Reading dlerror also clears it, so it is read once and kept. With no loader error it falls back
// to errno, and with neither set to a fixed text.
const char* SystemError() {
  const char* error = dlerror();
  if (error)
    return error;
  return errno ? std::strerror(errno) : "no such module loaded";
}

// The module's factory, or null with the reason logged.
GetColiveServiceFactoryFunction FindFactory(bool log) {
  // Clears what earlier, unrelated calls left behind, so that SystemError reports only a failure
  // of this lookup.
  dlerror();
  errno = 0;
  obs_module_t* module = obs_get_module(kColiveModuleName);
  void* lib = module ? obs_get_module_lib(module) : nullptr;
  if (!lib) {
    if (log)
      LOG(ERROR) << "Cannot get colive module handle! " << SystemError();
    return nullptr;
  }
  auto factory = reinterpret_cast<GetColiveServiceFactoryFunction>(dlsym(lib, kFactorySymbol));
  if (!factory && log)
    LOG(ERROR) << "Cannot get address of GetColiveServiceFactory() from colive module! " << SystemError();
  return factory;
}

}  // namespace

// on_streaming_feedback and on_encoded_qp are left out because they are optional; the code that
// runs them tests them for null first.
bool ColiveOutputCallbacks::IsComplete() const {
  return !on_join_channel_success.is_null() && !on_user_joined.is_null() && !on_user_offline.is_null() &&
         !on_leave_channel.is_null() && !on_first_remote_video_decoded.is_null() &&
         !on_connection_interrupted.is_null() && !on_connection_lost.is_null() && !on_connection_banned.is_null() &&
         !on_stream_published.is_null() && !on_colive_output_stopped.is_null() &&
         !on_stream_message_error.is_null() && !on_error.is_null();
}

// Turns the ratio into an even pixel column from 0 to 480, so a strip 480 wide still ends within
// the 960 pixels. For example, 0.33 gives 316.8, rounds to 317 and is lowered to 316.
std::optional<int> ColiveSelectedX(float ratio) {
  // Written as a negated range so that NaN, which fails every comparison, is refused too.
  if (!(ratio >= 0.0f && ratio <= 0.5f))
    return std::nullopt;
  int x = static_cast<int>(std::lround(ratio * kPictureWidth));
  return x % 2 ? x - 1 : x;
}

// Listener ----------------------------------------------------------------------

ColiveControllerEventListener::ColiveControllerEventListener(ColiveOutputCallbacks* callbacks,
                                                             scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner)
    : callbacks_(callbacks), ui_task_runner_(std::move(ui_task_runner)) {}

ColiveControllerEventListener::~ColiveControllerEventListener() = default;

// Carries an event to the UI thread. |member| points to the field of ColiveOutputCallbacks to run,
// and the arguments are taken by value because the caller's strings may be gone when the task
// runs.
template <typename Member, typename... Args>
void ColiveControllerEventListener::Post(Member member, Args... args) {
  // A weak pointer lets a queued task outlive the listener without keeping it alive; such a task
  // finds nothing to lock and does nothing.
  std::weak_ptr<ColiveControllerEventListener> weak = weak_from_this();
  auto task = [](std::weak_ptr<ColiveControllerEventListener> weak, Member member, Args... args) {
    std::shared_ptr<ColiveControllerEventListener> self = weak.lock();
    if (!self || !self->callbacks_)
      return;
    // The callback is looked up when the task runs, not when it is posted, so a callback replaced
    // in between takes effect. An unset one drops the event.
    const auto& callback = self->callbacks_->*member;
    if (!callback.is_null())
      callback.Run(args...);
  };
  ui_task_runner_->PostTask(FROM_HERE, base::Bind(task, weak, member, args...));
}

void ColiveControllerEventListener::OnJoinChannelSuccess() {
  LOG(INFO) << kLogPrefix << "OnJoinChannelSuccess!";
  Post(&ColiveOutputCallbacks::on_join_channel_success);
}

void ColiveControllerEventListener::onUserJoined(uint32_t uid) {
  LOG(INFO) << kLogPrefix << "onUserJoined! uid: " << uid;
  Post(&ColiveOutputCallbacks::on_user_joined, uid);
}

void ColiveControllerEventListener::onUserOffline(uint32_t uid) {
  LOG(INFO) << kLogPrefix << "onUserOffline! uid: " << uid;
  Post(&ColiveOutputCallbacks::on_user_offline, uid);
}

void ColiveControllerEventListener::OnLeaveChannel() {
  LOG(INFO) << kLogPrefix << "OnLeaveChannel!";
  Post(&ColiveOutputCallbacks::on_leave_channel);
}

void ColiveControllerEventListener::OnFirstRemoteVideoDecoded() {
  Post(&ColiveOutputCallbacks::on_first_remote_video_decoded);
}

void ColiveControllerEventListener::onConnectionInterrupted() {
  LOG(WARNING) << kLogPrefix << "onConnectionInterrupted!";
  Post(&ColiveOutputCallbacks::on_connection_interrupted);
}

void ColiveControllerEventListener::onConnectionLost() {
  LOG(WARNING) << kLogPrefix << "onConnectionLost!";
  Post(&ColiveOutputCallbacks::on_connection_lost);
}

void ColiveControllerEventListener::OnConnectionBanned() {
  LOG(WARNING) << kLogPrefix << "OnConnectionBanned!";
  Post(&ColiveOutputCallbacks::on_connection_banned);
}

void ColiveControllerEventListener::onStreamPublished(const std::string& url, int error) {
  LOG(INFO) << kLogPrefix << "onStreamPublished! url: " << url << " error: " << error;
  Post(&ColiveOutputCallbacks::on_stream_published, url, error);
}

// Only logged: ColiveOutputCallbacks has no callback for this event.
void ColiveControllerEventListener::onStreamUnpublished(const std::string& url) {
  LOG(INFO) << kLogPrefix << "onStreamUnpublished! url: " << url;
}

void ColiveControllerEventListener::onStreamMessageError(uint32_t uid, int code) {
  LOG(WARNING) << kLogPrefix << "onStreamMessageError! uid: " << uid << " code: " << code;
  Post(&ColiveOutputCallbacks::on_stream_message_error, uid, code);
}

void ColiveControllerEventListener::OnError(int error) {
  LOG(WARNING) << kLogPrefix << "OnError! err: " << error;
  Post(&ColiveOutputCallbacks::on_error, error);
}

// Receives the listener as |data|, as connected in CreateColiveOutput. Signals for which
// EncodedPQp yields no value are dropped.
void ColiveControllerEventListener::OnEncodedQp(void* data, calldata_t* params) {
  if (std::optional<int> qp = EncodedPQp(params))
    static_cast<ColiveControllerEventListener*>(data)->Post(&ColiveOutputCallbacks::on_encoded_qp, *qp);
}

// Service -----------------------------------------------------------------------

ColiveOutputServiceImpl::ColiveOutputServiceImpl()
    : listener_(std::make_shared<ColiveControllerEventListener>(&callbacks_, base::ThreadTaskRunnerHandle::Get())) {}

ColiveOutputServiceImpl::~ColiveOutputServiceImpl() {
  // The signal handler reaches the listener: gone before it.
  encoded_qp_.Disconnect();
  // The controller was handed a shared pointer to the listener, so dropping ours need not destroy
  // it. Detaching therefore comes before the reset.
  listener_->Detach();
  listener_.reset();
  colive_controller_.reset();
  video_encoder_.reset();
  audio_encoder_.reset();
  service_.reset();
  ReleaseColiveOutput();
}

// The signal connection and the feedback watcher both work on the output's raw pointer, so they go
// before the output. Also used before a new output is made.
void ColiveOutputServiceImpl::ReleaseColiveOutput() {
  encoded_qp_.Disconnect();
  feedbacker_.reset();
  colive_output_.reset();
}

bool ColiveOutputServiceImpl::IsColiveAvailable() const {
  return FindFactory(true) != nullptr;
}

void ColiveOutputServiceImpl::InitializeColive() {
  if (colive_controller_)
    return;
  // Checked before the controller exists, because its events may arrive from then on.
  DCHECK(callbacks_.IsComplete());
  // Looks up without logging, as a failure here is reported by the exception below.
  GetColiveServiceFactoryFunction get_factory = FindFactory(false);
  pairlink::ColiveServiceFactory* factory = get_factory ? get_factory() : nullptr;
  // A missing module, a missing symbol and a null factory all end as a null controller, so the one
  // check below covers them.
  std::shared_ptr<pairlink::ColiveController> controller =
      factory ? factory->CreateController(listener_) : nullptr;
  if (!controller)
    EnsureFailure("colive_controller_ != nullptr", __FILE__, __LINE__)
        .ThrowWithMessage("Failed to create colive service");
  colive_controller_ = std::move(controller);
  CreateColiveOutput();
  CreateColiveEncoders();
}

// Replaces any earlier output and hooks the new one up to its two sources of samples. feedbacker_
// is set whenever colive_output_ is, which StartColiveOutput relies on.
void ColiveOutputServiceImpl::CreateColiveOutput() {
  ReleaseColiveOutput();
  colive_output_.reset(obs_output_create(kColiveOutputId, kColiveOutputName, nullptr, nullptr));
  if (!colive_output_)
    EnsureFailure("colive_output_ != nullptr", __FILE__, __LINE__)
        .Variable("kColiveOutputId", kColiveOutputId)
        .Variable("kColiveOutputName", kColiveOutputName)
        .ThrowWithMessage("Failed to create colive output");
  feedbacker_ = std::make_unique<StreamingFeedbacker>(colive_output_.get());
  // Unretained is sound because callbacks_ is a member of the service, whose destructor resets the
  // feedbacker before members are destroyed.
  feedbacker_->SetFeedbackCallback(base::Bind(
      [](ColiveOutputCallbacks* callbacks, const StreamingFeedbackMetrics& metrics) {
        if (!callbacks->on_streaming_feedback.is_null())
          callbacks->on_streaming_feedback.Run(metrics);
      },
      base::Unretained(&callbacks_)));
  encoded_qp_.Connect(obs_output_get_signal_handler(colive_output_.get()), "encoded_qp",
                      &ColiveControllerEventListener::OnEncodedQp, listener_.get());
}

// Makes both encoders but attaches them to nothing; StartColive does that. Each is stored only
// after its check, so a failed creation throws with the previous encoder still held.
void ColiveOutputServiceImpl::CreateColiveEncoders() {
  ScopedData video_settings(obs_data_create());
  obs_data_set_int(video_settings.get(), "width", 960);
  obs_data_set_int(video_settings.get(), "height", 540);
  obs_data_set_int(video_settings.get(), "fps", 24);
  obs_data_set_int(video_settings.get(), "rtmp_bitrate", 1200);
  obs_data_set_int(video_settings.get(), "colive_bitrate", 800);
  obs_data_set_int(video_settings.get(), "selected_width", 480);
  // Picks up a crop set before the encoder existed, when ApplyCrop had nothing to update.
  obs_data_set_int(video_settings.get(), "selected_x", selected_x_);
  obs_encoder_t* encoder =
      obs_video_encoder_create(kColiveVideoEncoderId, kColiveVideoEncoderName, video_settings.get(), nullptr);
  if (!encoder)
    EnsureFailure("encoder != nullptr", __FILE__, __LINE__)
        .Variable("kColiveVideoEncoderId", kColiveVideoEncoderId)
        .Variable("kColiveVideoEncoderName", kColiveVideoEncoderName)
        .ThrowWithMessage("Failed to create colive video encoder");
  video_encoder_.reset(encoder);

  ScopedData audio_settings(obs_data_create());
  obs_data_set_int(audio_settings.get(), "rtmp_bitrate", 128);
  obs_data_set_int(audio_settings.get(), "colive_bitrate", 128);
  encoder = obs_audio_encoder_create(kColiveAudioEncoderId, kColiveAudioEncoderName, audio_settings.get(), 0, nullptr);
  if (!encoder)
    EnsureFailure("encoder != nullptr", __FILE__, __LINE__)
        .Variable("kColiveAudioEncoderId", kColiveAudioEncoderId)
        .Variable("kColiveAudioEncoderName", kColiveAudioEncoderName)
        .ThrowWithMessage("Failed to create colive audio encoder");
  audio_encoder_.reset(encoder);
}

void ColiveOutputServiceImpl::SetCropRatio(float ratio) {
  std::optional<int> x = ColiveSelectedX(ratio);
  if (!x) {
    // Stops a debug build; otherwise the previous crop stays in force.
    DCHECK(false) << "crop ratio " << ratio;
    return;
  }
  selected_x_ = *x;
  LOG(INFO) << "Co-streaming picture cut at selected_x " << selected_x_;
  ApplyCrop();
}

void ColiveOutputServiceImpl::ApplyCrop() {
  if (!video_encoder_)
    return;
  ScopedData settings(obs_data_create());
  // obs_encoder_update merges what it is given into the encoder's settings, so the size and
  // bitrates keep their values.
  obs_data_set_int(settings.get(), "selected_x", selected_x_);
  obs_encoder_update(video_encoder_.get(), settings.get());
}

bool ColiveOutputServiceImpl::SetupRemoteService(const std::string& server, const std::string& key) {
  if (server.empty() && key.empty())
    return false;
  ScopedData settings(obs_data_create());
  obs_data_set_string(settings.get(), "server", server.c_str());
  obs_data_set_string(settings.get(), "key", key.c_str());
  obs_data_set_bool(settings.get(), "use_auth", false);
  // An existing service is updated in place, so an output already holding it needs no new pointer.
  if (service_) {
    obs_service_update(service_.get(), settings.get());
    return true;
  }
  service_.reset(obs_service_create("rtmp_custom", "default_service", settings.get(), nullptr));
  if (!service_) {
    LOG(ERROR) << "Failed to setup remote service";
    return false;
  }
  return true;
}

// Requires InitializeColive to have succeeded. Joins the channel without starting the output; the
// result is that of the join alone.
bool ColiveOutputServiceImpl::StartColive(int32_t first_id, int32_t second_id, const std::string& channel) {
  DCHECK(colive_controller_ && colive_output_ && video_encoder_ && audio_encoder_);
  if (!colive_controller_ || !colive_output_)
    return false;
  ApplyCrop();
  // Video and audio are fetched at each start, so the encoders are bound to the current ones even
  // after a reset of either.
  obs_encoder_set_video(video_encoder_.get(), obs_get_video());
  obs_encoder_set_audio(audio_encoder_.get(), obs_get_audio());
  obs_output_set_video_encoder(colive_output_.get(), video_encoder_.get());
  obs_output_set_audio_encoder(colive_output_.get(), audio_encoder_.get(), 0);
  obs_output_set_service(colive_output_.get(), service_.get());
  // Comes after the encoders have their media and are attached to the output, since it initialises
  // those it finds there.
  obs_output_initialize_encoders(colive_output_.get(), 0);
  return colive_controller_->Join({first_id, second_id}, channel);
}

void ColiveOutputServiceImpl::LeaveColive() {
  if (colive_controller_)
    colive_controller_->Leave();
}

bool ColiveOutputServiceImpl::StartColiveOutput() {
  if (colive_output_ && obs_output_start(colive_output_.get())) {
    feedbacker_->StartWatching(kColiveFeedbackPeriodSeconds);
    return true;
  }
  // A failed start also leaves the channel, so the streamer does not stay joined without a running
  // output.
  LeaveColive();
  return false;
}

// Runs the callback directly on the caller's stack, not through Post, and even when there was no
// output to stop. Callers must expect the owner's handler to run before this returns.
void ColiveOutputServiceImpl::StopColiveOutput() {
  if (feedbacker_)
    feedbacker_->StopWatching();
  if (colive_output_)
    obs_output_stop(colive_output_.get());
  if (!callbacks_.on_colive_output_stopped.is_null())
    callbacks_.on_colive_output_stopped.Run();
}

bool ColiveOutputServiceImpl::IsColiveOutputActive() const {
  return colive_output_ && obs_output_active(colive_output_.get());
}

}  // namespace obs_proxy
