/*
 * Runs the popup for the selected scene item and broadcasts the chosen command. The constructor
 * builds the item tree once and registers the menu with its owner view, which then calls
 * ShowContextMenuForView. The selected item is not stored: it is looked up afresh when the menu
 * opens, when ticks are drawn and when a command runs, so each step acts on the current state.
 * While the menu runs, a local watcher cancels it if the scene changes. A command goes out as a
 * notification, followed by its usage event if it has one.
 */
#include "orvelle/orvelle/ui/menu/sceneitem_menu.h"

#include <map>
#include <string>

#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/view.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr char kDragModePref[] = "source.drag_mode";

// Built on the first call and kept for the life of the process. Its keys are the ids of the menu
// items, so a new item needs an entry here if its use is to be reported.
const std::map<int, int>& UsageEvents() {
  static const std::map<int, int> events = {
      {IDC_SCENEITEM_TRANSFORM_1, 31}, {IDC_SCENEITEM_TRANSFORM_2, 32}, {IDC_SCENEITEM_MOVE_TOP, 33},
      {IDC_SCENEITEM_MOVE_BOTTOM, 34}, {IDC_SCENEITEM_INTERACT, 38},    {IDC_SCENEITEM_PROPERTIES, 40},
      {IDC_SCENEITEM_DELETE, 38},      {IDC_SCENEITEM_TOGGLE_LOCK, 29}, {IDC_DRAG_MODE_CUT, 37},
      {IDC_DRAG_MODE_STRETCH, 36},     {IDC_DRAG_MODE_ZOOM, 35},
  };
  return events;
}

// Asks for the implementation only when the base class reports an instance; callers get null
// otherwise and skip their observer calls.
obs_proxy_ui::UIProxyImpl* ExistingUIProxy() {
  return obs_proxy_ui::UIProxy::GetInstance() ? obs_proxy_ui::UIProxyImpl::GetInstance() : nullptr;
}

// Returns an empty string when there are no user prefs, and then none of the three drag-mode items
// is ticked.
std::string DragMode() {
  PrefService* prefs = tabarea::GetUserPrefs();
  return prefs ? prefs->GetString(kDragModePref) : std::string();
}

}  // namespace

// Closes the menu when the current scene changes while it is open: its
// selected item belongs to the scene that went away.
class SceneItemMenu::SceneChangeWatcher : public obs_proxy_ui::UIProxyObserver {
 public:
  // Registers for as long as the object lives. A null menu is logged but tolerated, since
  // OnCurrentSceneChanged checks the pointer before using it.
  explicit SceneChangeWatcher(views::MenuRunner* menu) : menu_(menu) {
    LOG_IF(ERROR, !menu_) << "Check failed: menu_. ";
    if (obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy())
      proxy->AddObserver(this);
  }
  ~SceneChangeWatcher() override {
    // Looked up again instead of being remembered, because the proxy may have gone away while the
    // menu was open.
    if (obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy())
      proxy->RemoveObserver(this);
  }

  void OnCurrentSceneChanged(int index) override {
    if (menu_)
      menu_->Cancel();
  }

 private:
  views::MenuRunner* menu_;
};

SceneItemMenu::SceneItemMenu(views::View* owner) : owner_(owner) {
  auto* root = new KessamoMenuItemView(this);
  root->AppendMenuItem(IDC_SCENEITEM_TRANSFORM_1, GetLocalizedString(IDS_SCENEITEM_MENU_TRANSFORM_1),
                       views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_SCENEITEM_MOVE_TOP, GetLocalizedString(IDS_SCENEITEM_MENU_MOVE_TOP),
                       views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_SCENEITEM_MOVE_BOTTOM, GetLocalizedString(IDS_SCENEITEM_MENU_MOVE_BOTTOM),
                       views::MenuItemView::NORMAL);
  root->AppendSeparator();
  root->AppendMenuItem(IDC_DRAG_MODE_ZOOM, GetLocalizedString(IDS_DRAG_MODE_ZOOM), views::MenuItemView::CHECKBOX);
  root->AppendMenuItem(IDC_DRAG_MODE_STRETCH, GetLocalizedString(IDS_DRAG_MODE_STRETCH),
                       views::MenuItemView::CHECKBOX);
  root->AppendMenuItem(IDC_DRAG_MODE_CUT, GetLocalizedString(IDS_DRAG_MODE_CUT), views::MenuItemView::CHECKBOX);
  root->AppendSeparator();
  root->AppendMenuItem(IDC_SCENEITEM_TRANSFORM_2, GetLocalizedString(IDS_SCENEITEM_MENU_FIT_TO_SCREEN),
                       views::MenuItemView::CHECKBOX);
  root->AppendMenuItem(IDC_SCENEITEM_TOGGLE_LOCK, GetLocalizedString(IDS_SCENEITEM_LOCK),
                       views::MenuItemView::CHECKBOX);
  root->AppendMenuItem(IDC_SCENEITEM_DELETE, GetLocalizedString(IDS_SCENEITEM_MENU_DELETE),
                       views::MenuItemView::NORMAL);
  root->AppendSeparator();
  root->AppendMenuItem(IDC_SCENEITEM_INTERACT, u"交互", views::MenuItemView::NORMAL);
  root->AppendMenuItem(IDC_SCENEITEM_PROPERTIES, GetLocalizedString(IDS_SCENEITEM_MENU_PROPERTIES),
                       views::MenuItemView::NORMAL);
  // The runner takes ownership of the item tree, which is reused for each run of the menu.
  menu_runner_ = std::make_unique<views::MenuRunner>(root);
  owner_->set_context_menu_controller(this);
}

SceneItemMenu::~SceneItemMenu() {
  // Clears the registration only if it is still this menu's, so a controller installed later stays
  // in place. The owner must still be alive at this point.
  if (owner_->context_menu_controller() == this)
    owner_->set_context_menu_controller(nullptr);
}

// Each link of the chain may be missing: a core that has not started, no collection, no current
// scene or no selection all give null, which callers must handle.
obs_proxy::SceneItem* SceneItemMenu::GetSelectedItem() {
  if (!obs_proxy::IsOBSCoreStarted())
    return nullptr;
  obs_proxy::SceneCollection* collection = obs_proxy::GetCoreProxy()->GetSceneCollection();
  obs_proxy::Scene* scene = collection ? collection->current_scene() : nullptr;
  return scene ? scene->GetSelectedItem() : nullptr;
}

// Looks the id up in the table: IDC_SCENEITEM_MOVE_TOP gives 33, while an id without an entry
// gives 0, which ExecuteCommand takes as nothing to report.
int SceneItemMenu::UsageEventFor(int command_id) {
  auto it = UsageEvents().find(command_id);
  return it == UsageEvents().end() ? 0 : it->second;
}

bool SceneItemMenu::IsRunning() const {
  return menu_runner_->IsRunning();
}

bool SceneItemMenu::IsItemShown(int command_id) {
  views::MenuItemView* item = menu_runner_->GetMenu()->GetMenuItemByID(command_id);
  return item && item->visible();
}

void SceneItemMenu::ShowContextMenuForView(views::View* source, const gfx::Point& point,
                                           ui::MenuSourceType source_type) {
  // Without a selection there is nothing for the commands to act on, so no menu opens.
  obs_proxy::SceneItem* selected = GetSelectedItem();
  if (!selected || !source->GetWidget())
    return;
  // As a local, the watcher observes from here until RunMenuAt returns, so it covers the open menu
  // only as long as that call lasts until the menu closes.
  SceneChangeWatcher watcher(menu_runner_.get());
  // Set on each run because the tree is reused: the item may have been hidden for the previous
  // selection and be needed for this one.
  menu_runner_->GetMenu()
      ->GetMenuItemByID(IDC_SCENEITEM_INTERACT)
      ->SetVisible(selected->type() == obs_proxy::SceneItemType::BrowserSource);
  menu_runner_->RunMenuAt(source->GetWidget(), nullptr, gfx::Rect(point, gfx::Size()),
                          views::MenuItemView::TOPLEFT, source_type, views::MenuRunner::CONTEXT_MENU);
}

// Ticks are worked out from live state, not stored in the items. With the preference at "stretch",
// for example, the stretch item is ticked and the cut and zoom items are not.
bool SceneItemMenu::IsItemChecked(int id) const {
  switch (id) {
    case IDC_SCENEITEM_TRANSFORM_2: {
      obs_proxy::SceneItem* selected = GetSelectedItem();
      return selected && selected->IsFitToScreen();
    }
    case IDC_SCENEITEM_TOGGLE_LOCK: {
      obs_proxy::SceneItem* selected = GetSelectedItem();
      return selected && selected->IsLocked();
    }
    case IDC_DRAG_MODE_CUT:
      return DragMode() == "cut";
    case IDC_DRAG_MODE_STRETCH:
      return DragMode() == "stretch";
    case IDC_DRAG_MODE_ZOOM:
      return DragMode() == "zoom";
    default:
      return false;
  }
}

void SceneItemMenu::ExecuteCommand(int id) {
  if (id == IDC_SCENEITEM_TRANSFORM_2) {
    // The flag flips here, once; the command that follows through the list
    // only fits the item to the canvas.
    if (obs_proxy::SceneItem* selected = GetSelectedItem())
      selected->SetFitToScreen(!selected->IsFitToScreen());
    else
      LOG(ERROR) << "Check failed: false. unbelievable";
  }
  // Sent after the flip above, so for an item that was not fitted, receivers already find
  // IsFitToScreen as just set. It is sent for each id, even when no item was selected.
  const orvelle::SceneItemCommandDetails details{id, nullptr};
  orvelle::Notify<orvelle::NOTIFICATION_SCENEITEM_COMMAND>(&details);
  if (const int event = UsageEventFor(id))
    tabarea::ReportUsageEvent(event);
}
