/*
 * Builds and feeds the two gift box lists on a shared frame of caption header, grid or empty text,
 * and bottom row. A tab creates its children when it is first added to a view tree, registers its
 * row constructors and then refreshes. Refresh takes a new snapshot from GiftboxPresenter into the
 * tab's vector and calls ShowRows, which makes the grid ask the tab, as its model, for counts,
 * types and row contents. The header and the rows compute their columns with the same cell
 * function, which keeps captions and cells aligned.
 */
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_lists.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_rows.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/background.h"
#include "ui/views/controls/button/custom_button.h"
#include "ui/views/layout/box_layout.h"

namespace {

constexpr int kListWidth = 560;
constexpr int kHeaderHeight = 36;
constexpr int kRowHeight = 30;
constexpr int kMargin = 21;
constexpr SkColor kCaptionColor = 0xFF8D9AA4;
constexpr SkColor kEmptyColor = 0xFFA1B2BF;

OrvelleLabel* CaptionLabel(const base::string16& text) {
  auto* label = new OrvelleLabel(text, kFontPx12);
  label->SetTextColor(kCaptionColor);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

// A row of captions, each over the cell of the rows that it heads.
class CaptionRow : public views::View {
 public:
  // Entry i of |cell_of_caption| belongs to child i, so the captions must be added as children in
  // the same order, as Build does.
  CaptionRow(GiftboxListView::CellsOfRow cells, std::vector<int> cell_of_caption)
      : cells_(cells), cell_of_caption_(std::move(cell_of_caption)) {}

  // Asks the rows' own cell function for cells at this width, so captions follow every resize. The
  // ranking maps its captions to cells 0, 2 and 3, leaving cell 1 without one.
  void Layout() override {
    const std::vector<gfx::Rect> cells = cells_(gfx::Rect(size()));
    for (int i = 0; i < child_count() && i < static_cast<int>(cell_of_caption_.size()); ++i) {
      const size_t cell = static_cast<size_t>(cell_of_caption_[i]);
      // A caption that names a cell the function did not return keeps its old bounds.
      if (cell < cells.size())
        child_at(i)->SetBoundsRect(cells[cell]);
    }
  }

 private:
  const GiftboxListView::CellsOfRow cells_;
  const std::vector<int> cell_of_caption_;
};

// Children are laid out from left to right, inset by the same margin as the first column and 12
// apart.
views::View* NewBottomRow() {
  auto* row = new views::View;
  row->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, kMargin, 0, 12));
  row->set_background(views::Background::CreateSolidBackground(0xFFF7F9FA));
  return row;
}

}  // namespace

// GiftboxListView ----------------------------------------------------------------

GiftboxListView::GiftboxListView() = default;

GiftboxListView::~GiftboxListView() = default;

// Must run before grid() is used or ShowRows is called, and only once, since a second run would
// add a second set of children. |bottom_row| joins the view tree here.
void GiftboxListView::Build(std::initializer_list<Caption> captions, CellsOfRow cells, views::View* bottom_row) {
  std::vector<int> cell_of_caption;
  for (const Caption& caption : captions)
    cell_of_caption.push_back(caption.cell);
  header_ = new CaptionRow(cells, std::move(cell_of_caption));
  for (const Caption& caption : captions)
    header_->AddChildView(CaptionLabel(GetLocalizedString(caption.text)));
  header_->set_background(views::Background::CreateSolidBackground(0xFFEDF1F5));
  AddChildView(header_);
  // The grid has this view as its model. It enters the tree through its scroll view, so the scroll
  // view is what gets sized, shown and hidden.
  grid_ = new GridView(this);
  AddChildView(grid_->GetScrollView());
  empty_label_ = new OrvelleLabel(GetLocalizedString(IDS_GIFTBOX_EMPTY), kFontPx14);
  empty_label_->SetTextColor(kEmptyColor);
  empty_label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  AddChildView(empty_label_);
  bottom_row_ = bottom_row;
  AddChildView(bottom_row_);
}

// Store the new rows before calling this: the reload reads their number and contents back through
// the model methods. The grid and the empty text share one area, so exactly one of them is
// visible.
void GiftboxListView::ShowRows(bool any) {
  grid_->GetScrollView()->SetVisible(any);
  empty_label_->SetVisible(!any);
  grid_->Reload(GridView::kKeepFirstVisible);
  Layout();
  SchedulePaint();
}

gfx::Size GiftboxListView::GetItemSize(int section) {
  // The width is at least 1 so that a reload before the view has any size does not produce
  // zero-width items.
  return gfx::Size(std::max(1, width()), GetLengthByDPIScale(kRowHeight));
}

gfx::Size GiftboxListView::GetPreferredSize() {
  // Room for the header, the equally high bottom row and ten rows: 36 * 2 + 30 * 10 = 372 high by
  // 560 wide before DPI scaling.
  return gfx::Size(GetLengthByDPIScale(kListWidth), GetLengthByDPIScale(kHeaderHeight) * 2 +
                                                        GetLengthByDPIScale(kRowHeight) * 10);
}

void GiftboxListView::Layout() {
  // A layout can come before Build has made the children.
  if (!grid_)
    return;
  const int header = GetLengthByDPIScale(kHeaderHeight);
  header_->SetBounds(0, 0, width(), header);
  // At height 400, unscaled, the list runs from 36 to 364 and the bottom row takes the last 36.
  // Below 72 the list is empty and the bottom row directly follows the header.
  const gfx::Rect list(0, header, width(), std::max(0, height() - 2 * header));
  grid_->GetScrollView()->SetBoundsRect(list);
  empty_label_->SetBoundsRect(list);
  bottom_row_->SetBounds(0, list.bottom(), width(), header);
}

// GiftboxRankingView -----------------------------------------------------------

GiftboxRankingView::GiftboxRankingView() = default;

GiftboxRankingView::~GiftboxRankingView() = default;

void GiftboxRankingView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  GiftboxListView::ViewHierarchyChanged(details);
  // This is also called for removals and for views added below or above this one, including the
  // children that Build adds. An existing grid means the tab was built earlier and is only being
  // added again.
  if (!details.is_add || details.child != this || grid())
    return;
  total_label_ = CaptionLabel(base::string16());
  total_label_->SetImage(GetImageSkiaNamed(IDR_GIFTBOX_VALUE_ICON));
  views::View* bottom = NewBottomRow();
  bottom->AddChildView(CaptionLabel(GetLocalizedString(IDS_GIFTBOX_SCOPE)));
  bottom->AddChildView(CaptionLabel(GetLocalizedString(IDS_GIFTBOX_TOTAL)));
  bottom->AddChildView(total_label_);
  // Cell 1 of a ranking row is an empty gap, so the captions go over cells 0, 2 and 3.
  Build({{IDS_GIFTBOX_HEADER_RANK, 0}, {IDS_GIFTBOX_HEADER_USER, 2}, {IDS_GIFTBOX_HEADER_VALUE, 3}},
        &GiftboxRankingCells, bottom);
  // Both row types are registered before Refresh, whose reload may need them at once.
  grid()->RegisterItemConstructor(kGiftboxRankRow, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new GiftboxRankItemView(grid);
                                  }, grid()));
  grid()->RegisterItemConstructor(kGiftboxLimitRow, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new GiftboxLimitItemView(grid);
                                  }, grid()));
  Refresh();
  // The registrar is a member, so the registration ends with this view.
  registrar_.Add(this, orvelle::NOTIFICATION_GIFTBOX_RANKING_UPDATED, NotificationService::AllSources());
}

// List and total are read together, so the bottom row matches the rows above it. total_label_ must
// already exist.
void GiftboxRankingView::Refresh() {
  ranking_ = GiftboxPresenter::GetRankingList();
  total_ = GiftboxPresenter::GetTotalValue();
  total_label_->SetText(base::UTF8ToUTF16(std::to_string(total_)));
  ShowRows(!ranking_.empty());
  VLOG(1) << "Gift box ranking shows " << ranking_.size() << " givers, total " << total_
          << (ranking_.empty() ? std::string() : ", first \"" + ranking_[0].uname + "\"");
}

int GiftboxRankingView::GetItemCount(int section) {
  // 500 givers give 500 rows; 501 or more give 501, the last being the notice row and not the
  // 501st giver.
  return static_cast<int>(std::min<size_t>(ranking_.size(), kMaxRankingRows + 1));
}

int GiftboxRankingView::GetItemTypeId(int section, int index) {
  // Indexes 0 to 499 are givers; index 500 exists only when the ranking is longer than the limit.
  return index < kMaxRankingRows ? kGiftboxRankRow : kGiftboxLimitRow;
}

void GiftboxRankingView::UpdateItemView(GridItemView* view) {
  // The notice row has no entry to show. The index check covers a row whose position is past the
  // end of the current list.
  if (view->type_id() == kGiftboxRankRow && view->index() < static_cast<int>(ranking_.size()))
    static_cast<GiftboxRankItemView*>(view)->SetEntry(view->index(), ranking_[view->index()]);
}

void GiftboxRankingView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // Only one notification type is registered, so the arguments need no check.
  Refresh();
}

// GiftboxRecordsView --------------------------------------------------------------

GiftboxRecordsView::GiftboxRecordsView() = default;

GiftboxRecordsView::~GiftboxRecordsView() = default;

void GiftboxRecordsView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  GiftboxListView::ViewHierarchyChanged(details);
  // As in the ranking, the children are built on the first addition only.
  if (!details.is_add || details.child != this || grid())
    return;
  refresh_button_ = new OrvelleImageButton(this);
  refresh_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_GIFTBOX_REFRESH));
  refresh_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(IDR_GIFTBOX_REFRESH_HOVER));
  refresh_button_->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(IDR_GIFTBOX_REFRESH_HOVER));
  refresh_button_->SetTooltipText(GetLocalizedString(IDS_GIFTBOX_REFRESH));
  refresh_button_->set_tag(kRefreshTag);
  views::View* bottom = NewBottomRow();
  bottom->AddChildView(CaptionLabel(GetLocalizedString(IDS_GIFTBOX_SCOPE)));
  bottom->AddChildView(refresh_button_);
  // Record rows have no gap cell, so captions and cells match one to one.
  Build({{IDS_GIFTBOX_HEADER_USER, 0}, {IDS_GIFTBOX_HEADER_GIFT, 1}, {IDS_GIFTBOX_HEADER_VALUE, 2},
         {IDS_GIFTBOX_HEADER_TIME, 3}},
        &GiftboxRecordCells, bottom);
  grid()->RegisterItemConstructor(kGiftboxRecordRow, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new CurrentCountGiftView(grid);
                                  }, grid()));
  Refresh();
}

// The rows show this snapshot until the next call; unlike the ranking, nothing here subscribes to
// updates.
void GiftboxRecordsView::Refresh() {
  records_ = GiftboxPresenter::GetGiftItems();
  ShowRows(!records_.empty());
  VLOG(1) << "Gift box records show " << records_.size() << " gifts";
}

int GiftboxRecordsView::GetItemCount(int section) {
  // Records are not capped, so no notice row is needed and one row type is enough.
  return static_cast<int>(records_.size());
}

int GiftboxRecordsView::GetItemTypeId(int section, int index) {
  return kGiftboxRecordRow;
}

void GiftboxRecordsView::UpdateItemView(GridItemView* view) {
  if (view->index() < static_cast<int>(records_.size()))
    static_cast<CurrentCountGiftView*>(view)->SetGiftInfo(view->index(), records_[view->index()]);
}

void GiftboxRecordsView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender->tag() == kRefreshTag)
    Refresh();
}
