// The name lists popup: the room's blacklist and its room admins in two
// tabs. Each list is read page by page when the popup opens and after
// every change, shows a state text while loading, after a failure or when
// empty, and removes a user with the row's button (unblock, or dismiss).
// UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/kessamo/danmaku_history/room_moderation_presenters.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class GridView;
class KessamoStateLabel;

struct NameListRow {
  int64_t id = 0;  // the blacklist entry, or the admin's uid
  std::string name;
  std::string date;
  bool removing = false;
};

// "2019-05-01 12:34:56" shows as "05-01 12:34".
std::string ShortenNameListDate(const std::string& date);

// One list: its rows in a grid under a header, or its state text.
class NameListPane : public views::View, public GridViewModel, public NotificationObserver {
 public:
  enum State { kLoading = 0, kFailed = 1, kEmpty = 2 };
  static constexpr int kItemType = 1;

  ~NameListPane() override;

  const std::vector<NameListRow>& rows() const { return rows_; }
  bool grid_shown() const;
  KessamoStateLabel* state_label() const { return state_label_; }
  GridView* grid() const { return grid_; }

  // GridViewModel:
  int GetSectionCount() override;
  int GetSectionHeaderHeight(int section) override;
  int GetItemCount(int section) override;
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override;
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;
  // A row's remove button: one request per row until the list is read
  // again.
  void OnRemovePressed(int64_t id);

 protected:
  NameListPane(const int header_texts[3], int remove_text, int empty_text, int reload_notification);

  // Asks the presenter to remove the row with |id|.
  virtual void Remove(int64_t id) = 0;
  // The first read, on the first addition to a widget.
  virtual void Load() = 0;
  void ShowRows();
  void ShowState(int state);

  std::vector<NameListRow> rows_;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();

  const int* const header_texts_;
  const int remove_text_;
  const int empty_text_;
  const int reload_notification_;
  views::View* grid_container_ = nullptr;
  GridView* grid_ = nullptr;
  KessamoStateLabel* state_label_ = nullptr;
  NotificationRegistrar registrar_;
};

class BlacklistView : public NameListPane, public BlacklistPresenterDelegate {
 public:
  explicit BlacklistView(std::unique_ptr<BlacklistPresenterImpl> presenter = nullptr);
  ~BlacklistView() override;

  // BlacklistPresenterDelegate:
  void OnRemoveBlockedUser(bool ok, int code) override;
  void OnLoadBlockedUsers(bool ok) override;
  // NotificationObserver: 60, a blacklist request elsewhere.
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  void Remove(int64_t id) override;
  void Load() override;

 private:
  std::unique_ptr<BlacklistPresenterImpl> presenter_;
};

class RoomAdminListView : public NameListPane, public RoomAdminListPresenterDelegate {
 public:
  explicit RoomAdminListView(std::unique_ptr<RoomAdminListPresenterImpl> presenter = nullptr);
  ~RoomAdminListView() override;

  // RoomAdminListPresenterDelegate:
  void OnGetRoomAdmins(bool ok, const Admins& admins) override;
  void OnDismissRoomAdmin(bool ok, int code, const std::string& msg, int64_t uid) override;
  // NotificationObserver: 67, an appointment elsewhere.
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  void Remove(int64_t id) override;
  void Load() override;

 private:
  std::unique_ptr<RoomAdminListPresenterImpl> presenter_;
};

class NameListView : public views::View, public NavigationBarDelegate {
 public:
  NameListView();
  ~NameListView() override;

  BlacklistView* blacklist() const { return blacklist_; }
  RoomAdminListView* admins() const { return admins_; }
  NavigationBar* navigation_bar() const { return navigation_bar_; }
  int blacklist_tab_id() const { return blacklist_tab_id_; }
  int admin_tab_id() const { return admin_tab_id_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  NavigationBar* navigation_bar_ = nullptr;
  BlacklistView* blacklist_ = nullptr;
  RoomAdminListView* admins_ = nullptr;
  int blacklist_tab_id_ = -1;
  int admin_tab_id_ = -1;
};
