/*
 * Small widgets for a guide built on views: two tab items, a picture with a caption over its lower
 * edge, and a two-line tips block. The tab items work from state(): OnStateChanged swaps an image
 * or recolours a label, while OnPaint draws the decoration around it. Sizes come in pairs, since
 * GetPreferredSize reserves the room that Layout then divides up, so a margin changed in one has
 * to change in the other. Child views belong to their parent once added, which is why the
 * destructors have nothing to free.
 */
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_views.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr SkColor kTabLineColor = 0xFFE9EAEC;

// Font and colour are set after the shared style so that they win over whatever it applies.
KessamoLabel* HeaderLabel(const base::string16& text, SkColor color) {
  auto* label = new KessamoLabel(text);
  ApplyLabelStyleNormalDark(label);
  label->SetFont(kFontPx14Bold);
  label->SetTextColor(color);
  return label;
}

// Multi-line, so a long tip wraps to the width its grid column gives it and grows in height.
KessamoLabel* TipLine(const base::string16& text) {
  auto* label = new KessamoLabel(text);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  label->SetMultiLine(true);
  return label;
}

}  // namespace

// NoviceGuideImageTabItem -----------------------------------------------------

NoviceGuideImageTabItem::NoviceGuideImageTabItem(int normal_image_id, int selected_image_id,
                                                 const base::string16& tooltip)
    : normal_(GetImageSkiaNamed(normal_image_id)),
      selected_(GetImageSkiaNamed(selected_image_id)),
      tooltip_(tooltip),
      image_(new views::ImageView) {
  // Starts with the normal image; later changes come through OnStateChanged.
  image_->SetImage(normal_);
  AddChildView(image_);
}

NoviceGuideImageTabItem::~NoviceGuideImageTabItem() = default;

// The scaled 12 by 24 is total padding. Layout centres the image, leaving about 6 at either side
// and 12 above and below at 100% scale.
gfx::Size NoviceGuideImageTabItem::GetPreferredSize() {
  gfx::Size size = image_->GetPreferredSize();
  size.Enlarge(GetLengthByDPIScale(12) + GetInsets().width(), GetLengthByDPIScale(24) + GetInsets().height());
  return size;
}

void NoviceGuideImageTabItem::Layout() {
  const gfx::Size size = image_->GetPreferredSize();
  const gfx::Rect area = GetContentsBounds();
  image_->SetBounds(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                    size.width(), size.height());
}

bool NoviceGuideImageTabItem::GetTooltipText(const gfx::Point&, base::string16* tooltip) const {
  *tooltip = tooltip_;
  // An empty text returns false, meaning there is no tooltip to show.
  return !tooltip_.empty();
}

void NoviceGuideImageTabItem::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  // A one-pixel line along the bottom edge, across the full width and outside any insets, drawn
  // after the base class so the background does not cover it.
  canvas->FillRect(gfx::Rect(0, height() - 1, width(), 1), kTabLineColor);
}

void NoviceGuideImageTabItem::OnStateChanged() {
  // Pressing already shows the selected image; any other state, hovering included, keeps the
  // normal one.
  image_->SetImage(state() == kPressed || state() == kSelected ? selected_ : normal_);
}

// NoviceGuideTextTabItem ------------------------------------------------------

NoviceGuideTextTabItem::NoviceGuideTextTabItem(const base::string16& text, SkColor normal_color,
                                               SkColor selected_color, bool with_icon)
    : normal_color_(normal_color),
      selected_color_(selected_color),
      icon_(with_icon ? GetImageSkiaNamed(IDR_GUIDE_SUBTAB_HOT) : nullptr),
      label_(HeaderLabel(text, normal_color)) {
  label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  AddChildView(label_);
}

NoviceGuideTextTabItem::~NoviceGuideTextTabItem() = default;

// A fixed size whatever the text: at 100% scale the label gets 137 - 16 - 8 = 113 pixels.
gfx::Size NoviceGuideTextTabItem::GetPreferredSize() {
  return GetSizeByDPIScale(gfx::Size(137, 42));
}

void NoviceGuideTextTabItem::Layout() {
  const int left = GetLengthByDPIScale(16);
  const int right = GetLengthByDPIScale(8);
  const int label_height = label_->GetPreferredSize().height();
  // The clamp keeps the width from going negative when the tab is narrower than its two margins.
  label_->SetBounds(left, (height() - label_height) / 2, std::max(0, width() - left - right), label_height);
}

void NoviceGuideTextTabItem::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  if (icon_ && !icon_->isNull())
    canvas->DrawImageInt(*icon_, width() - icon_->width(), (height() - icon_->height()) / 2);
  if (state() != kSelected)
    return;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(selected_color_);
  // The selection bar takes its top and height from the label, so it follows Layout. It is 4 wide
  // and the label starts at 16, so the two do not touch.
  canvas->DrawRoundRect(gfx::Rect(0, label_->y(), GetLengthByDPIScale(4), label_->height()), 2, paint);
}

void NoviceGuideTextTabItem::OnStateChanged() {
  // Unlike the image tab, any state other than kNormal takes the selected colour; the bar still
  // waits for kSelected.
  label_->SetTextColor(state() == kNormal ? normal_color_ : selected_color_);
}

// ImageLabelView --------------------------------------------------------------

ImageLabelView::ImageLabelView(const base::string16& text, int image_id, SkColor color)
    : image_(new views::ImageView), label_(HeaderLabel(text, color)) {
  image_->SetImage(GetImageSkiaNamed(image_id));
  // The label paints over the image.
  AddChildView(image_);
  AddChildView(label_);
}

ImageLabelView::~ImageLabelView() = default;

gfx::Size ImageLabelView::GetPreferredSize() {
  const gfx::Size image = image_->GetPreferredSize();
  const gfx::Size label = label_->GetPreferredSize();
  // Layout centres the label and starts the image 26 to its left, so the width must satisfy both
  // image edges. The first term keeps the left edge inside, the second the right. With a label of
  // 60 and an image of 120 it is max(112, 128) = 128: the label starts at 34 and the image spans 8
  // to 128.
  const int width = std::max(label.width() + 52, 2 * image.width() - label.width() - 52);
  return gfx::Size(width + GetInsets().width(), image.height() + label.height() - 3 + GetInsets().height());
}

void ImageLabelView::Layout() {
  const gfx::Rect area = GetContentsBounds();
  const gfx::Size label = label_->GetPreferredSize();
  const int label_x = area.x() + (area.width() - label.width()) / 2;
  // The label sits on the bottom edge and overlaps the image by 6 pixels. With heights of 40 and
  // 20 the total is 57: the image covers 3 to 43 and the label begins at 37.
  label_->SetBounds(label_x, area.bottom() - label.height(), label.width(), label.height());
  const gfx::Size image = image_->GetPreferredSize();
  image_->SetBounds(label_x - 26, area.y() + 3, image.width(), image.height());
}

// NoviceGuideTipsView ---------------------------------------------------------

NoviceGuideTipsView::NoviceGuideTipsView(const base::string16& caption, const base::string16& line1,
                                         const base::string16& line2) {
  auto* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(views::GridLayout::LEADING, views::GridLayout::LEADING, 0, views::GridLayout::USE_PREF, 0, 0);
  // This column takes all the spare width, while the caption column keeps its preferred width.
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::LEADING, 1, views::GridLayout::USE_PREF, 0, 0);
  layout->StartRow(0, 0);
  layout->AddView(new KessamoLabel(caption));
  layout->AddView(TipLine(line1));
  layout->StartRow(0, 0);
  // Leaves the caption column empty so the second line aligns under the first.
  layout->SkipColumns(1);
  layout->AddView(TipLine(line2));
}

NoviceGuideTipsView::~NoviceGuideTipsView() = default;
