/*
 * Splits a scroll bar into an outer bar, which owners talk to, and an inner view with two arrows
 * and a thumb, which is created once the bar sits in a window. Ranges flow inward through Update;
 * clicks and drags flow outward through ScrollToPosition and GetScrollIncrement to the outer bar's
 * controller. Arrows and thumb report pointer moves to the inner view, which alone decides whether
 * the arrows show. Sizes come from the native theme, while the shapes and colours are drawn here.
 */
#include "orvelle/orvelle/ui/controls/orvelle_scroll_bar.h"

#include <algorithm>

#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/base/events/event.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"

namespace {

// Track and thumb are drawn as capsules this thick, centred across the bar.
constexpr int kCapsuleThickness = 10;
// The base is the side across the pointing direction, the height runs along it, so left and right
// arrows swap the two axes.
constexpr int kArrowBase = 10;
constexpr int kArrowHeight = 6;

SkPaint FillPaint(SkColor color) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setStyle(SkPaint::kFill_Style);
  paint.setColor(color);
  return paint;
}

// A capsule of kCapsuleThickness centred across |r| (along the bar).
void FillBarCapsule(gfx::Canvas* canvas, const gfx::Rect& r, bool horizontal, SkColor color) {
  if (r.IsEmpty())
    return;
  int across = horizontal ? r.height() : r.width();
  // Adding 1 rounds an odd remainder up: a bar 17 across gives (17 - 10 + 1) / 2 = 4, leaving 3
  // pixels on the other side.
  int offset = (across - kCapsuleThickness + 1) / 2;
  if (horizontal)
    orvelle::FillCapsule(canvas, r.x(), r.y() + offset, r.width(), kCapsuleThickness,
                         FillPaint(color), true);
  else
    orvelle::FillCapsule(canvas, r.x() + offset, r.y(), kCapsuleThickness, r.height(),
                         FillPaint(color), false);
}

// Used for asking the theme for a size, not for drawing. kRight shares the final return, so a
// value outside the enum also gets an answer.
ui::NativeTheme::Part ArrowPart(OrveleScrollBarButton::Direction direction) {
  switch (direction) {
    case OrveleScrollBarButton::kUp:
      return ui::NativeTheme::kScrollbarUpArrow;
    case OrveleScrollBarButton::kDown:
      return ui::NativeTheme::kScrollbarDownArrow;
    case OrveleScrollBarButton::kLeft:
      return ui::NativeTheme::kScrollbarLeftArrow;
    case OrveleScrollBarButton::kRight:
      break;
  }
  return ui::NativeTheme::kScrollbarRightArrow;
}

ui::NativeTheme::State ThemeState(views::CustomButton::ButtonState state) {
  switch (state) {
    case views::CustomButton::STATE_HOVERED:
      return ui::NativeTheme::kHovered;
    case views::CustomButton::STATE_PRESSED:
      return ui::NativeTheme::kPressed;
    case views::CustomButton::STATE_DISABLED:
      return ui::NativeTheme::kDisabled;
    default:
      return ui::NativeTheme::kNormal;
  }
}

}  // namespace

// OrvelleScrollBar --------------------------------------------------------

const char OrvelleScrollBar::kViewClassName[] = "OrvelleScrollBar";

OrvelleScrollBar::OrvelleScrollBar(bool is_horizontal) : views::NativeScrollBar(is_horizontal) {}

OrvelleScrollBar::~OrvelleScrollBar() = default;

// The cast holds because ViewHierarchyChanged stores an OrvelleScrollBarView in native_wrapper_.
// The result is null until then.
OrvelleScrollBarView* OrvelleScrollBar::scroll_bar_view() const {
  return static_cast<OrvelleScrollBarView*>(native_wrapper_);
}

// The size is empty until the inner view exists, so a layout done before the bar is in a window
// gives it no room of its own.
gfx::Size OrvelleScrollBar::GetPreferredSize() {
  return native_wrapper_ ? native_wrapper_->GetView()->GetPreferredSize() : gfx::Size();
}

void OrvelleScrollBar::Layout() {
  if (!native_wrapper_)
    return;
  native_wrapper_->GetView()->SetBoundsRect(GetLocalBounds());
  native_wrapper_->GetView()->Layout();
}

const char* OrvelleScrollBar::GetClassName() const {
  return kViewClassName;
}

// Without an inner view the event is reported as not handled.
bool OrvelleScrollBar::OnMouseWheel(const ui::MouseWheelEvent& event) {
  return native_wrapper_ && native_wrapper_->GetView()->OnMouseWheel(event);
}

// Runs for every change in the tree around the bar, so it waits for an addition whose subtree
// holds this bar and for a widget to be there. The check on native_wrapper_ keeps a later move to
// another parent from making a second inner view.
void OrvelleScrollBar::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.is_add || native_wrapper_ || !GetWidget() || !details.child->Contains(this))
    return;
  auto* view = new OrvelleScrollBarView(this);
  native_wrapper_ = view;
  AddChildView(view);
  // The range the bar was given before it had its view.
  native_wrapper_->Update(last_viewport_size_, last_content_size_,
                          std::clamp(last_position_, 0, GetMaxPosition()));
  Layout();
}

// Each call overwrites the saved values, so only the latest range is replayed when the inner view
// is made.
void OrvelleScrollBar::Update(int viewport_size, int content_size, int current_pos) {
  last_viewport_size_ = viewport_size;
  last_content_size_ = content_size;
  last_position_ = current_pos;
  views::NativeScrollBar::Update(viewport_size, content_size, current_pos);
}

// OrveleScrollBarButton ---------------------------------------------------

OrveleScrollBarButton::OrveleScrollBarButton(OrvelleScrollBarView* owner, Direction direction)
    : views::BaseScrollBarButton(owner), owner_(owner), direction_(direction) {}

OrveleScrollBarButton::~OrveleScrollBarButton() = default;

// The theme's arrow size, not the size of the triangle, decides the space that Layout and
// GetTrackBounds set aside.
gfx::Size OrveleScrollBarButton::GetPreferredSize() {
  return GetNativeTheme()->GetPartSize(ArrowPart(direction_), ThemeState(state()));
}

const char* OrveleScrollBarButton::GetClassName() const {
  return "OrveleScrollBarButton";
}

void OrveleScrollBarButton::OnMouseEntered(const ui::MouseEvent& event) {
  views::BaseScrollBarButton::OnMouseEntered(event);
  owner_->OnPointerEntered();
}

// Passes itself as the source because the event's location is in this button's coordinates.
void OrveleScrollBarButton::OnMouseExited(const ui::MouseEvent& event) {
  views::BaseScrollBarButton::OnMouseExited(event);
  owner_->OnPointerExited(event, this);
}

// The triangle is centred in the button. For kUp in a 17 by 17 button the centre is 8.5, so the
// base runs from x = 3.5 to 13.5 at y = 11.5 and the tip is at (8.5, 5.5).
void OrveleScrollBarButton::OnPaint(gfx::Canvas* canvas) {
  const float cx = width() / 2.0f, cy = height() / 2.0f;
  const float half_base = kArrowBase / 2.0f, half_height = kArrowHeight / 2.0f;
  SkPath path;
  switch (direction_) {
    case kUp:
      path.moveTo(cx - half_base, cy + half_height);
      path.lineTo(cx + half_base, cy + half_height);
      path.lineTo(cx, cy - half_height);
      break;
    case kDown:
      path.moveTo(cx - half_base, cy - half_height);
      path.lineTo(cx + half_base, cy - half_height);
      path.lineTo(cx, cy + half_height);
      break;
    case kLeft:
      path.moveTo(cx + half_height, cy - half_base);
      path.lineTo(cx + half_height, cy + half_base);
      path.lineTo(cx - half_height, cy);
      break;
    case kRight:
      path.moveTo(cx - half_height, cy - half_base);
      path.lineTo(cx - half_height, cy + half_base);
      path.lineTo(cx + half_height, cy);
      break;
  }
  path.close();
  canvas->DrawPath(path, FillPaint(OrvelleScrollBarView::ColorForState(state())));
}

// OrveleScrollBarThumb ----------------------------------------------------

OrveleScrollBarThumb::OrveleScrollBarThumb(OrvelleScrollBarView* owner)
    : views::BaseScrollBarThumb(owner), owner_(owner) {}

OrveleScrollBarThumb::~OrveleScrollBarThumb() = default;

// Asked for the normal state only, so hovering or pressing does not change it. GetTrackBounds
// takes the track's thickness from this size.
gfx::Size OrveleScrollBarThumb::GetPreferredSize() {
  return GetNativeTheme()->GetPartSize(IsHorizontal() ? ui::NativeTheme::kScrollbarHorizontalThumb
                                                      : ui::NativeTheme::kScrollbarVerticalThumb,
                                       ui::NativeTheme::kNormal);
}

const char* OrveleScrollBarThumb::GetClassName() const {
  return "OrveleScrollBarThumb";
}

void OrveleScrollBarThumb::OnMouseEntered(const ui::MouseEvent& event) {
  views::BaseScrollBarThumb::OnMouseEntered(event);
  owner_->OnPointerEntered();
}

void OrveleScrollBarThumb::OnMouseExited(const ui::MouseEvent& event) {
  views::BaseScrollBarThumb::OnMouseExited(event);
  owner_->OnPointerExited(event, this);
}

void OrveleScrollBarThumb::OnPaint(gfx::Canvas* canvas) {
  FillBarCapsule(canvas, GetLocalBounds(), IsHorizontal(),
                 OrvelleScrollBarView::ColorForState(GetState()));
}

// OrvelleScrollBarView ----------------------------------------------------

const char OrvelleScrollBarView::kViewClassName[] = "OrvelleScrollBarView";

// Black at rising opacity: 0x4C is about 30%, 0x66 is 40% and 0x7F about 50%. The default also
// covers a disabled button.
SkColor OrvelleScrollBarView::ColorForState(views::CustomButton::ButtonState state) {
  switch (state) {
    case views::CustomButton::STATE_HOVERED:
      return 0x66000000;
    case views::CustomButton::STATE_PRESSED:
      return 0x7F000000;
    default:
      return 0x4C000000;
  }
}

OrvelleScrollBarView::OrvelleScrollBarView(OrvelleScrollBar* scroll_bar)
    : views::BaseScrollBar(scroll_bar->IsHorizontal(), new OrveleScrollBarThumb(this)),
      scroll_bar_(scroll_bar) {
  // The orientation is fixed here; the buttons keep their direction for life.
  bool horizontal = scroll_bar->IsHorizontal();
  prev_button_ =
      new OrveleScrollBarButton(this, horizontal ? OrveleScrollBarButton::kLeft
                                                 : OrveleScrollBarButton::kUp);
  next_button_ =
      new OrveleScrollBarButton(this, horizontal ? OrveleScrollBarButton::kRight
                                                 : OrveleScrollBarButton::kDown);
  AddChildView(prev_button_);
  AddChildView(next_button_);
  // With auto-hide on by default, the arrows start hidden and wait for OnPointerEntered.
  SetArrowsVisible(!auto_hide_arrows_);
  // Takes the controller the bar has at this moment, whereas ScrollToPosition and
  // GetScrollIncrement ask the bar again on each call.
  set_controller(scroll_bar->controller());
}

OrvelleScrollBarView::~OrvelleScrollBarView() = default;

void OrvelleScrollBarView::OnPointerEntered() {
  if (auto_hide_arrows_)
    SetArrowsVisible(true);
}

// Leaving one part often means entering another, so the arrows are hidden only if the point,
// converted to this view's coordinates, is outside the whole bar. Leaving an arrow placed at y =
// 183 at its local (8, -1) gives (8, 182), still inside, and the arrows stay.
void OrvelleScrollBarView::OnPointerExited(const ui::MouseEvent& event,
                                           const views::View* source) {
  if (!auto_hide_arrows_)
    return;
  gfx::Point p = event.location();
  views::View::ConvertPointToTarget(source, this, &p);
  if (!GetLocalBounds().Contains(p))
    SetArrowsVisible(false);
}

// Hidden arrows keep their space, since GetTrackBounds uses their preferred size either way; the
// thumb does not jump when they appear.
void OrvelleScrollBarView::SetArrowsVisible(bool visible) {
  prev_button_->SetVisible(visible);
  next_button_->SetVisible(visible);
}

void OrvelleScrollBarView::Layout() {
  prev_button_->SetBoundsRect(gfx::Rect(gfx::Point(), prev_button_->GetPreferredSize()));
  // The second arrow is set against the far end: in a bar 200 high, an arrow 17 high starts at y =
  // 183.
  gfx::Size next = next_button_->GetPreferredSize();
  if (IsHorizontal())
    next_button_->SetBounds(width() - next.width(), 0, next.width(), next.height());
  else
    next_button_->SetBounds(0, height() - next.height(), next.width(), next.height());
  // The track may have changed: let the kit place the thumb again.
  views::BaseScrollBar::Update(viewport_size(), contents_size(), contents_scroll_offset());
}

const char* OrvelleScrollBarView::GetClassName() const {
  return kViewClassName;
}

void OrvelleScrollBarView::OnMouseEntered(const ui::MouseEvent& event) {
  views::BaseScrollBar::OnMouseEntered(event);
  OnPointerEntered();
}

void OrvelleScrollBarView::OnMouseExited(const ui::MouseEvent& event) {
  views::BaseScrollBar::OnMouseExited(event);
  OnPointerExited(event, this);
}

// Hovered and pressed share one track colour. Both track colours start out equal, so the
// difference shows only after set_track_colors.
void OrvelleScrollBarView::OnPaint(gfx::Canvas* canvas) {
  views::CustomButton::ButtonState state = GetThumbTrackState();
  bool hot = state == views::CustomButton::STATE_HOVERED ||
             state == views::CustomButton::STATE_PRESSED;
  FillBarCapsule(canvas, GetTrackBounds(), IsHorizontal(), hot ? hot_track_color_ : track_color_);
}

// The track is what remains between the arrows, taking the first arrow's size for both ends. A bar
// 200 high with arrows 17 high has a track from y = 17 that is 166 long. In a bar too short for
// both arrows the length stops at 0, and FillBarCapsule then draws nothing.
gfx::Rect OrvelleScrollBarView::GetTrackBounds() const {
  gfx::Rect r = GetContentsBounds();
  gfx::Size arrow = prev_button_->GetPreferredSize();
  gfx::Size thumb = GetThumb()->GetPreferredSize();
  if (IsHorizontal())
    return gfx::Rect(r.x() + arrow.width(), r.y(), std::max(0, r.width() - 2 * arrow.width()),
                     thumb.height());
  return gfx::Rect(r.x(), r.y() + arrow.height(), thumb.width(),
                   std::max(0, r.height() - 2 * arrow.height()));
}

// Names the outer bar as the sender, since that is the bar the controller's owner holds. Without a
// controller the request is dropped.
void OrvelleScrollBarView::ScrollToPosition(int position) {
  if (scroll_bar_->controller())
    scroll_bar_->controller()->ScrollToPosition(scroll_bar_, position);
}

int OrvelleScrollBarView::GetScrollIncrement(bool is_page, bool is_positive) {
  views::ScrollBarController* controller = scroll_bar_->controller();
  return controller ? controller->GetScrollIncrement(scroll_bar_, is_page, is_positive) : 0;
}

int OrvelleScrollBarView::GetLayoutSize() const {
  return scroll_bar_->GetLayoutSize();
}

// Any sender other than the first arrow counts as the second.
void OrvelleScrollBarView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  ScrollByAmount(sender == prev_button_ ? SCROLL_PREV_LINE : SCROLL_NEXT_LINE);
}

// One override serves both base classes that declare Update, and the kit's scroll bar does the
// work.
void OrvelleScrollBarView::Update(int viewport_size, int content_size, int current_pos) {
  views::BaseScrollBar::Update(viewport_size, content_size, current_pos);
}

int OrvelleScrollBarView::GetPosition() const {
  return views::BaseScrollBar::GetPosition();
}
