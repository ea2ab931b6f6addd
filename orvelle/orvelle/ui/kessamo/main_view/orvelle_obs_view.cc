/*
 * Builds the main window's contents, places the window and routes its input to application
 * commands. CreateAndShow drives the start: putting the view into its widget leads to
 * ViewHierarchyChanged, which builds the child views and helpers once; the bounds are then worked
 * out from those children, and the preview goes in last. Hotkeys, drops and refused closes end in
 * ExecuteApplicationCommand. Bounds changes reach the preferences through SaveBounds, which does
 * nothing until start-up has placed the window. Teardown has two stages: OnWidgetDestroying drops
 * helpers tied to the window, and the destructor shuts the application object down.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_view.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "base/logging.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/global_hotkey_registrar.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_drop.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_drop_target.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_geometry.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_room_events.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_room_messages.h"
#include "orvelle/orvelle/ui/kessamo/melee/main_view_melee_observer.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_tray.h"
#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_native_widget.h"
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_main_view.h"
#include "orvelle/orvelle/ui/kessamo/status_bar/kessamo_status_bar_view.h"
#include "orvelle/orvelle/ui/kessamo/top_toolbar/kessamo_top_toolbar_view.h"
#include "orvelle/orvelle/ui/preview/kessamo_preview_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_view.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_view.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/dragdrop/drag_drop_types.h"
#include "ui/base/events/event.h"
#include "ui/base/view_prop.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkShader.h"
#include "ui/views/background.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/client_view.h"
#include "ui/views/window/hit_test.h"

namespace {

using views::GridLayout;

// RegisterProfilePrefs, InitialBounds and SaveBounds must agree on these four keys. Renaming one
// orphans the value already stored in a user's profile.
constexpr char kLastBoundsX[] = "kessamo.lastbounds.x";
constexpr char kLastBoundsY[] = "kessamo.lastbounds.y";
constexpr char kLastBoundsWidth[] = "kessamo.lastbounds.width";
constexpr char kLastBoundsHeight[] = "kessamo.lastbounds.height";

constexpr int kMainWindowTitleText = 32506;
// Minimise, maximise and close.
constexpr int kTitleBarFlags = 7;
constexpr int kFrameColorId = 2;
constexpr int kTabAreaSeparatorColorId = 14;
// The ring along the edges that belongs to the frame's resize borders.
constexpr int kEdgeRing = 5;
constexpr SkColor kTitleBandLeftColor = 0xFF1FB4FF;
constexpr SkColor kTitleBandRightColor = 0xFF2491FF;
constexpr SkColor kPreviewColor = SkColorSetRGB(0x10, 0x10, 0x10);

// A close request becomes the close command, which asks what closing
// means; the window only closes once the program ends.
class MainClientView : public views::ClientView {
 public:
  MainClientView(views::Widget* widget, OrvelleOBSView* view) : views::ClientView(widget, view), view_(view) {}

  // Returning false vetoes this close and leaves the decision to the command. Once AllowClose has
  // been called the close passes straight through, so the command is not run a second time on the
  // way out.
  bool CanClose() override {
    if (view_->close_allowed())
      return true;
    orvelle::ExecuteApplicationCommand(IDC_CLOSE_MAIN_WINDOW);
    return false;
  }

 private:
  OrvelleOBSView* view_;
};

// A display may have no primary monitor, in which case its first monitor is used. The result is
// null when there is no display or it has no monitors, so callers must check it. GDK owns the
// monitor; it is not to be unreferenced.
GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  return monitor || !display ? monitor : gdk_display_get_monitor(display, 0);
}

// The work area leaves out panels and docks. With no monitor to ask, a rectangle of the full
// preview size at the origin stands in, so the sizing code still has something to clamp against.
gfx::Rect WorkArea() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (!monitor)
    return gfx::Rect(0, 0, main_view::kFullPreviewWidth, main_view::kFullPreviewHeight);
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return gfx::Rect(area.x, area.y, area.width, area.height);
}

// Takes the monitor's whole geometry, panels included, unlike WorkArea. Zero means that no monitor
// was found.
int ScreenWidth() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (!monitor)
    return 0;
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  return geometry.width;
}

// A child that has not been built yet counts as an empty size, which lets the size methods run
// before InitViews.
gfx::Size PreferredSizeOf(views::View* view) {
  return view ? view->GetPreferredSize() : gfx::Size();
}

}  // namespace

const char OrvelleOBSView::kViewClassName[] = "OrvelleView";
const char OrvelleOBSView::kViewProperty[] = "__ORVELLE_VIEW__";
const char OrvelleOBSView::kProfileProperty[] = "__PROFILE__";

OrvelleOBSView::OrvelleOBSView()
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(kMainWindowTitleText), kTitleBarFlags),
      application_(GetOrvelleProcess()->orvelle_obs()) {}

// Shutdown needs the application object alive, so the reference is dropped only afterwards. The
// cast relies on the process handing out an OrvelleOBS in this mode.
OrvelleOBSView::~OrvelleOBSView() {
  // The window is gone for good: the application object winds its
  // services down and lets the process end.
  if (application_)
    static_cast<OrvelleOBS*>(application_.get())->Shutdown();
  application_ = nullptr;
  tray_.reset();
}

// static
OrvelleOBSView* OrvelleOBSView::CreateAndShow() {
  // The order matters from here on. InitialBounds needs the widget and the built children, so it
  // runs after ShowWindow. bounds_restored_ is set only after SetBounds, so that bounds changes
  // during start-up cannot overwrite the stored values before they are read. The explicit
  // SaveBounds then records the result, since the earlier notifications were ignored.
  auto* view = new OrvelleOBSView;
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleOBSNativeWidget(widget);
  // Hidden until it has its bounds: the children's sizes are known once
  // they are in the window.
  ShowWindow(view, widget, params, false, true);
  widget->SetBounds(view->InitialBounds());
  widget->Show();
  widget->Activate();
  view->AddPreview();
  view->bounds_restored_ = true;
  view->SaveBounds();
  return view;
}

// static
void OrvelleOBSView::RegisterProfilePrefs(PrefRegistrySimple* registry) {
  // The zero defaults make an empty rectangle, which stands for no stored bounds.
  registry->RegisterIntegerPref(kLastBoundsX, 0);
  registry->RegisterIntegerPref(kLastBoundsY, 0);
  registry->RegisterIntegerPref(kLastBoundsWidth, 0);
  registry->RegisterIntegerPref(kLastBoundsHeight, 0);
}

// Needs preview_slot_, so call it only after the view has been added to its widget. It measures
// the slot, not the preview inside it, and therefore works before AddPreview too.
gfx::Rect OrvelleOBSView::GetPreviewBoundsInScreen() {
  gfx::Point origin;
  views::View::ConvertPointToScreen(preview_slot_, &origin);
  return gfx::Rect(origin, preview_slot_->size());
}

bool OrvelleOBSView::CanResize() const {
  return true;
}

bool OrvelleOBSView::CanMaximize() const {
  return true;
}

views::ClientView* OrvelleOBSView::CreateClientView(views::Widget* widget) {
  return new MainClientView(widget, this);
}

views::NonClientFrameView* OrvelleOBSView::CreateNonClientFrameView(views::Widget* widget) {
  // The title bar is ours; the frame keeps the resize borders and asks the
  // view where the caption is.
  auto* frame = new OrvelleNonTitleBarFrameView(this);
  frame->set_resizable(true);
  frame->set_caption_hit_test_enabled(true);
  // The minimum follows the tab area being shown or hidden.
  frame->SetSizeCacheEnabled(false);
  frame->SetBackgroundColor(GetThemeColor(kFrameColorId));
  return frame;
}

const char* OrvelleOBSView::GetClassName() const {
  return kViewClassName;
}

// Gathers the inputs of the main_view geometry functions afresh on each call. The tab area's
// visibility is passed along with its size, because a hidden tab area still reports a preferred
// size.
main_view::ChildSizes OrvelleOBSView::CurrentChildSizes() {
  main_view::ChildSizes children;
  children.title_bar = PreferredSizeOf(title_bar_);
  children.top_toolbar = PreferredSizeOf(top_toolbar_);
  children.toolbar = PreferredSizeOf(toolbar_);
  children.tab_area = PreferredSizeOf(tab_area_);
  children.status_bar = PreferredSizeOf(status_bar_);
  children.tab_area_visible = tab_area_ && tab_area_->visible();
  return children;
}

gfx::Size OrvelleOBSView::GetPreferredSize() {
  return main_view::PreferredSize(CurrentChildSizes());
}

// The window may not shrink below its preferred size, so growth beyond it is the only slack the
// layout has to hand out.
gfx::Size OrvelleOBSView::GetMinimumSize() {
  return GetPreferredSize();
}

// Claims the outer ring for this view so that no child takes events there. In a 1000 x 700 view
// the inner rectangle is 5, 5, 990 x 690: a point at x = 4 or x = 995 stays here, while x = 5 and
// x = 994 go on to the children. Only the rectangle's origin is tested.
views::View* OrvelleOBSView::GetEventHandlerForRect(const gfx::Rect& rect) {
  gfx::Rect inner = GetLocalBounds();
  inner.Inset(kEdgeRing, kEdgeRing);
  if (GetLocalBounds().Contains(rect.origin()) && !inner.Contains(rect.origin()))
    return this;
  return OrvelleWidgetDelegate::GetEventHandlerForRect(rect);
}

// The point arrives in the widget's coordinates. It is converted to this view's, in which the
// title bar's bounds are given, and then to the title bar's own, so that the title bar can tell
// its parts apart. HTNOWHERE means that the point is not on the title bar.
int OrvelleOBSView::NonClientHitTest(const gfx::Point& point) {
  if (!title_bar_)
    return HTNOWHERE;
  gfx::Point local = point;
  ConvertPointFromWidget(this, &local);
  if (!title_bar_->bounds().Contains(local))
    return HTNOWHERE;
  ConvertPointToTarget(this, title_bar_, &local);
  return title_bar_->NonClientHitTest(local);
}

// Drops -------------------------------------------------------------------------------

bool OrvelleOBSView::CanDrop(const ui::OSExchangeData& data) {
  // While the native window is disabled, as under a modal dialog, no drop is accepted, whatever
  // the data.
  views::Widget* widget = GetWidget();
  if (widget && !widget->native_widget()->IsEnabled())
    return false;
  return main_view::CanDropOnPreview(data);
}

int OrvelleOBSView::OnDragUpdated(const ui::DropTargetEvent& event) {
  if (!preview_slot_)
    return ui::DragDropTypes::DRAG_NONE;
  // The event's location is relative to this view, so it is moved into the slot's coordinates
  // first. Only the preview area offers a copy; the rest of the window refuses the drag.
  gfx::Point point = event.location();
  ConvertPointToTarget(this, preview_slot_, &point);
  return preview_slot_->GetLocalBounds().Contains(point) ? ui::DragDropTypes::DRAG_COPY
                                                         : ui::DragDropTypes::DRAG_NONE;
}

int OrvelleOBSView::OnPerformDrop(const ui::DropTargetEvent& event) {
  // The request owns the parameters and the command gets only a raw pointer to them, so the
  // request must stay in scope until the command returns. Null means that the data gave nothing to
  // add, and no command runs.
  if (std::unique_ptr<main_view::DropRequest> request = main_view::MakeDropRequest(event.data())) {
    CommandParams params;
    params.data = &request->params;
    orvelle::ExecuteApplicationCommand(IDC_ADD_SOURCE, &params);
  }
  return ui::DragDropTypes::DRAG_COPY;
}

// Window events -------------------------------------------------------------------------

void OrvelleOBSView::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  SaveBounds();
}

void OrvelleOBSView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  SaveBounds();
}

// The main window's visibility also changes when it is hidden to the tray or brought back, so the
// menu is made anew each time. The tray may not exist yet while the window is being built.
void OrvelleOBSView::OnWidgetVisibilityChanged(views::Widget* widget, bool visible) {
  if (tray_)
    tray_->RebuildMenu();
}

void OrvelleOBSView::OnWidgetDestroying(views::Widget* widget) {
  // These helpers hold the widget, its native view or a pointer to this view, so they go while the
  // window still exists. The global registrar pointer is cleared before hotkeys_ is destroyed; the
  // other way round it would dangle.
  if (widget == GetWidget()) {
    room_events_.reset();
    room_messages_.reset();
    drop_target_.reset();
    orvelle::SetMainWindowHotkeyRegistrar(nullptr);
    hotkeys_.reset();
    view_property_.reset();
    profile_property_.reset();
  }
  OrvelleWidgetDelegate::OnWidgetDestroying(widget);
}

void OrvelleOBSView::OnHotkeyPressed(int id) {
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  // The key press is wrapped as a native event instead of being run directly.
  // OrvelleOBSNativeWidget::PostHandleEvent picks it up and runs it only if the id is in the
  // hotkey range.
  views::NativeEvent event(views::NativeEvent::kHotKey);
  event.hotkey_id = id;
  widget->native_widget()->DispatchNativeEvent(event);
}

// Building ------------------------------------------------------------------------------

void OrvelleOBSView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // The notification also arrives for descendants and for removals; only this view's own addition
  // counts. title_bar_ doubles as the mark that building is done, so adding the view again does
  // not build a second set of children.
  if (!details.is_add || details.child != this || title_bar_)
    return;
  InitViews();
  // The theme is applied after InitViews because the children have to exist to receive it.
  OnThemeChanged();
  room_events_ = std::make_unique<MainViewRoomEvents>();
  if (application_) {
    OrvelleBroadcastService* service = static_cast<OrvelleOBS*>(application_.get())->broadcast_service();
    room_messages_ = std::make_unique<MainViewRoomMessages>(&service->observer_list());
  }
  melee_observer_ = std::make_unique<MainViewMeleeObserver>();
  drop_target_ = std::make_unique<MainViewDropTarget>(GetWidget(), this);
  // The callback captures this without owning it, which holds because the view owns the registrar
  // and drops it in OnWidgetDestroying.
  hotkeys_ = std::make_unique<orvelle::GlobalHotkeyRegistrar>([this](int id) { OnHotkeyPressed(id); });
  orvelle::SetMainWindowHotkeyRegistrar(hotkeys_.get());
}

void OrvelleOBSView::SetNoviceGuideStep(int step) {
  // The contents and the guide share one fill layout, so hiding the contents does not change the
  // guide's area. Both pointers are checked because a step may be set before the views are built.
  if (contents_)
    contents_->SetVisible(step != 0 && step != 1);
  if (novice_guide_)
    novice_guide_->ShowPage(step);
  Layout();
}

void OrvelleOBSView::InitViews() {
  views::Widget* widget = GetWidget();
  // Attached to the native view, so code that has only the window handle can look up this view and
  // the profile by name.
  view_property_ = std::make_unique<ui::ViewProp>(widget->GetNativeView(), kViewProperty, this);
  profile_property_ =
      std::make_unique<ui::ViewProp>(widget->GetNativeView(), kProfileProperty, GetOrvelleProcess()->profile());

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);

  title_bar_ = new TitleBarView();
  // The band behind the title bar is the window's own.
  title_bar_->SetBackgroundPainted(false);
  // StartRow's first argument is the row's share of spare height. The title bar gets none and the
  // working area gets all of it.
  layout->StartRow(0, 0);
  layout->AddView(title_bar_);

  auto* working_area = new FillLayoutView;
  layout->StartRow(1, 0);
  layout->AddView(working_area);
  contents_ = new views::View;
  working_area->AddChildView(contents_);
  novice_guide_ = new NoviceGuideMainView;
  working_area->AddChildView(novice_guide_);

  // Two column sets share this grid: set 0 has the tab area, the padding and the centre column,
  // and set 1 is a single column, so the status bar spans the full width. Only the centre column
  // has a resize weight: widening the window by 200 gives it all 200 and leaves the tab area
  // alone.
  auto* contents_layout = new GridLayout(contents_);
  contents_->SetLayoutManager(contents_layout);
  views::ColumnSet* main_row = contents_layout->AddColumnSet(0);
  main_row->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  main_row->AddPaddingColumn(0, main_view::kTabAreaPadding);
  main_row->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  views::ColumnSet* status_row = contents_layout->AddColumnSet(1);
  status_row->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);

  tab_area_ = new TabAreaView;
  views::View* centre = CreateCentreColumn();
  contents_layout->StartRow(1, 0);
  contents_layout->AddView(tab_area_);
  contents_layout->AddView(centre);
  status_bar_ = new KessamoStatusBarView;
  contents_layout->StartRow(0, 1);
  contents_layout->AddView(status_bar_);

  CreateTray();
}

// Stacks the top toolbar, the preview slot and the bottom toolbar. Only the slot's row has a
// resize weight, so the toolbars keep their preferred heights and the preview takes all the extra
// height.
views::View* OrvelleOBSView::CreateCentreColumn() {
  auto* centre = new views::View;
  auto* layout = new GridLayout(centre);
  centre->SetLayoutManager(layout);
  layout->AddColumnSet(0)->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);

  top_toolbar_ = new KessamoTopToolbarView;
  layout->StartRow(0, 0);
  layout->AddView(top_toolbar_);

  preview_slot_ = new views::View;
  preview_slot_->set_background(views::Background::CreateSolidBackground(kPreviewColor));
  preview_slot_->SetLayoutManager(new views::FillLayout);
  layout->StartRow(1, 0);
  layout->AddView(preview_slot_);

  toolbar_ = new ToolBarView;
  layout->StartRow(0, 0);
  layout->AddView(toolbar_);
  return centre;
}

void OrvelleOBSView::CreateTray() {
  if (!tray_)
    tray_ = std::make_unique<MainViewTray>(GetWidget());
}

void OrvelleOBSView::AddPreview() {
  // A second call does nothing, so there is at most one preview.
  if (preview_ || !preview_slot_)
    return;
  preview_ = new KessamoPreviewView;
  preview_slot_->AddChildView(preview_);
  // The slot's own size does not change here, so nothing else would prompt the layout that gives
  // the new child its bounds.
  preview_slot_->Layout();
}

// Painting -------------------------------------------------------------------------------

void OrvelleOBSView::OnPaint(gfx::Canvas* canvas) {
  OrvelleWidgetDelegate::OnPaint(canvas);
  if (!title_bar_)
    return;
  // The title bar paints no background of its own, so the band drawn here shows through from the
  // window's top edge to the title bar's bottom.
  const int band_bottom = title_bar_->bounds().bottom();
  SkPoint ends[2] = {{0, 0}, {static_cast<SkScalar>(width()), 0}};
  const SkColor colors[2] = {kTitleBandLeftColor, kTitleBandRightColor};
  SkPaint band;
  SkShader* shader = SkGradientShader::CreateLinear(ends, colors, nullptr, 2, SkShader::kClamp_TileMode);
  band.setShader(shader);
  // The paint holds its own reference to the shader, so the one from CreateLinear is released
  // here; without this every paint would leak a shader.
  shader->unref();
  canvas->DrawRect(gfx::Rect(0, 0, width(), band_bottom), band);

  // Looked up once and kept. The image is aligned to the band's bottom right corner: a 300 x 40
  // image in a 1000 wide, 36 high band is drawn at 700, -4, its top cut off by the view's edge.
  if (!title_band_image_)
    title_band_image_ = GetImageSkiaNamed(IDR_MAIN_VIEW_TITLE_BAND);
  if (title_band_image_ && !title_band_image_->isNull())
    canvas->DrawImageInt(*title_band_image_, width() - title_band_image_->width(),
                         band_bottom - title_band_image_->height());

  if (tab_area_ && tab_area_->visible()) {
    // The tab area's bounds are relative to contents_, so they are converted before drawing. The
    // strip fills the padding column below the first navigation item's height, and the max keeps a
    // very short tab area from giving a negative height.
    gfx::Rect tab_area = tab_area_->bounds();
    views::View::ConvertRectToTarget(tab_area_->parent(), this, &tab_area);
    const int top = tab_area.y() + kNavigationItemHeight;
    canvas->FillRect(gfx::Rect(tab_area.right(), top, main_view::kTabAreaPadding, std::max(0, tab_area.bottom() - top)),
                     GetThemeColor(kTabAreaSeparatorColorId));
  }
}

// Bounds ----------------------------------------------------------------------------------

gfx::Size OrvelleOBSView::WindowSizeFor(const gfx::Size& contents) {
  // Adds the frame's borders to a contents size. The view must already be in a widget; without a
  // frame the contents size is returned unchanged.
  views::NonClientView* non_client = GetWidget()->non_client_view();
  views::NonClientFrameView* frame = non_client ? non_client->frame_view() : nullptr;
  if (!frame)
    return contents;
  return frame->GetWindowBoundsForClientBounds(gfx::Rect(contents)).size();
}

gfx::Rect OrvelleOBSView::InitialBounds() {
  const gfx::Rect work_area = WorkArea();
  if (PrefService* prefs = orvelle::GetUserPrefs()) {
    const gfx::Rect stored(prefs->GetInteger(kLastBoundsX), prefs->GetInteger(kLastBoundsY),
                           prefs->GetInteger(kLastBoundsWidth), prefs->GetInteger(kLastBoundsHeight));
    // The minimum is passed as a window size, not a contents size, because the stored bounds are
    // the window's. An empty result means that the stored bounds could not be used, and the first
    // start's size applies.
    const gfx::Rect restored = main_view::RestoredBounds(stored, WindowSizeFor(GetMinimumSize()), work_area);
    if (!restored.IsEmpty())
      return restored;
  }
  return FirstStartBounds(work_area);
}

gfx::Rect OrvelleOBSView::FirstStartBounds(const gfx::Rect& work_area) {
  // At its minimum the window gives the preview the centre column's width
  // at 16:9; the first start grows it so that the canvas shows at full size
  // where the screen has room, and centres it on the work area.
  const gfx::Size minimum = GetMinimumSize();
  const gfx::Size preview = main_view::PreviewSizeAtPreferredSize(CurrentChildSizes());
  const gfx::Size growth = main_view::FirstStartGrowth(minimum.width(), preview, ScreenWidth());
  gfx::Size size = WindowSizeFor(gfx::Size(minimum.width() + growth.width(), minimum.height() + growth.height()));
  // The clamp keeps the window inside the work area and the offsets below from going negative. A
  // 1400 x 900 window in a 1920 x 1040 work area at 0, 0 lands at (1920 - 1400) / 2 = 260 and
  // (1040 - 900) / 2 = 70.
  size.SetSize(std::min(size.width(), work_area.width()), std::min(size.height(), work_area.height()));
  return gfx::Rect(work_area.x() + (work_area.width() - size.width()) / 2,
                   work_area.y() + (work_area.height() - size.height()) / 2, size.width(), size.height());
}

void OrvelleOBSView::SaveBounds() {
  views::Widget* widget = GetWidget();
  // A minimised window keeps its previous stored bounds, so the next start does not restore a
  // minimised window's position.
  if (!bounds_restored_ || !widget || widget->IsMinimized())
    return;
  PrefService* prefs = orvelle::GetUserPrefs();
  if (!prefs)
    return;
  const gfx::Rect bounds = widget->GetWindowBoundsInScreen();
  prefs->SetInteger(kLastBoundsX, bounds.x());
  prefs->SetInteger(kLastBoundsY, bounds.y());
  prefs->SetInteger(kLastBoundsWidth, bounds.width());
  prefs->SetInteger(kLastBoundsHeight, bounds.height());
}
