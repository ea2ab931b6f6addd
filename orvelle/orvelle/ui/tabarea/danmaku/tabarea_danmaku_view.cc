/*
 * Shows the comment history or search results in one grid and turns the presenter's answers into
 * list updates. The grid reads its rows from shown_items_ through the model methods, so each
 * answer replaces that vector first and reloads the grid afterwards. history_items_ keeps the last
 * history rows, so that leaving a search can restore them without another read. The flags
 * loading_, searching_ and showing_history_ decide which requests are accepted. Requests from
 * menus and dialogs arrive as notifications and go on to the two presenters, whose results come
 * back as toasts.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/tabarea_danmaku_view.h"

#include <time.h>

#include <algorithm>
#include <utility>

#include "base/bind.h"
#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/database/danmaku_data.h"
#include "orvelle/orvelle/kessamo/danmaku_history/tab_pane_danmaku_presenter_impl.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/menu/danmaku_user_context_menu.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/danmaku_history_grid_view.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_toast_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/background.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr SkColor kSearchBarColor = 0xFFF2F2F2;
constexpr SkColor kBackButtonColor = 0xFF0EBEFF;
constexpr int kBackButtonHeight = 30;
constexpr SkColor kCutOffBarColor = 0xFFFFF1E0;
constexpr SkColor kCutOffTextColor = 0xFFE0661B;
constexpr int kCutOffBarHeight = 30;
constexpr char16_t kCutOffText[] = u"弹幕连接已断开，正在重新连接…";
// The program's own scrolls.
constexpr int kScrollReasonProgram = 2;
constexpr char kRefreshTimePref[] = "danmaku.history_refreshtime";
constexpr double kDefaultRefreshSeconds = 1.0;
constexpr int64_t kSecondsPerDay = 24 * 60 * 60;
constexpr int kToastSuccess = 0;
constexpr int kToastFailure = 1;
// The only kind of block the program asks for.
constexpr int kBlacklistType = 1;

// Reads the preference, in seconds, at each call, so a change takes effect the next time the timer
// starts. The clamp bounds the wait: 0.05 becomes 100 ms and 120 becomes 60000 ms, while a missing
// preference gives 1000 ms.
base::TimeDelta FollowInterval() {
  PrefService* prefs = tabarea::GetUserPrefs();
  double seconds = kDefaultRefreshSeconds;
  if (prefs && prefs->FindPreference(kRefreshTimePref))
    seconds = prefs->GetDouble(kRefreshTimePref);
  return base::TimeDelta::FromMilliseconds(static_cast<int64_t>(std::clamp(seconds, 0.1, 60.0) * 1000));
}

}  // namespace


// Either presenter may be null here; Build fills in what is missing.
TabAreaDanmakuView::TabAreaDanmakuView(std::unique_ptr<TabPaneDanmakuPresenter> presenter,
                                       std::unique_ptr<TabAreaDanmakuActionPresenter> action_presenter)
    : presenter_(std::move(presenter)), action_presenter_(std::move(action_presenter)) {}

TabAreaDanmakuView::~TabAreaDanmakuView() {
  // Covers a view destroyed while still observing, since the service's list would otherwise keep a
  // pointer to it. A removal from the parent has already cleared the flag.
  if (observing_room_ && OrvelleBroadcastService::Get())
    OrvelleBroadcastService::Get()->observer_list().RemoveObserver(this);
}

// static
int64_t TabAreaDanmakuView::SearchSince(int range, int64_t now) {
  // Any range outside 1 to 3 searches from the beginning. Range 2 at now = 10,000,000 gives
  // 10,000,000 - 30 * 86,400 = 7,408,000.
  if (range < 1 || range > 3)
    return 0;
  return now - kRangeDays[range - 1] * kSecondsPerDay;
}

void TabAreaDanmakuView::InitHistory() {
  if (!presenter_)
    return;
  // Raised before the call, so that an answer delivered during the call can still clear it.
  loading_ = true;
  presenter_->InitDanmaku();
  presenter_->ReportHistoryUsage();
}

void TabAreaDanmakuView::RefreshHistory() {
  // Search results are left alone, as the newest history would replace them under a search bar
  // that still shows their count.
  if (!showing_history_ || searching_)
    return;
  InitHistory();
}

int TabAreaDanmakuView::GetBottomBarHeight() {
  return bottom_bar_ && bottom_bar_->visible() ? bottom_bar_->height() : 0;
}

void TabAreaDanmakuView::OnItemDoubleClicked(int row_id) {
  // Only a row of the search results can be located; the answer comes to OnLocateDanmaku, which
  // switches back to the history.
  if (showing_history_ || row_id <= 0 || !presenter_)
    return;
  presenter_->LocateDanmaku(row_id);
}

void TabAreaDanmakuView::OnScrolledToEdge(bool newer) {
  int section = 0;
  int index = 0;
  if (!grid_->GetFirstVisibleEntry(&section, &index))
    return;
  // Remembers the row at the top, so that OnLoadDanmaku can bring it back there once the rows
  // around it have changed.
  saved_first_row_ = index;
  if (!showing_history_ || loading_ || !presenter_)
    return;
  // The wheel can report the edge repeatedly; the flag lets one load finish before the next
  // begins.
  loading_ = true;
  presenter_->LoadDanmaku(newer);
}

// GridViewModel -------------------------------------------------------------

int TabAreaDanmakuView::GetSectionCount() {
  // With a single section and no header, an index into shown_items_ is enough to name a row, and
  // ScrollRowToTop can pass section 0.
  return 1;
}

int TabAreaDanmakuView::GetSectionHeaderHeight(int section) {
  return 0;
}

int TabAreaDanmakuView::GetItemCount(int section) {
  return static_cast<int>(shown_items_.size());
}

gfx::Size TabAreaDanmakuView::GetItemSize(int section) {
  // The height of three lines is only the fallback for an index outside the list; GetItemSizeAt
  // measures the real rows.
  return gfx::Size(std::max(0, kTabAreaWidth), std::max(0, 3 * kFontPx12.GetHeight()));
}

// A row grows with a comment that wraps.
bool TabAreaDanmakuView::HasItemsOfOwnHeight(int section) {
  return true;
}

gfx::Size TabAreaDanmakuView::GetItemSizeAt(int section, int index) {
  const gfx::Size size = GetItemSize(section);
  if (index < 0 || index >= static_cast<int>(shown_items_.size()))
    return size;
  return gfx::Size(size.width(), DanmakuHistoryItemView::GetHeightForItem(shown_items_[index]));
}

int TabAreaDanmakuView::GetHeaderTypeId(int section) {
  return 0;
}

int TabAreaDanmakuView::GetItemTypeId(int section, int index) {
  return kItemType;
}

void TabAreaDanmakuView::UpdateItemView(GridItemView* view) {
  if (view->type_id() != kItemType || view->index() < 0 || view->index() >= static_cast<int>(shown_items_.size()))
    return;
  // The cast depends on Build registering a constructor for kItemType that makes this class.
  static_cast<DanmakuHistoryItemView*>(view)->Fill(shown_items_[view->index()]);
}

// TabPaneDanmakuPresenterDelegate -------------------------------------------

void TabAreaDanmakuView::OnInitDanmaku(std::vector<DanmakuHistoryItem> items) {
  loading_ = false;
  // An empty answer keeps the rows that are on screen, but loading_ is already cleared so that
  // other requests can go out.
  if (items.empty())
    return;
  VLOG(1) << "Comment tab shows " << items.size() << " rows, the last \"" << items.back().message_text << "\"";
  // Copied rather than moved, because the same rows are also kept as history_items_ for the return
  // from a search.
  shown_items_ = items;
  grid_->Reload(GridView::kScrollToBottom);
  history_items_ = std::move(items);
}

void TabAreaDanmakuView::OnLoadDanmaku(std::vector<DanmakuHistoryItem> items, int added_at_top, bool newer) {
  loading_ = false;
  if (items.empty())
    return;
  shown_items_ = items;
  grid_->Reload(GridView::kKeepFirstVisible);
  // Rows added above push the old ones down: with row 3 on top and 50 older rows added, the same
  // comment is now row 53. For newer rows the saved index is used unchanged.
  ScrollRowToTop(newer ? saved_first_row_ : saved_first_row_ + added_at_top);
  history_items_ = std::move(items);
}

void TabAreaDanmakuView::OnLoadDanmakuEnd() {
  // Nothing changes in the list; clearing the flag lets the next edge scroll, search or follow-up
  // read through.
  loading_ = false;
}

void TabAreaDanmakuView::OnSearchDanmaku(std::vector<DanmakuHistoryItem> items) {
  // Drops an answer that comes after the back button was pressed, since LeaveSearchResults has
  // cleared the flag by then.
  if (!searching_)
    return;
  // An empty result is shown too, as an empty list with the matching status text. history_items_
  // stays untouched for the way back.
  shown_items_ = std::move(items);
  VLOG(1) << "History search found " << shown_items_.size() << " comments";
  grid_->Reload(GridView::kScrollToTop);
  searching_ = false;
  // Lowered only now: while the search runs, the list still shows the history.
  showing_history_ = false;
  UpdateSearchStatus(static_cast<int>(shown_items_.size()), false);
}

void TabAreaDanmakuView::OnLocateDanmaku(std::vector<DanmakuHistoryItem> items) {
  if (items.empty())
    return;
  // The rows around the located comment become the new history, so a later search returns to them
  // and not to the earlier rows. An empty answer leaves the search results in place.
  shown_items_ = items;
  grid_->Reload(GridView::kScrollToTop);
  history_items_ = std::move(items);
  showing_history_ = true;
  search_bar_->SetVisible(false);
  InvalidateLayout();
  Layout();
}

// NotificationObserver ------------------------------------------------------

void TabAreaDanmakuView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // The presenters are used without a null check because registration happens after Build has made
  // them. Each case ignores a notification without its details.
  switch (type) {
    case orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_65:
      if (const auto* search = orvelle::GetDetails<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_65>(details))
        Search(*search);
      return;
    case orvelle::NOTIFICATION_BLACKLIST_USER_ADDED:
      // The site blocks by name; the uid is not sent.
      if (const auto* user = orvelle::GetDetails<orvelle::NOTIFICATION_BLACKLIST_USER_ADDED>(details))
        action_presenter_->AddToBlacklist(user->user_name, kBlacklistType, user->hours);
      return;
    case orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_61:
      if (const auto* report = orvelle::GetDetails<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_61>(details))
        presenter_->ReportDanmaku(report->uid, report->comment, report->reason);
      return;
    case orvelle::NOTIFICATION_DANMAKU_USER_SELECTED:
      if (const auto* user = orvelle::GetDetails<orvelle::NOTIFICATION_DANMAKU_USER_SELECTED>(details))
        presenter_->AppointRoomAdmin(user->user_id);
      return;
  }
}

void TabAreaDanmakuView::OnReportDanmaku(bool success) {
  ShowTabAreaToast(success ? kToastSuccess : kToastFailure,
                   GetLocalizedString(success ? IDS_REPORT_DONE : IDS_REPORT_FAILED));
}

void TabAreaDanmakuView::OnAppointRoomAdmin(bool ok, int code, const std::string& msg) {
  // ok tells whether the request got an answer and code what the site decided, so both must be
  // good. An answer of ok with code 5, for instance, shows msg.
  if (ok && code == 0) {
    ShowTabAreaToast(kToastSuccess, GetLocalizedString(IDS_ADMIN_APPOINTED));
    orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_67>();
    return;
  }
  // A refusal shows the site's own words.
  ShowTabAreaToast(kToastFailure, ok ? base::UTF8ToUTF16(msg) : GetLocalizedString(IDS_ADMIN_APPOINT_FAILED));
}

void TabAreaDanmakuView::OnAddToBlacklist(bool ok, int code) {
  // The failure text tells the two cases apart: ok with a code other than 0 is a refusal, and not
  // ok is a network error.
  if (ok && code == 0)
    ShowTabAreaToast(kToastSuccess, GetLocalizedString(IDS_BLACKLIST_ADDED));
  else
    ShowTabAreaToast(kToastFailure, GetLocalizedString(ok ? IDS_NAME_LIST_REFUSED : IDS_NAME_LIST_NETWORK_ERROR));
  // An open blacklist reads the list again either way.
  orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_60>();
}

void TabAreaDanmakuView::Search(const orvelle::DanmakuSearchDetails& search) {
  // A search waits for neither a running load nor an earlier search; the request is simply
  // dropped.
  if (loading_ || searching_ || !presenter_)
    return;
  const int64_t since = SearchSince(search.range, static_cast<int64_t>(::time(nullptr)));
  int section = 0;
  int index = 0;
  // LeaveSearchResults scrolls back to this row. Without a visible entry it falls back to the
  // first row.
  saved_first_row_ = grid_->GetFirstVisibleEntry(&section, &index) ? std::max(0, index) : 0;
  presenter_->SearchDanmaku(search.key, since);
  // The answer has to arrive after this line, because OnSearchDanmaku discards results while the
  // flag is down.
  searching_ = true;
  UpdateSearchStatus(0, true);
}

void TabAreaDanmakuView::UpdateSearchStatus(int count, bool searching) {
  // count matters only once the search is over; Search passes 0 together with searching set.
  if (searching)
    status_label_->SetText(u"正在搜索历史弹幕...");
  else if (count > 0)
    status_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("搜索到%d条目标弹幕", count)));
  else
    status_label_->SetText(u"没有搜索到目标弹幕...");
  search_bar_->SetVisible(true);
  // Showing or hiding the bar changes the space left for the list, so the layout is redone at
  // once.
  InvalidateLayout();
  Layout();
}

// BroadcastServiceObserver --------------------------------------------------

void TabAreaDanmakuView::NewDanmaku(const DanmakuData& danmaku) {
  if (danmaku.type != DT_DANMU_MSG && danmaku.type != DT_SEND_GIFT)
    return;
  // The first comment starts the timer and those that follow ride along, so 40 comments within one
  // interval cause a single read. The timer is not restarted, so a steady stream cannot postpone
  // the read.
  if (follow_timer_.IsRunning() || !FollowsNewest())
    return;
  follow_timer_.Start(FROM_HERE, FollowInterval(), this, &TabAreaDanmakuView::FollowNewest);
}

void TabAreaDanmakuView::OnRoomConnectionChanged(bool joined) {
  // Returns when the bar already matches the state. A join while the bar is hidden therefore
  // causes no extra read.
  if (!cut_off_bar_ || cut_off_bar_->visible() == !joined)
    return;
  VLOG(1) << (joined ? "Comment tab: the room's comments are back" : "Comment tab: the room's comments are cut off");
  cut_off_bar_->SetVisible(!joined);
  InvalidateLayout();
  Layout();
  // Whatever came while the bar showed reaches the list by the history.
  if (joined)
    FollowNewest();
}

bool TabAreaDanmakuView::FollowsNewest() {
  // A list that is not drawn does not follow, which saves reads while another tab is in front.
  if (!showing_history_ || searching_ || !grid_ || !IsDrawn())
    return false;
  // An empty list counts as being at its end, so the first comments of a room appear by
  // themselves.
  if (shown_items_.empty())
    return true;
  std::vector<GridItemView*> shown = grid_->GetShownViews();
  // With 200 rows, a last shown view of index 199 means the user is at the end; index 180 means
  // they have scrolled up, and a reload would pull them away.
  return !shown.empty() && shown.back()->index() == static_cast<int>(shown_items_.size()) - 1;
}

// Checks the position again, as the user may have scrolled or started a search since the timer was
// set.
void TabAreaDanmakuView::FollowNewest() {
  // The history write was posted to the DB thread before this read is.
  if (FollowsNewest() && !loading_ && presenter_) {
    loading_ = true;
    // Calls the presenter directly instead of InitHistory, so that automatic reads are not
    // reported as usage.
    presenter_->InitDanmaku();
  }
}

// views::ButtonListener -----------------------------------------------------

void TabAreaDanmakuView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == back_button_)
    LeaveSearchResults();
}

void TabAreaDanmakuView::LeaveSearchResults() {
  // Copied, so that history_items_ still holds the rows for the next search.
  shown_items_ = history_items_;
  grid_->Reload(GridView::kKeepFirstVisible);
  // Has to follow the reload, since the row's position is computed from the restored list.
  ScrollRowToTop(saved_first_row_);
  searching_ = false;
  showing_history_ = true;
  search_bar_->SetVisible(false);
  InvalidateLayout();
  Layout();
}

void TabAreaDanmakuView::ScrollRowToTop(int index) {
  // Covers an empty list and a saved row that lies beyond the end of the current one.
  if (index < 0 || index >= static_cast<int>(shown_items_.size()))
    return;
  // Rows differ in height, so the offset comes from the grid and not from the index times a fixed
  // height.
  grid_->GetScrollView()->SetScrollBarOffset(true, grid_->GetItemTop(0, index), kScrollReasonProgram);
}

// views::View ---------------------------------------------------------------

void TabAreaDanmakuView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Changes among the child views, such as those made by Build, also lead here and are ignored.
  if (details.child != this)
    return;
  if (!details.is_add) {
    registrar_.RemoveAll();
    if (observing_room_ && OrvelleBroadcastService::Get())
      OrvelleBroadcastService::Get()->observer_list().RemoveObserver(this);
    // Lets a later addition observe again and keeps the destructor from removing the observer a
    // second time.
    observing_room_ = false;
    return;
  }
  // The contents are built once and survive a removal, along with the rows and the search state.
  if (!grid_)
    Build();
  const int types[] = {orvelle::NOTIFICATION_BLACKLIST_USER_ADDED, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_61,
                       orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_65, orvelle::NOTIFICATION_DANMAKU_USER_SELECTED};
  for (int type : types) {
    if (!registrar_.IsRegistered(this, type, NotificationService::AllSources()))
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  // If there is no service yet, the flag stays false and the next addition tries again.
  if (!observing_room_ && OrvelleBroadcastService::Get()) {
    OrvelleBroadcastService::Get()->observer_list().AddObserver(this);
    observing_room_ = true;
  }
}

void TabAreaDanmakuView::Build() {
  using views::GridLayout;
  // Presenters handed to the constructor are kept; only missing ones are created, with this view
  // as the receiver of their answers.
  if (!presenter_) {
    tabarea::TabAreaHost* host = tabarea::GetTabAreaHost();
    presenter_ = std::make_unique<TabPaneDanmakuPresenterImpl>(this, host->GetSecretCore(), host->GetHistoryDatabase(),
                                                               DanmakuRoleLabels::FromResources());
  }
  if (!action_presenter_) {
    action_presenter_ =
        std::make_unique<TabAreaDanmakuActionPresenterImpl>(this, tabarea::GetTabAreaHost()->GetSecretCore());
  }

  // The views made here pass to the view hierarchy when they are added to a layout; the members
  // only point to them.
  search_bar_ = new views::View;
  search_bar_->set_background(views::Background::CreateSolidBackground(kSearchBarColor));
  auto* bar_layout = new GridLayout(search_bar_);
  search_bar_->SetLayoutManager(bar_layout);
  views::ColumnSet* bar_columns = bar_layout->AddColumnSet(0);
  bar_columns->AddPaddingColumn(0, 21);
  // The status text takes all the spare width, which keeps the back button at its own width on the
  // right.
  bar_columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  bar_columns->AddPaddingColumn(0, 12);
  bar_columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  bar_columns->AddPaddingColumn(0, 21);
  status_label_ = new OrvelleLabel;
  ApplyLabelStyleNormal(status_label_);
  status_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  back_button_ = new KessamoTextButton(this, u"返回");
  back_button_->SetTextColor(views::CustomButton::STATE_NORMAL, kBackButtonColor);
  bar_layout->AddPaddingRow(1.0f, 0);
  bar_layout->StartRow(0, 0);
  bar_layout->AddView(status_label_);
  bar_layout->AddView(back_button_, 1, 1, GridLayout::FILL, GridLayout::FILL, back_button_->GetPreferredSize().width(),
                      kBackButtonHeight);
  bar_layout->AddPaddingRow(1.0f, 0);

  grid_ = new DanmakuHistoryGridView(this, this);
  // A lambda cannot capture a member by name, so the pointer is copied into a local first.
  DanmakuHistoryGridView* grid = grid_;
  // The type id must match what GetItemTypeId returns, and the class must match the cast in
  // UpdateItemView.
  grid_->RegisterItemConstructor(kItemType,
                                 base::Bind([grid]() -> GridItemView* { return new DanmakuHistoryItemView(grid); }));

  // Shown while the comment connection is lost: a quiet list would pass
  // for a quiet room.
  cut_off_bar_ = new OrvelleLabel(kCutOffText);
  ApplyLabelStyleNormal(cut_off_bar_);
  cut_off_bar_->SetEnabledColor(kCutOffTextColor);
  cut_off_bar_->set_background(views::Background::CreateSolidBackground(kCutOffBarColor));
  cut_off_bar_->SetVisible(false);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::FIXED, 0, 0);
  search_bar_->SetVisible(false);
  layout->StartRow(0, 0);
  layout->AddView(search_bar_);
  layout->StartRow(0, 0);
  layout->AddView(cut_off_bar_, 1, 1, GridLayout::FILL, GridLayout::FILL, 0, kCutOffBarHeight);
  // The only row with a weight, so the list takes the height that the bars leave.
  layout->StartRow(1.0f, 0);
  layout->AddView(grid_->GetScrollView());
  // As the bar's delegate, this view receives the refresh button through RefreshHistory.
  bottom_bar_ = new TabAreaDanmakuBottomBar(this);
  layout->StartRow(0, 0);
  layout->AddView(bottom_bar_);
}
