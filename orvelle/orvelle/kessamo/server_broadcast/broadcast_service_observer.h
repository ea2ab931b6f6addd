#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_BROADCAST_SERVICE_OBSERVER_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_BROADCAST_SERVICE_OBSERVER_H_

#include "orvelle/orvelle/kessamo/server_broadcast/room_records.h"

namespace base {
class Value;
}

// What the parts that follow the live room hear from the room message
// service, on the UI thread. Every record is a temporary of the service:
// copy what you keep. Override only what you need.
class BroadcastServiceObserver {
 public:
  virtual ~BroadcastServiceObserver() = default;

  // A comment, gift or room notice (kinds 0-9).
  virtual void NewDanmaku(const DanmakuData& danmaku) {}
  virtual void OnPopularityChanged(int popularity) {}
  // The connection was stopped; `value` is always null.
  virtual void OnRoomListeningStopped(const base::Value* value) {}
  virtual void OnRoomInfoReceived(int info) {}
  // The details of the main window's activation, as sent.
  virtual void OnMainWindowActivate(const void* details) {}
  virtual void NewNoticeDanmaku(const NoticeDanmakuData& notice) {}
  virtual void NewPKDanmaku(const PKDanmakuData& pk) {}
  virtual void NewRoomBoxDanmaku(const RoomBoxDanmakuData& box) {}
  virtual void NewMeleeDanmaku(const MeleeDanmakuData& melee) {}
  // The comment connection joined the room (true) or lost it (false); the
  // service core keeps reconnecting meanwhile.
  virtual void OnRoomConnectionChanged(bool joined) {}
};

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_BROADCAST_SERVICE_OBSERVER_H_
