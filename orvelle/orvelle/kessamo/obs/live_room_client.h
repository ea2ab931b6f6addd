#ifndef ORVELLE_ORVELLE_KESSAMO_OBS_LIVE_ROOM_CLIENT_H_
#define ORVELLE_ORVELLE_KESSAMO_OBS_LIVE_ROOM_CLIENT_H_

#include <cstdint>
#include <string>

#include "base/callback.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// The part of the service core the output controller uses: the room and its
// chosen CDN line, opening and closing the live room. Replies arrive on the
// thread that made the request. The store getters work on any thread.
class LiveRoomClient {
 public:
  using StartLiveCallback = secret::LiveStreamingService::ResultCallback<secret::LiveStreamingService::StartLiveInfo>;
  using StatusCallback = secret::LiveStreamingService::StatusCallback;

  virtual ~LiveRoomClient() = default;

  virtual int64_t room_id() const = 0;
  virtual int64_t area_id() const = 0;
  virtual int cdn_line() const = 0;
  virtual int cdn_line_flag() const = 0;
  virtual void set_cdn_line_flag(int flag) = 0;

  virtual void StartLive(int64_t room_id, int64_t area_id, int cdn_line, int cdn_line_flag,
                         const StartLiveCallback& callback) = 0;
  // Blocks the calling thread until the site answered; returns whether it
  // did with code 0, and the publish URL it gave.
  virtual bool QueryRecommendedCdnNodeSync(const std::string& cdn_query, std::string* url) = 0;
  virtual void CloseLiveRoom(int64_t room_id, const StatusCallback& callback) = 0;
};

// The client over the program's service core.
std::unique_ptr<LiveRoomClient> CreateSecretLiveRoomClient(secret::SecretCore* core);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_OBS_LIVE_ROOM_CLIENT_H_
