// The comment tab of the tab area: the room's comment history as a list
// (a window of at most 500 rows that pages by 50 on the wheel), its search
// results, and the bar under it. While the list shows the newest rows it
// follows new comments and gifts as they arrive. It also carries out what
// the comment author's menu and dialogs ask of the site. UI thread only;
// the history is read on the DB thread by the presenter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/danmaku_history/tab_pane_danmaku_presenter.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"
#include "orvelle/orvelle/orvelle_notification_details.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/tabarea_danmaku_bottom_bar.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class DanmakuHistoryGridView;
class KessamoTextButton;
class OrvelleLabel;

class TabAreaDanmakuView : public views::View,
                           public GridViewModel,
                           public TabPaneDanmakuPresenterDelegate,
                           public TabAreaDanmakuActionPresenterDelegate,
                           public NotificationObserver,
                           public BroadcastServiceObserver,
                           public TabAreaDanmakuBottomBarDelegate,
                           public views::ButtonListener {
 public:
  static constexpr int kItemType = 1;
  // How far back the search's time ranges 1..3 reach, in days.
  static constexpr int kRangeDays[] = {7, 30, 90};

  // Null presenters: the program's own are made on the first addition to
  // a widget.
  explicit TabAreaDanmakuView(std::unique_ptr<TabPaneDanmakuPresenter> presenter = nullptr,
                              std::unique_ptr<TabAreaDanmakuActionPresenter> action_presenter = nullptr);
  ~TabAreaDanmakuView() override;

  // The tab was selected: read the newest history.
  void InitHistory();
  // TabAreaDanmakuBottomBarDelegate: the bar's refresh button reads the
  // newest history, while the history is shown.
  void RefreshHistory() override;
  int GetBottomBarHeight();

  // The start of the search range |range| (0: everything) at |now|.
  static int64_t SearchSince(int range, int64_t now);

  // A row was double-clicked or right-clicked (from the row views).
  void OnItemDoubleClicked(int row_id);
  void OnItemContextMenu(int index, const gfx::Point& screen_point);

  bool showing_history() const { return showing_history_; }
  bool loading() const { return loading_; }
  bool searching() const { return searching_; }
  const std::vector<DanmakuHistoryItem>& shown_items() const { return shown_items_; }
  DanmakuHistoryGridView* grid() const { return grid_; }
  OrvelleLabel* status_label() const { return status_label_; }
  // Shown while the room's comments are cut off.
  OrvelleLabel* cut_off_bar() const { return cut_off_bar_; }
  views::View* search_bar() const { return search_bar_; }
  KessamoTextButton* back_button() const { return back_button_; }
  TabAreaDanmakuBottomBar* bottom_bar() const { return bottom_bar_; }

  // From the grid: the wheel brought the list to an edge.
  void OnScrolledToEdge(bool newer);

  // GridViewModel:
  int GetSectionCount() override;
  int GetSectionHeaderHeight(int section) override;
  int GetItemCount(int section) override;
  gfx::Size GetItemSize(int section) override;
  bool HasItemsOfOwnHeight(int section) override;
  gfx::Size GetItemSizeAt(int section, int index) override;
  int GetHeaderTypeId(int section) override;
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;

  // TabPaneDanmakuPresenterDelegate:
  void OnInitDanmaku(std::vector<DanmakuHistoryItem> items) override;
  void OnLoadDanmaku(std::vector<DanmakuHistoryItem> items, int added_at_top, bool newer) override;
  void OnLoadDanmakuEnd() override;
  void OnSearchDanmaku(std::vector<DanmakuHistoryItem> items) override;
  void OnLocateDanmaku(std::vector<DanmakuHistoryItem> items) override;
  void OnReportDanmaku(bool success) override;
  void OnAppointRoomAdmin(bool ok, int code, const std::string& msg) override;

  // TabAreaDanmakuActionPresenterDelegate:
  void OnAddToBlacklist(bool ok, int code) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

  // BroadcastServiceObserver:
  void NewDanmaku(const DanmakuData& danmaku) override;
  void OnRoomConnectionChanged(bool joined) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();
  void Search(const orvelle::DanmakuSearchDetails& search);
  void UpdateSearchStatus(int count, bool searching);
  void ScrollRowToTop(int index);
  void LeaveSearchResults();
  // Whether the list shows the newest rows, so that it follows new ones.
  bool FollowsNewest();
  void FollowNewest();

  std::unique_ptr<TabPaneDanmakuPresenter> presenter_;
  std::unique_ptr<TabAreaDanmakuActionPresenter> action_presenter_;
  int saved_first_row_ = 0;
  bool loading_ = false;
  bool searching_ = false;
  bool showing_history_ = true;
  OrvelleLabel* status_label_ = nullptr;
  OrvelleLabel* cut_off_bar_ = nullptr;
  KessamoTextButton* back_button_ = nullptr;
  DanmakuHistoryGridView* grid_ = nullptr;
  TabAreaDanmakuBottomBar* bottom_bar_ = nullptr;
  views::View* search_bar_ = nullptr;
  std::vector<DanmakuHistoryItem> shown_items_;
  std::vector<DanmakuHistoryItem> history_items_;
  NotificationRegistrar registrar_;
  bool observing_room_ = false;
  // New comments are shown at most this often while the list follows them.
  base::OneShotTimer follow_timer_;
};
