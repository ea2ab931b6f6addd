/*
 * Turns each award message of the broadcast service into one of two windows, choosing by its
 * status: the web page at the message's address, or a native notice filled from its fields.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_award_messages.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_award_notice_view.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_web_view.h"

LuckyGiftAwardMessages::LuckyGiftAwardMessages(OrvelleBroadcastService* service,
                                               std::function<views::Widget*()> main_window)
    : service_(service), main_window_(std::move(main_window)) {
  // The raw |service| must outlive this object, since the destructor unregisters through it.
  service_->observer_list().AddObserver(this);
}

LuckyGiftAwardMessages::~LuckyGiftAwardMessages() {
  service_->observer_list().RemoveObserver(this);
}

void LuckyGiftAwardMessages::NewRoomBoxDanmaku(const RoomBoxDanmakuData& box) {
  // Asked anew for each message, so no widget pointer is kept between them.
  views::Widget* owner = main_window_();
  if (box.pc_status == 1) {
    ShowLuckyGiftAwardWindow(owner, box.h5_url);
    return;
  }
  // Any status other than 1 ends up here; the label texts become UTF-16, while the icon address
  // stays as received.
  LuckyGiftAwardNotice notice;
  notice.gift_icon_url = box.gift_icon;
  notice.coin = base::UTF8ToUTF16(box.coin);
  notice.user_name = base::UTF8ToUTF16(box.user_uname);
  notice.start_time = base::UTF8ToUTF16(box.start_time);
  notice.end_time = base::UTF8ToUTF16(box.end_time);
  notice.gift_name = base::UTF8ToUTF16(box.gift_name);
  ShowLuckyGiftAwardNoticeWindow(owner, notice);
}
