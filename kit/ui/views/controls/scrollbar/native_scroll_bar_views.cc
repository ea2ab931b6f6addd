/*
 * Draws and runs a scroll bar in place of a NativeScrollBar. Layout puts an arrow at each end, and
 * the thumb moves in the track left between them. Arrow presses arrive in ButtonPressed and become
 * line steps in the base class, whose moves come out through ScrollToPosition; that tells the
 * NativeScrollBar's controller in that bar's name. The controller may answer with Update on the
 * NativeScrollBar, which passes the range back to this view.
 */
#include "ui/views/controls/scrollbar/native_scroll_bar_views.h"

#include <algorithm>

#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_button.h"
#include "ui/views/controls/scrollbar/base_scroll_bar_thumb.h"
#include "ui/views/controls/scrollbar/native_scroll_bar.h"

namespace views {

namespace {

constexpr SkColor kTrackColor = SkColorSetRGB(0xF0, 0xF0, 0xF0);
constexpr SkColor kPressedTrackColor = SkColorSetRGB(0xE0, 0xE0, 0xE0);

// Shared by the arrows and the thumb: the grey darkens from normal to hovered to pressed, and
// disabled is lighter than normal.
SkColor PartColor(CustomButton::ButtonState state) {
  switch (state) {
    case CustomButton::STATE_HOVERED:
      return SkColorSetRGB(0xA6, 0xA6, 0xA6);
    case CustomButton::STATE_PRESSED:
      return SkColorSetRGB(0x80, 0x80, 0x80);
    case CustomButton::STATE_DISABLED:
      return SkColorSetRGB(0xDA, 0xDA, 0xDA);
    default:
      return SkColorSetRGB(0xC1, 0xC1, 0xC1);
  }
}

// An arrow at one end of the bar: a small triangle pointing its way.
class ScrollBarButton : public BaseScrollBarButton {
 public:
  ScrollBarButton(ButtonListener* listener, ui::NativeTheme::Part part)
      : BaseScrollBarButton(listener), part_(part) {}

  gfx::Size GetPreferredSize() override {
    return GetNativeTheme()->GetPartSize(part_, ui::NativeTheme::kNormal);
  }

 protected:
  void OnPaint(gfx::Canvas* canvas) override {
    gfx::Rect r = GetLocalBounds();
    // A third of the shorter side, at least 2: a 17 by 17 arrow gives 5, so the triangle is 10
    // wide at its base and 5 from base to tip.
    int size = std::max(2, std::min(r.width(), r.height()) / 3);
    float cx = r.width() / 2.0f, cy = r.height() / 2.0f, half = size / 2.0f;
    SkPath path;
    switch (part_) {
      case ui::NativeTheme::kScrollbarUpArrow:
        path.moveTo(cx - size, cy + half);
        path.lineTo(cx + size, cy + half);
        path.lineTo(cx, cy - half);
        break;
      case ui::NativeTheme::kScrollbarDownArrow:
        path.moveTo(cx - size, cy - half);
        path.lineTo(cx + size, cy - half);
        path.lineTo(cx, cy + half);
        break;
      case ui::NativeTheme::kScrollbarLeftArrow:
        path.moveTo(cx + half, cy - size);
        path.lineTo(cx + half, cy + size);
        path.lineTo(cx - half, cy);
        break;
      // The bar's constructor passes one of four parts, so what is left here is the right arrow.
      default:
        path.moveTo(cx - half, cy - size);
        path.lineTo(cx - half, cy + size);
        path.lineTo(cx + half, cy);
        break;
    }
    path.close();
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(PartColor(state()));
    canvas->DrawPath(path, paint);
  }

 private:
  ui::NativeTheme::Part part_;
};

// The thumb: a flat bar inset by a pixel across the track.
class ScrollBarThumb : public BaseScrollBarThumb {
 public:
  explicit ScrollBarThumb(BaseScrollBar* scroll_bar) : BaseScrollBarThumb(scroll_bar) {}

  gfx::Size GetPreferredSize() override {
    return GetNativeTheme()->GetPartSize(IsHorizontal()
                                             ? ui::NativeTheme::kScrollbarHorizontalThumb
                                             : ui::NativeTheme::kScrollbarVerticalThumb,
                                         ui::NativeTheme::kNormal);
  }

 protected:
  void OnPaint(gfx::Canvas* canvas) override {
    gfx::Rect r = GetLocalBounds();
    // Two pixels stay free on each side across the bar, none along it: a thumb 17 thick paints 13.
    if (IsHorizontal())
      r.Inset(0, 2, 0, 2);
    else
      r.Inset(2, 0, 2, 0);
    canvas->FillRect(r, PartColor(GetState()));
  }
};

}  // namespace

const char NativeScrollBarViews::kViewClassName[] = "NativeScrollBarViews";

// The thumb is handed this before the base class is built, which works because its constructor
// only stores the pointer. The arrow pointers have no value until the body sets them, so nothing
// may ask for the track before that.
NativeScrollBarViews::NativeScrollBarViews(NativeScrollBar* native_scroll_bar)
    : BaseScrollBar(native_scroll_bar->IsHorizontal(), new ScrollBarThumb(this)),
      native_scroll_bar_(native_scroll_bar) {
  bool horizontal = native_scroll_bar->IsHorizontal();
  prev_button_ = new ScrollBarButton(this, horizontal ? ui::NativeTheme::kScrollbarLeftArrow
                                                      : ui::NativeTheme::kScrollbarUpArrow);
  next_button_ = new ScrollBarButton(this, horizontal ? ui::NativeTheme::kScrollbarRightArrow
                                                      : ui::NativeTheme::kScrollbarDownArrow);
  AddChildView(prev_button_);
  AddChildView(next_button_);
  set_controller(native_scroll_bar->controller());
}

NativeScrollBarViews::~NativeScrollBarViews() = default;

void NativeScrollBarViews::Layout() {
  // The arrows take their preferred length and the bar's full thickness. They must be placed
  // before the thumb, as GetTrackBounds reads their current size.
  gfx::Size prev = prev_button_->GetPreferredSize();
  gfx::Size next = next_button_->GetPreferredSize();
  if (IsHorizontal()) {
    prev_button_->SetBounds(0, 0, prev.width(), height());
    next_button_->SetBounds(width() - next.width(), 0, next.width(), height());
  } else {
    prev_button_->SetBounds(0, 0, width(), prev.height());
    next_button_->SetBounds(0, height() - next.height(), width(), next.height());
  }
  // The track may have changed: place the thumb again.
  BaseScrollBar::Update(viewport_size(), contents_size(), contents_scroll_offset());
}

gfx::Size NativeScrollBarViews::GetPreferredSize() {
  return IsHorizontal() ? gfx::Size(0, GetLayoutSize()) : gfx::Size(GetLayoutSize(), 0);
}

const char* NativeScrollBarViews::GetClassName() const {
  return kViewClassName;
}

void NativeScrollBarViews::OnPaint(gfx::Canvas* canvas) {
  gfx::Rect track = GetTrackBounds();
  if (track.IsEmpty())
    return;
  // Hovering leaves the track's colour as it is; a press that pages darkens it.
  canvas->FillRect(track, GetThumbTrackState() == CustomButton::STATE_PRESSED
                              ? kPressedTrackColor
                              : kTrackColor);
}

gfx::Rect NativeScrollBarViews::GetTrackBounds() const {
  gfx::Rect bounds = GetLocalBounds();
  // A bar 17 wide and 200 high with arrows 17 high has the track (0, 17, 17, 166). When the arrows
  // need more than the whole length, the track's length is 0, not negative.
  if (IsHorizontal()) {
    int start = prev_button_->width(), end = next_button_->width();
    return gfx::Rect(start, 0, std::max(0, bounds.width() - start - end), bounds.height());
  }
  int start = prev_button_->height(), end = next_button_->height();
  return gfx::Rect(0, start, bounds.width(), std::max(0, bounds.height() - start - end));
}

// Looks the controller up for each call, so one set on the NativeScrollBar after construction is
// heard too. That bar is named as the source, so an Update on the source also refreshes the range
// it stores.
void NativeScrollBarViews::ScrollToPosition(int position) {
  if (native_scroll_bar_->controller())
    native_scroll_bar_->controller()->ScrollToPosition(native_scroll_bar_, position);
}

int NativeScrollBarViews::GetScrollIncrement(bool is_page, bool is_positive) {
  ScrollBarController* controller = native_scroll_bar_->controller();
  return controller ? controller->GetScrollIncrement(native_scroll_bar_, is_page, is_positive)
                    : 0;
}

int NativeScrollBarViews::GetLayoutSize() const {
  const ui::NativeTheme* theme = GetNativeTheme();
  return IsHorizontal() ? GetHorizontalScrollBarHeight(theme) : GetVerticalScrollBarWidth(theme);
}

void NativeScrollBarViews::ButtonPressed(Button* sender, const ui::Event& event) {
  // Both arrows report here on the press and on each repeat, so a held arrow keeps moving by
  // lines.
  ScrollByAmount(sender == prev_button_ ? SCROLL_PREV_LINE : SCROLL_NEXT_LINE);
}

// Serves the base class and the wrapper interface at once, so a call through either type ends in
// the same state.
void NativeScrollBarViews::Update(int viewport_size, int content_size, int current_pos) {
  BaseScrollBar::Update(viewport_size, content_size, current_pos);
}

int NativeScrollBarViews::GetPosition() const {
  return BaseScrollBar::GetPosition();
}

// NativeScrollBarWrapper ----------------------------------------------------

NativeScrollBarWrapper* NativeScrollBarWrapper::CreateWrapper(NativeScrollBar* scroll_bar) {
  // The caller must add the view to its tree, which then owns it.
  return new NativeScrollBarViews(scroll_bar);
}

int NativeScrollBarWrapper::GetHorizontalScrollBarHeight(const ui::NativeTheme* theme) {
  return theme->GetPartSize(ui::NativeTheme::kScrollbarHorizontalTrack, ui::NativeTheme::kNormal)
      .height();
}

int NativeScrollBarWrapper::GetVerticalScrollBarWidth(const ui::NativeTheme* theme) {
  return theme->GetPartSize(ui::NativeTheme::kScrollbarVerticalTrack, ui::NativeTheme::kNormal)
      .width();
}

}  // namespace views
