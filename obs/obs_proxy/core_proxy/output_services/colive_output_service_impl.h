/*
 * Declares a streaming output service whose engine events come back as callbacks on the UI thread,
 * together with the rule that turns a crop ratio into a strip offset. The service owns the
 * callbacks and holds its output, encoders and remote service in handles that release them. Events
 * arrive on engine threads at the listener, which posts them to the UI task runner. The listener
 * is shared, so an engine that still holds it can outlive the service, and Detach cuts its link to
 * the callbacks.
 */
#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_COLIVE_OUTPUT_SERVICE_IMPL_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_COLIVE_OUTPUT_SERVICE_IMPL_H_

#include <memory>
#include <optional>
#include <string>

#include "base/memory/ref_counted.h"
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service.h"
#include "obs/obs_proxy/core_proxy/output_services/obs_handles.h"
#include "obs/obs_proxy/core_proxy/output_services/signal_connection.h"
#include "obs/obs_proxy/core_proxy/output_services/streaming_feedbacker.h"
#include "obs/plugins/pairlink/pairlink.h"

namespace base {
class SingleThreadTaskRunner;
}

namespace obs_proxy {

extern const char kColiveModuleName[];
extern const char kColiveOutputId[];
extern const char kColiveOutputName[];
extern const char kColiveVideoEncoderId[];
extern const char kColiveVideoEncoderName[];
extern const char kColiveAudioEncoderId[];
extern const char kColiveAudioEncoderName[];

// The strip offset of a crop ratio: ratio × 960 to the nearest integer, made
// even. Nothing for a ratio outside 0..0.5.
std::optional<int> ColiveSelectedX(float ratio);

// Turns the engine's events into the callbacks on the UI thread. The engine
// calls it on its own threads: it logs, copies and posts, nothing more.
class ColiveControllerEventListener : public pairlink::ColiveControllerEventListener,
                                      public std::enable_shared_from_this<ColiveControllerEventListener> {
 public:
  ColiveControllerEventListener(ColiveOutputCallbacks* callbacks,
                                scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner);
  ~ColiveControllerEventListener() override;

  // UI thread: no callback runs after this.
  void Detach() { callbacks_ = nullptr; }

  void OnJoinChannelSuccess() override;
  void onUserJoined(uint32_t uid) override;
  void onUserOffline(uint32_t uid) override;
  void OnLeaveChannel() override;
  void OnFirstRemoteVideoDecoded() override;
  void onConnectionInterrupted() override;
  void onConnectionLost() override;
  void OnConnectionBanned() override;
  void onStreamPublished(const std::string& url, int error) override;
  void onStreamUnpublished(const std::string& url) override;
  void onStreamMessageError(uint32_t uid, int code) override;
  void OnError(int error) override;
  // The output's "encoded_qp" signal (libobs threads): P pictures only.
  static void OnEncodedQp(void* data, calldata_t* params);

 private:
  // Args are deduced by value, so a url that the engine passes by reference is copied before the
  // engine's call returns.
  template <typename Member, typename... Args>
  void Post(Member member, Args... args);

  // Not owned. Detach nulls it without a lock, so only code on the UI thread may read it.
  ColiveOutputCallbacks* callbacks_;
  scoped_refptr<base::SingleThreadTaskRunner> ui_task_runner_;
};

class ColiveOutputServiceImpl : public ColiveOutputService {
 public:
  ColiveOutputServiceImpl();
  ColiveOutputServiceImpl(const ColiveOutputServiceImpl&) = delete;
  ColiveOutputServiceImpl& operator=(const ColiveOutputServiceImpl&) = delete;
  ~ColiveOutputServiceImpl() override;

  // ColiveOutputService:
  void InitializeColive() override;
  ColiveOutputCallbacks& callbacks() override { return callbacks_; }
  // A ratio that ColiveSelectedX rejects leaves the earlier offset in place: after 0.25 has set
  // 240, a call with 0.6 still leaves 240.
  void SetCropRatio(float ratio) override;
  bool SetupRemoteService(const std::string& server, const std::string& key) override;
  bool StartColive(int32_t first_id, int32_t second_id, const std::string& channel) override;
  void LeaveColive() override;
  bool StartColiveOutput() override;
  void StopColiveOutput() override;
  bool IsColiveOutputActive() const override;
  bool IsColiveAvailable() const override;
  void CreateColiveEncoders() override;
  void CreateColiveOutput() override;

  int selected_x() const { return selected_x_; }
  // Borrowed: the service keeps its reference, so callers must not release the pointer. It is null
  // until a remote service has been set up.
  obs_service_t* remote_service() const { return service_.get(); }
  const std::shared_ptr<ColiveControllerEventListener>& listener() const { return listener_; }

 private:
  void ApplyCrop();
  void ReleaseColiveOutput();

  // The offset of ratio 0.5 (0.5 × 960), the upper end of the accepted range. It holds until
  // SetCropRatio accepts another ratio.
  int selected_x_ = 480;
  ColiveOutputCallbacks callbacks_;
  // Members are destroyed in reverse order of declaration, so the signal connection and the
  // feedbacker below go before this output, and the callbacks above outlive them all. Keep that
  // order when adding members.
  ScopedOutput colive_output_;
  // Of |colive_output_|, released before it.
  std::unique_ptr<StreamingFeedbacker> feedbacker_;
  SignalConnection encoded_qp_;
  ScopedService service_;
  ScopedEncoder video_encoder_;
  ScopedEncoder audio_encoder_;
  std::shared_ptr<ColiveControllerEventListener> listener_;
  std::shared_ptr<pairlink::ColiveController> colive_controller_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_COLIVE_OUTPUT_SERVICE_IMPL_H_
