#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"

#include <algorithm>

#include "base/location.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_shadow.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_title_bar.h"
#include "ui/gfx/screen.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/window/client_view.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr int kFlashIntervalMs = 100;
constexpr int kLastFlashCounter = 9;

}  // namespace

const char OrvelleFrameView::kViewClassName[] = "OrvelleFrameView";

OrvelleFrameView::OrvelleFrameView(int title_bar_flags)
    : OrvelleFrameView(gfx::ImageSkia(), base::string16(), title_bar_flags) {}

OrvelleFrameView::OrvelleFrameView(const gfx::ImageSkia& icon, const base::string16& title,
                                   int title_bar_flags) {
  Init(new OrvelleStandardTitleBar(icon, title, title_bar_flags));
}

OrvelleFrameView::OrvelleFrameView(OrvelleFrameTitleBar* title_bar) {
  Init(title_bar);
}

OrvelleFrameView::~OrvelleFrameView() = default;

void OrvelleFrameView::Init(OrvelleFrameTitleBar* title_bar) {
  title_bar_ = title_bar;
  DCHECK(title_bar_) << "title_bar_";
  if (title_bar_)
    AddChildViewAt(title_bar_, 0);
}

void OrvelleFrameView::SetBackgroundColor(SkColor color) {
  set_background(views::Background::CreateSolidBackground(color));
  SchedulePaint();
}

void OrvelleFrameView::SetSizeCacheEnabled(bool enabled) {
  if (enabled == size_cache_enabled_)
    return;
  size_cache_enabled_ = enabled;
  cached_minimum_size_ = gfx::Size();
  cached_maximum_size_ = gfx::Size();
}

void OrvelleFrameView::SetTitleBar(OrvelleFrameTitleBar* title_bar) {
  if (title_bar_) {
    RemoveChildView(title_bar_);
    delete title_bar_;
  }
  title_bar_ = title_bar;
  if (title_bar_)
    AddChildViewAt(title_bar_, 0);
  Layout();
}

void OrvelleFrameView::SetTitleBarDelegate(TitleBarDelegate* delegate) {
  if (title_bar_)
    title_bar_->set_title_bar_delegate(delegate);
}

bool OrvelleFrameView::IsShadowVisible() const {
  return shadow_ && shadow_->IsVisible();
}

// Flashing --------------------------------------------------------------------------

void OrvelleFrameView::FlashFrame() {
  views::Widget* widget = GetWidget();
  // The window system's own flash (the urgency hint) for native frames;
  // it shows nothing without a window manager, so the title bar blinks too.
  if (widget && widget->ShouldUseNativeFrame())
    widget->FlashFrame(true);
  flash_counter_ = flash_counter_ % 2 == 0 ? 1 : 0;
  ApplyFlashCounter();
  flash_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleFrameView::FlashFrame"),
                     base::TimeDelta::FromMilliseconds(kFlashIntervalMs), this,
                     &OrvelleFrameView::OnFlashTick);
}

void OrvelleFrameView::OnFlashTick() {
  ++flash_counter_;
  if (flash_counter_ > kLastFlashCounter) {
    flash_timer_.Stop();
    if (views::Widget* widget = GetWidget())
      widget->FlashFrame(false);
  }
  ApplyFlashCounter();
}

void OrvelleFrameView::ApplyFlashCounter() {
  bool lit = flash_counter_ % 2 == 0;
  if (shadow_)
    shadow_->SetVisible(lit);
  if (title_bar_)
    title_bar_->SetActive(lit);
}

// views::View -----------------------------------------------------------------------

gfx::Size OrvelleFrameView::GetMinimumSize() {
  if (size_cache_enabled_ && !cached_minimum_size_.IsEmpty())
    return cached_minimum_size_;
  views::Widget* widget = GetWidget();
  views::ClientView* client = widget ? widget->client_view() : nullptr;
  gfx::Size size = client ? client->GetMinimumSize() : gfx::Size();
  gfx::Insets insets = GetInsets();
  size.SetSize(std::max(0, size.width() + insets.width()),
               std::min(std::max(0, size.height() + insets.height()), GetMaximumSize().height()));
  if (size_cache_enabled_)
    cached_minimum_size_ = size;
  return size;
}

gfx::Size OrvelleFrameView::GetMaximumSize() {
  if (size_cache_enabled_ && !cached_maximum_size_.IsEmpty())
    return cached_maximum_size_;
  gfx::Size size = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area().size();
  if (size_cache_enabled_)
    cached_maximum_size_ = size;
  return size;
}

void OrvelleFrameView::Layout() {
  gfx::Insets insets = GetInsets();
  int title_height = title_bar_ ? title_bar_->GetPreferredSize().height() : 0;
  if (title_bar_)
    title_bar_->SetBounds(insets.left(), insets.top(), width() - insets.width(), title_height);
  gfx::Rect client = GetLocalBounds();
  client.Inset(insets);
  client.Inset(0, title_height, 0, 0);
  client_view_bounds_ = client;
}

const char* OrvelleFrameView::GetClassName() const {
  return kViewClassName;
}

void OrvelleFrameView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.is_add || details.child != this)
    return;
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  // The shadow shows only while a compositor blends it, and is made
  // without one too: one may start later. Where none runs at first, an
  // opaque edge marks the window's outline (kept, so that the contents do
  // not shift when a compositor comes or goes).
  bool custom_frame = !widget->ShouldUseNativeFrame();
  if (custom_frame && shadow_wanted_ && !shadow_ && widget->GetNativeWindow())
    shadow_ = std::make_unique<FrameShadow>(widget);
  if (edge_wanted_ && (!custom_frame || !views::NativeWidgetGtk::IsCompositingActive()))
    set_border(views::Border::CreateSolidBorder(kEdgeThickness, kEdgeColor));
}

// views::NonClientFrameView -----------------------------------------------------------

gfx::Rect OrvelleFrameView::GetBoundsForClientView() const {
  return client_view_bounds_;
}

gfx::Rect OrvelleFrameView::GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const {
  gfx::Insets insets = GetInsets();
  int title_height = title_bar_ ? title_bar_->GetPreferredSize().height() : 0;
  gfx::Rect window = client_bounds;
  window.Inset(-insets.left(), -(insets.top() + title_height), -insets.right(), -insets.bottom());
  return window;
}

int OrvelleFrameView::ResizeHitTest(const gfx::Point& point) {
  if (!resizable_)
    return HTNOWHERE;
  return GetHTComponentForFrame(point, kResizeBorder, kResizeBorder, kResizeBorder, kResizeBorder,
                                true);
}

int OrvelleFrameView::NonClientHitTest(const gfx::Point& point) {
  if (int component = ResizeHitTest(point))
    return component;
  if (!caption_hit_test_enabled_ || !title_bar_ || !title_bar_->bounds().Contains(point))
    return HTNOWHERE;
  gfx::Point in_title_bar = point;
  ConvertPointToTarget(this, title_bar_, &in_title_bar);
  return title_bar_->NonClientHitTest(in_title_bar);
}

void OrvelleFrameView::GetWindowMask(const gfx::Size& size, gfx::Path* window_mask) {}

void OrvelleFrameView::UpdateWindowTitle() {
  const views::Widget* widget = GetWidget();
  if (title_bar_ && widget && widget->widget_delegate())
    title_bar_->SetTitle(widget->widget_delegate()->GetWindowTitle());
}

void OrvelleFrameView::ShouldPaintAsActiveChanged() {}

// OrvelleNonTitleBarFrameView ---------------------------------------------------------

const char OrvelleNonTitleBarFrameView::kViewClassName[] = "OrvelleNonTitleBarFrameView";

OrvelleNonTitleBarFrameView::OrvelleNonTitleBarFrameView(FrameHitTestDelegate* delegate)
    : OrvelleFrameView(new OrvelleFrameTitleBar), delegate_(delegate) {}

const char* OrvelleNonTitleBarFrameView::GetClassName() const {
  return kViewClassName;
}

int OrvelleNonTitleBarFrameView::NonClientHitTest(const gfx::Point& point) {
  if (int component = ResizeHitTest(point))
    return component;
  return caption_hit_test_enabled() && delegate_ ? delegate_->NonClientHitTest(point) : HTNOWHERE;
}
