/*
 * Draws two kinds of tab for a navigation bar, both built around one child label that
 * CreateTabLabel makes. The state kept by the base class drives the look: OnStateChanged recolours
 * the label, while OnPaint reads state() afresh for the background and, on the text tab, the
 * underline. The text tab takes its width from its label; the block has one size whatever its
 * text.
 */
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr SkColor kTextColor = 0xFF8D9AA4;
constexpr SkColor kActiveColor = 0xFF0EBEFF;
constexpr int kTabHeight = 40;
constexpr int kIndicatorHeight = 2;
constexpr int kBlockWidth = 160;

OrvelleLabel* CreateTabLabel(const base::string16& text, const gfx::ImageSkia* image) {
  auto* label = new OrvelleLabel(text);
  if (image)
    label->SetImage(image);
  ApplyLabelStyleNormalDark(label);
  // Comes after the style call, which sets its own darker colour along with the 14 px font.
  label->SetTextColor(kTextColor);
  return label;
}

// Hovered tabs keep the plain colour; only pressed and selected ones turn blue.
SkColor TextColorForState(NavigationBarItem::State state) {
  return state == NavigationBarItem::kPressed || state == NavigationBarItem::kSelected
             ? kActiveColor
             : kTextColor;
}

}  // namespace

// KessamoNavigationBarItem ------------------------------------------------

KessamoNavigationBarItem::KessamoNavigationBarItem(const base::string16& text,
                                                   const gfx::ImageSkia* image)
    : label_(CreateTabLabel(text, image)) {
  AddChildView(label_);
}

KessamoNavigationBarItem::~KessamoNavigationBarItem() = default;

void KessamoNavigationBarItem::SetText(const base::string16& text) {
  label_->SetText(text);
  // The tab's width follows its text, so the parent has to lay out again.
  PreferredSizeChanged();
}

gfx::Rect KessamoNavigationBarItem::GetIndicatorBounds() {
  // Measured on first use and then kept. With a sample width of 7 the underline is 42 wide; in a
  // tab of 100 by 40 it starts at x 29, y 38.
  if (!indicator_width_)
    indicator_width_ = 6 * GetSampleTextWidth(kFontPrimary);
  return gfx::Rect((width() - indicator_width_) / 2, height() - kIndicatorHeight,
                   indicator_width_, kIndicatorHeight);
}

gfx::Size KessamoNavigationBarItem::GetPreferredSize() {
  return gfx::Size(label_->GetPreferredSize().width() + 2 * GetSampleTextWidth(kFontPrimary),
                   GetLengthByDPIScale(kTabHeight));
}

void KessamoNavigationBarItem::Layout() {
  // In a tab 40 high, a label 16 high goes to y = (40 - 2 - 16) / 2 = 11.
  gfx::Size size = label_->GetPreferredSize();
  // The underline keeps its room below the text.
  label_->SetBounds((width() - size.width()) / 2,
                    (height() - kIndicatorHeight - size.height()) / 2, size.width(),
                    size.height());
}

void KessamoNavigationBarItem::OnPaint(gfx::Canvas* canvas) {
  canvas->FillRect(GetLocalBounds(), SK_ColorWHITE);
  if (state() == kSelected)
    canvas->FillRect(GetIndicatorBounds(), kActiveColor);
}

void KessamoNavigationBarItem::OnStateChanged() {
  label_->SetTextColor(TextColorForState(state()));
}

// KessamoBlockNavigationBarItem -------------------------------------------

KessamoBlockNavigationBarItem::KessamoBlockNavigationBarItem(const base::string16& text,
                                                             const gfx::ImageSkia* image)
    : label_(CreateTabLabel(text, image)) {
  AddChildView(label_);
}

KessamoBlockNavigationBarItem::~KessamoBlockNavigationBarItem() = default;

gfx::Size KessamoBlockNavigationBarItem::GetPreferredSize() {
  // Scaled once, on the first call, and shared by all block tabs from then on.
  static const gfx::Size size = GetSizeByDPIScale(gfx::Size(kBlockWidth, kTabHeight));
  return size;
}

void KessamoBlockNavigationBarItem::Layout() {
  int label_height = label_->GetPreferredSize().height();
  label_->SetBounds(0, (height() - label_height) / 2, width(), label_height);
}

void KessamoBlockNavigationBarItem::OnPaint(gfx::Canvas* canvas) {
  SkColor background = SK_ColorWHITE;
  if (state() == kHovered)
    background = 0xFFF5F5F5;
  else if (state() == kPressed || state() == kSelected)
    background = 0xFFEAF8FF;
  canvas->FillRect(GetLocalBounds(), background);
}

void KessamoBlockNavigationBarItem::OnStateChanged() {
  label_->SetTextColor(TextColorForState(state()));
}
