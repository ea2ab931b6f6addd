/*
 * Builds a row of four buttons, three that each open a popup and one that refreshes the history,
 * and keeps the look of those three in step with their popups. A press unchecks the other popup
 * buttons, which sends close requests for those that were checked, and then opens the chosen
 * popup. Whether a popup is open is learned only from the announcements that reach Observe, which
 * the bar receives from its addition to a parent view until its removal.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/tabarea_danmaku_bottom_bar.h"

#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

// Observe walks this map and looks up each key in the closed map with at(), so the two must have
// the same keys.
const std::map<int, int> kBottomBarPopupShownTypes = {{0, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_53},
                                                      {1, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_55},
                                                      {2, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_57}};
const std::map<int, int> kBottomBarPopupClosedTypes = {{0, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54},
                                                       {1, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56},
                                                       {2, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58}};
const std::map<int, int> kBottomBarUsageEvents = {{0, orvelle::USAGE_EVENT_TAB_0_CHOSEN},
                                                  {1, orvelle::USAGE_EVENT_NAME_LIST},
                                                  {2, orvelle::USAGE_EVENT_TAB_2_CHOSEN},
                                                  {3, orvelle::USAGE_EVENT_TAB_ACTION}};

namespace {

struct ButtonLook {
  int tooltip;
  int image;
  int hovered_image;
};
// Indexed by button type, so the rows must stay in the order of the Type enum: type 2 takes the
// third row, the search images.
constexpr ButtonLook kLooks[TabAreaDanmakuBottomBarButton::kTypeCount] = {
    {IDS_ROOM_MUTE, IDR_DANMAKU_BAR_MUTE, IDR_DANMAKU_BAR_MUTE_HOVER},
    {IDS_DANMAKU_NAME_LISTS, IDR_DANMAKU_BAR_NAME_LIST, IDR_DANMAKU_BAR_NAME_LIST_HOVER},
    {IDS_DANMAKU_SEARCH, IDR_DANMAKU_BAR_SEARCH, IDR_DANMAKU_BAR_SEARCH_HOVER},
    {IDS_DANMAKU_REFRESH, IDR_DANMAKU_BAR_REFRESH, IDR_DANMAKU_BAR_REFRESH_HOVER},
};
constexpr int kPopupCount = 3;

// Sends |type| as a close request (details present) or an announcement.
void NotifyPopup(int type, bool request) {
  // Observe tests only whether the details hold a pointer, not the value behind it. A local is
  // enough because Notify calls the observers before it returns.
  const int one = 1;
  if (request)
    NotificationService::current()->Notify(type, NotificationService::AllSources(), Details<const int>(&one));
  else
    NotificationService::current()->Notify(type, NotificationService::AllSources(), NotificationService::NoDetails());
}

}  // namespace

// TabAreaDanmakuBottomBarButton ---------------------------------------------

TabAreaDanmakuBottomBarButton::TabAreaDanmakuBottomBarButton(int type, views::ButtonListener* listener)
    : OrvelleImageButton(listener), type_(type) {
  const ButtonLook& look = kLooks[type];
  SetTooltipText(GetLocalizedString(look.tooltip));
  SetImage(STATE_NORMAL, GetImageSkiaNamed(look.image));
  SetImage(STATE_HOVERED, GetImageSkiaNamed(look.hovered_image));
  SetImage(STATE_PRESSED, GetImageSkiaNamed(look.hovered_image));
}

TabAreaDanmakuBottomBarButton::~TabAreaDanmakuBottomBarButton() = default;

void TabAreaDanmakuBottomBarButton::SetChecked(bool checked) {
  // Without this return, each press would also send close requests for popups whose buttons are
  // already unchecked.
  if (checked == checked_)
    return;
  // Set before NotifyPopup: if the popup announces its closing during that call, the nested
  // SetChecked(false) from Observe finds nothing to change and stops there.
  checked_ = checked;
  if (type_ < kPopupCount) {
    const ButtonLook& look = kLooks[type_];
    SetImage(STATE_NORMAL, GetImageSkiaNamed(checked ? look.hovered_image : look.image));
    if (!checked)
      NotifyPopup(kBottomBarPopupClosedTypes.at(type_), true);
  }
  SchedulePaint();
}

// TabAreaDanmakuBottomBar ---------------------------------------------------

TabAreaDanmakuBottomBar::TabAreaDanmakuBottomBar(TabAreaDanmakuBottomBarDelegate* delegate) : delegate_(delegate) {}

TabAreaDanmakuBottomBar::~TabAreaDanmakuBottomBar() = default;

void TabAreaDanmakuBottomBar::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Adding the buttons in Build also leads here, with the button as the child. Only the bar's own
  // addition or removal counts.
  if (details.child != this)
    return;
  if (!details.is_add) {
    registrar_.RemoveAll();
    return;
  }
  // The buttons stay after a removal, so a later addition only registers for the notifications
  // again.
  if (!buttons_[0])
    Build();
  if (registrar_.IsEmpty()) {
    // Relies on the six ids being consecutive, with no unrelated id between them.
    for (int type = orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_53; type <= orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58;
         ++type) {
      registrar_.Add(this, type, NotificationService::AllSources());
    }
  }
}

void TabAreaDanmakuBottomBar::Build() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 21);
  // The stretching gaps between the four buttons share the spare width equally, while the outer
  // margins stay at 21.
  for (int i = 0; i < 3; ++i) {
    columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(1.0f, 0);
  }
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 21);
  layout->AddPaddingRow(1.0f, 0);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  for (int type = 0; type < TabAreaDanmakuBottomBarButton::kTypeCount; ++type) {
    // AddView makes the button a child of the bar, which then owns it; buttons_ only points to it.
    buttons_[type] = new TabAreaDanmakuBottomBarButton(type, this);
    layout->AddView(buttons_[type]);
  }
  layout->AddPaddingRow(0, 12);
  layout->AddPaddingRow(1.0f, 0);
}

void TabAreaDanmakuBottomBar::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // The cast holds because Build gives this listener to no other kind of button.
  const int type = static_cast<TabAreaDanmakuBottomBarButton*>(sender)->type();
  if (type == TabAreaDanmakuBottomBarButton::kRefresh) {
    delegate_->RefreshHistory();
    tabarea::ReportUsageEvent(kBottomBarUsageEvents.at(type));
    return;
  }
  // With the search popup open, a press on type 0 checks button 0, leaves button 1 alone and
  // unchecks button 2, which asks the search popup to close before the new one opens.
  for (int other = 0; other < kPopupCount; ++other)
    buttons_[other]->SetChecked(other == type);
  // A press on the button of an open popup leaves it open; it does not toggle.
  if (buttons_[type]->popup_open())
    return;
  ShowBottomBarPopup(type);
  // The name lists report their own usage.
  if (type != TabAreaDanmakuBottomBarButton::kNameLists)
    tabarea::ReportUsageEvent(kBottomBarUsageEvents.at(type));
}

void TabAreaDanmakuBottomBar::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // Close requests carry details; only announcements move the buttons.
  if (details.map_key())
    return;
  for (const auto& [popup, shown] : kBottomBarPopupShownTypes) {
    if (type == shown) {
      buttons_[popup]->SetChecked(true);
      buttons_[popup]->set_popup_open(true);
    } else if (type == kBottomBarPopupClosedTypes.at(popup)) {
      // If the button was still checked, this sends a close request under the same id. That
      // request carries details, so the test at the top drops it when it comes back here.
      buttons_[popup]->SetChecked(false);
      buttons_[popup]->set_popup_open(false);
    }
  }
}
