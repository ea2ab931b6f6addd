/*
 * Runs a small window in which the user drags a half-width frame over a live preview to choose the
 * part of the picture to keep. PreviewCropView puts a ColiveCropArea in a floating window over the
 * preview, and the area holds the frame. A drag goes from the frame to the area, which limits it
 * and stores the position in ColiveUIPresenter as a fraction of the picture; Layout reads it back
 * from there. The part outside the frame is darkened by the area when a compositor runs, else by
 * the preview. File-level pointers keep track of the open window and its area.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_crop_view.h"

#include <algorithm>
#include <cmath>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "obs/obs_proxy/utils/video_setup.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_preview_control.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_view_util.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/native_event.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr float kDefaultAspect = 16.f / 9.f;
constexpr int kMinPreviewWidth = 160;
constexpr float kPreviewAspect = 1.78f;
// The top byte, 0x80, is the alpha: about half, so the picture stays visible beneath.
constexpr SkColor kCutAway = 0x800B0B0B;

class PreviewCropView;
PreviewCropView* g_crop_view = nullptr;
// Set by the area's constructor. The testing accessor reads it only while g_crop_view is set.
ColiveCropArea* g_crop_area = nullptr;

// The movable frame: the picture shows through it unchanged. With a
// compositor its window takes the pointer over the whole picture; without
// one the window is cut to what it paints, and the picture beneath hands
// the frame its presses (ColivePreviewControl).
class ColiveCropFrame : public views::View {
 public:
  explicit ColiveCropFrame(ColiveCropArea* area) : area_(area) {}
  bool OnMousePressed(const ui::MouseEvent& event) override {
    // Kept in screen coordinates because the frame moves under the pointer, which would shift
    // positions measured from the frame itself.
    press_point_ = ScreenPoint(event);
    press_x_ = x();
    return true;
  }
  bool OnMouseDragged(const ui::MouseEvent& event) override {
    // Counts from the press, not from the last event, so the grab point holds even after the frame
    // was stopped at an edge. Pressed at screen x 500 with the frame at 40, a move to 530 asks for
    // 70.
    area_->DragFrameTo(press_x_ + ScreenPoint(event).x() - press_point_.x());
    return true;
  }

 private:
  // Where |event| happened on screen. Not the pointer's place when the
  // event is handled: by then a quick drag has moved on, and a press read
  // late would swallow the drag's first stretch.
  gfx::Point ScreenPoint(const ui::MouseEvent& event) {
    gfx::Point point = event.location();
    views::View::ConvertPointToScreen(this, &point);
    return point;
  }

  ColiveCropArea* area_;
  gfx::Point press_point_;
  int press_x_ = 0;
};

class PreviewCropView : public OrvelleWidgetDelegate, public FloatingViewObserver {
 public:
  PreviewCropView() {
    g_crop_view = this;
    hint_ = new OrvelleLabel(GetLocalizedString(IDS_COLIVE_CROP_HINT), kFontPrimary);
    ApplyLabelStyleSmall(hint_);
    hint_->SetTextColor(0xFFA1B2BF);
  }
  ~PreviewCropView() override {
    // A newer view may have taken over the pointer by the time this one is destroyed; it must not
    // be cleared then.
    if (g_crop_view == this)
      g_crop_view = nullptr;
  }

  gfx::Size GetPreferredSize() override {
    const int w = std::max(hint_->GetPreferredSize().width(), kMinPreviewWidth) + 2 * 12;
    // With a hint no wider than 160, w is 184 and the preview height is 160 / 1.78 rounded up, 90.
    // The paddings of 12, 6 and 12 must match the rows added in ViewHierarchyChanged.
    const int preview_h = static_cast<int>(std::ceil((w - 24) / kPreviewAspect));
    return gfx::Size(w, preview_h + 12 + 6 + hint_->GetPreferredSize().height() + 12);
  }

  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override {
    OrvelleWidgetDelegate::ViewHierarchyChanged(details);
    // Called for other views joining or leaving as well. Only this view's own first addition
    // builds the contents; |built_| prevents a second set if it is added again.
    if (!details.is_add || details.child != this || built_)
      return;
    built_ = true;
    using views::GridLayout;
    set_background(views::Background::CreateSolidBackground(0xFF3A3F41));
    auto* area = new ColiveCropArea;
    auto* preview = new ColivePreviewControl(obs_proxy_ui::PreviewType::PREVIEW_COLIVE_CROP);
    // Gives the area the preview it must shade when there is no compositor.
    area->set_preview(preview);
    auto* floating = new OrvelleFloatingView(preview, area, true, true);
    // Keys and focus loss in the floating window are reported through the observer; those of this
    // window come through PreHandleNativeEvent.
    floating->SetEventObserver(this);
    floating_ = floating;
    area_ = area;
    auto* layout = new GridLayout(this);
    SetLayoutManager(layout);
    views::ColumnSet* column = layout->AddColumnSet(0);
    column->AddPaddingColumn(0, 12);
    column->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
    column->AddPaddingColumn(0, 12);
    layout->AddPaddingRow(0, 12);
    layout->StartRow(1, 0);
    layout->AddView(floating);
    layout->AddPaddingRow(0, 6);
    layout->StartRow(0, 0);
    layout->AddView(hint_);
    layout->AddPaddingRow(0, 12);
    // Posted so that it runs after the current work, when the caller has shown the window. The
    // weak pointer drops the task if the view is gone by then.
    base::MessageLoop::current()->PostTask(
        FROM_HERE_WITH_EXPLICIT_FUNCTION("PreviewCropView::ViewHierarchyChanged"),
        base::Bind(&PreviewCropView::Arm, weak_factory_.GetWeakPtr()));
  }

  void OnFloatingKeyEvent(OrvelleFloatingView* view, const views::NativeEvent& event) override {
    if (event.type == views::NativeEvent::kKeyPressed && event.key_code == ui::VKEY_ESCAPE)
      Close("on Escape");
  }
  void OnFloatingNativeBlur(OrvelleFloatingView* view) override {
    // Focus can move between the two windows while they are being shown, so losses before Arm()
    // has run are ignored.
    if (armed_)
      Close("on deactivation");
  }
  bool PreHandleNativeEvent(const views::NativeEvent& event) override {
    if (event.type == views::NativeEvent::kKeyPressed && event.key_code == ui::VKEY_ESCAPE) {
      Close("on Escape");
      return true;
    }
    if (event.type == views::NativeEvent::kDeactivate && armed_)
      Close("on deactivation");
    // The area goes with the floating window.
    if (event.type == views::NativeEvent::kCompositingChanged && floating_ && floating_->floating_widget())
      area_->OnCompositingChanged();
    return OrvelleWidgetDelegate::PreHandleNativeEvent(event);
  }

 private:
  void Arm() {
    if (GetWidget())
      GetWidget()->Activate();
    // Activating raised the window over the floating frame, which has to
    // stay on top to take the drags.
    if (floating_->floating_widget())
      floating_->floating_widget()->StackAtTop();
    // Set last, so that a deactivation delivered during the calls above does not close the window.
    armed_ = true;
  }
  void Close(const char* why) {
    if (!GetWidget())
      return;
    LOG(INFO) << "Co-streaming crop window closed " << why;
    GetWidget()->Close();
  }

  OrvelleLabel* hint_ = nullptr;
  OrvelleFloatingView* floating_ = nullptr;
  ColiveCropArea* area_ = nullptr;
  bool built_ = false;
  bool armed_ = false;
  base::WeakPtrFactory<PreviewCropView> weak_factory_{this};
};

}  // namespace

ColiveCropArea::ColiveCropArea() {
  frame_ = new ColiveCropFrame(this);
  AddChildView(frame_);
  g_crop_area = this;
}

// An aspect set on the area wins, then the canvas size, then 16:9. Requiring both canvas sides to
// be non-zero keeps the ratio usable as a divisor in Layout.
float ColiveCropArea::Aspect() {
  if (aspect_ > 0.f)
    return aspect_;
  uint32_t width = 0;
  uint32_t height = 0;
  if (obs_proxy::GetCanvasSize(&width, &height) && width && height)
    return static_cast<float>(width) / static_cast<float>(height);
  return kDefaultAspect;
}

void ColiveCropArea::Layout() {
  const float ratio = Aspect();
  int w = width();
  // Tries the full width first and falls back to the full height. An area of 160x80 at 16:9 would
  // need a height of 90, so it becomes 142x80, centred at x = 9.
  int h = static_cast<int>(std::lround(w / ratio));
  if (height() < h) {
    h = height();
    w = static_cast<int>(std::lround(h * ratio));
  }
  fit_rect_ = gfx::Rect((width() - w) / 2, (height() - h) / 2, std::max(w, 0), std::max(h, 0));
  // The frame covers half the picture, so its left edge cannot pass 0.5. In the 142-wide example a
  // stored 0.25 puts the 71-wide frame at 9 + 35 = 44.
  const float crop_x = std::clamp(orvelle::ColiveUIPresenter::GetInstance()->crop_rect().x(), 0.f, 0.5f);
  frame_->SetBounds(fit_rect_.x() + static_cast<int>(fit_rect_.width() * crop_x), fit_rect_.y(),
                    fit_rect_.width() / 2, fit_rect_.height());
  UpdatePreviewShade();
}

void ColiveCropArea::DragFrameTo(int x) {
  // |x| is in the area's coordinates. With the picture at 9, 142 wide, and a frame of 71, it is
  // held between 9 and 80.
  const int max_x = fit_rect_.x() + fit_rect_.width() - frame_->width();
  x = std::max(fit_rect_.x(), std::min(x, max_x));
  frame_->SetBounds(x, frame_->y(), frame_->width(), frame_->height());
  SchedulePaint();
  UpdatePreviewShade();
  LogFrame();
  // Before a usable layout the picture has no width, and the division below would be by zero.
  if (fit_rect_.width() <= 0)
    return;
  // Stored as a fraction, so the choice survives a change of window size. The clamp matters for
  // odd widths: at 143 the frame is 71 wide and can move 72, which is slightly more than half.
  const float crop_x = std::clamp(static_cast<float>(x - fit_rect_.x()) / fit_rect_.width(), 0.f, 0.5f);
  orvelle::ColiveUIPresenter::GetInstance()->SetCropRect(gfx::RectF(crop_x, 0.f, 0.5f, 1.f));
}

std::vector<gfx::Rect> ColiveCropArea::CutAwayRects() const {
  const gfx::Rect f = frame_->bounds();
  // The side strips take the full height and the other two only the frame's width, so no strips
  // overlap. An overlap would be darkened twice, as the colour is translucent.
  const gfx::Rect sides[] = {gfx::Rect(0, 0, f.x(), height()),
                             gfx::Rect(f.right(), 0, std::max(0, width() - f.right()), height()),
                             gfx::Rect(f.x(), 0, f.width(), f.y()),
                             gfx::Rect(f.x(), f.bottom(), f.width(), std::max(0, height() - f.bottom()))};
  std::vector<gfx::Rect> rects;
  for (const gfx::Rect& side : sides) {
    if (!side.IsEmpty())
      rects.push_back(side);
  }
  return rects;
}

void ColiveCropArea::UpdatePreviewShade() {
  if (!preview_)
    return;
  // With a compositor the list stays empty, which takes away any shade set earlier, and OnPaint
  // does the darkening. Using both at once would darken the picture twice.
  std::vector<gfx::Rect> rects;
  if (!views::NativeWidgetGtk::IsCompositingActive())
    rects = CutAwayRects();
  preview_->SetShade(std::move(rects), kCutAway);
}

void ColiveCropArea::OnCompositingChanged() {
  // The shade changes hands here: one call updates the preview's part, the other repaints the
  // area's.
  UpdatePreviewShade();
  SchedulePaint();
}

void ColiveCropArea::OnPaint(gfx::Canvas* canvas) {
  if (!views::NativeWidgetGtk::IsCompositingActive())
    return;
  for (const gfx::Rect& rect : CutAwayRects())
    canvas->FillRect(rect, kCutAway);
}

void ColiveCropArea::LogFrame() {
  if (!GetWidget())
    return;
  // The picture's origin is logged in screen coordinates, the frame's position relative to the
  // picture.
  gfx::Point picture = fit_rect_.origin();
  views::View::ConvertPointToScreen(this, &picture);
  LOG(INFO) << "Co-streaming crop picture " << fit_rect_.width() << "x" << fit_rect_.height() << " at "
            << picture.x() << "," << picture.y() << ", frame " << frame_->width() << "x" << frame_->height() << " at "
            << frame_->x() - fit_rect_.x() << "," << frame_->y() - fit_rect_.y();
  LogColiveScreenCentre("Co-streaming crop frame", frame_);
}

ColiveCropArea* GetColiveCropAreaForTesting() {
  return g_crop_view ? g_crop_area : nullptr;
}

void ShowColiveCropWindow(views::View* anchor) {
  // Only one crop window is kept; asking again brings the open one forward.
  if (g_crop_view && g_crop_view->GetWidget()) {
    g_crop_view->GetWidget()->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.native_widget = new OrvelleNativeWidget(widget);
  if (anchor && anchor->GetWidget())
    params.parent = anchor->GetWidget()->GetNativeView();
  auto* view = new PreviewCropView;
  OrvelleWidgetDelegate::ShowWindow(view, widget, params, false, false);
  const gfx::Size size = view->GetPreferredSize();
  // Stays at (0, 0) without an anchor.
  gfx::Point origin;
  if (anchor)
    views::View::ConvertPointToScreen(anchor, &origin);
  // Sits above the anchor with a gap of 20: an anchor at y = 600 and a height of 140 give y = 440.
  widget->SetBounds(gfx::Rect(origin.x(), origin.y() - size.height() - 20, std::max(size.width(), 0),
                              std::max(size.height(), 0)));
  widget->Show();
  // The area exists only once the view has been added and built its contents, so this has to
  // follow ShowWindow. Coming after SetBounds and Show, it logs the final place.
  g_crop_area->LogFrame();
}
