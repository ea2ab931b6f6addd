// A tab header of the tab area. The scenes tab's header reads the current
// scene's name, follows the engine's current scene and opens, from its
// drop-down arrow, a menu that switches between the three scenes; the
// comment tab's header is a plain title. UI thread only.
#pragma once

#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"

class SceneSelector;

namespace views {
class MenuRunner;
}

class TabAreaTabStripView : public KessamoNavigationBarItem,
                            public views::MenuDelegate,
                            public obs_proxy_ui::UIProxyObserver {
 public:
  enum Kind { kScenes = 0, kDanmaku = 1 };

  TabAreaTabStripView(int kind, SceneSelector* selector);
  ~TabAreaTabStripView() override;

  int kind() const { return kind_; }
  int current_scene_index() const { return current_scene_index_; }
  bool menu_open() const { return menu_open_; }
  // The header reads the scene of |index| (0-2); other indices change
  // nothing.
  void SetSceneIndex(int index);
  const base::string16& GetText() const;
  SkColor GetLabelColor() const;
  // Where a release opens the scene menu, in the header's coordinates.
  gfx::Rect GetArrowBounds();
  void RunMenu();
  bool IsMenuRunning() const;
  views::MenuRunner* menu_runner() const { return menu_runner_.get(); }

  // views::View:
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;

  // views::MenuDelegate:
  bool IsItemChecked(int id) const override;
  void ExecuteCommand(int id) override;

  // obs_proxy_ui::UIProxyObserver:
  void OnCurrentSceneChanged(int index) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
  void PaintChildren(gfx::Canvas* canvas) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  // NavigationBarItem:
  void OnStateChanged() override;

 private:
  // The underline, kept inside the header.
  gfx::Rect GetHeaderIndicatorBounds();
  void StopObserving();
  bool IsArrowClick(const ui::MouseEvent& event);
  void Enable();

  const int kind_;
  SceneSelector* selector_;
  int current_scene_index_ = -1;
  bool menu_open_ = false;
  bool observing_ = false;
  std::unique_ptr<views::MenuRunner> menu_runner_;
  base::WeakPtrFactory<TabAreaTabStripView> weak_factory_{this};
};
