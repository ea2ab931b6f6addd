#include "orvelle/orvelle/ui/controls/orvelle_frame_shadow.h"

#include "base/logging.h"
#include "orvelle/orvelle/display_backend.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/display.h"
#include "ui/gfx/insets.h"
#include "ui/views/painter.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace {

constexpr int kShadowImageInset = 9;

int ShadowSize() {
  return gfx::Display::GetDeviceScaleFactor() > 1.5f ? 2 * kShadowImageInset : kShadowImageInset;
}

// Paints the shadow image as a nine-patch over the whole window.
class ShadowDelegate : public views::WidgetDelegateView {
 public:
  ShadowDelegate()
      : painter_(views::Painter::CreateImagePainter(
            *GetImageSkiaNamed(IDR_BUBBLE_SHADOW),
            gfx::Insets(kShadowImageInset, kShadowImageInset, kShadowImageInset,
                        kShadowImageInset))) {}

  void OnPaint(gfx::Canvas* canvas) override {
    views::Painter::PaintPainterAt(canvas, painter_.get(), GetLocalBounds());
  }

 private:
  std::unique_ptr<views::Painter> painter_;
};

}  // namespace

const char FrameShadow::kHostProperty[] = "__ORVELLE_SHADOW_WIDGETDELEGATE_WNDPROC__";

FrameShadow::FrameShadow(views::Widget* host) : host_(host) {
  DCHECK(host_->GetNativeWindow()) << "relative_hwnd";
  shadow_ = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_POPUP);
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  params.accept_events = false;
  params.can_activate = false;
  params.skip_taskbar = true;
  params.delegate = new ShadowDelegate;
  shadow_->Init(params);
  shadow_->Hide();
  property_ = std::make_unique<ui::ViewProp>(host_->GetNativeView(), kHostProperty, this);
  host_->native_widget()->AddEventHook(this);
  host_->AddObserver(this);
  Place();
}

FrameShadow::~FrameShadow() {
  if (host_) {
    host_->RemoveObserver(this);
    if (host_->native_widget())
      host_->native_widget()->RemoveEventHook(this);
  }
  CloseShadow();
}

void FrameShadow::SetVisible(bool visible) {
  if (!shadow_)
    return;
  if (visible && host_->IsVisible())
    Place();
  else
    shadow_->Hide();
}

bool FrameShadow::IsVisible() const {
  return shadow_ && shadow_->IsVisible();
}

void FrameShadow::Place() {
  if (!shadow_ || !enabled_)
    return;
  gfx::Rect bounds = host_->GetWindowBoundsInScreen();
  int grow = ShadowSize();
  bounds.Inset(-grow, -grow, -grow, -grow);
  shadow_->SetBounds(bounds);
  // A Wayland compositor draws Xwayland's unmanaged windows above every
  // window of its own, so there the shadow would lie over the programs in
  // front of the host: a grey slab over them wherever the host is.
  if (!host_->IsVisible() || !views::NativeWidgetGtk::IsCompositingActive() ||
      orvelle::CurrentDisplayBackend().wayland_session) {
    shadow_->Hide();
    return;
  }
  shadow_->ShowInactive();
  Restack();
}

void FrameShadow::Restack() {
  if (shadow_ && shadow_->IsVisible())
    shadow_->StackBelowWidget(host_);
}

void FrameShadow::CloseShadow() {
  if (!shadow_)
    return;
  shadow_->CloseNow();
  shadow_ = nullptr;
}

// The host's window messages this follows: WM_DESTROY is kDestroy,
// WM_SHOWWINDOW kShown/kHidden, WM_CLOSE kCloseRequest, WM_WINDOWPOSCHANGED
// and SC_MOVE kMove, SC_MINIMIZE/SC_MAXIMIZE kMinimize/kMaximize and
// SC_RESTORE kRestore. Restacking and compositor changes stand in for the
// messages the window system's own shadow would follow.
bool FrameShadow::PreHandleNativeEvent(const views::NativeEvent& event) {
  switch (event.type) {
    case views::NativeEvent::kDestroy:
      CloseShadow();
      property_.reset();
      host_->RemoveObserver(this);
      host_ = nullptr;
      break;
    case views::NativeEvent::kShown:
      Place();
      break;
    case views::NativeEvent::kHidden:
    case views::NativeEvent::kCloseRequest:
      if (shadow_)
        shadow_->Hide();
      break;
    case views::NativeEvent::kMove:
      enabled_ = true;
      Place();
      break;
    case views::NativeEvent::kActivate:
    case views::NativeEvent::kStackingChanged:
      Restack();
      break;
    case views::NativeEvent::kCompositingChanged:
      Place();
      break;
    case views::NativeEvent::kMinimize:
    case views::NativeEvent::kMaximize:
    case views::NativeEvent::kRestore:
      enabled_ = false;
      if (shadow_)
        shadow_->Hide();
      break;
    default:
      break;
  }
  return false;
}

void FrameShadow::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  // Not while minimised or maximised: the restore places it again.
  if (enabled_)
    Place();
}

void FrameShadow::PostHandleNativeEvent(const views::NativeEvent& event) {
  if (event.type == views::NativeEvent::kRestore && !enabled_) {
    enabled_ = true;
    Place();
  }
}
