#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_BROADCAST_SERVICE_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_BROADCAST_SERVICE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/observer_list.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_dispatcher.h"

class DanmakuBroadcastPresenter;
class OrvelleDatabase;

namespace secret {
class SecretCore;
}

// The room message service: turns the live-comment connection of the room
// into typed records for every BroadcastServiceObserver, and writes comments
// and gifts to the local history. One per process, owned by the application
// object; StopListening must be called before it is destroyed.
//
// UI thread only, except the history writes, which run on the DB thread.
class OrvelleBroadcastService : public NotificationObserver, private RoomCommandSink {
 public:
  // Answers the history database on the DB thread; null when there is none.
  using DatabaseGetter = OrvelleDatabase* (*)();

  OrvelleBroadcastService(secret::SecretCore* secret_core, DatabaseGetter database);
  ~OrvelleBroadcastService() override;
  OrvelleBroadcastService(const OrvelleBroadcastService&) = delete;
  OrvelleBroadcastService& operator=(const OrvelleBroadcastService&) = delete;

  // The single instance while it exists.
  static OrvelleBroadcastService* Get();

  void StartListening(int64_t uid, int64_t room_id);
  // Stops the connection (or cancels a pending start); safe when not
  // listening.
  void StopListening();

  // Observers add and remove themselves here; removing one while a record
  // is being delivered is allowed.
  base::ObserverList<BroadcastServiceObserver>& observer_list() { return observer_list_; }

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 private:
  // RoomCommandSink:
  void OnDanmaku(const DanmakuData& danmaku) override;
  void OnNoticeDanmaku(const NoticeDanmakuData& notice) override;
  void OnPKDanmaku(const PKDanmakuData& pk) override;
  void OnRoomBoxDanmaku(const RoomBoxDanmakuData& box) override;
  void OnMeleeDanmaku(const MeleeDanmakuData& melee) override;
  std::string GetText(int id) override;

  void PostToHistory(const DanmakuData& danmaku, const char* location);
  void OnConnectionChanged(bool joined);

  NotificationRegistrar registrar_;
  bool invoke_stop_listening_ = false;
  const DatabaseGetter database_;
  std::unique_ptr<DanmakuBroadcastPresenter> presenter_;
  base::ObserverList<BroadcastServiceObserver> observer_list_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_BROADCAST_SERVICE_H_
