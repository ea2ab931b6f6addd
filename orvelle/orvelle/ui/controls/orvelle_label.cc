/*
 * Draws a text label with an optional picture at its left edge. The picture is a child image view
 * that Layout places, while GetPreferredSize adds room for it and ComputePaintedText moves the
 * text to its right, shortening it where needed. Sizing and text placement both reserve the
 * picture's width plus kImageSpacing, so a change to one has to be made in the other.
 */
#include "orvelle/orvelle/ui/controls/orvelle_label.h"

#include <algorithm>

#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"
#include "ui/views/controls/image_view.h"

OrvelleLabel::OrvelleLabel() { Init(); }

OrvelleLabel::OrvelleLabel(const base::string16& text) : views::Label(text) { Init(); }

OrvelleLabel::OrvelleLabel(const base::string16& text, const gfx::Font& font)
    : views::Label(text, font) {
  Init();
}

OrvelleLabel::~OrvelleLabel() = default;

void OrvelleLabel::Init() {
  SetAutoColorReadabilityEnabled(false);
  SetEnabledColor(kDefaultTextColor);
  SetDisabledColor(kDefaultDisabledTextColor);
  image_view_ = new views::ImageView;
  image_view_->set_interactive(false);
  // From here on the view tree owns the child, so the destructor has nothing to delete.
  AddChildView(image_view_);
}

void OrvelleLabel::SetTextColor(SkColor color) {
  text_color_ = color;
  SetEnabledColor(color);
  SetDisabledColor(SkColorSetA(color, kDisabledAlpha));
  SchedulePaint();
}

void OrvelleLabel::SetTextAlpha(int alpha) {
  // Starts from the stored colour, which stays unchanged, so repeated calls do not add up; the
  // disabled colour keeps its fixed alpha.
  SetEnabledColor(SkColorSetA(text_color_, alpha));
  SetDisabledColor(SkColorSetA(text_color_, kDisabledAlpha));
  SchedulePaint();
}

void OrvelleLabel::SetImage(const gfx::ImageSkia* image) {
  image_view_->SetImage(image);
  PreferredSizeChanged();
  InvalidateLayout();
  SchedulePaint();
}

void OrvelleLabel::SetImage(const gfx::ImageSkia& image) { SetImage(&image); }

void OrvelleLabel::SetMinimumSize(int width, int height) {
  min_width_ = width;
  min_height_ = height;
  PreferredSizeChanged();
}

bool OrvelleLabel::HasImage() const { return !image_view_->GetImage().empty(); }

gfx::Size OrvelleLabel::GetPreferredSize() {
  // Without a parent there is no width to take over, so the label falls back to its own size.
  if (fit_parent_width_ && parent()) {
    int width = std::max(0, parent()->width());
    // A single line's height does not depend on the width (and asking the
    // view for it would come back here).
    int height = is_multi_line() ? GetHeightForWidth(width)
                                 : views::Label::GetPreferredSize().height();
    return gfx::Size(width, std::max(0, height));
  }
  gfx::Size size = views::Label::GetPreferredSize();
  if (HasImage()) {
    gfx::Size image = image_view_->GetPreferredSize();
    // Text of 60x16 with a 20x24 picture asks for a width of 80 plus kImageSpacing and a height of
    // 24.
    size.Enlarge(image.width() + kImageSpacing, 0);
    size.set_height(std::max(size.height(), image.height()));
  }
  // The minimum counts only when both sides are nonzero; each side is then raised on its own.
  if (min_width_ != 0 && min_height_ != 0)
    size.SetToMax(gfx::Size(min_width_, min_height_));
  return size;
}

void OrvelleLabel::Layout() {
  if (!HasImage())
    return;
  gfx::Rect content = GetContentsBounds();
  gfx::Size image = image_view_->GetPreferredSize();
  // Centred vertically: a picture 20 high in a content area 30 high sits 5 below its top.
  image_view_->SetBounds(content.x(), content.y() + (content.height() - image.height()) / 2,
                         image.width(), image.height());
}

void OrvelleLabel::ComputePaintedText(const base::string16& text, const gfx::Rect& text_bounds,
                                      int flags, base::string16* painted,
                                      gfx::Rect* bounds) const {
  gfx::Rect area = GetContentsBounds();
  bool image = HasImage();
  if (image) {
    int inset = image_view_->GetPreferredSize().width() + kImageSpacing;
    // Limited to the area's width, so a picture wider than the label leaves an empty area and not
    // a negative one.
    area.Inset(std::min(inset, area.width()), 0, 0, 0);
  }
  int x = text_bounds.x();
  // Alignment is worked out again within what the picture leaves free; with none of these flags
  // the given x stays.
  if (flags & gfx::Canvas::TEXT_ALIGN_LEFT)
    x = area.x();
  else if (flags & gfx::Canvas::TEXT_ALIGN_CENTER)
    x = area.x() + (area.width() - text_bounds.width()) / 2;
  else if (flags & gfx::Canvas::TEXT_ALIGN_RIGHT)
    x = area.right() - text_bounds.width();

  int y = text_bounds.y();
  // Any other vertical alignment keeps the y that was passed in.
  if (vertical_alignment_ == ALIGN_TOP)
    y = area.y();
  else if (vertical_alignment_ == ALIGN_BOTTOM)
    y = area.bottom() - text_bounds.height();

  *painted = text;
  *bounds = gfx::Rect(x, y, text_bounds.width(), text_bounds.height());
  // Ten characters become the first six and three dots; four or fewer leave only the dots. Without
  // a picture the text passes through whole.
  if (image && area.width() < gfx::Canvas::GetStringWidth(text, gfx::FontList(font()))) {
    *painted = text.substr(0, text.size() > 4 ? text.size() - 4 : 0) + u"...";
    // Centred text can start left of the area: 70 wide in an area 50 wide at x = 24 gives x = 14,
    // which is moved back to 24 and cut to a width of 50.
    bounds->set_x(std::max(bounds->x(), area.x()));
    bounds->set_width(std::min(bounds->width(), area.right() - bounds->x()));
  }
}

void OrvelleLabel::PaintText(gfx::Canvas* canvas, const base::string16& text,
                             const gfx::Rect& text_bounds, int flags) {
  base::string16 painted;
  gfx::Rect bounds;
  ComputePaintedText(text, text_bounds, flags, &painted, &bounds);
  // Added after the placement, which reads only the alignment flags.
  if (no_subpixel_rendering_)
    flags |= gfx::Canvas::NO_SUBPIXEL_RENDERING;
  views::Label::PaintText(canvas, painted, bounds, flags);
}
