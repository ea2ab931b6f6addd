// The main window's left column: the scenes tab (the current scene's items
// above the materials) and the comment tab, under a header row. The scene
// set is fixed: three scenes, switched by the header's menu or by the
// scene hotkeys through the engine. UI thread only.
#pragma once

#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/tabarea/scene_selector.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_tab_strip_view.h"
#include "ui/gfx/rect.h"
#include "ui/views/view.h"

class TabAreaDanmakuView;
class TabAreaMaterialsView;
class TabAreaSceneContentView;

class TabAreaScenesView : public views::View, public SceneSelector {
 public:
  static constexpr int kSceneCount = 3;

  TabAreaScenesView();
  ~TabAreaScenesView() override;

  int current_index() const { return current_index_; }
  TabAreaSceneContentView* current_pane() const { return current_pane_; }
  TabAreaSceneContentView* pane(int index) const { return panes_[index]; }
  TabAreaMaterialsView* materials() const { return materials_; }

  // SceneSelector:
  void SelectScene(int index) override;

 private:
  std::vector<TabAreaSceneContentView*> panes_;
  TabAreaMaterialsView* materials_ = nullptr;
  int current_index_ = -1;
  TabAreaSceneContentView* current_pane_ = nullptr;
};

class TabAreaView : public views::View, public NavigationBarDelegate {
 public:
  static const char kViewClassName[];

  TabAreaView();
  ~TabAreaView() override;

  // The tab area of the main window, or null while none is in a window.
  static TabAreaView* current();

  // The contents bounds without the header row and the comment tab's
  // bottom bar, in the tab area's coordinates; toasts and popups of the
  // comment tab sit over it.
  gfx::Rect GetPaneBounds() const;

  // Null until the tab area joined a window.
  TabAreaScenesView* scenes_view() const { return scenes_view_; }
  TabAreaDanmakuView* danmaku_view() const { return danmaku_view_; }
  TabAreaTabStripView* scenes_header() const { return scenes_header_; }
  TabAreaTabStripView* danmaku_header() const { return danmaku_header_; }
  NavigationBar* navigation_bar() const { return navigation_bar_; }
  int danmaku_tab_id() const { return danmaku_tab_id_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;

  // NavigationBarDelegate:
  void OnTabSelected(int tab_id) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();
  int HeaderHeight() const;

  NavigationBar* navigation_bar_ = nullptr;
  TabAreaScenesView* scenes_view_ = nullptr;
  TabAreaDanmakuView* danmaku_view_ = nullptr;
  TabAreaTabStripView* scenes_header_ = nullptr;
  TabAreaTabStripView* danmaku_header_ = nullptr;
  int danmaku_tab_id_ = -1;
};
