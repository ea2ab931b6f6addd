/*
 * Shows lucky gift records in three tabs, each a paged list in a grid with a header, a footer row
 * and a status view that takes the list's place while there is nothing to show. The pages share
 * one class and differ by a constant Kind, which picks the request, the texts and the columns.
 * Selecting a tab refreshes its page, the presenter's answer comes back through
 * OnAwardListReceived(), and scrolling near the end asks for the next page. The grid gets its
 * counts, row types and contents from the page, so the award list has to be changed before the
 * grid is reloaded. Views are built when a page or the tabs are added to a parent, so calls made
 * earlier do nothing.
 */
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_record/award_record_pages.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/format_util.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/controls/lucky_gift_controls.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/painter.h"

namespace {

constexpr SkColor kRowColour = 0xFFE5642A;
constexpr SkColor kHeaderColour = 0xFFBA3531;
constexpr SkColor kLineColour = 0x7FCD5C36;
constexpr SkColor kTabSelectedColour = 0xFFBA3531;
constexpr SkColor kTabColour = 0xFFFFBF82;
constexpr int kLineInset = 21;
constexpr int kRowHeight = 60;
constexpr int kPageWidth = 400;
constexpr int kGiftImageSize = 30;
constexpr int kEndDistance = 50;
// Percentages of the width, shared by the header and the rows so that their columns line up. They
// add up to 100.
constexpr int kColumnShares[4] = {20, 20, 30, 30};

// The common look of the texts in a record row. The font and colour are set after the style, so
// that they replace the style's own.
OrvelleLabel* RowLabel(const base::string16& text, bool with_coin) {
  auto* label = new OrvelleLabel(text);
  ApplyLabelStyleSmall(label);
  label->SetFont(kFontPx14);
  label->SetTextColor(kRowColour);
  label->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  if (with_coin)
    label->SetImage(GetImageSkiaNamed(IDR_LUCKY_GIFT_COIN));
  return label;
}

// A name wider than its column loses its middle, so that it keeps both
// ends and says it goes on; centred and clipped, it lost both ends.
OrvelleLabel* NameLabel(const base::string16& text) {
  OrvelleLabel* label = RowLabel(text, false);
  label->SetElideBehavior(views::Label::ELIDE_IN_MIDDLE);
  return label;
}

// Seven sample characters of the row font, measured at the first call and kept, because each new
// row asks for it.
int NameWidth() {
  static const int width = 7 * GetSampleTextWidth(kFontPx14);
  return width;
}

// The line is inset on both sides: at a width of 400 it runs from 21 for 358 pixels. Below a width
// of 42 the length is held at 0 instead of going negative.
void PaintBottomLine(gfx::Canvas* canvas, views::View* view) {
  canvas->FillRect(gfx::Rect(kLineInset, view->height() - 1, std::max(0, view->width() - 2 * kLineInset), 1),
                   kLineColour);
}

// Four cells of 20, 20, 30 and 30 % of the width, each one or two views
// stacked and centred.
class FourCells : public views::View {
 public:
  // Either view may be null. The views become children here, so a column should be set once: a
  // second call would forget the first views for layout but leave them as children.
  void SetCell(int column, views::View* upper, views::View* lower) {
    cells_[column][0] = upper;
    cells_[column][1] = lower;
    for (views::View* view : {upper, lower}) {
      if (view)
        AddChildView(view);
    }
  }

  // At a width of 400 the columns are 80, 80, 120 and 120 wide. Each share is rounded down, so a
  // width of 399 gives 79, 79, 119 and 119 and leaves 3 pixels free at the right.
  void Layout() override {
    int x = 0;
    for (int column = 0; column < 4; ++column) {
      const int cell_width = width() * kColumnShares[column] / 100;
      int total = 0;
      for (views::View* view : cells_[column])
        total += view ? view->GetPreferredSize().height() : 0;
      // Centres the pair as a whole: two labels of 18 in a height of 60 start at 12 and 30.
      int y = (height() - total) / 2;
      for (views::View* view : cells_[column]) {
        if (!view)
          continue;
        const gfx::Size size = view->GetPreferredSize();
        // A view keeps its preferred width up to that of the column, which is what makes a long
        // name narrow enough to be elided. A view with no preferred width gets the whole column.
        const int w = std::min(cell_width, size.width() > 0 ? std::max(size.width(), 1) : cell_width);
        view->SetBounds(x + (cell_width - w) / 2, y, w, size.height());
        y += size.height();
      }
      x += cell_width;
    }
  }

  void OnPaint(gfx::Canvas* canvas) override { PaintBottomLine(canvas, this); }

 private:
  views::View* cells_[4][2] = {};
};

// One record. The constructor picks the cells by row type and kind, and Fill() may be called again
// and again as the grid hands the same view another award.
class RecordRow : public GridItemView {
 public:
  // The texts given here are samples that Fill() replaces.
  RecordRow(int type_id, GridView* grid, const AwardRecordPage::Kind& kind) : GridItemView(type_id, grid) {
    cells_ = new FourCells;
    AddChildView(cells_);
    date_ = RowLabel(u"03-01", false);
    time_ = RowLabel(u"11:20", false);
    cells_->SetCell(0, date_, time_);
    const bool other = type_id == AwardRecordPage::kOtherRow;
    if (other) {
      cells_->SetCell(1, RowLabel(GetLocalizedString(IDS_LUCKY_GIFT_RECORD_OTHER), false),
                      RowLabel(GetLocalizedString(IDS_LUCKY_GIFT_RECORD_BLESSING), false));
      value_ = RowLabel(u"9999", true);
      cells_->SetCell(2, value_, nullptr);
      cells_->SetCell(3, RowLabel(GetLocalizedString(IDS_LUCKY_GIFT_RECORD_ANCHOR_GAIN), false), nullptr);
      // Gift, count, name and anchor stay null in this kind of row, so Fill() has to leave early
      // for the same type.
      return;
    }
    gift_ = new LuckyGiftImageView;
    gift_->SetFixedSize(GetLengthByDPIScale(kGiftImageSize), GetLengthByDPIScale(kGiftImageSize));
    count_ = RowLabel(u"0", false);
    cells_->SetCell(1, gift_, count_);
    // Kinds are told apart by address, here and throughout the page. They must be passed by
    // reference or pointer; a copy would match none of them.
    const bool own = &kind == &AwardRecordPage::kOwnKind;
    name_ = NameLabel(own ? u"祝福" : u"用户昵称");
    if (!own)
      name_->SetMinimumSize(NameWidth(), 0);
    value_ = RowLabel(u"9999", true);
    cells_->SetCell(2, name_, value_);
    anchor_ = NameLabel(u"主播昵称");
    anchor_->SetMinimumSize(NameWidth(), 0);
    // Only the big list shows what the anchor gained. In the other lists anchor_value_ stays null,
    // and Fill() checks for that.
    if (&kind == &AwardRecordPage::kBigKind) {
      anchor_value_ = RowLabel(u"9999", true);
      cells_->SetCell(3, anchor_, anchor_value_);
    } else {
      cells_->SetCell(3, anchor_, nullptr);
    }
  }

  void Fill(const AwardInfo& award, const AwardRecordPage::Kind& kind) {
    // The time is shown on the computer's own clock, so the same record can carry another date in
    // another time zone.
    const orvelle::LocalTime time = orvelle::ToLocalTime(award.award_time);
    date_->SetText(base::UTF8ToUTF16(base::StringPrintf("%02d-%02d", time.month, time.day)));
    time_->SetText(base::UTF8ToUTF16(base::StringPrintf("%02d:%02d", time.hour, time.minute)));
    if (type_id() == AwardRecordPage::kOtherRow) {
      // The only number in such a row is the anchor's gain, next to its fixed caption.
      value_->SetText(orvelle::FormatCountWithUnit(award.anchor_value));
      // New texts have new preferred widths, so the cells must be centred again even though the
      // row keeps its size.
      Layout();
      return;
    }
    count_->SetText(base::UTF8ToUTF16(base::StringPrintf("x%d", award.count)));
    gift_->SetGiftId(award.gift_id);
    // The own list shows no user name: type 1 reads as a gift of one's own, type 2 as a blessing.
    // Other types do not get this far, as GetItemTypeId() gives them the other row.
    if (&kind == &AwardRecordPage::kOwnKind) {
      name_->SetText(GetLocalizedString(award.type == 1 ? IDS_LUCKY_GIFT_RECORD_OWN_GIFT
                                                        : IDS_LUCKY_GIFT_RECORD_BLESSING));
    } else {
      name_->SetText(base::UTF8ToUTF16(award.user_name));
    }
    value_->SetText(orvelle::FormatCountWithUnit(award.user_value));
    anchor_->SetText(base::UTF8ToUTF16(award.anchor_name));
    if (anchor_value_)
      anchor_value_->SetText(orvelle::FormatCountWithUnit(award.anchor_value));
    Layout();
  }

  void Layout() override {
    cells_->SetBoundsRect(GetLocalBounds());
    // Called explicitly, because setting unchanged bounds does not by itself lay the cells out
    // again after a change of text.
    cells_->Layout();
  }

 private:
  FourCells* cells_ = nullptr;
  OrvelleLabel* date_ = nullptr;
  OrvelleLabel* time_ = nullptr;
  LuckyGiftImageView* gift_ = nullptr;
  OrvelleLabel* count_ = nullptr;
  OrvelleLabel* name_ = nullptr;
  OrvelleLabel* value_ = nullptr;
  OrvelleLabel* anchor_ = nullptr;
  OrvelleLabel* anchor_value_ = nullptr;
};

class FooterRow : public GridItemView {
 public:
  FooterRow(int type_id, GridView* grid, int first_text) : GridItemView(type_id, grid) {
    label_ = new OrvelleLabel(GetLocalizedString(first_text));
    ApplyLabelStyleSmall(label_);
    label_->SetTextColor(kRowColour);
    label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
    AddChildView(label_);
  }

  // |state| indexes the table, so the table's order must follow the footer states. A value outside
  // 0 to 2 leaves the present text alone.
  void SetState(int state) {
    static constexpr int kTexts[] = {IDS_LUCKY_GIFT_FOOTER_MORE, IDS_LUCKY_GIFT_FOOTER_FAILED,
                                     IDS_LUCKY_GIFT_FOOTER_NO_MORE};
    if (state >= 0 && state <= 2)
      label_->SetText(GetLocalizedString(kTexts[state]));
  }

  OrvelleLabel* label() { return label_; }

  void Layout() override { label_->SetBoundsRect(GetLocalBounds()); }

 private:
  OrvelleLabel* label_;
};

// The column titles. It takes its columns and bottom line from the class the rows use for theirs,
// which keeps titles and records aligned.
class HeaderRow : public FourCells {
 public:
  explicit HeaderRow(const int (&texts)[4]) {
    for (int column = 0; column < 4; ++column) {
      auto* label = new OrvelleLabel(GetLocalizedString(texts[column]));
      ApplyLabelStyleSmallDark(label);
      label->SetFont(kFontPx14Bold);
      label->SetTextColor(kHeaderColour);
      SetCell(column, label, nullptr);
    }
  }
  gfx::Size GetPreferredSize() override {
    // The font's height with 12 scaled pixels above and below; no width of its own is asked for.
    return gfx::Size(0, kFontPx14Bold.GetHeight() + 2 * GetLengthByDPIScale(12));
  }
};

}  // namespace

// The family ---------------------------------------------------------------------

const AwardRecordPage::Kind AwardRecordPage::kBigKind = {
    LuckyGiftAwardRecordPresenter::kBig, IDS_LUCKY_GIFT_TAB_BIG, 0, 1,
    {IDS_LUCKY_GIFT_HEADER_TIME, IDS_LUCKY_GIFT_HEADER_GIFT, IDS_LUCKY_GIFT_HEADER_WINNER,
     IDS_LUCKY_GIFT_HEADER_ANCHOR_GAIN},
    IDS_LUCKY_GIFT_EMPTY_BIG};
// The two numbers are the tab's image style and the value SelectTab() looks for. They agree in
// this kind, but differ in the other two.
const AwardRecordPage::Kind AwardRecordPage::kNormalKind = {
    LuckyGiftAwardRecordPresenter::kNormal, IDS_LUCKY_GIFT_TAB_NORMAL, 2, 2,
    {IDS_LUCKY_GIFT_HEADER_TIME, IDS_LUCKY_GIFT_HEADER_GIFT, IDS_LUCKY_GIFT_HEADER_USER_GAIN,
     IDS_LUCKY_GIFT_HEADER_ANCHOR},
    IDS_LUCKY_GIFT_EMPTY_NORMAL};
// Style 1 and select value 3: the tab images are ordered big, own, normal, while the tabs
// themselves are ordered big, normal, own.
const AwardRecordPage::Kind AwardRecordPage::kOwnKind = {
    LuckyGiftAwardRecordPresenter::kOwn, IDS_LUCKY_GIFT_TAB_OWN, 1, 3,
    {IDS_LUCKY_GIFT_HEADER_TIME, IDS_LUCKY_GIFT_HEADER_GIFT, IDS_LUCKY_GIFT_HEADER_OWN_GAIN,
     IDS_LUCKY_GIFT_HEADER_ANCHOR},
    IDS_LUCKY_GIFT_EMPTY_OWN};

// Only the presenter is made here; the views wait until the page is added to a parent.
AwardRecordPage::AwardRecordPage(const Kind& kind, secret::SecretCore* secret_core)
    : kind_(kind),
      presenter_(std::make_unique<LuckyGiftAwardRecordPresenter>(kind.presenter_kind, this, secret_core)) {}

AwardRecordPage::~AwardRecordPage() = default;

// The own tab registers one row type more than the others, so its footer has a different id.
// Registration, GetItemTypeId() and UpdateItemView() all ask here and so cannot disagree.
int AwardRecordPage::FooterTypeId() const {
  return &kind_ == &kOwnKind ? 3 : 2;
}

void AwardRecordPage::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // The notice also arrives for other views being added, hence the test for this one. The test of
  // grid_ keeps a page that is added a second time from building its views twice.
  if (details.is_add && details.child == this && !grid_)
    InitViews();
}

// The status view and the list fill the same area, and both start hidden: the page stays blank
// until Refresh() brings up the loading text.
void AwardRecordPage::InitViews() {
  status_view_ = new LuckyGiftStatusView;
  status_view_->SetStateText(kLoading, GetLocalizedString(IDS_WEB_DIALOG_LOADING));
  status_view_->SetStateText(kEmpty, GetLocalizedString(kind_.empty_text));
  status_view_->SetStateText(kFailed, GetLocalizedString(IDS_WEB_DIALOG_LOAD_FAILED));
  status_view_->SetVisible(false);
  grid_ = new GridView(this);
  grid_->SetEdgeDistance(2 * GetLengthByDPIScale(kEndDistance));
  grid_->GetScrollView()->SetVerticalScrollBar(new LuckyGiftScrollBar);
  grid_->GetScrollView()->SetHeader(new HeaderRow(kind_.headers), true);
  // The constructors below keep this pointer and run later, whenever the grid needs a new row. It
  // must point at the static kind itself, so that the comparisons by address still hold in the
  // rows.
  const Kind* kind = &kind_;
  grid_->RegisterItemConstructor(kRecordRow, base::Bind([](GridView* grid, const Kind* kind) -> GridItemView* {
                                   return new RecordRow(kRecordRow, grid, *kind);
                                 }, grid_, kind));
  if (&kind_ == &kOwnKind) {
    grid_->RegisterItemConstructor(kOtherRow, base::Bind([](GridView* grid, const Kind* kind) -> GridItemView* {
                                     return new RecordRow(kOtherRow, grid, *kind);
                                   }, grid_, kind));
  }
  // The text a new footer starts with; UpdateItemView() then sets the one for the present state.
  const int footer_text = &kind_ == &kOwnKind ? IDS_LUCKY_GIFT_FOOTER_MORE : IDS_NAME_LIST_LOADING;
  grid_->RegisterItemConstructor(FooterTypeId(), base::Bind([](GridView* grid, int type, int text) -> GridItemView* {
                                   return new FooterRow(type, grid, text);
                                 }, grid_, FooterTypeId(), footer_text));
  grid_->GetScrollView()->SetVisible(false);
  AddChildView(status_view_);
  AddChildView(grid_->GetScrollView());
}

gfx::Size AwardRecordPage::GetPreferredSize() {
  return gfx::Size(GetLengthByDPIScale(kPageWidth), 0);
}

void AwardRecordPage::Layout() {
  if (!grid_)
    return;
  status_view_->SetBoundsRect(GetLocalBounds());
  grid_->GetScrollView()->SetBoundsRect(GetLocalBounds());
}

// The extra item is the footer, so the grid has one item even without awards.
int AwardRecordPage::GetItemCount(int section) {
  return static_cast<int>(awards_.size()) + 1;
}

// Kept at 1 or more, so the grid does not get an item without width before it has been laid out
// itself.
gfx::Size AwardRecordPage::GetItemSize(int section) {
  return gfx::Size(std::max(1, grid_ ? grid_->width() : 1), GetLengthByDPIScale(kRowHeight));
}

// The index just past the awards is the footer. In the own list types 1 and 2 are record rows and
// other types are other rows; the big and normal lists have record rows throughout.
int AwardRecordPage::GetItemTypeId(int section, int index) {
  if (index >= static_cast<int>(awards_.size()))
    return FooterTypeId();
  if (&kind_ == &kOwnKind)
    return awards_[index].type == 1 || awards_[index].type == 2 ? kRecordRow : kOtherRow;
  return kRecordRow;
}

// The casts rely on the type ids: a view with the footer's id was built as a FooterRow, the others
// as RecordRows.
void AwardRecordPage::UpdateItemView(GridItemView* view) {
  if (view->type_id() == FooterTypeId()) {
    static_cast<FooterRow*>(view)->SetState(footer_state_);
    return;
  }
  if (view->index() >= 0 && view->index() < static_cast<int>(awards_.size()))
    static_cast<RecordRow*>(view)->Fill(awards_[view->index()], kind_);
}

// |request_kind| comes back with the answer and tells OnAwardListReceived() whether to replace the
// list or to add to it.
void AwardRecordPage::Request(int page, int request_kind) {
  switch (kind_.presenter_kind) {
    case LuckyGiftAwardRecordPresenter::kBig:
      presenter_->RequestBigAwards(page, request_kind);
      break;
    case LuckyGiftAwardRecordPresenter::kNormal:
      presenter_->RequestNormalAwards(page, request_kind);
      break;
    case LuckyGiftAwardRecordPresenter::kOwn:
      presenter_->RequestOwnAwards(page, request_kind);
      break;
  }
}

void AwardRecordPage::ShowStatus(int state) {
  status_view_->SetState(state);
  status_view_->SetVisible(true);
  grid_->GetScrollView()->SetVisible(false);
}

// Starts over from page 1. The list is hidden behind the loading text until the answer is there.
void AwardRecordPage::Refresh() {
  if (!grid_)
    return;
  current_page_ = 1;
  footer_state_ = kFooterMore;
  Request(1, kAwardListFirstPage);
  ShowStatus(kLoading);
}

void AwardRecordPage::LoadMore(int anchor_index) {
  // Allows one request at a time and none past the last page. With 25 records in pages of 10,
  // total_page_ is 3 and a call on page 3 returns here.
  if (loading_more_ || current_page_ >= total_page_)
    return;
  // Remembered until the answer arrives, when this row is scrolled back to the top.
  anchor_index_ = anchor_index;
  footer_state_ = kFooterMore;
  Request(current_page_ + 1, kAwardListNextPage);
  loading_more_ = true;
}

void AwardRecordPage::OnScrollNearBottom(int unused, int direction, int scroll_reason) {
  if (direction != 2)
    return;
  int section = 0;
  int index = 0;
  // With no visible entry to hold on to, the list goes back to its first row.
  if (!grid_->GetFirstVisibleEntry(&section, &index))
    index = 0;
  LoadMore(std::max(0, index));
}

void AwardRecordPage::OnAwardListReceived(bool success, int total_page, const std::vector<AwardInfo>& awards,
                                          int request_kind) {
  if (request_kind == kAwardListFirstPage) {
    if (!success) {
      ShowStatus(kFailed);
      return;
    }
    if (awards.empty()) {
      ShowStatus(kEmpty);
      return;
    }
    status_view_->SetVisible(false);
    grid_->GetScrollView()->SetVisible(true);
    LOG_IF(ERROR, !(total_page > 0)) << "Check failed: total_page > 0";
    // Held at 1 or more, since a page with awards in it is itself one page even if the site
    // reports none.
    total_page_ = std::max(1, total_page);
    // The awards and footer state are in place before Reload(), which reads them through the calls
    // above.
    awards_ = awards;
    footer_state_ = current_page_ < total_page_ ? kFooterMore : kFooterNoMore;
    Layout();
    grid_->Reload(GridView::kScrollToTop);
    return;
  }
  loading_more_ = false;
  if (!success) {
    footer_state_ = kFooterFailed;
    // The awards have not changed, so only the footer, at the index just past them, is drawn anew.
    // current_page_ stays as it is, and the next attempt asks for the same page.
    grid_->UpdateItem(0, static_cast<int>(awards_.size()));
    return;
  }
  // Counted up only now that the page has arrived, and before the comparison below that decides
  // whether more can follow.
  ++current_page_;
  awards_.insert(awards_.end(), awards.begin(), awards.end());
  footer_state_ = current_page_ < total_page_ ? kFooterMore : kFooterNoMore;
  grid_->Reload(GridView::kKeepFirstVisible);
  // Puts the row that was first visible at the time of the request back at the top, so the new
  // rows appear below it. With |anchor_index_| 5 the list shows the sixth award first.
  grid_->GetScrollView()->SetScrollBarOffset(true, grid_->GetItemTop(0, anchor_index_),
                                             ScrollViewWithFloatingScrollbar::kReasonLayout);
}

// Tabs ---------------------------------------------------------------------------

class LuckyGiftTabItem : public NavigationBarItem {
 public:
  LuckyGiftTabItem(const base::string16& text, int style) : style_(style) {
    label_ = new OrvelleLabel(text);
    ApplyLabelStyleNormalDark(label_);
    label_->SetFont(kFontPx18Bold);
    label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
    AddChildView(label_);
    // Sets the text colour for the starting state, as no change of state has been reported yet.
    OnStateChanged();
  }

  // The height comes from the big tab's image whatever the style, so the three tabs are equally
  // high. If the image cannot be had, the standard item height is used.
  gfx::Size GetPreferredSize() override {
    gfx::ImageSkia* image = GetImageSkiaNamed(IDR_LUCKY_GIFT_TAB_BIG);
    return gfx::Size(label_->GetPreferredSize().width() + 2 * GetSampleTextWidth(kFontPrimary),
                     image ? image->height() : kNavigationItemHeight);
  }
  void Layout() override { label_->SetBoundsRect(GetLocalBounds()); }
  void OnPaint(gfx::Canvas* canvas) override {
    // Indexed by the kind's item_style, so this order is big, own, normal and not the order of the
    // tabs.
    static constexpr int kImages[] = {IDR_LUCKY_GIFT_TAB_BIG, IDR_LUCKY_GIFT_TAB_OWN, IDR_LUCKY_GIFT_TAB_NORMAL};
    if (state() != kSelected)
      return;
    if (gfx::ImageSkia* image = GetImageSkiaNamed(kImages[style_])) {
      // The 16 pixel edges keep their size and the middle stretches, so one image serves tabs of
      // different widths.
      std::unique_ptr<views::Painter> painter(views::Painter::CreateImagePainter(*image, gfx::Insets(16, 16, 16, 16)));
      views::Painter::PaintPainterAt(canvas, painter.get(), GetLocalBounds());
    }
  }

 protected:
  void OnStateChanged() override {
    // A pressed tab already takes the selected colour, while the image behind it waits for the
    // selection itself.
    label_->SetTextColor(state() == kPressed || state() == kSelected ? kTabSelectedColour : kTabColour);
    SchedulePaint();
  }

 private:
  const int style_;
  OrvelleLabel* label_ = nullptr;
};

LuckyGiftRecordTabsView::LuckyGiftRecordTabsView(secret::SecretCore* secret_core) : secret_core_(secret_core) {}

LuckyGiftRecordTabsView::~LuckyGiftRecordTabsView() = default;

void LuckyGiftRecordTabsView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // Builds the bar once, when the tabs themselves are added to a parent; bar_ being set stops a
  // second build.
  if (!details.is_add || details.child != this || bar_)
    return;
  bar_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  bar_->SetBarColor(0);
  AddChildView(bar_);
  // The order here is that of the tabs and of page(): big, normal, own. tab_ids_ and items_ use
  // the same index.
  pages_[0] = new BigAwardView(secret_core_);
  pages_[1] = new NormalAwardView(secret_core_);
  pages_[2] = new OwnAwardView(secret_core_);
  for (int i = 0; i < 3; ++i) {
    const AwardRecordPage::Kind& kind = pages_[i]->kind();
    items_[i] = new LuckyGiftTabItem(GetLocalizedString(kind.tab_text), kind.item_style);
    // The first tab is selected while it is added: its id is not known
    // yet, so that selection loads nothing.
    const int id = bar_->AddTab(base::string16(), items_[i], pages_[i], nullptr);
    tab_ids_[i] = id;
  }
}

// Leaves 12 free at each side and 24 below: a view of 480 by 420 gives the bar 456 by 396.
// OnPaint() draws the list's frame partly into that margin.
void LuckyGiftRecordTabsView::Layout() {
  if (bar_)
    bar_->SetBounds(12, 0, std::max(0, width() - 24), std::max(0, height() - 24));
}

// |kind| is the kind's select value, 1 to 3, not a tab index or a bar id; other values are
// ignored, as is a call made before the bar exists.
void LuckyGiftRecordTabsView::SelectTab(int kind) {
  if (kind < 1 || kind > 3 || !bar_)
    return;
  for (int i = 0; i < 3; ++i) {
    if (pages_[i]->kind().select_value != kind)
      continue;
    // The bar reports no selection of the tab that is selected already,
    // and selecting a kind always reloads its first page.
    if (bar_->GetSelectedTabId() == tab_ids_[i])
      pages_[i]->Refresh();
    else
      bar_->SelectTabById(tab_ids_[i]);
  }
}

// Matches by the stored ids, so a selection reported before AddTab() has returned finds no page
// yet.
void LuckyGiftRecordTabsView::OnTabSelected(int item_id) {
  for (int i = 0; i < 3; ++i) {
    if (tab_ids_[i] == item_id)
      pages_[i]->Refresh();
  }
}

void LuckyGiftRecordTabsView::OnPaint(gfx::Canvas* canvas) {
  if (!bar_)
    return;
  const gfx::Rect strip = bar_->GetStripBounds();
  NavigationBarItem* selected = bar_->GetSelectedItem();
  if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_LUCKY_GIFT_TAB_STRIP)) {
    std::unique_ptr<views::Painter> painter(views::Painter::CreateImagePainter(*image, gfx::Insets(16, 16, 16, 16)));
    // The strip is drawn as high as the selected tab, so its lower edge meets that tab's; the
    // strip's full height serves when none is selected.
    const int height = selected ? selected->height() : strip.height();
    views::Painter::PaintPainterAt(canvas, painter.get(),
                                   gfx::Rect(bar_->x() + strip.x(), bar_->y() + strip.y(), strip.width(), height));
  }
  if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_LUCKY_GIFT_LIST_FRAME)) {
    std::unique_ptr<views::Painter> painter(views::Painter::CreateImagePainter(*image, gfx::Insets(50, 50, 50, 50)));
    // The frame starts 3 pixels above the lower edge of the tabs, so the two overlap and no gap
    // shows between them. With the bar and strip at 0 and tabs 36 high it starts at 33. It is
    // painted after the strip and therefore lies over it.
    const int top = bar_->y() + strip.y() + (items_[0] ? items_[0]->GetPreferredSize().height() : 0) - 3;
    // Reaches 8 pixels out to the left and 12 below the bar. In a view of 480 by 420 the frame
    // runs from 4 to 468 across and ends at 408.
    views::Painter::PaintPainterAt(canvas, painter.get(),
                                   gfx::Rect(bar_->x() - 8, top, bar_->width() + 8, bar_->bounds().bottom() - top + 12));
  }
}
