#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_materials_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_scene_content_view.h"
#include "ui/gfx/canvas.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"

namespace {

enum Tab { kScenesTab = 0, kDanmakuTab = 1 };

constexpr int kBandColor = 0;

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

  auto* stack = new views::View;
  stack->SetLayoutManager(new views::FillLayout);
  for (int index = 0; index < kSceneCount; ++index) {
    auto* pane = new TabAreaSceneContentView(index, kSceneNames[index]);
    panes_.push_back(pane);
    stack->AddChildView(pane);
  }
  layout->StartRow(1.0f, 0);
  layout->AddView(stack);
  materials_ = new TabAreaMaterialsView;
  layout->StartRow(0, 0);
  layout->AddView(materials_);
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
  if (g_current_tab_area == this)
    g_current_tab_area = nullptr;
}

TabAreaView* TabAreaView::current() {
  return g_current_tab_area;
}

gfx::Rect TabAreaView::GetPaneBounds() const {
  gfx::Rect bounds = GetContentsBounds();
  // The comment tab has no bottom bar of its own yet.
  bounds.Inset(0, HeaderHeight(), 0, 0);
  return bounds;
}

void TabAreaView::SelectTab(int tab) {
  if (!scenes_view_ || tab == selected_tab_ || (tab != kScenesTab && tab != kDanmakuTab))
    return;
  selected_tab_ = tab;
  scenes_view_->SetVisible(tab == kScenesTab);
  danmaku_view_->SetVisible(tab == kDanmakuTab);
  scenes_header_->SetSelected(tab == kScenesTab);
  danmaku_header_->SetSelected(tab == kDanmakuTab);
  Layout();
  SchedulePaint();
  OnTabSelected(tab);
}

gfx::Size TabAreaView::GetPreferredSize() {
  gfx::Size size(0, HeaderHeight());
  if (scenes_view_) {
    const gfx::Size page = scenes_view_->GetPreferredSize();
    size.set_width(page.width());
    size.Enlarge(0, page.height());
  }
  size.set_width(std::max(size.width(), kTabAreaWidth));
  return size;
}

void TabAreaView::Layout() {
  if (!scenes_view_)
    return;
  const gfx::Rect contents = GetContentsBounds();
  const int header = HeaderHeight();
  const int half = contents.width() / 2;
  scenes_header_->SetBounds(contents.x(), contents.y(), half, header);
  danmaku_header_->SetBounds(contents.x() + half, contents.y(), contents.width() - half, header);
  const gfx::Rect page(contents.x(), contents.y() + header, contents.width(),
                       std::max(0, contents.height() - header));
  scenes_view_->SetBoundsRect(page);
  danmaku_view_->SetBoundsRect(page);
}

const char* TabAreaView::GetClassName() const {
  return kViewClassName;
}

void TabAreaView::OnTabHeaderClicked(TabAreaTabStripView* header) {
  SelectTab(header == scenes_header_ ? kScenesTab : kDanmakuTab);
}

void TabAreaView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.child->Contains(this))
    return;
  if (!details.is_add) {
    if (g_current_tab_area == this)
      g_current_tab_area = nullptr;
    return;
  }
  if (!GetWidget())
    return;
  g_current_tab_area = this;
  if (!scenes_view_)
    Build();
}

void TabAreaView::Build() {
  scenes_view_ = new TabAreaScenesView;
  danmaku_view_ = new views::View;
  scenes_header_ = new TabAreaTabStripView(TabAreaTabStripView::kScenes, scenes_view_, this);
  danmaku_header_ = new TabAreaTabStripView(TabAreaTabStripView::kDanmaku, nullptr, this);
  AddChildView(scenes_view_);
  AddChildView(danmaku_view_);
  AddChildView(scenes_header_);
  AddChildView(danmaku_header_);
  SelectTab(kScenesTab);
}

void TabAreaView::OnTabSelected(int tab) {
  if (tab == kDanmakuTab)
    return;
  // Every open bottom-bar popup of the comment tab closes.
  const int close = 1;
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54>(&close);
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56>(&close);
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58>(&close);
}

void TabAreaView::OnPaintBackground(gfx::Canvas* canvas) {
  views::View::OnPaintBackground(canvas);
  // The headers' white titles stand on the theme's band.
  const gfx::Rect contents = GetContentsBounds();
  canvas->FillRect(gfx::Rect(contents.x(), contents.y(), contents.width(), HeaderHeight()), GetThemeColor(kBandColor));
}

int TabAreaView::HeaderHeight() const {
  return scenes_header_ ? scenes_header_->GetPreferredSize().height() : 0;
}
