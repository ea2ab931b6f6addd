/*
 * Builds and runs the lucky gift window: a main page of award cards with a ticker below, a records
 * page with tabs, and a rules page, stacked in one area so that ShowPage switches between them by
 * visibility alone. The children are built, and the awards then requested, when the view is added
 * to its parent. The first successful reply fills the cards and the ticker and starts the
 * presenter's refresh, whose later results replace the cards only. A file-level pointer to the
 * current view keeps the window to one at a time.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_record_view.h"

#include <algorithm>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/format_util.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/lucky_gift_controls.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_window_parts.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_record/award_record_pages.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/painter.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr SkColor kBackgroundColour = 0xFFCB4A3E;
constexpr SkColor kStatusColour = 0xFFEED9C9;
constexpr SkColor kUpperColour = 0xFFBC3428;
constexpr SkColor kLowerColour = 0xFFFF9977;
constexpr SkColor kRulesTitleColour = 0xFFBA3531;
constexpr SkColor kRulesTextColour = 0xFFE5642A;
constexpr int kButtonY = 21;
constexpr int kButtonMargin = 12;
// Both gaps serve twice, as padding rows in BuildMainPage and in the arithmetic of Layout, so that
// cards spread by hand keep to the same span as cards placed by the grid.
constexpr int kCardGap = 12;
constexpr int kTickerGap = 9;
constexpr int kCardImageSize = 56;

// Does not own the view: the constructor sets it and the destructor clears it.
LuckyGiftRecordView* g_record_view = nullptr;

// Every child fills the host, shown or not, and the host asks for the room
// of its largest child: the window is sized while the awards are still
// loading, and must then hold the cards once they show.
class StackLayout : public views::LayoutManager {
 public:
  void Layout(views::View* host) override {
    for (int i = 0; i < host->child_count(); ++i)
      host->child_at(i)->SetBoundsRect(host->GetContentsBounds());
  }
  // Width and height are maximised separately, so children of 300x200 and 250x400 ask for 300x400.
  // Hidden children count as well.
  gfx::Size GetPreferredSize(views::View* host) override {
    gfx::Size size;
    for (int i = 0; i < host->child_count(); ++i)
      size.SetToMax(host->child_at(i)->GetPreferredSize());
    return size;
  }
};

// A container whose children all fill it.
views::View* FillContainer() {
  // The view owns its layout manager; the view itself belongs to the caller until it is added to a
  // parent.
  auto* view = new views::View;
  view->SetLayoutManager(new StackLayout);
  return view;
}

// Strips carriage returns, newlines and spaces from both ends and keeps those inside the text. For
// "\r\n ab \n" the first kept index is 3 and the last is 4, so 4 - 3 + 1 = 2 characters remain.
base::string16 Trimmed(const base::string16& text) {
  const base::string16 spaces = u"\r\n ";
  const size_t first = text.find_first_not_of(spaces);
  // Text that is empty or all spacing has no first character to keep, and substr would throw if it
  // were given npos as its start.
  if (first == base::string16::npos)
    return base::string16();
  return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

OrvelleLabel* RulesHeading(int id, bool centred) {
  auto* label = new OrvelleLabel(GetLocalizedString(id));
  // The style goes on first so that the font and colour set below are the ones that stay.
  ApplyLabelStyleNormalDark(label);
  label->SetFont(kFontPx16);
  label->SetTextColor(kRulesTitleColour);
  label->SetHorizontalAlignment(centred ? views::Label::ALIGN_CENTER : views::Label::ALIGN_LEFT);
  return label;
}

// The flag picks wrapping and alignment together: paragraphs wrap and start at the left, while the
// captions under the images stay on one line and are centred.
OrvelleLabel* RulesText(const base::string16& text, bool multi_line) {
  auto* label = new OrvelleLabel(text);
  ApplyLabelStyleNormal(label);
  label->SetTextColor(kRulesTextColour);
  label->SetMultiLine(multi_line);
  label->SetHorizontalAlignment(multi_line ? views::Label::ALIGN_LEFT : views::Label::ALIGN_CENTER);
  return label;
}

// The rules text: a scrolling list of sections on the rules' paper.
class RulesView : public views::View {
 public:
  // The notice also arrives when an ancestor or a descendant is added, so the guard lets through
  // only this view's own insertion. Testing scroll_ keeps a second insertion from building the
  // contents again.
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override {
    views::View::ViewHierarchyChanged(details);
    if (!details.is_add || details.child != this || scroll_)
      return;
    using views::GridLayout;
    // Without the image the view simply has no background. The insets mark the borders that keep
    // their size while the middle of the paper is stretched to fit.
    if (gfx::ImageSkia* paper = GetImageSkiaNamed(IDR_LUCKY_GIFT_RULES_PAPER)) {
      set_background(views::Background::CreateBackgroundPainter(
          true, views::Painter::CreateImagePainter(*paper, gfx::Insets(12, 12, 24, 60))));
    }
    auto* contents = new views::View;
    auto* layout = new GridLayout(contents);
    contents->SetLayoutManager(layout);
    views::ColumnSet* column = layout->AddColumnSet(0);
    column->AddPaddingColumn(0, 6);
    column->AddColumn(GridLayout::FILL, GridLayout::LEADING, 1, GridLayout::USE_PREF, 0, 0);
    column->AddPaddingColumn(0, 12);
    // The outer paddings share the spare width equally, which centres the pair of columns with 52
    // between them. Images and captions both use this set, so each caption lines up with its
    // image.
    views::ColumnSet* images = layout->AddColumnSet(1);
    images->AddPaddingColumn(1, 0);
    images->AddColumn(GridLayout::CENTER, GridLayout::LEADING, 0, GridLayout::USE_PREF, 0, 0);
    images->AddPaddingColumn(0, 52);
    images->AddColumn(GridLayout::CENTER, GridLayout::LEADING, 0, GridLayout::USE_PREF, 0, 0);
    images->AddPaddingColumn(1, 0);
    // Adds one full-width row with the given padding above it; a padding of 0 puts a text directly
    // under its heading.
    auto row = [layout](int padding, views::View* view) {
      layout->AddPaddingRow(0, padding);
      layout->StartRow(0, 0);
      layout->AddView(view);
    };
    row(12, RulesHeading(IDS_LUCKY_GIFT_RULES_TITLE, true));
    // Each entry holds the padding above the heading, the heading's string id and the text's
    // string id.
    const int sections[3][3] = {{12, IDS_LUCKY_GIFT_RULES_HEADING_1, IDS_LUCKY_GIFT_RULES_TEXT_1},
                                {21, IDS_LUCKY_GIFT_RULES_HEADING_2, IDS_LUCKY_GIFT_RULES_TEXT_2},
                                {21, IDS_LUCKY_GIFT_RULES_HEADING_3, IDS_LUCKY_GIFT_RULES_TEXT_3}};
    for (const auto& section : sections) {
      row(section[0], RulesHeading(section[1], false));
      row(0, RulesText(Trimmed(GetLocalizedString(section[2])), true));
    }
    layout->AddPaddingRow(0, 21);
    layout->StartRow(0, 1);
    for (int id : {IDR_LUCKY_GIFT_RULES_IMAGE_1, IDR_LUCKY_GIFT_RULES_IMAGE_2}) {
      auto* image = new views::ImageView;
      image->SetImage(LuckyGiftNamedImage(id));
      layout->AddView(image);
    }
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 1);
    layout->AddView(RulesText(GetLocalizedString(IDS_LUCKY_GIFT_RULES_CAPTION_1), false));
    layout->AddView(RulesText(GetLocalizedString(IDS_LUCKY_GIFT_RULES_CAPTION_2), false));
    row(21, RulesHeading(IDS_LUCKY_GIFT_RULES_HEADING_4, false));
    row(0, RulesText(Trimmed(GetLocalizedString(IDS_LUCKY_GIFT_RULES_TEXT_4)), true));
    layout->AddPaddingRow(0, 12);

    scroll_ = new ScrollViewWithFloatingScrollbar(contents);
    // Layout makes the contents exactly as wide as the visible area, so there is nothing to scroll
    // sideways.
    scroll_->set_no_horizontal_bar(true);
    scroll_->SetVerticalScrollBar(new LuckyGiftScrollBar);
    AddChildView(scroll_);
  }

  void Layout() override {
    if (!scroll_)
      return;
    // The contents take the width of the area first and then the height their wrapped text needs
    // at that width. A view of 400x300 leaves an area of 400 - 32 = 368 by 300 - 36 = 264.
    gfx::Rect area = GetLocalBounds();
    area.Inset(16, 12, 16, 24);
    scroll_->SetBoundsRect(area);
    if (views::View* contents = scroll_->contents())
      contents->SetSize(gfx::Size(area.width(), contents->GetHeightForWidth(area.width())));
    // Setting the bounds may lay the scroll view out before the contents have their new height, or
    // not at all if the bounds are unchanged; this pass makes it take up the new height.
    scroll_->Layout();
  }

 private:
  ScrollViewWithFloatingScrollbar* scroll_ = nullptr;
};

}  // namespace

// BigAwardCardView ---------------------------------------------------------------

BigAwardCardView::BigAwardCardView() {
  using views::GridLayout;
  if (gfx::ImageSkia* frame = GetImageSkiaNamed(IDR_LUCKY_GIFT_CARD)) {
    set_background(views::Background::CreateBackgroundPainter(
        true, views::Painter::CreateImagePainter(*frame, gfx::Insets(10, 10, 10, 10))));
  }
  gift_image_ = new LuckyGiftImageView;
  gift_image_->SetFixedSize(GetLengthByDPIScale(kCardImageSize), GetLengthByDPIScale(kCardImageSize));
  auto* text_panel = new views::View;
  auto* text_layout = new GridLayout(text_panel);
  text_panel->SetLayoutManager(text_layout);
  text_layout->AddColumnSet(0)->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  // This padding row and the one after the loop share the spare height equally, which centres the
  // two lines beside the image.
  text_layout->AddPaddingRow(1, 0);
  for (int row = 0; row < 2; ++row) {
    auto* line = new views::View;
    line->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 0));
    for (int column = 0; column < 3; ++column) {
      auto* label = new OrvelleLabel(base::string16());
      ApplyLabelStyleNormal(label);
      label->SetTextColor(row == 0 ? kUpperColour : kLowerColour);
      labels_[row * 3 + column] = label;
      line->AddChildView(label);
    }
    if (row == 1)
      text_layout->AddPaddingRow(0, 6);
    text_layout->StartRow(0, 0);
    text_layout->AddView(line);
  }
  text_layout->AddPaddingRow(1, 0);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 18);
  columns->AddColumn(GridLayout::LEADING, GridLayout::LEADING, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 18);
  layout->AddPaddingRow(0, 14);
  layout->StartRow(1, 0);
  layout->AddView(gift_image_);
  layout->AddView(text_panel);
  layout->AddPaddingRow(0, 14);
}

BigAwardCardView::~BigAwardCardView() = default;

// Puts the amount into the localized format string and gives the label the coin image. The index
// goes straight into labels_, so it must be from 0 to 5.
void BigAwardCardView::SetAmount(int index, int format, const base::string16& amount) {
  labels_[index]->SetText(FormatLocalized(format, {amount}));
  labels_[index]->SetImage(GetImageSkiaNamed(IDR_LUCKY_GIFT_COIN));
}

// Fills all six labels: a caption and the first two amounts on the upper line, a caption and the
// last two on the lower.
void BigAwardCardView::SetType1Award(const std::string& image_url, const base::string16& amount_1,
                                     const base::string16& amount_2, const base::string16& amount_3,
                                     const base::string16& amount_4) {
  gift_image_->SetImageUrl(image_url);
  labels_[0]->SetText(GetLocalizedString(IDS_LUCKY_GIFT_CARD_TYPE1));
  SetAmount(1, IDS_LUCKY_GIFT_CARD_TOTAL, amount_1);
  SetAmount(2, IDS_LUCKY_GIFT_CARD_COUNT, amount_2);
  labels_[3]->SetText(GetLocalizedString(IDS_LUCKY_GIFT_CARD_GAIN));
  SetAmount(4, IDS_LUCKY_GIFT_CARD_USER_GAIN, amount_3);
  SetAmount(5, IDS_LUCKY_GIFT_CARD_ANCHOR_GAIN, amount_4);
  // The new texts change the widths of the labels, so the card is laid out again at once within
  // its present bounds.
  InvalidateLayout();
  Layout();
}

// Uses only the first label of the upper line, with the time inside its text; the lower line is
// filled as for a type 1 award.
void BigAwardCardView::SetType2Award(const std::string& image_url, const base::string16& time_text,
                                     const base::string16& amount_3, const base::string16& amount_4) {
  gift_image_->SetImageUrl(image_url);
  labels_[0]->SetText(FormatLocalized(IDS_LUCKY_GIFT_CARD_TYPE2, {time_text}));
  // Cards are reused from one refresh to the next, so the amounts and coins that a type 1 award
  // may have left here must be cleared.
  for (int index : {1, 2}) {
    labels_[index]->SetText(base::string16());
    labels_[index]->SetImage(static_cast<const gfx::ImageSkia*>(nullptr));
  }
  labels_[3]->SetText(GetLocalizedString(IDS_LUCKY_GIFT_CARD_GAIN));
  SetAmount(4, IDS_LUCKY_GIFT_CARD_USER_GAIN, amount_3);
  SetAmount(5, IDS_LUCKY_GIFT_CARD_ANCHOR_GAIN, amount_4);
  InvalidateLayout();
  Layout();
}

// LuckyGiftRecordView ------------------------------------------------------------

LuckyGiftRecordView::LuckyGiftRecordView(secret::SecretCore* secret_core)
    : secret_core_(secret_core),
      background_image_(LuckyGiftNamedImage(IDR_LUCKY_GIFT_WINDOW_BACKGROUND)),
      presenter_(std::make_unique<LuckyGiftInfoPresenterImpl>(this, secret_core)) {
  g_record_view = this;
}

LuckyGiftRecordView::~LuckyGiftRecordView() {
  // Clears the pointer only if it still names this view, so that destroying an older view cannot
  // drop a newer one.
  if (g_record_view == this)
    g_record_view = nullptr;
}

// static
LuckyGiftRecordView* LuckyGiftRecordView::GetShown() {
  // Null when no such view exists. The pointer is set from construction on, so the view returned
  // may not have a widget yet.
  return g_record_view;
}

ui::ModalType LuckyGiftRecordView::GetModalType() const {
  // Blocks input to the owner window only, not to the application's other windows.
  return ui::MODAL_TYPE_WINDOW;
}

views::NonClientFrameView* LuckyGiftRecordView::CreateNonClientFrameView(views::Widget* widget) {
  return new OrvelleNonTitleBarFrameView(this);
}

void LuckyGiftRecordView::WindowClosing() {
  // Closing comes before the view is destroyed, so the refresh ends here rather than running on
  // until presenter_ goes away.
  presenter_->StopRefresh();
  OrvelleWidgetDelegate::WindowClosing();
}

void LuckyGiftRecordView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // content_ doubles as the mark that the children exist, so adding the view again neither
  // rebuilds them nor repeats the request.
  if (!details.is_add || details.child != this || content_)
    return;
  // The children must exist before the request goes out, because the reply is written straight
  // into the status view, the cards and the ticker.
  InitViews();
  presenter_->RequestAwards();
}

views::View* LuckyGiftRecordView::BuildMainPage() {
  using views::GridLayout;
  // The status view and the award panel lie on top of each other. The status view shows first, and
  // OnAwardsReceived swaps the two once there are awards.
  views::View* page = FillContainer();
  status_view_ = new LuckyGiftStatusView;
  status_view_->SetStateText(kLoading, GetLocalizedString(IDS_WEB_DIALOG_LOADING));
  status_view_->SetStateText(kEmpty, GetLocalizedString(IDS_LUCKY_GIFT_AWARDS_EMPTY));
  status_view_->SetStateText(kFailed, GetLocalizedString(IDS_WEB_DIALOG_LOAD_FAILED));
  status_view_->SetTextColor(kStatusColour);
  status_view_->SetState(kLoading);
  page->AddChildView(status_view_);
  award_panel_ = new views::View;
  award_panel_->SetVisible(false);
  page->AddChildView(award_panel_);
  auto* layout = new GridLayout(award_panel_);
  award_panel_->SetLayoutManager(layout);
  // Set 0 holds the cards with side margins of 12, and set 1 holds the ticker with margins of 21.
  for (int set = 0; set < 2; ++set) {
    const int padding = set == 0 ? 12 : 21;
    views::ColumnSet* columns = layout->AddColumnSet(set);
    columns->AddPaddingColumn(0, padding);
    columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(0, padding);
  }
  for (int i = 0; i < kMaxCards; ++i) {
    cards_[i] = new BigAwardCardView;
    layout->AddPaddingRow(0, i == 0 ? 9 : kCardGap);
    layout->StartRow(0, 0);
    layout->AddView(cards_[i]);
  }
  ticker_ = new AnimatedNoticeView(this);
  layout->AddPaddingRow(0, kTickerGap);
  layout->StartRow(0, 1);
  layout->AddView(ticker_);
  layout->AddPaddingRow(0, 16);
  return page;
}

views::View* LuckyGiftRecordView::BuildRulesPage() {
  using views::GridLayout;
  auto* page = new views::View;
  auto* layout = new GridLayout(page);
  page->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  layout->AddPaddingRow(0, 6);
  // The weight of 1 gives this row all the height between the two padding rows, and the rules
  // scroll within it.
  layout->StartRow(1, 0);
  layout->AddView(new RulesView);
  layout->AddPaddingRow(0, 6);
  return page;
}

void LuckyGiftRecordView::InitViews() {
  using views::GridLayout;
  // Added before the buttons, so that they are painted above it and get the mouse first where they
  // overlap.
  content_ = new views::View;
  AddChildView(content_);
  // The buttons are children of the window view and not of content_, so no grid places them and
  // Layout sets their bounds by hand. Passing this as listener sends their clicks to
  // ButtonPressed.
  auto button = [this](int normal) {
    auto* b = new OrvelleImageButton(this);
    b->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(normal));
    AddChildView(b);
    return b;
  };
  records_button_ = button(IDR_LUCKY_GIFT_RECORDS_BUTTON);
  rules_button_ = button(IDR_LUCKY_GIFT_RULES_BUTTON);
  close_button_ = button(IDR_LUCKY_GIFT_CLOSE);

  header_ = new views::ImageView;
  header_->SetImage(LuckyGiftNamedImage(IDR_LUCKY_GIFT_WINDOW_HEADER));
  auto* pages = new views::View;
  pages->SetLayoutManager(new StackLayout);
  main_page_ = BuildMainPage();
  records_page_ = new LuckyGiftRecordTabsView(secret_core_);
  records_page_->SetVisible(false);
  rules_page_ = BuildRulesPage();
  rules_page_->SetVisible(false);
  pages->AddChildView(main_page_);
  pages->AddChildView(records_page_);
  pages->AddChildView(rules_page_);

  auto* layout = new GridLayout(content_);
  content_->SetLayoutManager(layout);
  // Set 0 centres the header at its own size; set 1 stretches the pages over the full width, and
  // their row takes the remaining height.
  layout->AddColumnSet(0)->AddColumn(GridLayout::CENTER, GridLayout::LEADING, 1, GridLayout::USE_PREF, 0, 0);
  layout->AddColumnSet(1)->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 0);
  layout->AddView(header_);
  layout->StartRow(1, 1);
  layout->AddView(pages);
}

gfx::Size LuckyGiftRecordView::GetPreferredSize() {
  // StackLayout counts hidden pages too, so the preferred size of content_ does not depend on
  // which page is showing.
  return AspectKeepingSize(background_image_, content_, gfx::Size(540, 366));
}

void LuckyGiftRecordView::Layout() {
  if (!content_)
    return;
  content_->SetBoundsRect(GetLocalBounds());
  content_->Layout();
  const gfx::Size records = records_button_->GetPreferredSize();
  records_button_->SetBounds(kButtonMargin, kButtonY, records.width(), records.height());
  // Close is placed from the right edge and must come before rules, which is placed from the x of
  // close. At a width of 540 with both buttons 24 wide, close lands at 540 - 12 - 24 = 504 and
  // rules at 504 - 12 - 24 = 468.
  const gfx::Size close = close_button_->GetPreferredSize();
  close_button_->SetBounds(width() - kButtonMargin - close.width(), kButtonY, close.width(), close.height());
  const gfx::Size rules = rules_button_->GetPreferredSize();
  rules_button_->SetBounds(close_button_->x() - kButtonMargin - rules.width(), kButtonY, rules.width(),
                           rules.height());
  // One or two cards spread over the span the three would take.
  int count = 0;
  // Counts visible cards from the front and stops at the first hidden one. With none or all of
  // them showing, the grid's own placing stands.
  while (count < kMaxCards && cards_[count]->visible())
    ++count;
  if (count == 1 || count == 2) {
    // The grid gives hidden cards no room, so the span of three is
    // counted from card 1's height and the gaps between the cards.
    const int top = cards_[0]->y();
    const int height = cards_[0]->height();
    // With cards 84 high the span is 3 * 84 + 2 * 12 = 276. Two cards leave 276 - 168 = 108, which
    // makes three gaps of 36, so they start 36 and 156 below the top. One card gets a gap of 96
    // above and below.
    const int span = kMaxCards * height + (kMaxCards - 1) * kCardGap;
    const int gap = (span - count * height) / (count + 1);
    int y = top + gap;
    for (int i = 0; i < count; ++i) {
      cards_[i]->SetBounds(cards_[i]->x(), y, cards_[i]->width(), height);
      y += height + gap;
    }
    // The ticker stays below the span, where three cards would put it.
    ticker_->SetBounds(ticker_->x(), top + span + kTickerGap, ticker_->width(), ticker_->height());
  }
}

void LuckyGiftRecordView::OnPaint(gfx::Canvas* canvas) {
  PaintLuckyGiftBackground(canvas, this, kBackgroundColour, background_image_);
}

int LuckyGiftRecordView::NonClientHitTest(const gfx::Point& point) {
  return LuckyGiftHeaderHitTest(this, header_, point, {records_button_, rules_button_, close_button_});
}

void LuckyGiftRecordView::OnAwardsReceived(bool success, const std::vector<BigAward>& big_awards,
                                           const std::vector<NormalAward>& normal_awards) {
  // A failed first load leaves the panel hidden and the refresh not started.
  if (!success) {
    status_view_->SetState(kFailed);
    return;
  }
  // Started before the test for empty lists, so a successful reply without awards starts the
  // refresh too.
  presenter_->StartRefresh();
  if (big_awards.empty() && normal_awards.empty()) {
    status_view_->SetState(kEmpty);
    return;
  }
  status_view_->SetVisible(false);
  award_panel_->SetVisible(true);
  // One of the lists may still be empty here: without big awards all the cards are hidden, and
  // without normal awards the ticker is given an empty list.
  FillCards(big_awards);
  FillTicker(normal_awards);
}

// A failed refresh leaves the cards as they are. The ticker keeps the lines it got from the first
// reply.
void LuckyGiftRecordView::OnBigAwardsRefreshed(bool success, const std::vector<BigAward>& big_awards) {
  if (success)
    FillCards(big_awards);
}

// Takes the awards in the order they come, one to a card, and ignores those beyond kMaxCards.
void LuckyGiftRecordView::FillCards(const std::vector<BigAward>& big_awards) {
  size_t taken = 0;
  for (; taken < big_awards.size() && taken < kMaxCards; ++taken) {
    const BigAward& award = big_awards[taken];
    BigAwardCardView* card = cards_[taken];
    // The type decides which fields are shown: type 1 uses all four values, type 2 the award's
    // local time with values 3 and 4.
    if (award.type == 1) {
      card->SetType1Award(award.image_url, orvelle::FormatCountWithUnit(award.value_1),
                          orvelle::FormatCountWithUnit(award.value_2), orvelle::FormatCountWithUnit(award.value_3),
                          orvelle::FormatCountWithUnit(award.value_4));
      card->SetVisible(true);
    } else if (award.type == 2) {
      card->SetType2Award(award.image_url, orvelle::FormatLocalHourMinute(award.award_time),
                          orvelle::FormatCountWithUnit(award.value_3), orvelle::FormatCountWithUnit(award.value_4));
      card->SetVisible(true);
    }
  }
  // Hides the cards that got no award, which may still show one from an earlier call. With two
  // awards, taken is 2 and the third card is hidden.
  for (size_t i = taken; i < kMaxCards; ++i)
    cards_[i]->SetVisible(false);
  // The panel's grid must first put the cards back into its own rows, leaving out the hidden ones.
  // The window's Layout then starts from those positions to spread one or two cards.
  award_panel_->InvalidateLayout();
  award_panel_->Layout();
  Layout();
  SchedulePaint();
}

// Replaces the whole list of notices, using at most kMaxTickerLines awards. Each item pairs the
// localized line, made of the user's name and the award text, with the formatted amount.
void LuckyGiftRecordView::FillTicker(const std::vector<NormalAward>& normal_awards) {
  std::vector<NoticeItem> items;
  for (size_t i = 0; i < normal_awards.size() && i < kMaxTickerLines; ++i) {
    const NormalAward& award = normal_awards[i];
    items.push_back({FormatLocalized(IDS_LUCKY_GIFT_TICKER_LINE,
                                     {ElideToSampleWidths(base::UTF8ToUTF16(award.user_name), 6),
                                      base::UTF8ToUTF16(award.text)}),
                     orvelle::FormatCountWithUnit(award.amount)});
  }
  ticker_->SetNoticeItems(items);
}

// Expects one of the three pages and hides the other two. It loads nothing, so callers that open
// the records page follow up with SelectTab.
void LuckyGiftRecordView::ShowPage(views::View* page) {
  main_page_->SetVisible(page == main_page_);
  records_page_->SetVisible(page == records_page_);
  rules_page_->SetVisible(page == rules_page_);
  rules_button_->SetVisible(page != rules_page_);
  // One button serves two purposes: it opens the records from the main page and leads back from
  // either of the other pages.
  records_button_->SetImage(views::CustomButton::STATE_NORMAL,
                            GetImageSkiaNamed(page == main_page_ ? IDR_LUCKY_GIFT_RECORDS_BUTTON
                                                                 : IDR_LUCKY_GIFT_BACK_BUTTON));
  // The swapped image may differ in size, so the buttons' bounds are worked out again.
  Layout();
  SchedulePaint();
}

void LuckyGiftRecordView::OnNoticeClicked() {
  ShowPage(records_page_);
  // Tab 2 lists the normal awards, the same kind that the ticker shows.
  records_page_->SelectTab(2);
}

void LuckyGiftRecordView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == records_button_) {
    // Read before ShowPage changes the visibility, since it decides both the page to show and
    // whether to load the user's own records in tab 3. From the rules page this button leads to
    // the main page, even if the rules were opened from the records.
    const bool from_main = main_page_->visible();
    ShowPage(from_main ? static_cast<views::View*>(records_page_) : main_page_);
    if (from_main)
      records_page_->SelectTab(3);
  } else if (sender == rules_button_) {
    if (!rules_page_->visible())
      ShowPage(rules_page_);
  } else if (sender == close_button_ && GetWidget()) {
    // Close only schedules the destruction of the widget, so this view and the button outlive the
    // click being handled.
    GetWidget()->Close();
  }
}

void ShowLuckyGiftRecordWindow(views::Widget* owner) {
  // An existing window is brought forward and the new owner is ignored. If the view exists but has
  // no widget yet, the call does nothing.
  if (g_record_view) {
    if (views::Widget* widget = g_record_view->GetWidget())
      widget->Activate();
    return;
  }
  // The constructor sets g_record_view before the window is opened, so a further call made
  // meanwhile finds it and does not create a second view.
  ShowLuckyGiftModalWindow(owner, new LuckyGiftRecordView);
}
