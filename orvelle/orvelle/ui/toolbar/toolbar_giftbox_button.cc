/*
 * Keeps two flags, box open and new gift, and picks the button's images from the second. Gift
 * messages set the light and SetGiftboxOpen clears it. A third flag pairs each observer
 * registration with one removal.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_giftbox_button.h"

#include "base/logging.h"

#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

ToolBarGiftboxButton::ToolBarGiftboxButton(views::ButtonListener* listener, const base::string16& text)
    : OrvelleLabelButton(listener, text) {
  RefreshImages();
}

ToolBarGiftboxButton::~ToolBarGiftboxButton() {
  StopHearing();
}

void ToolBarGiftboxButton::SetGiftboxOpen(bool open) {
  giftbox_open_ = open;
  if (!new_gift_)
    return;
  new_gift_ = false;
  RefreshImages();
  LOG(INFO) << "Gift box button dark again";
}

void ToolBarGiftboxButton::NewDanmaku(const DanmakuData& danmaku) {
  // Only a gold gift arriving while the box is closed and the button dark gets through. One that
  // arrives while the box is open is not remembered, so closing the box later does not light the
  // button.
  if (danmaku.type != DT_SEND_GIFT || danmaku.coin_is_gold != 1 || giftbox_open_ || new_gift_)
    return;
  new_gift_ = true;
  RefreshImages();
  LOG(INFO) << "Gift box button lit by a gold gift";
}

void ToolBarGiftboxButton::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleLabelButton::ViewHierarchyChanged(details);
  if (details.child != this)
    return;
  if (!details.is_add) {
    StopHearing();
    return;
  }
  OrvelleBroadcastService* service = OrvelleBroadcastService::Get();
  // Without a service the flag stays false, and the next arrival in a tree tries again.
  if (hearing_ || !service)
    return;
  service->observer_list().AddObserver(this);
  hearing_ = true;
}

void ToolBarGiftboxButton::StopHearing() {
  // Both removal from the tree and the destructor come here; the flag makes the second call do
  // nothing.
  if (!hearing_)
    return;
  hearing_ = false;
  if (OrvelleBroadcastService* service = OrvelleBroadcastService::Get())
    service->observer_list().RemoveObserver(this);
}

void ToolBarGiftboxButton::RefreshImages() {
  const int normal = new_gift_ ? IDR_TOOLBAR_GIFTBOX_NEW : IDR_TOOLBAR_GIFTBOX;
  const int hot = new_gift_ ? IDR_TOOLBAR_GIFTBOX_NEW_HOVER : IDR_TOOLBAR_GIFTBOX_HOVER;
  const std::pair<views::CustomButton::ButtonState, int> images[] = {
      {views::CustomButton::STATE_NORMAL, normal},
      {views::CustomButton::STATE_HOVERED, hot},
      {views::CustomButton::STATE_PRESSED, hot}};
  for (const auto& [state, id] : images) {
    // A missing image is skipped, leaving that state's earlier image in place.
    if (gfx::ImageSkia* image = GetImageSkiaNamed(id))
      SetImage(state, *image);
  }
}
