#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DANMAKU_BROADCAST_PRESENTER_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DANMAKU_BROADCAST_PRESENTER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "secret/public/broadcast_connection.h"
#include "secret/public/danmaku_qina_service.h"

namespace secret {
class SecretCore;
}

// Opens and closes the live-comment connection of one room and turns what it
// receives into notifications: room-state commands into their own types,
// every other room command into NOTIFICATION_ROOM_COMMAND, the popularity
// into NOTIFICATION_ROOM_POPULARITY; a connection that joins or loses the
// room is told to its connection observer.
//
// Idle → starting (config request in flight) → configured (servers known,
// connected). A later start for the same account and room reconnects at once
// with the stored servers; another account or room, or a config that the
// site did not grant, asks for a fresh config.
//
// UI thread only.
class DanmakuBroadcastPresenter : public secret::BroadcastConnection::Delegate {
 public:
  // The switch that pins the room to listen to, whatever the caller asks.
  static constexpr const char* kRoomIdSwitch = "danmaku-roomid";

  using ConnectionObserver = std::function<void(bool joined)>;

  explicit DanmakuBroadcastPresenter(secret::SecretCore* secret_core,
                                     ConnectionObserver connection_observer = ConnectionObserver());
  ~DanmakuBroadcastPresenter() override;
  DanmakuBroadcastPresenter(const DanmakuBroadcastPresenter&) = delete;
  DanmakuBroadcastPresenter& operator=(const DanmakuBroadcastPresenter&) = delete;

  void Start(int64_t uid, int64_t room_id);
  void Stop();

  // secret::BroadcastConnection::Delegate:
  void OnBroadcastMessage(scoped_refptr<secret::SharedDictionary> message) override;
  void OnPopularity(int popularity) override;
  void OnConnectionChanged(bool joined) override;

 private:
  void OnDanmakuConfig(bool success, int code, const secret::DanmakuQinaService::DanmakuConfig& config);
  void Connect();

  secret::SecretCore* const secret_core_;
  ConnectionObserver connection_observer_;
  int64_t uid_ = -1;
  int64_t room_id_ = -1;
  bool is_starting_ = false;
  // The stored servers came from a config the site granted.
  bool config_granted_ = false;
  bool connected_ = false;
  std::string token_;
  std::vector<secret::DanmakuServer> host_list_;
  base::WeakPtrFactory<DanmakuBroadcastPresenter> weak_factory_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DANMAKU_BROADCAST_PRESENTER_H_
