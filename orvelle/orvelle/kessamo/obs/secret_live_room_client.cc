/*
 * Implements the live room interface over a shared core: the getters read its user context and
 * room info, and the operations go through its live streaming service. Each operation takes two
 * steps: the service call fills a local request handle, then StartSecretRequest is given that
 * handle. StartLive and CloseLiveRoom pass on the caller's callback, while the CDN query blocks
 * until its own callback has signalled.
 */
#include <memory>

#include "base/bind.h"
#include "base/synchronization/waitable_event.h"
#include "orvelle/orvelle/kessamo/obs/live_room_client.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace orvelle {

namespace {

class SecretLiveRoomClient : public LiveRoomClient {
 public:
  explicit SecretLiveRoomClient(secret::SecretCore* core) : core_(core) {}

  int64_t room_id() const override { return core_->user_context()->room_id(); }
  int64_t area_id() const override { return core_->room_info()->area_id(); }
  int cdn_line() const override { return core_->room_info()->cdn_line(); }
  int cdn_line_flag() const override { return core_->room_info()->cdn_line_flag(); }
  void set_cdn_line_flag(int flag) override { core_->room_info()->set_cdn_line_flag(flag); }

  void StartLive(int64_t room_id, int64_t area_id, int cdn_line, int cdn_line_flag,
                 const StartLiveCallback& callback) override {
    secret::RequestHandle request;
    core_->live_streaming_service()->StartLive(&request, room_id, area_id, cdn_line, cdn_line_flag, callback);
    StartSecretRequest(&request);
  }

  bool QueryRecommendedCdnNodeSync(const std::string& cdn_query, std::string* url) override {
    // The synchronous reply runs on the core's network thread, so waiting
    // here never needs this thread.
    auto answered = std::make_shared<base::WaitableEvent>(true, false);
    // Event and answer are owned jointly with the callback, so the event outlives a Signal that is
    // still finishing on the other thread when Wait returns here.
    auto answer = std::make_shared<std::pair<bool, std::string>>(false, std::string());
    secret::RequestHandle request;
    core_->live_streaming_service()->QueryRecommendedCdnNode(
        &request, cdn_query,
        base::Bind(
            [](std::shared_ptr<base::WaitableEvent> answered, std::shared_ptr<std::pair<bool, std::string>> answer,
               bool ok, int code, const std::string& message, const std::string& result) {
              // Success needs both ok and a zero code. The pair is written before Signal, so the
              // waiter reads finished values.
              answer->first = ok && code == 0;
              answer->second = result;
              answered->Signal();
            },
            answered, answer));
    // With no request there is nothing to wait for; *url stays untouched.
    if (!request)
      return false;
    // Must come before the start, as this thread is about to block and could not run a reply.
    request->set_synchronous(true);
    StartSecretRequest(&request);
    answered->Wait();
    *url = answer->second;
    return answer->first;
  }

  void CloseLiveRoom(int64_t room_id, const StatusCallback& callback) override {
    secret::RequestHandle request;
    core_->live_streaming_service()->CloseLiveRoom(&request, room_id, callback);
    StartSecretRequest(&request);
  }

 private:
  scoped_refptr<secret::SecretCore> core_;
};

}  // namespace

std::unique_ptr<LiveRoomClient> CreateSecretLiveRoomClient(secret::SecretCore* core) {
  return std::make_unique<SecretLiveRoomClient>(core);
}

}  // namespace orvelle
