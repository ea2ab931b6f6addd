// The toolbar's gift box button: it lights up (its "new gift" images) when
// a gift paid in gold arrives while the gift box is closed, and goes dark
// when the box opens. It hears the room's gifts from the room message
// service while it is in a view tree. UI thread only.
#pragma once

#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"

class ToolBarGiftboxButton : public OrvelleLabelButton, public BroadcastServiceObserver {
 public:
  ToolBarGiftboxButton(views::ButtonListener* listener, const base::string16& text);
  ~ToolBarGiftboxButton() override;
  ToolBarGiftboxButton(const ToolBarGiftboxButton&) = delete;
  ToolBarGiftboxButton& operator=(const ToolBarGiftboxButton&) = delete;

  // The gift box was shown (true) or closed (false); either clears the light.
  void SetGiftboxOpen(bool open);
  bool new_gift() const { return new_gift_; }

  // BroadcastServiceObserver:
  void NewDanmaku(const DanmakuData& danmaku) override;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void RefreshImages();
  void StopHearing();

  bool giftbox_open_ = false;
  bool new_gift_ = false;
  bool hearing_ = false;
};
