#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_view.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "base/logging.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/preview/kessamo_preview_view.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_view.h"
#include "ui/views/background.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/window/client_view.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr char kLastBoundsX[] = "kessamo.lastbounds.x";
constexpr char kLastBoundsY[] = "kessamo.lastbounds.y";
constexpr char kLastBoundsWidth[] = "kessamo.lastbounds.width";
constexpr char kLastBoundsHeight[] = "kessamo.lastbounds.height";

constexpr int kMainWindowTitleText = 32506;
// Minimise, maximise and close.
constexpr int kTitleBarFlags = 7;
constexpr int kMinimumToolbarHeight = 48;
constexpr int kMinimumPreviewWidth = 640;
constexpr int kFullPreviewWidth = 1280;
constexpr int kFullPreviewHeight = 720;
constexpr SkColor kPreviewColor = SkColorSetRGB(0x10, 0x10, 0x10);
constexpr SkColor kToolbarColor = SkColorSetRGB(0xF4, 0xF5, 0xF7);


// A close request becomes the close command, which asks what closing
// means; the window only closes once the program ends.
class MainClientView : public views::ClientView {
 public:
  MainClientView(views::Widget* widget, OrvelleOBSView* view) : views::ClientView(widget, view), view_(view) {}

  bool CanClose() override {
    if (view_->close_allowed())
      return true;
    orvelle::ExecuteApplicationCommand(IDC_CLOSE_MAIN_WINDOW);
    return false;
  }

 private:
  OrvelleOBSView* view_;
};

gfx::Rect WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display)
    monitor = gdk_display_get_monitor(display, 0);
  if (!monitor)
    return gfx::Rect(0, 0, kFullPreviewWidth, kFullPreviewHeight);
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return gfx::Rect(area.x, area.y, area.width, area.height);
}

}  // namespace

const char OrvelleOBSView::kViewClassName[] = "OrvelleView";

OrvelleOBSView::OrvelleOBSView()
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(kMainWindowTitleText), kTitleBarFlags),
      application_(GetOrvelleProcess()->orvelle_obs()) {}

OrvelleOBSView::~OrvelleOBSView() {
  // The window is gone for good: the application object winds its
  // services down and lets the process end.
  if (application_)
    static_cast<OrvelleOBS*>(application_.get())->Shutdown();
}

// static
OrvelleOBSView* OrvelleOBSView::CreateAndShow() {
  auto* view = new OrvelleOBSView;
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  auto* native_widget = new OrvelleNativeWidget(widget);
  // Escape belongs to the preview and the controls, never closes the main window.
  native_widget->set_escape_action(OrvelleNativeWidget::kActionNone);
  params.native_widget = native_widget;
  // The children first: the first start's size depends on the toolbar's.
  view->InitViews();
  params.bounds = view->InitialBounds();
  ShowWindow(view, widget, params, true, false);
  widget->SetBounds(params.bounds);
  view->AddPreview();
  view->bounds_restored_ = true;
  view->SaveBounds();
  return view;
}

// static
void OrvelleOBSView::RegisterProfilePrefs(PrefRegistrySimple* registry) {
  registry->RegisterIntegerPref(kLastBoundsX, 0);
  registry->RegisterIntegerPref(kLastBoundsY, 0);
  registry->RegisterIntegerPref(kLastBoundsWidth, 0);
  registry->RegisterIntegerPref(kLastBoundsHeight, 0);
}

// static
gfx::Rect OrvelleOBSView::RestoredBounds(const gfx::Rect& stored, const gfx::Size& minimum,
                                         const gfx::Rect& work_area) {
  if (stored.width() < 1 || stored.height() < 1)
    return gfx::Rect();
  const int width = std::min(std::max(stored.width(), minimum.width()), work_area.width());
  const int height = std::min(std::max(stored.height(), minimum.height()), work_area.height());
  const int x = std::clamp(stored.x(), work_area.x(), work_area.right() - width);
  const int y = std::clamp(stored.y(), work_area.y(), work_area.bottom() - height);
  return gfx::Rect(x, y, width, height);
}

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

const char* OrvelleOBSView::GetClassName() const {
  return kViewClassName;
}

gfx::Size OrvelleOBSView::GetPreferredSize() {
  // The preview keeps 16:9 at the narrowest width the toolbar allows.
  const int width = std::max(kMinimumPreviewWidth, toolbar_ ? toolbar_->GetPreferredSize().width() : 0);
  return gfx::Size(width, width * 9 / 16 + ToolbarHeight());
}

int OrvelleOBSView::ToolbarHeight() {
  return std::max(kMinimumToolbarHeight, toolbar_ ? toolbar_->GetPreferredSize().height() : 0);
}

void OrvelleOBSView::Layout() {
  if (!preview_slot_)
    return;
  const gfx::Rect area = GetLocalBounds();
  const int preview_height = std::max(0, area.height() - ToolbarHeight());
  preview_slot_->SetBounds(area.x(), area.y(), area.width(), preview_height);
  toolbar_slot_->SetBounds(area.x(), area.y() + preview_height, area.width(),
                           area.height() - preview_height);
}

void OrvelleOBSView::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  SaveBounds();
}

void OrvelleOBSView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (details.is_add && details.child == this && !preview_slot_)
    InitViews();
}

void OrvelleOBSView::InitViews() {
  preview_slot_ = new views::View;
  preview_slot_->set_background(views::Background::CreateSolidBackground(kPreviewColor));
  AddChildView(preview_slot_);
  preview_slot_->SetLayoutManager(new views::FillLayout);
  toolbar_slot_ = new views::View;
  toolbar_slot_->set_background(views::Background::CreateSolidBackground(kToolbarColor));
  toolbar_slot_->SetLayoutManager(new views::FillLayout);
  AddChildView(toolbar_slot_);
  toolbar_ = new ToolBarView;
  toolbar_slot_->AddChildView(toolbar_);
}

void OrvelleOBSView::AddPreview() {
  if (preview_ || !preview_slot_)
    return;
  preview_ = new KessamoPreviewView;
  preview_slot_->AddChildView(preview_);
  preview_slot_->Layout();
}

gfx::Rect OrvelleOBSView::InitialBounds() {
  const gfx::Rect work_area = WorkArea();
  const gfx::Size minimum = GetPreferredSize();
  if (PrefService* prefs = orvelle::GetUserPrefs()) {
    const gfx::Rect stored(prefs->GetInteger(kLastBoundsX), prefs->GetInteger(kLastBoundsY),
                           prefs->GetInteger(kLastBoundsWidth), prefs->GetInteger(kLastBoundsHeight));
    const gfx::Rect restored = RestoredBounds(stored, minimum, work_area);
    if (!restored.IsEmpty())
      return restored;
  }
  // First start: the preview reaches 1280 x 720 where the screen has room.
  gfx::Size size = minimum;
  if (work_area.width() >= kFullPreviewWidth)
    size = gfx::Size(std::max(kFullPreviewWidth, minimum.width()),
                     std::min(kFullPreviewHeight + ToolbarHeight(), work_area.height()));
  return gfx::Rect(work_area.x() + std::max(0, (work_area.width() - size.width()) / 2),
                   work_area.y() + std::max(0, (work_area.height() - size.height()) / 2), size.width(),
                   size.height());
}

void OrvelleOBSView::SaveBounds() {
  views::Widget* widget = GetWidget();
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
