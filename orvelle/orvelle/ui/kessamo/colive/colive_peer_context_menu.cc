/*
 * Builds a three-item menu for one peer and carries out the chosen item. ShowColivePeerContextMenu
 * creates the menu object, which fills its items from ItemsFor and TextOf, then runs it. The menu
 * calls back into ExecuteCommand with the command number, which acts on the uid and room id copied
 * into params_ at construction.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_peer_context_menu.h"

#include "base/logging.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"

namespace {

// A command without a case gets the peer room text, so a new command needs its own case here.
int TextOf(int command) {
  switch (command) {
    case ColivePeerContextMenu::kAddToBlacklist:
      return IDS_COLIVE_PEER_BLACKLIST_ADD;
    case ColivePeerContextMenu::kRemoveFromBlacklist:
      return IDS_COLIVE_PEER_BLACKLIST_REMOVE;
    case ColivePeerContextMenu::kOpenSpace:
      return IDS_COLIVE_PEER_SPACE;
  }
  return IDS_COLIVE_PEER_ROOM;
}

}  // namespace

ColivePeerContextMenu::ColivePeerContextMenu(const ColivePeerMenuParams& params) : params_(params) {
  // The root item gets this object as its delegate, so the object has to outlive the running menu.
  // The runner takes over the root item.
  auto* root = new KessamoMenuItemView(this);
  for (int command : ItemsFor(params.blacklisted))
    root->AppendMenuItem(command, GetLocalizedString(TextOf(command)), views::MenuItemView::NORMAL);
  menu_runner_ = std::make_unique<views::MenuRunner>(root);
}

ColivePeerContextMenu::~ColivePeerContextMenu() = default;

// static
std::vector<int> ColivePeerContextMenu::ItemsFor(bool blacklisted) {
  // The first slot follows the blacklist state: false gives 1, 3, 4 and true gives 2, 3, 4.
  return {blacklisted ? kRemoveFromBlacklist : kAddToBlacklist, kOpenSpace, kPeerRoom};
}

void ColivePeerContextMenu::RunMenuAt(views::View* source, const gfx::Point& screen_point) {
  if (!source->GetWidget())
    return;
  // An empty rectangle makes the point itself the anchor.
  menu_runner_->RunMenuAt(source->GetWidget(), nullptr, gfx::Rect(screen_point, gfx::Size()),
                          views::MenuItemView::TOPLEFT, ui::MENU_SOURCE_MOUSE, views::MenuRunner::CONTEXT_MENU);
}

void ColivePeerContextMenu::ExecuteCommand(int id) {
  LOG(INFO) << "Co-streaming peer menu item " << id << " for uid " << params_.uid;
  orvelle::ColiveUIPresenter* presenter = orvelle::ColiveUIPresenter::GetInstance();
  switch (id) {
    case kAddToBlacklist:
    case kRemoveFromBlacklist:
      // Both commands share this call: id 1 passes true and id 2 passes false.
      presenter->SetPeerBlacklisted(params_.uid, id == kAddToBlacklist);
      break;
    case kOpenSpace:
      orvelle::OpenUrlInBrowser(orvelle::GetUserSpaceUrl(params_.uid));
      break;
    case kPeerRoom:
      presenter->SendPeerRoomRequest(static_cast<int>(params_.room_id));
      break;
  }
}

void ShowColivePeerContextMenu(int menu_type, views::View* source, const gfx::Point& screen_point,
                               const ColivePeerMenuParams& params) {
  if (menu_type != 1) {
    LOG(ERROR) << "Check failed: false. ";
    return;
  }
  // The menu lives on the stack, which works because RunMenuAt returns only after the menu has
  // closed.
  ColivePeerContextMenu menu(params);
  std::string items;
  // Joins the commands with commas for the log, such as "1,3,4".
  for (int command : ColivePeerContextMenu::ItemsFor(params.blacklisted))
    items += (items.empty() ? "" : ",") + std::to_string(command);
  LOG(INFO) << "Co-streaming peer menu for uid " << params.uid << " items " << items;
  menu.RunMenuAt(source, screen_point);
}
