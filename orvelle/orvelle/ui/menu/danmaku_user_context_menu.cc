/*
 * Shows a popup about one comment author and carries out the item picked. The caller stores the
 * author with SetUserInfo and then calls RunMenuAt; ExecuteCommand reads the same user_info_
 * afterwards, so switching to another author while the menu is open would redirect the command.
 * Each handled item reports its usage event first, then opens the space page, opens a dialog or
 * sends a notification.
 */
#include "orvelle/orvelle/ui/menu/danmaku_user_context_menu.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "orvelle/orvelle/ui/menu/danmaku_author_dialogs.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"

// Only a raw pointer to the owner is kept, and its widget becomes the parent of the dialogs, so
// the owner has to outlive the menu.
DanmakuUserContextMenu::DanmakuUserContextMenu(views::View* owner) : owner_(owner) {
  auto* root = new KessamoMenuItemView(this);
  // The title stays empty here because it is the author's name, which RunMenuAt fills in before
  // each run.
  root->AppendMenuItem(IDC_DANMAKU_OPEN_USER_SPACE, base::string16(), views::MenuItemView::NORMAL);
  root->AppendSeparator();
  root->AppendMenuItem(IDC_DANMAKU_USER_MUTE, GetLocalizedString(IDS_DANMAKU_USER_REPORT),
                       views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_DANMAKU_USER_BLACKLIST, GetLocalizedString(IDS_DANMAKU_USER_BLACKLIST),
                       views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_DANMAKU_USER_NOTIFY, GetLocalizedString(IDS_DANMAKU_USER_NOTIFY),
                       views::MenuItemView::NORMAL);
  // The runner takes ownership of the item tree.
  menu_runner_ = std::make_unique<views::MenuRunner>(root);
}

DanmakuUserContextMenu::~DanmakuUserContextMenu() = default;

std::string DanmakuUserContextMenu::UserSpaceUrl(int64_t user_id) {
  return orvelle::GetUserSpaceUrl(user_id);
}

void DanmakuUserContextMenu::SetUserInfo(const std::string& user_name, int64_t user_id, const std::string& text) {
  user_info_ = {user_id, user_name, text};
}

void DanmakuUserContextMenu::RunMenuAt(views::View* source, const gfx::Point& screen_point) {
  if (!source->GetWidget())
    return;
  menu_runner_->GetMenu()
      ->GetMenuItemByID(IDC_DANMAKU_OPEN_USER_SPACE)
      ->SetTitle(base::UTF8ToUTF16(user_info_.user_name));
  // An empty rectangle makes the point itself the anchor for the menu's top-left corner.
  menu_runner_->RunMenuAt(source->GetWidget(), nullptr, gfx::Rect(screen_point, gfx::Size()),
                          views::MenuItemView::TOPLEFT, ui::MENU_SOURCE_MOUSE, views::MenuRunner::CONTEXT_MENU);
}

void DanmakuUserContextMenu::ExecuteCommand(int id) {
  switch (id) {
    case IDC_DANMAKU_OPEN_USER_SPACE:
      tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_USER_MENU_SPACE);
      orvelle::OpenUrlInBrowser(UserSpaceUrl(user_info_.user_id));
      break;
    case IDC_DANMAKU_USER_MUTE:
      tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_USER_MENU_MUTE);
      // The dialog stores its own copies of the name and the comment, so a later SetUserInfo does
      // not alter an open dialog.
      DanmakuReportDialog::ShowDialog(owner_->GetWidget(), user_info_.user_name, user_info_.user_id, user_info_.text);
      break;
    case IDC_DANMAKU_USER_BLACKLIST:
      tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_USER_MENU_BLACKLIST);
      BlacklistAddDialog::ShowDialog(owner_->GetWidget(), user_info_.user_name, user_info_.user_id);
      break;
    case IDC_DANMAKU_USER_NOTIFY:
      tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_USER_MENU_SELECT);
      // Passes the address of the menu's own record, which the next SetUserInfo overwrites;
      // receivers must copy what they keep.
      orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_USER_SELECTED>(&user_info_);
      break;
    default:
      break;
  }
}
