// One scene's pane of the scenes tab: its items, newest on top, and four
// buttons that move the selected item. The rows mirror the engine: a user
// action becomes a scene-item command, and rows change only when the
// engine reports the result (a dragged row is moved first, then the new
// order is sent). UI thread only.
#pragma once

#include <memory>
#include <string>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "orvelle/orvelle/ui/menu/sceneitem_menu.h"
#include "orvelle/orvelle/ui/tabarea/scene_item_name_edit.h"
#include "orvelle/orvelle/ui/controls/listview.h"
#include "ui/views/controls/button/button.h"

class OrvelleImageButton;
class OrvelleLabel;
class SceneItemHelper;
class SourcePropertiesWatch;

namespace views {
class ImageButton;
}

namespace tabarea {

// Runs |command| for |item_name| of |scene_name| through the command
// system; 10049 (the menu's forwarding id) runs as a delete.
void ExecuteSceneItemCommand(int command, const std::wstring& scene_name, const std::wstring& item_name);

}  // namespace tabarea

class TabAreaSceneItemView : public ListItemView,
                             public views::ButtonListener,
                             public tabarea::SceneItemNameEditDelegate {
 public:
  enum ViewId { kShowButton = 4, kPropertiesButton = 5, kDeleteButton = 6, kLockButton = 7 };

  TabAreaSceneItemView(ListView* list, const std::wstring& scene_name,
                       const obs_proxy_ui::SceneItemInfo& info);
  ~TabAreaSceneItemView() override;

  void SetVisibleState(bool visible);
  void SetLockState(bool locked);
  void SetEditing(bool editing);
  void SetName(const std::wstring& name);
  const std::wstring& GetName() const { return item_name_; }
  bool visible_state() const { return visible_; }
  bool lock_state() const { return locked_; }
  bool editing() const;
  bool action_box_shown() const;
  bool rename_timer_running() const { return rename_timer_.IsRunning(); }
  // A portal capture whose start failed: the name shows it, and its
  // tooltip says why.
  bool portal_failed() const { return portal_failed_; }
  views::View* name_container() const { return name_container_; }
  tabarea::SceneItemNameEdit* name_edit() const { return name_edit_; }

  // views::View:
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // tabarea::SceneItemNameEditDelegate:
  void ContentsChanged(views::Textfield* sender, const base::string16& new_contents) override;
  bool HandleKeyEvent(views::Textfield* sender, const ui::KeyEvent& key_event) override;
  std::wstring GetSceneName() override { return scene_name_; }
  void EndEdit() override;
  void OnFinishEdit(bool rename_refused) override;

 protected:
  // ListItemView:
  void OnSelectedChanged(bool by_api) override;

 private:
  void Build();
  void ExecuteCommand(int command);
  void UpdateActionBox();
  // Follows the start of the item's portal capture, when it is one.
  void WatchPortalStart();
  void UpdatePortalMark();

  std::wstring scene_name_;
  std::wstring item_name_;
  bool visible_;
  bool locked_;
  OrvelleImageButton* show_button_ = nullptr;
  views::View* name_container_ = nullptr;
  OrvelleLabel* name_label_ = nullptr;
  tabarea::SceneItemNameEdit* name_edit_ = nullptr;
  views::View* action_box_ = nullptr;
  OrvelleImageButton* lock_button_ = nullptr;
  bool portal_failed_ = false;
  std::unique_ptr<SceneItemHelper> portal_helper_;
  std::unique_ptr<SourcePropertiesWatch> portal_watch_;
  SceneItemMenu scene_item_menu_;

  bool rename_armed_ = false;
  base::OneShotTimer rename_timer_;
  base::WeakPtrFactory<TabAreaSceneItemView> weak_factory_{this};
};

class TabAreaSceneContentView : public views::View,
                                public views::ButtonListener,
                                public ListViewController,
                                public obs_proxy_ui::UIProxyObserver,
                                public NotificationObserver {
 public:
  enum ViewId { kMoveUpButton = 0, kMoveDownButton = 1, kMoveTopButton = 2, kMoveBottomButton = 3 };

  TabAreaSceneContentView(int scene_index, const base::string16& scene_name);
  ~TabAreaSceneContentView() override;

  int scene_index() const { return scene_index_; }
  const std::wstring& scene_name() const { return scene_name_; }
  ListView* list_view() const { return list_view_; }
  TabAreaSceneItemView* GetRow(int index) const;
  TabAreaSceneItemView* FindRow(const std::wstring& name) const;

  void ExecuteSceneItemCommand(int command, const std::wstring& item_name);

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // ListViewController:
  void OnSelectionChanged(bool by_api) override {}
  void OnItemMoved(bool by_api) override;
  bool IsItemMatch(const base::string16& key, ListItemView* item) override;

  // obs_proxy_ui::UIProxyObserver:
  void OnSourceRenamed(const std::wstring& previous, const std::wstring& now) override;
  void OnSceneItemAdded(const std::wstring& scene, const obs_proxy_ui::SceneItemInfo& item) override;
  void OnSceneItemRemoved(const std::wstring& scene, const std::wstring& item) override;
  void OnSceneItemSelected(const std::wstring& scene, const std::wstring& item) override;
  void OnSceneItemDeselected(const std::wstring& scene, const std::wstring& item) override;
  void OnSceneItemsReordered(const std::wstring& scene, const std::vector<std::wstring>& items) override;
  void OnSceneItemVisibleChanged(const std::wstring& scene, const std::wstring& item, bool visible) override;
  void OnSceneItemLockChanged(const std::wstring& scene, const std::wstring& item, bool locked) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();
  void StartObserving();
  void StopObserving();
  // The row index of |item| when |scene| is this pane's; -1 otherwise (a
  // known scene's unknown item is logged).
  int FindItemOfScene(const std::wstring& scene, const std::wstring& item) const;
  TabAreaSceneItemView* GetSelectedRow() const;
  void ScrollSelectedRowToVisible();
  void SelectOnlyItemAt(int index);

  int scene_index_;
  std::wstring scene_name_;
  bool observing_ = false;
  ListView* list_view_ = nullptr;
  NotificationRegistrar registrar_;
  base::WeakPtrFactory<TabAreaSceneContentView> weak_factory_{this};
};
