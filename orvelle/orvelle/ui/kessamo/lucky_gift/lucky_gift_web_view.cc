/*
 * Shows a page of the site in a frameless modal window, in two kinds that differ only in the
 * constants of their Kind record. A Show function checks the address, then either reuses the view
 * held in the global pointer of that kind or creates a new one. The child views are built once the
 * view joins a widget. From then on the browser's callbacks decide what is seen: the status text
 * while loading or after a failure, the page after an answer of 200. The close button and the
 * page's closing message both end in Close.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_web_view.h"

#include <algorithm>
#include <cstdlib>

#include "base/logging.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/lucky_gift_controls.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/window/hit_test.h"
#include "ui/gfx/screen.h"
#include "ui/views/background.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr SkColor kStatusColor = 0xFFEED9C9;
constexpr int kCloseMargin = 6;

// One pointer for each kind, set by the view's constructor and cleared by its destructor. The Show
// functions read them to decide between reusing a window and making one.
LuckyGiftAwardView* g_award_view = nullptr;
LuckyGiftInfoView* g_info_view = nullptr;

// Runs before a Show function touches any window, so a refused address neither opens a window nor
// changes or activates an open one.
bool IsSitePage(const std::string& url) {
  if (orvelle::IsPageOfSite(url, orvelle::GetSiteUrl()))
    return true;
  LOG(WARNING) << "Lucky gift window refused a page outside the site";
  return false;
}

// Without an owner, params.parent keeps its default. The callers also hand params.parent to the
// view, where GetPreferredSize uses it to find the monitor.
views::Widget::InitParams ParamsFor(views::Widget* widget, views::Widget* owner) {
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  params.opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  if (owner)
    params.parent = owner->GetNativeView();
  return params;
}

}  // namespace

const LuckyGiftWebView::Kind LuckyGiftWebView::kAwardKind = {
    BROWSER_KIND_LUCKY_GIFT_AWARD, 0xFFBC3428, 277, 280, IDR_TITLEBAR_CLOSE, "LuckyGiftAwardClosed"};
const LuckyGiftWebView::Kind LuckyGiftWebView::kInfoKind = {
    BROWSER_KIND_LUCKY_GIFT_INFO, 0xFFCB4A3E, 460, 490, IDR_LUCKY_GIFT_CLOSE, "LuckyGiftInfoClosed"};

// kind is kept by reference, so it must outlive the view; the two static records do. The address
// is parsed here because the size and colour are needed before the browser exists.
LuckyGiftWebView::LuckyGiftWebView(const Kind& kind, const std::string& url, gfx::NativeView owner)
    : kind_(kind), owner_(owner), params_(ParsePcUiParams(url)) {
  ApplyColour();
}

LuckyGiftWebView::~LuckyGiftWebView() = default;

ui::ModalType LuckyGiftWebView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

views::NonClientFrameView* LuckyGiftWebView::CreateNonClientFrameView(views::Widget* widget) {
  return new OrvelleNonTitleBarFrameView(this);
}

void LuckyGiftWebView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Hierarchy changes are also reported for other views, and this view may be added more than
  // once. The test on page_ makes sure the children are built a single time.
  if (details.is_add && details.child == this && !page_)
    InitViews();
}

void LuckyGiftWebView::ApplyColour() {
  // The kind's colour stands unless GetPcUiColour writes another one from the page's parameters.
  SkColor colour = kind_.default_colour;
  GetPcUiColour(params_, &colour);
  set_background(views::Background::CreateSolidBackground(colour));
  SchedulePaint();
}

void LuckyGiftWebView::OnThemeChanged() {
  OrvelleWidgetDelegate::OnThemeChanged();
  // Must follow the base handler, so that the page's colour is the last one set.
  ApplyColour();
}

void LuckyGiftWebView::InitViews() {
  ApplyColour();
  close_button_ = new OrvelleImageButton(this);
  close_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(kind_.close_image));
  close_button_->SetTooltipText(GetLocalizedString(IDS_TITLEBAR_CLOSE));
  status_view_ = new LuckyGiftStatusView;
  status_view_->SetStateText(kLoading, GetLocalizedString(IDS_WEB_DIALOG_LOADING));
  status_view_->SetStateText(kFailed, GetLocalizedString(IDS_WEB_DIALOG_LOAD_FAILED));
  status_view_->SetTextColor(kStatusColor);
  status_view_->SetState(kLoading);
  page_ = new KessamoWebBrowserView(kind_.page_kind, params_.url, this);
  // The browser starts hidden, so that the status text shows until OnLoadEnd reveals the page.
  page_->HideBrowser(true, false);
  AddChildView(close_button_);
  AddChildView(status_view_);
  AddChildView(page_);
}

// Does not check the address itself; ShowLuckyGiftAwardWindow does so before calling.
void LuckyGiftWebView::Reload(const std::string& url) {
  params_ = ParsePcUiParams(url);
  // Before InitViews has run there is nothing to update: InitViews will take the address and
  // colour from the new params_.
  if (!page_)
    return;
  ApplyColour();
  if (views::Widget* widget = GetWidget()) {
    // Only the size is replaced, so the window's top left corner stays where the user has put it.
    gfx::Rect bounds = widget->GetWindowBoundsInScreen();
    bounds.set_size(GetPreferredSize());
    widget->SetBounds(bounds);
  }
  // Called directly, so that the children are placed even when there is no widget or the new size
  // equals the old one.
  Layout();
  page_->LoadUrl(url);
}

gfx::Size LuckyGiftWebView::GetPreferredSize() {
  int width = kind_.default_width;
  int height = kind_.default_height;
  int asked_width = 0;
  int asked_height = 0;
  // The defaults are replaced as a pair, and only when GetPcUiSize succeeds.
  if (GetPcUiSize(params_, &asked_width, &asked_height)) {
    width = asked_width;
    height = asked_height;
  }
  gfx::Size size(std::max(0, GetLengthByDPIScale(width)), std::max(0, GetLengthByDPIScale(height)));
  // A page may ask for more than the main window's monitor holds.
  gfx::Screen* screen = gfx::Screen::GetNativeScreen();
  // The work area leaves out the taskbar. Width and height are limited separately: a scaled size
  // of 3000 by 900 on a work area of 1920 by 1040 becomes 1920 by 900, so the aspect ratio may
  // change.
  const gfx::Rect work_area =
      owner_ ? screen->GetDisplayNearestWindow(owner_).work_area() : screen->GetPrimaryDisplay().work_area();
  size.SetSize(std::min(size.width(), work_area.width()), std::min(size.height(), work_area.height()));
  return size;
}

void LuckyGiftWebView::Layout() {
  // Layout can come before InitViews, when none of the children exist yet.
  if (!page_)
    return;
  const gfx::Rect local = GetLocalBounds();
  const gfx::Size close = close_button_->GetPreferredSize();
  close_button_->SetBounds(local.right() - close.width() - kCloseMargin, local.y() + kCloseMargin, close.width(),
                           close.height());
  const int status_height = status_view_->GetPreferredSize().height();
  const int below = local.height() - close_button_->bounds().bottom();
  // Centres the status text in the space below the close button. With a height of 280 and a button
  // 20 high, the button ends at 26 and 254 remain; a text 40 high then starts at 26 + 107 = 133.
  status_view_->SetBounds(local.x(), close_button_->bounds().bottom() + (below - status_height) / 2, local.width(),
                          status_height);
  page_->SetBoundsRect(local);
  // The close button stays over the page's corner.
  ReorderChildView(close_button_, -1);
}

void LuckyGiftWebView::OnLoadEnd(const std::string& url, int http_status_code) {
  // An error page from the server also ends its load normally, so anything but 200 takes the
  // failure path and the browser stays hidden.
  if (http_status_code != 200) {
    OnLoadError(url, http_status_code, std::string());
    return;
  }
  page_->HideBrowser(false, true);
  status_view_->SetVisible(false);
}

void LuckyGiftWebView::OnLoadError(const std::string& url, int error_code, const std::string& error_text) {
  LOG(WARNING) << "Lucky gift page failed to load (" << error_code << ")";
  status_view_->SetVisible(true);
  status_view_->SetState(kFailed);
  page_->HideBrowser(true, false);
}

void LuckyGiftWebView::OnWebMessage(const std::string& name, const VelumValueMap* args) {
  // Each kind answers only to its own closing event; other messages are ignored, and args is not
  // used.
  if (name == kind_.closing_event)
    Close();
}

void LuckyGiftWebView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == close_button_)
    Close();
}

void LuckyGiftWebView::Close() {
  // The view may not be in a widget, in which case there is nothing to close.
  if (GetWidget())
    GetWidget()->Close();
}

int LuckyGiftWebView::NonClientHitTest(const gfx::Point& point) {
  gfx::Point local = point;
  ConvertPointFromWidget(this, &local);
  if (!GetLocalBounds().Contains(local))
    return HTNOWHERE;
  // A point that falls through to this view itself drags the window. A point that a child takes,
  // such as the close button, stays a client point, so the child gets its mouse events.
  return GetEventHandlerForPoint(local) == this ? HTCAPTION : HTCLIENT;
}

// The two kinds ------------------------------------------------------------------

LuckyGiftAwardView::LuckyGiftAwardView(const std::string& url, gfx::NativeView owner)
    : LuckyGiftWebView(kAwardKind, url, owner) {
  g_award_view = this;
}

LuckyGiftAwardView::~LuckyGiftAwardView() {
  // The comparison keeps the destructor of one view from clearing the pointer to another one
  // created since.
  if (g_award_view == this)
    g_award_view = nullptr;
}

// static
LuckyGiftAwardView* LuckyGiftAwardView::GetShown() {
  return g_award_view;
}

LuckyGiftInfoView::LuckyGiftInfoView(const std::string& url, gfx::NativeView owner)
    : LuckyGiftWebView(kInfoKind, url, owner) {
  g_info_view = this;
}

LuckyGiftInfoView::~LuckyGiftInfoView() {
  if (g_info_view == this)
    g_info_view = nullptr;
}

// static
LuckyGiftInfoView* LuckyGiftInfoView::GetShown() {
  return g_info_view;
}

void ShowLuckyGiftAwardWindow(views::Widget* owner, const std::string& url) {
  if (!IsSitePage(url))
    return;
  if (g_award_view) {
    // The pointer is set from construction on, so the view may not have a widget yet. Even then no
    // second window is made.
    if (views::Widget* widget = g_award_view->GetWidget()) {
      widget->Activate();
      g_award_view->Reload(url);
    }
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params = ParamsFor(widget, owner);
  auto* view = new LuckyGiftAwardView(url, params.parent);
  view->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(view, widget, params);
}

void ShowLuckyGiftInfoWindow(views::Widget* owner, const std::string& url) {
  if (!IsSitePage(url))
    return;
  // Unlike the award window, an open information window keeps its page, and the new address is
  // dropped.
  if (g_info_view) {
    if (views::Widget* widget = g_info_view->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params = ParamsFor(widget, owner);
  auto* view = new LuckyGiftInfoView(url, params.parent);
  view->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(view, widget, params);
}
