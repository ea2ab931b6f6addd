/*
 * Shows battle tasks in a grid of two sections, daily and season, with a header above each. Init
 * registers a constructor per item type and sends the request. The reply passes through OnReply to
 * OnTasks, which stores both lists, marks the tasks whose description needs a taller row, picks
 * the state to show and reloads the grid. The grid then asks back for counts, sizes and type ids
 * and has its item views filled. Marking must come before the reload, because row heights and type
 * ids are both derived from the mark; a change of width repeats the two steps.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_task_list_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kSide = 55;
constexpr int kColumnGap = 24;
constexpr int kHeaderHeight = 32;
constexpr int kGroupGap = 12;
constexpr int kRowHeight = 50;
constexpr int kTallRowHeight = 65;
constexpr int kDividerInset = 40;
// Tasks of this kind show no count, even when unfinished and short of their target.
constexpr int kNoProgressKind = 10;
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kSecondary = 0xFFECD6FF;
constexpr SkColor kDone = 0xFF9BE7EE;

class MeleeTaskHeaderItem : public GridItemView {
 public:
  MeleeTaskHeaderItem(int type_id, GridView* grid, const base::string16& text) : GridItemView(type_id, grid) {
    label_ = MakeMeleeLabel(text, kFontPrimary, kWhite);
    AddChildView(label_);
  }

  // The label sits in the header's bottom 32 pixels; a lower group's
  // header is taller by the gap between the cards.
  void Layout() override {
    const gfx::Size size = label_->GetPreferredSize();
    const int band = GetLengthByDPIScale(kHeaderHeight);
    // At scale 1 a label 20 high gets y = 6 in a header of 32, and y = 12 + 6 = 18 in one of 44.
    label_->SetBounds(kSide, height() - band + (band - size.height()) / 2, size.width(), size.height());
  }

  void OnPaint(gfx::Canvas* canvas) override {
    const gfx::ImageSkia* divider = GetImageSkiaNamed(IDR_MELEE_DIVIDER);
    // At a width of 80 or less the two insets leave no room for a line.
    if (!divider || width() <= 2 * kDividerInset)
      return;
    canvas->DrawImageInt(*divider, 0, 0, divider->width(), divider->height(), kDividerInset, height() - 1,
                         width() - 2 * kDividerInset, 1, false);
  }

 private:
  views::Label* label_;
};

}  // namespace

// Items ----------------------------------------------------------------------

MeleeTaskItemView::MeleeTaskItemView(int type_id, GridView* grid) : GridItemView(type_id, grid) {
  title_ = MakeMeleeLabel(base::string16(), kFontPx12, kWhite);
  title_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  desc_ = MakeMeleeLabel(base::string16(), kFontPx12, kSecondary);
  desc_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  // Multi-line lets GetHeightForWidth in Layout return the wrapped height instead of that of one
  // line.
  desc_->SetMultiLine(true);
  state_ = MakeMeleeLabel(base::string16(), kFontPrimary, kWhite);
  progress_ = MakeMeleeLabel(base::string16(), kFontPx11, kWhite);
  for (views::View* child : {static_cast<views::View*>(title_), static_cast<views::View*>(desc_),
                             static_cast<views::View*>(state_), static_cast<views::View*>(progress_)})
    AddChildView(child);
}

MeleeTaskItemView::~MeleeTaskItemView() = default;

// Sets text, font, colour and visibility on each call, so nothing from a task shown before in this
// view remains.
void MeleeTaskItemView::Fill(const MeleeTask& task) {
  title_->SetText(base::UTF8ToUTF16(task.title));
  desc_->SetText(base::UTF8ToUTF16(task.desc));
  state_->SetText(task.finished ? u"已完成" : u"未完成");
  state_->SetFont(task.finished ? kFontPrimaryBold : kFontPrimary);
  state_->SetEnabledColor(task.finished ? kDone : kWhite);
  progress_->SetText(base::UTF8ToUTF16(base::StringPrintf("%d/%d", task.progress, task.target)));
  // An unfinished 3/5 is shown; 5/5 is hidden even if the task is not yet marked finished.
  progress_->SetVisible(!task.finished && task.task_kind != kNoProgressKind && task.progress != task.target);
  // The new texts and the count's visibility change the heights that Layout centres, so the old
  // positions no longer fit.
  Layout();
}

void MeleeTaskItemView::Layout() {
  // For a width of 434: rest = 434 - 110 - 24 = 300, left_w = 240, right_x = 319 and right_w = 60,
  // ending 55 before the right edge. The clamp keeps narrow views from getting negative widths.
  const int rest = std::max(0, width() - 2 * kSide - kColumnGap);
  const int left_w = rest * 8 / 10;
  const int right_x = kSide + left_w + kColumnGap;
  const int right_w = rest - left_w;
  const int title_h = title_->GetPreferredSize().height();
  const int desc_h = desc_->GetHeightForWidth(left_w);
  int y = (height() - title_h - desc_h) / 2;
  title_->SetBounds(kSide, y, left_w, title_h);
  desc_->SetBounds(kSide, y + title_h, left_w, desc_h);
  const int state_h = state_->GetPreferredSize().height();
  // A hidden count takes no height, so the state text is centred alone: in a row of 50 a state 20
  // high starts at 15, or at 8 with a count of 14 below it.
  const int progress_h = progress_->visible() ? progress_->GetPreferredSize().height() : 0;
  y = (height() - state_h - progress_h) / 2;
  state_->SetBounds(right_x, y, right_w, state_h);
  progress_->SetBounds(right_x, y + state_h, right_w, progress_h);
}

// The list -------------------------------------------------------------------

MeleeTaskListView::MeleeTaskListView(secret::SecretCore* core) : MeleeListView(core) {}

MeleeTaskListView::~MeleeTaskListView() = default;

void MeleeTaskListView::Init() {
  InitList(u"暂无任务记录", MeleeCards::kPerSection, 6);
  // Header type ids must equal the section numbers, since GetHeaderTypeId returns the section
  // itself. The lambdas capture nothing, so the grid is passed as a bound argument.
  grid()->RegisterItemConstructor(kDailyHeader, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new MeleeTaskHeaderItem(kDailyHeader, grid, u"每日任务");
                                  }, grid()));
  grid()->RegisterItemConstructor(kSeasonHeader, base::Bind([](GridView* grid) -> GridItemView* {
                                    return new MeleeTaskHeaderItem(kSeasonHeader, grid, u"赛季任务");
                                  }, grid()));
  // Both row types build the same view class and differ in their id alone.
  for (int type : {static_cast<int>(kTask), static_cast<int>(kTallTask)}) {
    grid()->RegisterItemConstructor(type, base::Bind([](GridView* grid, int type) -> GridItemView* {
                                      return new MeleeTaskItemView(type, grid);
                                    }, grid(), type));
  }
  Request();
  ShowState(kLoading, false);
}

void MeleeTaskListView::Request() {
  secret::SecretCore* core = this->core();
  if (!core)
    return;
  secret::RequestHandle request;
  // The weak pointer drops a reply that arrives after this view is destroyed. The call fills the
  // handle, which must happen before the request is started.
  core->live_streaming_service()->GetBattleTasks(
      &request, core->account_info().uid, base::Bind(&MeleeTaskListView::OnReply, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void MeleeTaskListView::OnReply(bool ok, int code, const std::string& message, const std::vector<MeleeTask>& daily,
                                const std::vector<MeleeTask>& season) {
  // A reply counts as success when the call went through and the service's own code is 0.
  OnTasks(ok && code == 0, daily, season);
}

void MeleeTaskListView::OnTasks(bool success, const std::vector<MeleeTask>& daily,
                                const std::vector<MeleeTask>& season) {
  LOG(INFO) << "## MELEE ## Battle tasks: " << daily.size() << " daily, " << season.size() << " season"
            << (success ? "" : " (failed)");
  daily_tasks_ = daily;
  season_tasks_ = season;
  const bool empty = daily_tasks_.empty() && season_tasks_.empty();
  if (!empty)
    MarkTallTasks();
  // Failure takes precedence over emptiness, so a failed reply without tasks shows kFailed, not
  // kEmpty.
  ShowState(!success ? kFailed : empty ? kEmpty : kContent, !empty);
  grid()->Reload(GridView::kKeepFirstVisible);
}

void MeleeTaskListView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  MeleeListView::OnBoundsChanged(previous_bounds);
  // Changes of height or position alone do not affect how descriptions fit.
  if (width() == previous_bounds.width() || (daily_tasks_.empty() && season_tasks_.empty()))
    return;
  // The description column follows the width: measure it again.
  desc_width_ = 0;
  MarkTallTasks();
  grid()->Reload(GridView::kKeepFirstVisible);
}

// Before the first layout the width is 0 and nothing can be measured; OnBoundsChanged calls this
// again once there is a width.
void MeleeTaskListView::MarkTallTasks() {
  if (width() == 0)
    return;
  // Zero means not measured. A probe item runs the real Layout, so the column formula stays in one
  // place: a width of 434 gives 240.
  if (desc_width_ == 0) {
    MeleeTaskItemView probe(kTask, grid());
    probe.SetBounds(0, 0, width(), GetLengthByDPIScale(kRowHeight));
    probe.Layout();
    desc_width_ = probe.desc()->width();
  }
  // Must stay the font of the description label, or the measured widths would not match the drawn
  // text. With a column of 240, a text 240 wide keeps the normal row and one of 241 gets the tall
  // one.
  const gfx::FontList font(kFontPx12);
  for (std::vector<MeleeTask>* group : {&daily_tasks_, &season_tasks_}) {
    for (MeleeTask& task : *group)
      task.tall = font.GetStringWidth(base::UTF8ToUTF16(task.desc)) > desc_width_;
  }
}

int MeleeTaskListView::GetSectionHeaderHeight(int section) {
  const int height = GetLengthByDPIScale(kHeaderHeight);
  const bool both = !daily_tasks_.empty() && !season_tasks_.empty();
  // The gap is added when there is a card above to stand clear of: 32 + 12 = 44 at scale 1,
  // otherwise 32.
  return section == 1 && both ? height + GetLengthByDPIScale(kGroupGap) : height;
}

int MeleeTaskListView::GetItemCount(int section) {
  return static_cast<int>(Group(section).size());
}

// Gives the tall height for the whole section; the height of a single row comes from
// GetItemSizeAt.
gfx::Size MeleeTaskListView::GetItemSize(int section) {
  return gfx::Size(std::max(1, grid() ? grid()->width() : 1), GetLengthByDPIScale(kTallRowHeight));
}

gfx::Size MeleeTaskListView::GetItemSizeAt(int section, int index) {
  const std::vector<MeleeTask>& group = Group(section);
  // An index outside the group gets the normal height instead of reading past the end.
  const bool tall = index >= 0 && index < static_cast<int>(group.size()) && group[index].tall;
  return gfx::Size(GetItemSize(section).width(), GetLengthByDPIScale(tall ? kTallRowHeight : kRowHeight));
}

int MeleeTaskListView::GetItemTypeId(int section, int index) {
  // Deriving the type from the size keeps the two from disagreeing.
  return GetItemSizeAt(section, index).height() > GetLengthByDPIScale(kRowHeight) ? kTallTask : kTask;
}

void MeleeTaskListView::UpdateItemView(GridItemView* view) {
  if (view->is_header())
    return;
  // Headers got their text on construction, and both remaining types are built as
  // MeleeTaskItemView, which makes the cast below valid. A view whose index is outside the group
  // is left as it is.
  const std::vector<MeleeTask>& group = Group(view->section());
  if (view->index() >= 0 && view->index() < static_cast<int>(group.size()))
    static_cast<MeleeTaskItemView*>(view)->Fill(group[view->index()]);
}
