/*
 * Works out where a bubble sits around its anchor, paints its shadow, body and arrow, and fills it
 * with a contents view or a text label. GetBounds and Paint both take the arrow position from
 * GetArrowOffset, which is what keeps the drawn tip in line with the anchor. The view's
 * constructors go through Init, which records settings and builds no child views. The border is
 * made in CreateNonClientFrameView from the arrow, shadow and colour held at that moment, and the
 * child is made when the bubble itself joins a view tree. Text colour and font set before then are
 * kept and given to the label.
 */
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"

#include <algorithm>
#include <memory>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/views/background.h"
#include "ui/views/bubble/bubble_frame_view.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/painter.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr SkColor kBubbleColor = 0xFFFFFFFF;
constexpr SkColor kEdgeColor = 0xFFD7D7D7;
constexpr int kMinSizeWithArrow = 20;
constexpr int kMinSizeWithoutArrow = 18;

// Neither value names a side of the bubble, so callers must test for them before asking whether
// the arrow is on the top, left or centre.
bool IsFloating(views::BubbleBorder::Arrow arrow) {
  return arrow == views::BubbleBorder::NONE || arrow == views::BubbleBorder::FLOAT;
}

// The shadow around every bubble, made once.
views::Painter* ShadowPainter() {
  // Shared by all bubbles and never deleted. The 9-pixel insets keep the corners of the image
  // unscaled while its middle stretches to the size of the bubble.
  static views::Painter* painter = views::Painter::CreateImagePainter(
      *GetImageSkiaNamed(IDR_BUBBLE_SHADOW),
      gfx::Insets(OrvelleBubbleBorder::kShadowInset, OrvelleBubbleBorder::kShadowInset,
                  OrvelleBubbleBorder::kShadowInset, OrvelleBubbleBorder::kShadowInset));
  return painter;
}

}  // namespace

// OrvelleBubbleBorder ------------------------------------------------------------------

OrvelleBubbleBorder::OrvelleBubbleBorder(Arrow arrow, Shadow shadow, SkColor color)
    : views::BubbleBorder(arrow, shadow, color) {}

// The 10 pixels on each side are room for what is painted outside the body: the shadow reaches 9
// pixels out and the arrow 8.
gfx::Insets OrvelleBubbleBorder::GetInsets() const {
  return gfx::Insets(kInset, kInset, kInset, kInset);
}

gfx::Size OrvelleBubbleBorder::GetMinimumSize() const {
  return GetBubbleSize(gfx::Size());
}

// Turns a contents size into the size of the whole bubble, insets included. Contents of 100x40
// give 120x60, and empty contents give 20x20.
gfx::Size OrvelleBubbleBorder::GetBubbleSize(const gfx::Size& contents_size) const {
  int least = paint_arrow() == PAINT_TRANSPARENT || IsFloating(arrow()) ? kMinSizeWithoutArrow
                                                                        : kMinSizeWithArrow;
  return gfx::Size(std::max(contents_size.width() + 2 * kInset, least),
                   std::max(contents_size.height() + 2 * kInset, least));
}

// Distance of the arrow tip from the edge of the bubble it is counted from: the left or top edge,
// or the right or bottom one for arrows on that side. A centred arrow with no offset set gets the
// middle. Other offsets are held between 23 and the edge length less 23, so on an edge of 200 an
// offset of 0 becomes 23 and 190 becomes 177. On an edge shorter than 46 the lower limit wins and
// the result is 23.
int OrvelleBubbleBorder::GetArrowOffset(const gfx::Size& border_size) const {
  const int edge = is_arrow_on_horizontal(arrow()) ? border_size.width() : border_size.height();
  if (is_arrow_at_center(arrow()) && arrow_offset() == 0)
    return edge / 2;
  return std::max(kMinArrowOffset, std::min(edge - kMinArrowOffset, arrow_offset()));
}

// Places the bubble so that the arrow tip meets the middle of the anchor, unless edges are to be
// aligned. With an anchor at x 100 and 40 wide, its centre is 120; a 200-wide bubble with a top
// left arrow and offset 23 starts at 97, and 97 + 23 is 120 again.
gfx::Rect OrvelleBubbleBorder::GetBounds(const gfx::Rect& a, const gfx::Size& contents_size) const {
  const gfx::Size size = GetBubbleSize(contents_size);
  const int offset = GetArrowOffset(size);
  const bool edge_aligned = alignment() == ALIGN_EDGE_TO_ANCHOR_EDGE;
  const int centre_x = a.x() + a.width() / 2;
  const int centre_y = a.y() + a.height() / 2;
  int x = 0, y = 0;
  // With no side to attach to, the bubble is centred across the anchor; FLOAT also centres it
  // vertically, while NONE hangs it below the anchor.
  if (IsFloating(arrow())) {
    x = centre_x - size.width() / 2;
    y = arrow() == FLOAT ? centre_y - size.height() / 2 : a.bottom();
  } else if (!is_arrow_on_horizontal(arrow())) {
    x = is_arrow_on_left(arrow()) ? a.right() : a.x() - size.width();
    if (is_arrow_at_center(arrow()))
      y = centre_y - offset;
    else if (is_arrow_on_top(arrow()))
      y = edge_aligned ? a.y() - kInset : centre_y - offset;
    else
      y = edge_aligned ? a.bottom() + kInset - size.height() : centre_y + offset - size.height();
  } else {
    y = is_arrow_on_top(arrow()) ? a.bottom() : a.y() - size.height();
    if (is_arrow_at_center(arrow()))
      x = centre_x - offset;
    else if (is_arrow_on_left(arrow()))
      x = edge_aligned ? a.x() - kInset : centre_x - offset;
    else
      x = edge_aligned ? a.right() + kInset - size.width()
                       : a.x() + offset + a.width() / 2 - size.width();
  }
  return gfx::Rect(x, y, size.width(), size.height());
}

// Paints from back to front: shadow, body, edge, then arrow. The arrow has to come last because it
// covers the stretch of edge it stands on.
void OrvelleBubbleBorder::Paint(const views::View& view, gfx::Canvas* canvas) {
  gfx::Rect bounds = view.GetLocalBounds();
  gfx::Rect content = bounds;
  content.Inset(GetInsets());
  // The shadow needs a compositor to blend; elsewhere an opaque edge
  // outlines the bubble instead.
  const bool edged = !views::NativeWidgetGtk::IsCompositingActive();
  if (!edged) {
    gfx::Rect shadow = content;
    // Negative insets grow the rectangle by 9, which leaves it 1 pixel inside the view bounds,
    // since the content was inset by 10.
    shadow.Inset(-kShadowInset, -kShadowInset, -kShadowInset, -kShadowInset);
    views::Painter::PaintPainterAt(canvas, ShadowPainter(), shadow);
  }
  canvas->FillRect(content, background_color());
  // An outline covers one pixel more than its width and height, so both are reduced by 1 to keep
  // the line on the body's last row and column.
  if (edged)
    canvas->DrawRect(gfx::Rect(content.x(), content.y(), content.width() - 1,
                               content.height() - 1),
                     kEdgeColor);
  if (IsFloating(arrow()) || paint_arrow() != PAINT_NORMAL)
    return;

  // A triangle on the content edge with its tip kArrowDepth outside it.
  const bool horizontal = is_arrow_on_horizontal(arrow());
  // Centred arrows count from the left or top, as GetBounds does when it subtracts the offset from
  // the anchor's centre. The two must use the same direction or the tip would miss the anchor.
  const bool from_start = is_arrow_at_center(arrow()) ||
                          (horizontal ? is_arrow_on_left(arrow()) : is_arrow_on_top(arrow()));
  const int offset = GetArrowOffset(bounds.size());
  const int along = horizontal ? (from_start ? offset : bounds.width() - offset)
                               : (from_start ? offset : bounds.height() - offset);
  const int half = kArrowLength / 2;
  gfx::Point start, tip, end;
  if (horizontal) {
    bool top = is_arrow_on_top(arrow());
    // For a top arrow the base is at y 10 and the tip at y 2, within the view bounds. For a bottom
    // arrow on a view 60 high, the last body row is 49 and the tip is at 57.
    int base = top ? content.y() : content.bottom() - 1;
    int tip_y = top ? base - kArrowDepth : base + kArrowDepth;
    start = gfx::Point(along - half, base);
    tip = gfx::Point(along, tip_y);
    end = gfx::Point(along + half, base);
  } else {
    bool left = is_arrow_on_left(arrow());
    int base = left ? content.x() : content.right() - 1;
    int tip_x = left ? base - kArrowDepth : base + kArrowDepth;
    start = gfx::Point(base, along - half);
    tip = gfx::Point(tip_x, along);
    end = gfx::Point(base, along + half);
  }
  SkPath path;
  path.moveTo(start.x(), start.y());
  path.lineTo(tip.x(), tip.y());
  path.lineTo(end.x(), end.y());
  path.close();
  SkPaint paint;
  paint.setColor(background_color());
  paint.setAntiAlias(true);
  paint.setStyle(SkPaint::kFill_Style);
  canvas->DrawPath(path, paint);
  if (edged) {
    // Wipes out the piece of edge between the arrow's feet, so that body and arrow read as one
    // outline once the two slanted sides are drawn.
    canvas->DrawLine(start, end, background_color());
    canvas->DrawLine(start, tip, kEdgeColor);
    canvas->DrawLine(tip, end, kEdgeColor);
  }
}

// OrvelleBubbleView --------------------------------------------------------------------

OrvelleBubbleView::OrvelleBubbleView(views::View* anchor_view, views::BubbleBorder::Arrow arrow,
                                     views::View* contents)
    : views::BubbleDelegateView(anchor_view, arrow) {
  Init(contents, base::string16());
}

OrvelleBubbleView::OrvelleBubbleView(views::View* anchor_view, views::BubbleBorder::Arrow arrow)
    : views::BubbleDelegateView(anchor_view, arrow) {
  Init(nullptr, base::string16());
}

OrvelleBubbleView::OrvelleBubbleView(views::View* anchor_view, views::BubbleBorder::Arrow arrow,
                                     const base::string16& text)
    : views::BubbleDelegateView(anchor_view, arrow) {
  Init(nullptr, text);
}

// Runs before the View base class deletes the children, so contents that did join can still be
// asked for their parent here.
OrvelleBubbleView::~OrvelleBubbleView() {
  // Contents that never joined the bubble are still ours.
  if (contents_ && !contents_->parent())
    delete contents_;
}

void OrvelleBubbleView::Init(views::View* contents, const base::string16& text) {
  contents_ = contents;
  text_ = text;
  SetColor(kBubbleColor);
  set_close_on_esc(true);
  set_close_on_deactivate(true);
  set_shadow(views::BubbleBorder::SMALL_SHADOW);
  set_adjust_if_offscreen(true);
  // The parent window can be taken only from an anchor that is already in a widget; otherwise the
  // step is skipped.
  if (views::View* anchor = GetAnchorView())
    if (views::Widget* widget = anchor->GetWidget())
      set_parent_window(widget->GetNativeView());
}

// Sets the delegate's colour and the view's own background together. The border is handed color()
// when the frame is created, so choose the colour before that for the arrow and body to match.
void OrvelleBubbleView::SetColor(SkColor color) {
  set_color(color);
  set_background(views::Background::CreateSolidBackground(color));
}

// Before the label exists the colour is just remembered, and ViewHierarchyChanged applies it
// later. With a contents view there is no label and the value has no visible effect.
void OrvelleBubbleView::SetTextColor(SkColor color) {
  text_color_ = color;
  if (label_)
    label_->SetTextColor(color);
}

void OrvelleBubbleView::SetFont(const gfx::Font& font) {
  font_ = font;
  if (label_)
    label_->SetFont(font);
}

void OrvelleBubbleView::StartFade(bool fade_in, int delay_ms, int duration_ms) {
  // Stored at once, not when the task runs, and shared by all pending fades. If a fade of 200 ms
  // is requested and then one of 500 ms before the first has run, both find 500 here.
  fade_duration_ms_ = std::max(0, duration_ms);
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleBubbleView::StartFade"),
      base::Bind(&OrvelleBubbleView::RunFade, weak_factory_.GetWeakPtr(), fade_in),
      base::TimeDelta::FromMilliseconds(delay_ms));
}

void OrvelleBubbleView::RunFade(bool fade_in) {
  // Names the base class because the three-argument StartFade hides the base method of the same
  // name.
  views::BubbleDelegateView::StartFade(fade_in);
}

int OrvelleBubbleView::GetFadeDuration() {
  return fade_duration_ms_;
}

views::NonClientFrameView* OrvelleBubbleView::CreateNonClientFrameView(views::Widget* widget) {
  auto* frame = new views::BubbleFrameView(margins());
  // Right-to-left locales mirror the arrow; the program's locale is not one.
  frame->SetBubbleBorder(new OrvelleBubbleBorder(arrow(), shadow(), color()));
  // The border paints the whole bubble, its fill included.
  frame->set_background(nullptr);
  return frame;
}

void OrvelleBubbleView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::BubbleDelegateView::ViewHierarchyChanged(details);
  // Acts when the bubble itself is added, not when a child is. This also stops the AddChildView
  // calls below from building the child again, and the child count keeps a bubble that is added a
  // second time from getting two.
  if (!details.is_add || details.child != this || child_count() > 0)
    return;
  if (contents_) {
    SetLayoutManager(new views::FillLayout);
    // From here on the view tree owns the contents, and the destructor leaves them alone because
    // they have a parent.
    AddChildView(contents_);
    return;
  }
  SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, 0));
  label_ = new OrvelleLabel(text_, font_);
  label_->SetTextColor(text_color_);
  label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  AddChildView(label_);
}
