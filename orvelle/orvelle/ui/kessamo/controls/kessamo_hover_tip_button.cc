/*
 * Opens a tip bubble at an anchor view and closes it again, driven by the button's state changes.
 * All buttons share g_open_tip: ShowTip sets it, CloseOpenTip clears it before closing the widget,
 * and the bubble's destructor clears it when the bubble goes some other way. The anchor's address
 * tells whose tip is open, so a button closes only its own.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr SkColor kTipTextColor = 0xFF8D9AA4;
constexpr int kTipPadding = 6;
// The tip is at most this many sample-text widths wide.
constexpr int kTipMaxWidthInSamples = 25;

// The tip itself: the title over the text, left-aligned, no shadow. It
// stays when it loses activation: its button closes it.
class KessamoHoverTipBubble : public OrvelleBubbleView {
 public:
  KessamoHoverTipBubble(views::View* anchor, views::BubbleBorder::Arrow arrow,
                        const base::string16& title, const base::string16& text);
  ~KessamoHoverTipBubble() override;

  views::View* anchor() const { return anchor_; }

  // views::View:
  gfx::Size GetPreferredSize() override;

 private:
  views::View* contents_;
  // Compared by address only in this code, to tell whose tip is open.
  views::View* anchor_;
};

// The one open tip of the process.
KessamoHoverTipBubble* g_open_tip = nullptr;

views::View* MakeTipContents(const base::string16& title, const base::string16& text) {
  auto* contents = new views::View;
  auto* layout = new views::GridLayout(contents);
  contents->SetLayoutManager(layout);
  layout->SetInsets(kTipPadding, kTipPadding, kTipPadding, kTipPadding);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::LEADING, 1,
                     views::GridLayout::USE_PREF, 0, 0);

  auto* title_label = new OrvelleLabel(title);
  ApplyLabelStyleNormalDark(title_label);
  title_label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  layout->StartRow(0, 0);
  layout->AddView(title_label);

  auto* text_label = new KessamoLabel(text, kTipTextColor);
  text_label->SetMultiLine(true);
  // Lets a long run of characters without spaces wrap too, instead of running past the tip's
  // width.
  text_label->SetAllowCharacterBreak(true);
  text_label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  layout->StartRowWithPadding(0, 0, 0, kTipPadding);
  layout->AddView(text_label);
  return contents;
}

KessamoHoverTipBubble::KessamoHoverTipBubble(views::View* anchor,
                                             views::BubbleBorder::Arrow arrow,
                                             const base::string16& title,
                                             const base::string16& text)
    : OrvelleBubbleView(anchor, arrow, MakeTipContents(title, text)), anchor_(anchor) {
  set_shadow(views::BubbleBorder::NO_SHADOW);
  set_close_on_deactivate(false);
}

KessamoHoverTipBubble::~KessamoHoverTipBubble() {
  // Widget::Close destroys the bubble later, and by then ShowTip may have stored a newer tip.
  // Clearing the pointer without this check would lose track of that one.
  if (g_open_tip == this)
    g_open_tip = nullptr;
}

gfx::Size KessamoHoverTipBubble::GetPreferredSize() {
  gfx::Size preferred = OrvelleBubbleView::GetPreferredSize();
  // The width is capped first and the height asked for at that width, because a narrower tip wraps
  // its text onto more lines. With a sample width of 10 the cap is 250: a preferred width of 400
  // becomes 250, while 120 stays 120.
  int widest = kTipMaxWidthInSamples * GetSampleTextWidth(kFontPrimary);
  int width = std::max(0, std::min(preferred.width(), widest));
  return gfx::Size(width, GetHeightForWidth(width));
}

void CloseOpenTip() {
  KessamoHoverTipBubble* tip = g_open_tip;
  // Cleared before Close, so that code reached from closing no longer finds the old tip as the
  // open one.
  g_open_tip = nullptr;
  if (tip && tip->GetWidget())
    tip->GetWidget()->Close();
}

}  // namespace

const char KessamoHoverTipButton::kViewClassName[] = "KessamoHoverTipButton";

KessamoHoverTipButton::KessamoHoverTipButton(const base::string16& title,
                                             const base::string16& text,
                                             views::BubbleBorder::Arrow arrow)
    : views::ImageButton(nullptr), title_(title), text_(text), arrow_(arrow) {
  gfx::ImageSkia* normal = GetImageSkiaNamed(IDR_HOVER_TIP);
  gfx::ImageSkia* hovered = GetImageSkiaNamed(IDR_HOVER_TIP_HOVER);
  // Pressed looks like hovered and disabled like normal, the same split StateChanged uses to open
  // or close the tip.
  SetImage(STATE_NORMAL, normal);
  SetImage(STATE_DISABLED, normal);
  SetImage(STATE_HOVERED, hovered);
  SetImage(STATE_PRESSED, hovered);
  SetImageAlignment(ALIGN_CENTER, ALIGN_MIDDLE);
}

KessamoHoverTipButton::~KessamoHoverTipButton() {
  // Otherwise g_open_tip could go on naming a deleted anchor, and a new view at the same address
  // would be taken for it.
  CloseOwnTip();
}

// static
void KessamoHoverTipButton::ShowTip(views::View* anchor, const base::string16& title,
                                    const base::string16& text,
                                    views::BubbleBorder::Arrow arrow) {
  // A change from hovered to pressed calls this again for the same anchor. The open tip is kept,
  // with the title and text it was opened with.
  if (g_open_tip && g_open_tip->anchor() == anchor)
    return;
  CloseOpenTip();
  auto* tip = new KessamoHoverTipBubble(anchor, arrow, title, text);
  g_open_tip = tip;
  views::Widget* widget = views::BubbleDelegateView::CreateBubble(tip);
  tip->SetArrowPaintType(views::BubbleBorder::PAINT_NONE);
  // Shown without activation, so that hovering does not take the focus from the window in use.
  widget->ShowInactive();
}

// static
views::View* KessamoHoverTipButton::GetOpenTipAnchorForTesting() {
  return g_open_tip ? g_open_tip->anchor() : nullptr;
}

// static
views::Widget* KessamoHoverTipButton::GetOpenTipWidgetForTesting() {
  return g_open_tip ? g_open_tip->GetWidget() : nullptr;
}

const char* KessamoHoverTipButton::GetClassName() const {
  return kViewClassName;
}

void KessamoHoverTipButton::StateChanged() {
  // Pressed counts as hovering, so a click leaves the tip open.
  if (state() == STATE_HOVERED || state() == STATE_PRESSED)
    ShowTip(this, title_, text_, arrow_);
  else
    CloseOwnTip();
}

void KessamoHoverTipButton::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::ImageButton::ViewHierarchyChanged(details);
  // A button removed while hovered may get no further state change, so its tip is closed here.
  if (!details.is_add && details.child == this)
    CloseOwnTip();
}

void KessamoHoverTipButton::CloseOwnTip() {
  // If button B's tip opened before button A went back to normal, A must leave it alone.
  if (g_open_tip && g_open_tip->anchor() == this)
    CloseOpenTip();
}
