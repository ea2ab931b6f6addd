/*
 * Lays out a notice area and two clocks in one row and turns output callbacks into StartTimer and
 * StopTimer calls on the matching clock. The children are built when the view first joins a
 * hierarchy, and the ObsStatus that delivers the callbacks is created after them, so a callback
 * finds its clock pointer set. Removal drops the ObsStatus but keeps the children. A clock that
 * changes size reports it through ChildPreferredSizeChanged, which lays the row out again.
 */
#include "orvelle/orvelle/ui/kessamo/status_bar/kessamo_status_bar_view.h"

#include "orvelle/orvelle/ui/kessamo/status_bar/animate_notice_view.h"
#include "orvelle/orvelle/ui/kessamo/status_bar/record_live_time_view.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kSidePadding = 21;
constexpr int kClockSpacing = 12;
constexpr int kVerticalPadding = 6;

}  // namespace

KessamoStatusBarView::KessamoStatusBarView() = default;

KessamoStatusBarView::~KessamoStatusBarView() {
  // The status object calls into this view: it goes first.
  obs_status_.reset();
}

void KessamoStatusBarView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Other views joining or leaving the hierarchy are reported here too; only this view's own move
  // counts.
  if (details.child != this)
    return;
  if (!details.is_add) {
    obs_status_.reset();
    return;
  }
  // A view taken out and added again keeps its first children; only the ObsStatus is new.
  if (!notice_view_)
    InitViews();
  obs_status_ = std::make_unique<ObsStatus>(this);
}

void KessamoStatusBarView::ChildPreferredSizeChanged(views::View* child) {
  Layout();
  SchedulePaint();
}

void KessamoStatusBarView::InitViews() {
  views::GridLayout* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, kSidePadding);
  // Only this column has a resize weight, so it takes the spare width and pushes both clocks to
  // the right.
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 1, views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kSidePadding);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 0, views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kClockSpacing);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 0, views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kSidePadding);

  notice_view_ = new AnimateNoticeView;
  recording_clock_ = new RecordLiveTimeView(true);
  live_clock_ = new RecordLiveTimeView(false);
  recording_clock_->SetVisible(false);
  live_clock_->SetVisible(false);
  layout->AddPaddingRow(0, kVerticalPadding);
  layout->StartRow(0, 0);
  layout->AddView(notice_view_);
  layout->AddView(recording_clock_);
  layout->AddView(live_clock_);
  layout->AddPaddingRow(0, kVerticalPadding);
}

void KessamoStatusBarView::OnRecordingStarted() {
  recording_clock_->StartTimer();
}

void KessamoStatusBarView::OnRecordingStopping() {
  // The stopped callback that follows finds the timer idle, and StopTimer then returns early.
  recording_clock_->StopTimer();
}

void KessamoStatusBarView::OnRecordingStopped(const std::string& path) {
  recording_clock_->StopTimer();
}

void KessamoStatusBarView::OnRecordingStartFailed(const std::string& path, const std::u16string& error_text) {
  recording_clock_->StopTimer();
}

void KessamoStatusBarView::OnStreamingStarted(bool restarted) {
  // A restarted stream keeps counting from the first start.
  if (!restarted)
    live_clock_->StartTimer();
}

void KessamoStatusBarView::OnStreamingStopping() {
  live_clock_->StopTimer();
}

void KessamoStatusBarView::OnLiveRoomClosed(bool restart_follows) {
  live_clock_->StopTimer();
}

void KessamoStatusBarView::OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                                            const obs_proxy::StreamingErrorDetails& details) {
  live_clock_->StopTimer();
}
