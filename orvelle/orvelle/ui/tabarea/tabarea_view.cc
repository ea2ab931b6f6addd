/*
 * Builds its child views only when the tab area first joins a widget, and keeps a file-wide
 * pointer to the instance that is in a window. Build hands two tabs to a navigation bar, which
 * reports selections back through OnTabSelected: the comment tab loads its history, the other one
 * tells the comment popups to close. In the scenes view, SelectScene is the one place that changes
 * the current pane, and it keeps the index, the pane pointer and the panes' visibility in step.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/tabarea_danmaku_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_materials_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_scene_content_view.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"

namespace {

TabAreaView* g_current_tab_area = nullptr;

const char16_t* const kSceneNames[TabAreaScenesView::kSceneCount] = {u"Scene 1", u"Scene 2", u"Scene 3"};

}  // namespace

// TabAreaScenesView --------------------------------------------------------

TabAreaScenesView::TabAreaScenesView() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* column = layout->AddColumnSet(0);
  column->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::FIXED, 0, 0);

  // The three panes lie over each other, each sized to the stack whether
  // shown or not: a scene switched to must show its rows at once.
  auto* stack = new FillLayoutView;
  for (int index = 0; index < kSceneCount; ++index) {
    auto* pane = new TabAreaSceneContentView(index, kSceneNames[index]);
    // The parent view owns each pane once it is added below; this list only borrows them, in scene
    // order, so that an index finds its pane.
    panes_.push_back(pane);
    stack->AddChildView(pane);
  }
  layout->StartRow(1.0f, 0);
  layout->AddView(stack);
  materials_ = new TabAreaMaterialsView;
  layout->StartRow(0, 0);
  layout->AddView(materials_);
  // current_index_ starts at -1, so this first call passes the equality check and hides panes 1
  // and 2.
  SelectScene(0);
}

TabAreaScenesView::~TabAreaScenesView() = default;

void TabAreaScenesView::SelectScene(int index) {
  if (index < 0 || index >= kSceneCount) {
    LOG(ERROR) << "Check failed: (scene_index >= COMMAND_CHECK_SCENE0) && (scene_index < COMMAND_COUNT). ";
    return;
  }
  if (index == current_index_)
    return;
  current_index_ = index;
  current_pane_ = panes_[index];
  for (TabAreaSceneContentView* pane : panes_)
    pane->SetVisible(pane == current_pane_);
}

// TabAreaView --------------------------------------------------------------

const char TabAreaView::kViewClassName[] = "TabAreaView";

TabAreaView::TabAreaView() = default;

TabAreaView::~TabAreaView() {
  // Cleared only when it still points here, so that a late destruction cannot drop a newer tab
  // area.
  if (g_current_tab_area == this)
    g_current_tab_area = nullptr;
}

TabAreaView* TabAreaView::current() {
  return g_current_tab_area;
}

gfx::Rect TabAreaView::GetPaneBounds() const {
  gfx::Rect bounds = GetContentsBounds();
  // Before Build both insets are 0. With a header of 40 and a bottom bar of 50, contents 640 high
  // leave a pane of 550 starting at 40.
  bounds.Inset(0, HeaderHeight(), 0, danmaku_view_ ? danmaku_view_->GetBottomBarHeight() : 0);
  return bounds;
}

gfx::Size TabAreaView::GetPreferredSize() {
  gfx::Size size = navigation_bar_ ? navigation_bar_->GetPreferredSize() : gfx::Size();
  size.set_width(std::max(size.width(), kTabAreaWidth));
  return size;
}

const char* TabAreaView::GetClassName() const {
  return kViewClassName;
}

void TabAreaView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Only this view or an ancestor coming or going matters; the children that Build adds also
  // arrive here and are dropped.
  if (!details.child->Contains(this))
    return;
  if (!details.is_add) {
    if (g_current_tab_area == this)
      g_current_tab_area = nullptr;
    return;
  }
  // The parent may not be in a widget yet; a later notification arrives once it is.
  if (!GetWidget())
    return;
  g_current_tab_area = this;
  if (!navigation_bar_)
    Build();
}

void TabAreaView::Build() {
  SetLayoutManager(new views::FillLayout);
  navigation_bar_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  navigation_bar_->SetBarColor(0);
  scenes_view_ = new TabAreaScenesView;
  danmaku_view_ = new TabAreaDanmakuView;
  scenes_header_ = new TabAreaTabStripView(TabAreaTabStripView::kScenes, scenes_view_);
  danmaku_header_ = new TabAreaTabStripView(TabAreaTabStripView::kDanmaku, nullptr);
  // The bar selects the first tab it is given.
  navigation_bar_->AddTab(base::string16(), scenes_header_, scenes_view_, nullptr);
  // danmaku_tab_id_ is still -1 while the scenes tab is added, so selecting that tab takes the
  // popup-closing branch of OnTabSelected.
  danmaku_tab_id_ = navigation_bar_->AddTab(base::string16(), danmaku_header_, danmaku_view_, nullptr);
  AddChildView(navigation_bar_);
}

void TabAreaView::OnTabSelected(int tab_id) {
  if (tab_id == danmaku_tab_id_) {
    danmaku_view_->InitHistory();
    return;
  }
  // Every open bottom-bar popup of the comment tab closes.
  const int close = 1;
  // The flag lives on this stack frame, so receivers have to read it during the call.
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54>(&close);
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56>(&close);
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58>(&close);
}

int TabAreaView::HeaderHeight() const {
  return navigation_bar_ ? navigation_bar_->GetStripBounds().height() : 0;
}
