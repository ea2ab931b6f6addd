/*
 * Draws one tab header and, for the scenes kind, keeps its title in step with the engine's current
 * scene. Being added to a widget reads the engine's scene and then registers for changes; removal
 * or destruction unregisters. A left click released on the arrow posts a task that runs a menu,
 * and a picked item is sent out as a switch command. The title is not touched by that command: it
 * moves when OnCurrentSceneChanged is called, which also passes the index to the selector.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_tab_strip_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_menu_item_view.h"
#include "orvelle/orvelle/ui/tabarea/scene_selector.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kHeaderColor = 3;
constexpr int kBandColor = 0;
// 0xB3 is 179 of 255, about 70 percent, the same value PaintChildren uses for the arrow of an
// unselected tab.
constexpr SkColor kDimmedAlpha = 0xB3;
constexpr int kSceneCount = 3;

// Indices count from 0 but titles count from 1, so index 2 gives the scene text followed by "3".
base::string16 SceneTitle(int index) {
  return GetLocalizedString(IDS_TABAREA_SCENE) + base::UTF8ToUTF16(std::to_string(index + 1));
}

// Null until a UIProxy instance exists, so both registering and unregistering have to check the
// result.
obs_proxy_ui::UIProxyImpl* ExistingUIProxy() {
  return obs_proxy_ui::UIProxy::GetInstance() ? obs_proxy_ui::UIProxyImpl::GetInstance() : nullptr;
}

// The index of the engine's current scene; 0 before a collection is there.
int EngineCurrentSceneIndex() {
  if (!obs_proxy::IsOBSCoreStarted())
    return 0;
  obs_proxy::SceneCollection* collection = obs_proxy::GetCoreProxy()->GetSceneCollection();
  if (!collection)
    return 0;
  // Scenes are matched by pointer against the current one, and the position found is the index. A
  // current scene that is not in the list counts as 0.
  const std::vector<obs_proxy::Scene*> scenes = collection->GetScenes();
  auto it = std::find(scenes.begin(), scenes.end(), collection->current_scene());
  const int index = it == scenes.end() ? 0 : static_cast<int>(it - scenes.begin());
  // The header knows three scenes, so a current scene at position 3 or later is reported as 0.
  return index < kSceneCount ? index : 0;
}

const gfx::ImageSkia* ArrowImage(bool open) {
  return GetImageSkiaNamed(open ? IDR_TABAREA_SCENE_ARROW_OPEN : IDR_TABAREA_SCENE_ARROW);
}

}  // namespace

// The scenes header starts with the first scene's title while current_scene_index_ is still -1, so
// even a first report of scene 0 counts as a change. A missing selector is only logged here;
// OnCurrentSceneChanged checks for it again.
TabAreaTabStripView::TabAreaTabStripView(int kind, SceneSelector* selector)
    : KessamoNavigationBarItem(kind == kScenes ? SceneTitle(0) : GetLocalizedString(IDS_TABAREA_DANMAKU), nullptr),
      kind_(kind),
      selector_(selector) {
  LOG_IF(ERROR, kind_ == kScenes && !selector_) << "Check failed: delegate. ";
  OnStateChanged();
}

TabAreaTabStripView::~TabAreaTabStripView() {
  StopObserving();
}

void TabAreaTabStripView::SetSceneIndex(int index) {
  if (index < 0 || index >= kSceneCount)
    return;
  SetText(SceneTitle(index));
  Layout();
  SchedulePaint();
}

const base::string16& TabAreaTabStripView::GetText() const {
  return label()->text();
}

SkColor TabAreaTabStripView::GetLabelColor() const {
  return label()->text_color();
}

gfx::Rect TabAreaTabStripView::GetHeaderIndicatorBounds() {
  gfx::Rect indicator = GetIndicatorBounds();
  indicator.Intersect(GetLocalBounds());
  return indicator;
}

// The arrow's box ends at the underline's right edge and is as tall as the label: with an
// underline ending at 100 and an arrow 12 wide, it covers x from 88 up to 100. The comment tab
// gets an empty box, which contains no point and so takes no click.
gfx::Rect TabAreaTabStripView::GetArrowBounds() {
  const gfx::ImageSkia* arrow = ArrowImage(menu_open_);
  if (kind_ != kScenes || !arrow)
    return gfx::Rect();
  const gfx::Rect indicator = GetHeaderIndicatorBounds();
  return gfx::Rect(indicator.right() - arrow->width(), label()->y(), arrow->width(), label()->height());
}

bool TabAreaTabStripView::OnMousePressed(const ui::MouseEvent& event) {
  const bool taken = KessamoNavigationBarItem::OnMousePressed(event);
  // A selected tab takes no press, but its arrow still needs the release
  // that opens the scene menu.
  return taken || IsArrowClick(event);
}

void TabAreaTabStripView::OnMouseReleased(const ui::MouseEvent& event) {
  KessamoNavigationBarItem::OnMouseReleased(event);
  if (IsArrowClick(event)) {
    // Posted so that the release is fully handled before the menu starts its own loop. The weak
    // pointer drops the task if the header is destroyed first.
    base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaTabStripView::OnMouseReleased"),
                                           base::Bind(&TabAreaTabStripView::RunMenu, weak_factory_.GetWeakPtr()));
  }
}

bool TabAreaTabStripView::IsArrowClick(const ui::MouseEvent& event) {
  return kind_ == kScenes && event.IsOnlyLeftMouseButton() && GetArrowBounds().Contains(event.location());
}

void TabAreaTabStripView::RunMenu() {
  if (kind_ != kScenes || !GetWidget())
    return;
  // The runner takes ownership of the root item. This view is the menu's delegate, so the check
  // marks and the picked command come back to IsItemChecked and ExecuteCommand.
  auto* root = new KessamoMenuItemView(this);
  for (int index = 0; index < kSceneCount; ++index)
    root->AppendMenuItem(index, SceneTitle(index), views::MenuItemView::CHECKBOX);
  menu_runner_ = std::make_unique<views::MenuRunner>(root);
  // The header stays disabled while the menu is up; the Enable task posted at the end turns it on
  // again.
  SetEnabled(false);
  menu_open_ = true;
  SchedulePaint();
  // The menu hangs from the header's bottom edge, at the underline's left end. The empty size
  // makes the anchor a single point.
  const gfx::Rect indicator = GetHeaderIndicatorBounds();
  gfx::Point anchor(indicator.x(), height());
  views::View::ConvertPointToScreen(this, &anchor);
  const views::MenuRunner::RunResult result =
      menu_runner_->RunMenuAt(GetWidget(), nullptr, gfx::Rect(anchor, gfx::Size()), views::MenuItemView::TOPLEFT,
                              ui::MENU_SOURCE_MOUSE, views::MenuRunner::HAS_MNEMONICS);
  // The runner was destroyed while its menu was open, and the header that owns it may be gone too,
  // so no member may be touched after this.
  if (result == views::MenuRunner::MENU_DELETED)
    return;
  menu_open_ = false;
  SchedulePaint();
  // The click that closed the menu must not reach the header again.
  base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaTabStripView::RunMenu"),
                                         base::Bind(&TabAreaTabStripView::Enable, weak_factory_.GetWeakPtr()));
}

// The runner is created by the first RunMenu and kept after the menu closes, so both its existence
// and its state are checked.
bool TabAreaTabStripView::IsMenuRunning() const {
  return menu_runner_ && menu_runner_->IsRunning();
}

// Item ids are scene indices. Until the first scene is reported the index is -1 and no item is
// checked.
bool TabAreaTabStripView::IsItemChecked(int id) const {
  return id == current_scene_index_;
}

void TabAreaTabStripView::ExecuteCommand(int id) {
  if (id < 0 || id >= kSceneCount)
    return;
  int from_menu = 0;
  // The parameters point at a local variable, so they are valid only for the duration of the call
  // below.
  CommandParams params{&from_menu};
  // Relies on the switch commands having consecutive ids: item 2 sends IDC_SWITCH_SCENE_1 + 2.
  tabarea::ExecuteCommand(IDC_SWITCH_SCENE_1 + id, &params);
}

void TabAreaTabStripView::OnCurrentSceneChanged(int index) {
  // A repeated report of the same scene stops here, so it neither selects again nor counts as
  // another usage event.
  if (index == current_scene_index_)
    return;
  current_scene_index_ = index;
  SetSceneIndex(index);
  if (selector_)
    selector_->SelectScene(index);
  tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_SCENE_TAB_CHANGED);
}

void TabAreaTabStripView::OnPaint(gfx::Canvas* canvas) {
  // The headers' white titles stand on the theme's band.
  canvas->FillRect(GetLocalBounds(), GetThemeColor(kBandColor));
  if (state() != kSelected)
    return;
  gfx::Rect indicator = GetHeaderIndicatorBounds();
  // Raised by one pixel after the clipping, so the underline sits just above where the clipped
  // bounds put it.
  indicator.Offset(0, -1);
  canvas->FillRect(indicator, GetThemeColor(kHeaderColor));
}

void TabAreaTabStripView::PaintChildren(gfx::Canvas* canvas) {
  // Children go first so that the arrow is drawn over them.
  KessamoNavigationBarItem::PaintChildren(canvas);
  const gfx::ImageSkia* arrow = ArrowImage(menu_open_);
  if (kind_ != kScenes || !arrow)
    return;
  const gfx::Rect bounds = GetArrowBounds();
  // Centred on the label's height: a 6 pixel arrow beside an 18 pixel label starts 6 pixels down.
  canvas->DrawImageInt(*arrow, bounds.x(), bounds.y() + (bounds.height() - arrow->height()) / 2,
                       state() == kSelected ? 255 : 179);
}

void TabAreaTabStripView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The change may concern an ancestor: the header reacts whenever the added or removed subtree
  // contains it.
  if (kind_ != kScenes || !details.child->Contains(this))
    return;
  if (!details.is_add) {
    StopObserving();
    return;
  }
  obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy();
  // The observing_ check keeps a further add from registering the header twice.
  if (!GetWidget() || observing_)
    return;
  // A collection loaded before the tab area was built has its current
  // scene already: start on it rather than on the first.
  OnCurrentSceneChanged(EngineCurrentSceneIndex());
  // Without a proxy the title is still set, but observing_ stays false, so a later add tries to
  // register again.
  if (!proxy)
    return;
  observing_ = true;
  proxy->AddObserver(this);
}

void TabAreaTabStripView::OnStateChanged() {
  SkColor color = GetThemeColor(kHeaderColor);
  // Only the normal and hovered states dim the title; in other states it keeps the full theme
  // colour.
  if (state() == kNormal || state() == kHovered)
    color = SkColorSetA(color, kDimmedAlpha);
  label()->SetTextColor(color);
  SchedulePaint();
}

// Called on removal and again from the destructor; the flag makes the second call do nothing. If
// the proxy is already gone there is nothing left to unregister from.
void TabAreaTabStripView::StopObserving() {
  if (!observing_)
    return;
  observing_ = false;
  if (obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy())
    proxy->RemoveObserver(this);
}

// Gives RunMenu a method without arguments to bind to its posted task.
void TabAreaTabStripView::Enable() {
  SetEnabled(true);
}
