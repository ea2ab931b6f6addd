// The room's award messages (ROOM_BOX_MASTER): with pc_status 1 the award
// page opens in its web window, otherwise the native award notice, both
// over the main window. Lives while the application object's room message
// service does. UI thread only.
#pragma once

#include <functional>

#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"

class OrvelleBroadcastService;

namespace views {
class Widget;
}

class LuckyGiftAwardMessages : public BroadcastServiceObserver {
 public:
  // |main_window| gives the main window's widget (null while there is none).
  LuckyGiftAwardMessages(OrvelleBroadcastService* service, std::function<views::Widget*()> main_window);
  ~LuckyGiftAwardMessages() override;
  LuckyGiftAwardMessages(const LuckyGiftAwardMessages&) = delete;
  LuckyGiftAwardMessages& operator=(const LuckyGiftAwardMessages&) = delete;

  // BroadcastServiceObserver:
  void NewRoomBoxDanmaku(const RoomBoxDanmakuData& box) override;

 private:
  OrvelleBroadcastService* service_;
  std::function<views::Widget*()> main_window_;
};
