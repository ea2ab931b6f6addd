/*
 * Loads past battles page by page and shows them in a grid. A request carries an append flag that
 * returns with its reply, and the reply either extends records_ or replaces it and picks the state
 * to show. The grid then pulls what it needs: sizes and type ids through the model methods, and
 * row contents through UpdateItemView, which reads records_ by index. The header and the rows
 * share one column layout, which keeps captions and values aligned.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_record_list_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kSide = 46;
constexpr int kGap = 6;
// Heights before DPI scaling; GetSectionHeaderHeight and GetItemSize scale them.
constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 36;
// Shares of the width left between the side gaps, in tenths of a percent.
constexpr int kShares[4] = {250, 275, 275, 200};
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kSecondary = 0xFFECD6FF;

// Lays |cells| out in the four columns of the header and the rows.
void LayoutColumns(views::View* parent, views::View* const (&cells)[4]) {
  // What remains for the columns after both sides and three gaps. A 510 wide parent leaves 510 -
  // 92 - 18 = 400, so the columns are 100, 110, 110 and 80 wide and start at 46, 152, 268 and 384.
  const int rest = std::max(0, parent->width() - 2 * kSide - 3 * kGap);
  int x = kSide;
  for (int i = 0; i < 4; ++i) {
    const int w = rest * kShares[i] / 1000;
    const gfx::Size size = cells[i]->GetPreferredSize();
    const int h = std::min(parent->height(), size.height());
    // The third column holds the result image in the rows. An ImageView centres its image in its
    // bounds by default, so the cell is cut to its own width to sit at the column's left edge.
    const int cell_w = i == 2 ? std::min(w, size.width()) : w;
    cells[i]->SetBounds(x, (parent->height() - h) / 2, cell_w, h);
    // Advances by the full column width, not |cell_w|, so a narrow third cell does not shift the
    // fourth column.
    x += w + kGap;
  }
}

// The caption row. Its cells must keep the order used in MeleeRecordItemView::Layout, as only the
// position ties a caption to its column.
class MeleeRecordHeaderItem : public GridItemView {
 public:
  MeleeRecordHeaderItem(int type_id, GridView* grid) : GridItemView(type_id, grid) {
    const char16_t* captions[] = {u"日期", u"对手", u"大乱斗结果", u"最佳助攻"};
    for (int i = 0; i < 4; ++i) {
      auto* label = MakeMeleeLabel(captions[i], kFontPrimary, kSecondary);
      label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
      cells_[i] = label;
      AddChildView(label);
    }
  }
  void Layout() override { LayoutColumns(this, cells_); }

 private:
  views::View* cells_[4] = {};
};

}  // namespace

int MeleeRecordResultImage(int result) {
  switch (result) {
    case 1:
      return IDR_MELEE_RESULT_WIN;
    case 0:
      return IDR_MELEE_RESULT_DRAW;
    case -1:
      return IDR_MELEE_RESULT_LOSS;
    default:
      return IDR_MELEE_RESULT_OTHER;
  }
}

// Rows -----------------------------------------------------------------------

MeleeRecordItemView::MeleeRecordItemView(int type_id, GridView* grid) : GridItemView(type_id, grid) {
  auto label = [this] {
    views::Label* made = MakeMeleeLabel(base::string16(), kFontPx12, kWhite);
    made->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    AddChildView(made);
    return made;
  };
  date_ = label();
  opponent_ = label();
  result_ = new views::ImageView;
  AddChildView(result_);
  best_assist_ = label();
}

MeleeRecordItemView::~MeleeRecordItemView() = default;

// Keeps the whole names and leaves it to Layout to put them into the labels, so the closing Layout
// call is needed even when the row's size has not changed.
void MeleeRecordItemView::Fill(const MeleeRecord& record) {
  date_->SetText(base::UTF8ToUTF16(record.date));
  opponent_name_ = base::UTF8ToUTF16(record.opponent_name);
  best_assist_name_ = record.best_assist.empty() ? u"--" : base::UTF8ToUTF16(record.best_assist);
  result_image_ = MeleeRecordResultImage(record.result);
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(result_image_))
    result_->SetImage(*image);
  Layout();
}

void MeleeRecordItemView::Layout() {
  views::View* const cells[4] = {date_, opponent_, result_, best_assist_};
  LayoutColumns(this, cells);
  // Eliding comes after LayoutColumns because it depends on the label's new width. Starting from
  // the whole name each time lets a widened column show more of it again.
  melee_texts::SetElidedText(opponent_, opponent_name_);
  melee_texts::SetElidedText(best_assist_, best_assist_name_);
}

// The list -------------------------------------------------------------------

MeleeRecordListView::MeleeRecordListView(secret::SecretCore* core) : MeleeListView(core) {}

MeleeRecordListView::~MeleeRecordListView() = default;

void MeleeRecordListView::Init() {
  // Comes first, as the registrations below already use grid().
  InitList(u"暂无大乱斗记录", MeleeCards::kAround, 6);
  // The ids registered here are the ones GetHeaderTypeId and GetItemTypeId return; UpdateItemView
  // relies on kRow producing a MeleeRecordItemView.
  grid()->RegisterItemConstructor(kHeader, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new MeleeRecordHeaderItem(kHeader, grid);
                                  }, grid()));
  grid()->RegisterItemConstructor(kRow, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new MeleeRecordItemView(kRow, grid);
                                  }, grid()));
  Request(cur_page_, false);
  ShowState(kLoading, false);
}

void MeleeRecordListView::Reload() {
  if (records_.empty())
    ShowState(kLoading, false);
  Request(1, false);
}

// Sends nothing without a core or a user context, since the room id comes from the latter.
void MeleeRecordListView::Request(int page, bool append) {
  secret::SecretCore* core = this->core();
  if (!core || !core->user_context())
    return;
  secret::RequestHandle request;
  // The weak pointer drops a reply that arrives after the view is gone. |append| is bound ahead of
  // the reply's own arguments, so OnReply knows which kind of request it answers.
  core->live_streaming_service()->GetBattlePanelRecords(
      &request, core->user_context()->room_id(), page, kPageSize,
      base::Bind(&MeleeRecordListView::OnReply, weak_factory_.GetWeakPtr(), append));
  orvelle::StartSecretRequest(&request);
}

void MeleeRecordListView::OnReply(bool append, bool ok, int code, const std::string& message,
                                  const MeleeRecordPage& page, const std::vector<MeleeRecord>& records) {
  // A reply that arrived but carries a non-zero code counts as failed too.
  OnRecords(ok && code == 0, page, records, append);
}

void MeleeRecordListView::OnRecords(bool success, const MeleeRecordPage& page, const std::vector<MeleeRecord>& records,
                                    bool append) {
  // The page record decides whether a later scroll asks again, whatever
  // the reply's outcome.
  cur_page_ = page.page;
  total_page_ = page.total_page;
  // A further page goes behind the rows already held. If it failed, records_ stays unchanged and
  // only EndLoadMore learns of it.
  if (append) {
    if (success)
      records_.insert(records_.end(), records.begin(), records.end());
    EndLoadMore(success);
    return;
  }
  if (success)
    records_ = records;
  // Failure wins over emptiness. If a reload fails while 10 older rows are held, they stay in
  // records_ and the call is ShowState(kFailed, true).
  ShowState(!success ? kFailed : records_.empty() ? kEmpty : kContent, !records_.empty());
  if (success && !records_.empty())
    grid()->Reload(GridView::kScrollToTop);
}

int MeleeRecordListView::GetSectionHeaderHeight(int section) {
  return GetLengthByDPIScale(kHeaderHeight);
}

gfx::Size MeleeRecordListView::GetItemSize(int section) {
  // The row spans the grid; the width is at least 1 even before the grid exists or has a size.
  return gfx::Size(std::max(1, grid() ? grid()->width() : 1), GetLengthByDPIScale(kRowHeight));
}

void MeleeRecordListView::UpdateItemView(GridItemView* view) {
  // The type has to be checked before the cast, because a header view is not a
  // MeleeRecordItemView. With 10 records, index 10 is ignored.
  if (view->type_id() == kRow && view->index() >= 0 && view->index() < static_cast<int>(records_.size()))
    static_cast<MeleeRecordItemView*>(view)->Fill(records_[view->index()]);
}

void MeleeRecordListView::OnScrollNearBottom(int unused, int direction, int scroll_reason) {
  // On page 2 of 3 there is more to load and page 3 is requested for appending; on page 3 of 3
  // BeginLoadMore is told there is nothing further.
  if (BeginLoadMore(cur_page_ < total_page_))
    Request(cur_page_ + 1, true);
}
