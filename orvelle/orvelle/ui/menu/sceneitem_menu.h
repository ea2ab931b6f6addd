// The context menu of a scene item: it acts on the selected item of the
// current scene. Its commands go out as a scene-item notification, which
// the visible scene's item list turns into a command for its selected row.
// Each scene item row and the preview own one. UI thread only.
#pragma once

#include <memory>

#include "ui/views/context_menu_controller.h"
#include "ui/views/controls/menu/menu_delegate.h"

namespace obs_proxy {
class SceneItem;
}

namespace views {
class MenuRunner;
class View;
}  // namespace views

class SceneItemMenu : public views::ContextMenuController, public views::MenuDelegate {
 public:
  // Installs itself as |owner|'s context-menu controller.
  explicit SceneItemMenu(views::View* owner);
  SceneItemMenu(const SceneItemMenu&) = delete;
  SceneItemMenu& operator=(const SceneItemMenu&) = delete;
  ~SceneItemMenu() override;

  // The first selected item of the current scene, or null.
  static obs_proxy::SceneItem* GetSelectedItem();
  // The usage event each item reports; 0 for an id that is no item.
  static int UsageEventFor(int command_id);

  bool IsRunning() const;
  // True when the item is in the menu and shown.
  bool IsItemShown(int command_id);

  // views::ContextMenuController:
  void ShowContextMenuForView(views::View* source, const gfx::Point& point,
                              ui::MenuSourceType source_type) override;

  // views::MenuDelegate:
  bool IsItemChecked(int id) const override;
  void ExecuteCommand(int id) override;

 private:
  class SceneChangeWatcher;

  views::View* owner_;
  std::unique_ptr<views::MenuRunner> menu_runner_;
};
