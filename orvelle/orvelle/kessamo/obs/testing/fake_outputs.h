#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_TESTING_FAKE_OUTPUTS_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_TESTING_FAKE_OUTPUTS_H_

// Engine outputs and a live room for tests of the output controller and of
// what drives it: they record what they are asked and answer as the engine
// and the site do, a task later.
#include <stdexcept>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/thread_task_runner_handle.h"
#include "obs/obs_proxy/core_proxy/output_services/colive_output_service.h"
#include "obs/obs_proxy/core_proxy/output_services/output_service.h"
#include "orvelle/orvelle/kessamo/obs/live_room_client.h"

namespace orvelle_fakes {

inline void Post(const base::Closure& task) {
  base::ThreadTaskRunnerHandle::Get()->PostTask(FROM_HERE, task);
}

// Starts and stops at once and reports the outcome a task later.
class FakeOutputService : public obs_proxy::OutputService {
 public:
  obs_proxy::OutputServiceCallbacks& callbacks() override { return callbacks_; }
  bool SetupStreamingService(const std::string& server, const std::string& key) override {
    servers.push_back(server + "|" + key);
    return true;
  }
  bool StartStreaming() override {
    streaming = true;
    if (!hold_start)
      Post(callbacks_.on_streaming_started);
    return true;
  }
  void StopStreaming() override {
    streaming = false;
    letting_go = lets_go_late;
    Post(base::Bind(callbacks_.on_streaming_stopped, obs_proxy::StreamingStopDetails()));
  }
  void ForceStopStreaming() override { StopStreaming(); }
  bool RetryStreamingNow() override { return false; }
  bool IsStreaming() const override { return streaming; }
  bool StartRecording() override {
    recording = true;
    Post(callbacks_.on_recording_started);
    return true;
  }
  void StopRecording() override {
    recording = false;
    Post(base::Bind(callbacks_.on_recording_stopped, std::string("/tmp/r.flv")));
  }
  bool IsRecording() const override { return recording; }
  bool IsActive() const override { return streaming || recording || letting_go; }
  void ResetEncoders() override { ++resets; }
  void RecreateOutputs() override {
    ++recreates;
    if (recreate_throws)
      throw std::runtime_error("Failed: stream_output_ != nullptr");
  }
  std::string GetStreamAddress() const override { return "127.0.0.1"; }
  int GetLeastAddressUseCount() const override { return 0; }

  obs_proxy::OutputServiceCallbacks callbacks_;
  bool streaming = false;
  bool recording = false;
  int resets = 0;
  int recreates = 0;
  bool recreate_throws = false;
  // The engine keeps connecting: the stream never reports started.
  bool hold_start = false;
  // The stopped stream output stays active until the test clears
  // |letting_go|, as the engine's does while it lets go of its encoders.
  bool lets_go_late = false;
  bool letting_go = false;
  std::vector<std::string> servers;
};

// Records every call. Joining and publishing are answered by the test, or,
// with |answer_joins|, as the engine does: the join succeeds, the output's
// start publishes to the room and the peer joins (unless |peer_joins| is
// false), each a task later.
class RecordingColiveService : public obs_proxy::ColiveOutputService {
 public:
  void InitializeColive() override {
    calls.push_back("InitializeColive");
    if (init_throws)
      throw std::runtime_error("Failed: colive_controller_ != nullptr");
  }
  obs_proxy::ColiveOutputCallbacks& callbacks() override { return callbacks_; }
  void SetCropRatio(float ratio) override { calls.push_back("SetCropRatio " + std::to_string(ratio)); }
  bool SetupRemoteService(const std::string& server, const std::string& key) override {
    calls.push_back("SetupRemoteService " + server + "|" + key);
    return setup_ok && !(server.empty() && key.empty());
  }
  bool StartColive(int32_t first, int32_t second, const std::string& channel) override {
    calls.push_back("StartColive " + std::to_string(first) + " " + std::to_string(second) + " " + channel);
    peer = second;
    if (join_ok && answer_joins)
      Post(callbacks_.on_join_channel_success);
    return join_ok;
  }
  void LeaveColive() override {
    calls.push_back("LeaveColive");
    Post(callbacks_.on_leave_channel);
  }
  bool StartColiveOutput() override {
    calls.push_back("StartColiveOutput");
    active = output_ok;
    if (output_ok && answer_joins) {
      Post(base::Bind(callbacks_.on_stream_published, room_server, 0));
      if (peer_joins)
        Post(base::Bind(callbacks_.on_user_joined, static_cast<uint32_t>(peer)));
    }
    return output_ok;
  }
  void StopColiveOutput() override {
    calls.push_back("StopColiveOutput");
    active = lets_go_late;
    callbacks_.on_colive_output_stopped.Run();
  }
  bool IsColiveOutputActive() const override { return active; }
  bool IsColiveAvailable() const override { return available; }
  void CreateColiveEncoders() override { calls.push_back("CreateColiveEncoders"); }
  void CreateColiveOutput() override { calls.push_back("CreateColiveOutput"); }

  obs_proxy::ColiveOutputCallbacks callbacks_;
  std::vector<std::string> calls;
  bool init_throws = false;
  bool setup_ok = true;
  bool join_ok = true;
  bool output_ok = true;
  bool active = false;
  bool answer_joins = false;
  bool peer_joins = true;
  // The stopped output stays active until the test clears |active|, as the
  // engine's does while it lets go of the encoders.
  bool lets_go_late = false;
  bool available = true;
  std::string room_server = "rtmp://127.0.0.1:1935/live";
  int32_t peer = 0;
};

class InstantLiveRoom : public orvelle::LiveRoomClient {
 public:
  explicit InstantLiveRoom(std::string cdn_query) : cdn_query_(std::move(cdn_query)) {}
  int64_t room_id() const override { return room; }
  int64_t area_id() const override { return 33; }
  int cdn_line() const override { return 0; }
  int cdn_line_flag() const override { return 0; }
  void set_cdn_line_flag(int) override {}
  void StartLive(int64_t, int64_t, int, int, const StartLiveCallback& callback) override {
    if (start_calls)
      ++*start_calls;
    secret::LiveStreamingService::StartLiveInfo info;
    info.live_kind = 1;
    info.stream_key = "room-key";
    info.server_address = server_address;
    info.cdn_query = cdn_query_;
    Post(base::Bind(callback, true, 0, std::string(), info));
  }
  bool QueryRecommendedCdnNodeSync(const std::string&, std::string*) override { return false; }
  void CloseLiveRoom(int64_t, const StatusCallback& callback) override {
    if (close_calls)
      ++*close_calls;
    Post(base::Bind(callback, true, 0, std::string()));
  }

  int* start_calls = nullptr;
  int* close_calls = nullptr;
  int64_t room = 7734001;
  std::string server_address = "rtmp://127.0.0.1:1935/live";

 private:
  std::string cdn_query_;
};

}  // namespace orvelle_fakes

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_TESTING_FAKE_OUTPUTS_H_
