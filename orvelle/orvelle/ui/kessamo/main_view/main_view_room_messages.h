// What the main window tells the streamer about the room's own notices
// from the site: a cut-off or a warning for the current room shows the
// notice box over the main window, a moment after the message arrives.
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/observer_list.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"

class MainViewRoomMessages : public BroadcastServiceObserver {
 public:
  using RoomIdReader = std::function<int64_t()>;
  using NoticeShower = std::function<void(const std::wstring& message)>;

  // Hears |observers| (the room message service's list, which outlives
  // this object); the room id is the signed-in user's and the notice is
  // the program's message box.
  explicit MainViewRoomMessages(base::ObserverList<BroadcastServiceObserver>* observers);
  MainViewRoomMessages(base::ObserverList<BroadcastServiceObserver>* observers, RoomIdReader room_id,
                       NoticeShower show_notice);
  MainViewRoomMessages(const MainViewRoomMessages&) = delete;
  MainViewRoomMessages& operator=(const MainViewRoomMessages&) = delete;
  ~MainViewRoomMessages() override;

  // BroadcastServiceObserver:
  void NewDanmaku(const DanmakuData& danmaku) override;

 private:
  base::ObserverList<BroadcastServiceObserver>* observers_;
  RoomIdReader room_id_;
  NoticeShower show_notice_;
};
