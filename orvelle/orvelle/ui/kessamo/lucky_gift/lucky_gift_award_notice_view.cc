/*
 * Shows the award notice as a modal window, one at a time. The show function either activates the
 * window that is already there or creates a view, which registers itself in a file-wide pointer
 * until it is destroyed. The child views are built once, when the view joins a hierarchy, and are
 * filled from the notice copied at construction. A grid arranges the content, while the close
 * button lies outside the grid and is placed by Layout.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_award_notice_view.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/lucky_gift_controls.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_window_parts.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr SkColor kBackgroundColour = 0xFFBC3428;
constexpr SkColor kCoinColour = 0xFFC7372A;
constexpr SkColor kParagraphColour = 0xFFD9776F;
constexpr SkColor kParagraphFill = 0xFFFFF5E4;
constexpr int kCloseMargin = 16;
constexpr int kGiftImageSize = 56;

// Does not own the view: the constructor sets it and the destructor clears it.
LuckyGiftAwardNoticeView* g_notice_view = nullptr;

class RoundedBackground : public views::Background {
 public:
  RoundedBackground(SkColor colour, int radius) : colour_(colour), radius_(radius) {}
  // Fills the view's whole local bounds, border included, so a label's empty border becomes
  // padding inside the coloured panel.
  void Paint(gfx::Canvas* canvas, views::View* view) const override {
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(colour_);
    canvas->DrawRoundRect(view->GetLocalBounds(), radius_, paint);
  }

 private:
  const SkColor colour_;
  const int radius_;
};

}  // namespace

LuckyGiftAwardNoticeView::LuckyGiftAwardNoticeView(const LuckyGiftAwardNotice& notice)
    : notice_(notice), background_image_(LuckyGiftNamedImage(IDR_LUCKY_GIFT_NOTICE_BACKGROUND)) {
  g_notice_view = this;
}

LuckyGiftAwardNoticeView::~LuckyGiftAwardNoticeView() {
  // Should another view have registered since, its entry is left alone.
  if (g_notice_view == this)
    g_notice_view = nullptr;
}

// static
LuckyGiftAwardNoticeView* LuckyGiftAwardNoticeView::GetShown() {
  return g_notice_view;
}

ui::ModalType LuckyGiftAwardNoticeView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

views::NonClientFrameView* LuckyGiftAwardNoticeView::CreateNonClientFrameView(views::Widget* widget) {
  return new OrvelleNonTitleBarFrameView(this);
}

void LuckyGiftAwardNoticeView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Additions of other views are reported here too, among them the children InitViews adds; the
  // null check on |content_| keeps a later re-adding from building everything twice.
  if (details.is_add && details.child == this && !content_)
    InitViews();
}

void LuckyGiftAwardNoticeView::InitViews() {
  using views::GridLayout;
  SetLayoutManager(new views::FillLayout);
  content_ = new views::View;
  AddChildView(content_);
  close_button_ = new OrvelleImageButton(this);
  close_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_LUCKY_GIFT_NOTICE_CLOSE));
  // Added after the content, so it is drawn above it and gets the mouse first where they overlap.
  AddChildView(close_button_);

  header_ = new views::ImageView;
  header_->SetImage(LuckyGiftNamedImage(IDR_LUCKY_GIFT_NOTICE_HEADER));
  gift_image_ = new LuckyGiftImageView;
  gift_image_->SetFixedSize(GetLengthByDPIScale(kGiftImageSize), GetLengthByDPIScale(kGiftImageSize));
  coin_label_ = new OrvelleLabel(base::string16());
  ApplyLabelStyleNormalDark(coin_label_);
  coin_label_->SetTextColor(kCoinColour);
  paragraph_label_ = new OrvelleLabel(base::string16());
  ApplyLabelStyleNormal(paragraph_label_);
  paragraph_label_->SetTextColor(kParagraphColour);
  paragraph_label_->SetMultiLine(true);
  paragraph_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  paragraph_label_->set_background(new RoundedBackground(kParagraphFill, 6));
  paragraph_label_->set_border(views::Border::CreateEmptyBorder(8, 16, 8, 16));
  confirm_button_ = new OrvelleImageButton(this);
  confirm_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_LUCKY_GIFT_NOTICE_CONFIRM));

  auto* layout = new GridLayout(content_);
  content_->SetLayoutManager(layout);
  // Two equal sets of one centred column: 0 for the header, 1 for the confirm button.
  for (int set : {0, 1}) {
    layout->AddColumnSet(set)->AddColumn(GridLayout::CENTER, GridLayout::LEADING, 1, GridLayout::USE_PREF, 0, 0);
  }
  views::ColumnSet* framed = layout->AddColumnSet(2);
  // In a content 277 wide the paragraph panel gets 277 - 27 - 27 = 223, and its border of 16 on
  // either side leaves 191 for the text.
  framed->AddPaddingColumn(0, 27);
  framed->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  framed->AddPaddingColumn(0, 27);
  views::ColumnSet* pair = layout->AddColumnSet(3);
  // The outer paddings of weight 1 share the spare width and so centre image and coin text as a
  // pair: views 56 and 60 wide with the gap of 12 take 128, which in 300 leaves 86 on each side.
  pair->AddPaddingColumn(1, 0);
  pair->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  pair->AddPaddingColumn(0, 12);
  pair->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  pair->AddPaddingColumn(1, 0);
  layout->AddPaddingRow(0, 16);
  layout->StartRow(0, 0);
  layout->AddView(header_);
  layout->StartRow(0, 3);
  layout->AddView(gift_image_);
  layout->AddView(coin_label_);
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 2);
  layout->AddView(paragraph_label_);
  layout->AddPaddingRow(0, 24);
  // The one row that stretches: spare height collects here and pushes the confirm button to the
  // bottom, 24 above the edge, while the row before it keeps a gap of at least 24 below the
  // paragraph.
  layout->AddPaddingRow(1, 0);
  layout->StartRow(0, 1);
  layout->AddView(confirm_button_);
  layout->AddPaddingRow(0, 24);

  gift_image_->SetImageUrl(notice_.gift_icon_url);
  coin_label_->SetText(FormatLocalized(IDS_LUCKY_GIFT_NOTICE_COIN, {notice_.coin}));
  // The arguments fill the placeholders strictly in this order: winner, start, end, gift. The two
  // names are cut beforehand, so a long one cannot crowd out the rest of the sentence.
  paragraph_label_->SetText(FormatLocalized(
      IDS_LUCKY_GIFT_NOTICE_TEXT, {ElideToSampleWidths(notice_.user_name, 6), notice_.start_time, notice_.end_time,
                                   ElideToSampleWidths(notice_.gift_name, 2)}));
}

gfx::Size LuckyGiftAwardNoticeView::GetPreferredSize() {
  return AspectKeepingSize(background_image_, content_, gfx::Size(277, 245));
}

void LuckyGiftAwardNoticeView::Layout() {
  views::View::Layout();
  // A layout can come before InitViews has made the button.
  if (!close_button_)
    return;
  const gfx::Size close = close_button_->GetPreferredSize();
  // Runs after the base layout so that this position is the final one: in a view 277 wide a button
  // 20 wide starts at x 277 - 20 - 16 = 241.
  close_button_->SetBounds(width() - close.width() - kCloseMargin, kCloseMargin, close.width(), close.height());
}

void LuckyGiftAwardNoticeView::OnPaint(gfx::Canvas* canvas) {
  PaintLuckyGiftBackground(canvas, this, kBackgroundColour, background_image_);
}

int LuckyGiftAwardNoticeView::NonClientHitTest(const gfx::Point& point) {
  return LuckyGiftHeaderHitTest(this, header_, point, {close_button_});
}

// Both buttons just close the window, so the sender is not looked at. Widget::Close defers the
// destruction, which lets the button finish handling its click.
void LuckyGiftAwardNoticeView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (GetWidget())
    GetWidget()->Close();
}

void ShowLuckyGiftAwardNoticeWindow(views::Widget* owner, const LuckyGiftAwardNotice& notice) {
  // While a notice is up the new one's data is dropped, not queued, and the shown texts stay as
  // they are.
  if (g_notice_view) {
    if (views::Widget* widget = g_notice_view->GetWidget())
      widget->Activate();
    return;
  }
  ShowLuckyGiftModalWindow(owner, new LuckyGiftAwardNoticeView(notice));
}
