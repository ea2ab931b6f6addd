/*
 * Builds the title bar's popup menu and turns the chosen id into a preview placement or a counted
 * command. Build refills a static monitor list and adds an item per entry, and ExecuteCommand
 * later subtracts the first monitor id to find the same entry again. The list must therefore stay
 * as it is between Build and the choice, or an id would point at another monitor. The fixed items
 * go through a small table of command and usage event.
 */
#include "orvelle/orvelle/ui/titlebar/title_bar_menu.h"

#include <algorithm>
#include <cwchar>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_floating_preview_control.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_commands.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/screen.h"

namespace {

enum ItemId { kMonitorsId = 0, kNoticeId = 1, kUpdatesId = 2, kLogsId = 3 };

constexpr int kMonitorUsageEvent = 18;

struct ItemAction {
  int command;
  int usage_event;
};

// Returns null for an id without an action, such as kMonitorsId, which only opens the submenu. The
// entries are static, so the pointer stays valid after the return.
const ItemAction* ActionOf(int id) {
  static const ItemAction kNotice = {IDC_SHOW_COPYABLE_NOTICE, 19};
  static const ItemAction kUpdates = {IDC_CHECK_FOR_UPDATES, 20};
  static const ItemAction kLogs = {IDC_OPEN_LOG_FOLDER, 21};
  switch (id) {
    case kNoticeId:
      return &kNotice;
    case kUpdatesId:
      return &kUpdates;
    case kLogsId:
      return &kLogs;
  }
  return nullptr;
}

}  // namespace

std::vector<gfx::Rect>& TitleBarMonitorList() {
  static std::vector<gfx::Rect> monitors;
  return monitors;
}

void RefreshTitleBarMonitorList() {
  std::vector<gfx::Rect>& monitors = TitleBarMonitorList();
  monitors.clear();
  for (const gfx::Display& display : gfx::Screen::GetNativeScreen()->GetAllDisplays())
    monitors.push_back(display.bounds());
}

base::string16 FormatMonitorItem(int index, const gfx::Rect& monitor) {
  const std::wstring label = base::UTF16ToWide(GetLocalizedString(IDS_MAIN_TITLEBAR_MENU_MONITOR));
  wchar_t text[256];
  // %ld takes a long, hence the casts. Index 1 with a 1920 by 1080 monitor at 1920,0 gives the
  // label followed by ": 1, 1920*1080, 1920,0".
  swprintf(text, sizeof(text) / sizeof(text[0]), L"%ls: %d, %ld*%ld, %d,%d", label.c_str(), index,
           static_cast<long>(monitor.width()), static_cast<long>(monitor.height()), monitor.x(), monitor.y());
  return base::WideToUTF16(text);
}

TitleBarMenu::TitleBarMenu(secret::SecretCore* secret_core) : secret_core_(secret_core) {}

TitleBarMenu::~TitleBarMenu() = default;

views::MenuItemView* TitleBarMenu::Build() {
  // Must come before the loop below, which numbers the items by their position in this list.
  RefreshTitleBarMonitorList();
  auto* root = new KessamoMenuItemView(this);
  views::MenuItemView* monitors =
      root->AppendSubMenu(kMonitorsId, GetLocalizedString(IDS_MAIN_TITLEBAR_MENU_PREVIEW));
  const std::vector<gfx::Rect>& list = TitleBarMonitorList();
  for (size_t i = 0; i < list.size(); ++i)
    monitors->AppendMenuItemWithLabel(kTitleBarMenuFirstMonitorId + static_cast<int>(i),
                                      FormatMonitorItem(static_cast<int>(i), list[i]));
  root->AppendMenuItemWithLabel(kNoticeId, GetLocalizedString(IDS_COPYABLE_NOTICE_TITLE));
  root->AppendMenuItemWithLabel(kUpdatesId, GetLocalizedString(IDS_MAIN_TITLEBAR_MENU_UPDATE));
  root->AppendMenuItemWithLabel(kLogsId, GetLocalizedString(IDS_MAIN_TITLEBAR_MENU_LOGS));
  return root;
}

void TitleBarMenu::ExecuteCommand(int id) {
  if (id >= kTitleBarMenuFirstMonitorId && id <= kTitleBarMenuLastMonitorId) {
    ReportUsageEvent(secret_core_, kMonitorUsageEvent);
    const size_t index = static_cast<size_t>(id - kTitleBarMenuFirstMonitorId);
    const std::vector<gfx::Rect>& list = TitleBarMonitorList();
    // The id range is wider than the list: with one monitor, id 51 gives index 1 and stops here,
    // already counted as a usage event.
    if (index >= list.size())
      return;
    const gfx::Rect& monitor = list[index];
    ShowPreviewWindowAt(monitor.x(), monitor.y(), std::max(0, monitor.width()), std::max(0, monitor.height()));
    return;
  }
  const ItemAction* action = ActionOf(id);
  if (!action)
    return;
  ReportUsageEvent(secret_core_, action->usage_event);
  ExecuteTitleBarCommand(action->command);
}
