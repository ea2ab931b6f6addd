/*
 * Puts an icon in the desktop's status area and turns clicks and menu picks into window actions
 * and application commands. The constructor creates the icon, observes it and fills its menu; from
 * then on the observer and menu delegate callbacks drive the code. Whether the overlay is shown is
 * kept in the user's preferences, not in this object.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_tray.h"

#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "orvelle/orvelle/ui/status_icons/status_icon.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/status_icons/status_tray.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr char kDanmakuShowPref[] = "danmaku.show";

}  // namespace

MainViewTray::MainViewTray(views::Widget* main_window) : main_window_(main_window), tray_(StatusTray::Create()) {
  // A missing image resource gives an empty icon image instead of a null dereference.
  const gfx::ImageSkia* image = GetImageSkiaNamed(IDR_TRAY_ICON);
  icon_ = tray_->CreateStatusIcon(StatusTray::NOTIFICATION_TRAY_ICON, image ? *image : gfx::ImageSkia(),
                                  GetLocalizedString(IDS_TRAY_TOOLTIP));
  if (!icon_)
    return;
  icon_->AddObserver(this);
  RebuildMenu();
}

MainViewTray::~MainViewTray() {
  // This body runs before tray_ is destroyed, so the icon that the tray owns is still alive here.
  if (icon_)
    icon_->RemoveObserver(this);
}

void MainViewTray::RebuildMenu() {
  if (!icon_)
    return;
  auto menu = std::make_unique<KessamoMenuItemView>(this);
  menu->AppendMenuItemWithLabel(kShowMainWindow, GetLocalizedString(IDS_TRAY_SHOW_MAIN_WINDOW));
  menu->AppendMenuItemWithLabel(kToggleOverlay, GetLocalizedString(IDS_TRAY_TOGGLE_OVERLAY));
  menu->AppendSeparator();
  menu->AppendMenuItemWithLabel(kQuit, GetLocalizedString(IDS_TRAY_QUIT));
  icon_->SetContextMenu(std::move(menu));
}

void MainViewTray::ExecuteCommand(int id) {
  switch (id) {
    case kShowMainWindow:
      orvelle::ExecuteApplicationCommand(IDC_SHOW_MAIN_WINDOW);
      break;
    case kToggleOverlay:
      ToggleOverlay();
      break;
    case kQuit: {
      // Quits without asking.
      bool quit = true;
      CommandParams params;
      // The command receives a pointer to a local, which is valid only until
      // ExecuteApplicationCommand returns.
      params.data = &quit;
      orvelle::ExecuteApplicationCommand(IDC_CLOSE_MAIN_WINDOW, &params);
      break;
    }
  }
}

void MainViewTray::ToggleOverlay() {
  PrefService* prefs = orvelle::GetUserPrefs();
  if (!prefs || !prefs->FindPreference(kDanmakuShowPref))
    return;
  // The stored value picks the direction: true hides the overlay and then stores false. Without a
  // bridge only the preference changes.
  const bool shown = prefs->GetBoolean(kDanmakuShowPref);
  if (DmkqinaBridge* bridge = DmkqinaBridge::Current())
    shown ? bridge->Hide() : bridge->Show();
  prefs->SetBoolean(kDanmakuShowPref, !shown);
}

void MainViewTray::OnStatusIconClicked() {
  // Hidden and minimised are separate states, so each is undone before the window is activated.
  if (!main_window_->IsVisible())
    main_window_->Show();
  if (main_window_->IsMinimized())
    main_window_->Restore();
  main_window_->Activate();
}
