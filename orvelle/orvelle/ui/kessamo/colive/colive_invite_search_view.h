// The invite popup's content: the streamer picks a host to invite from the
// mutual follows, the hosts recently met in a PK, or a name search that
// replaces both tabs while the search box holds text. A row's invite button
// closes the popup and hands the host over (notification 81); the operate
// view sends the invitation. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/kessamo/colive/colive_anchor_list_requests.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class ColiveInviteSearchView;
class GridView;
class KessamoNativeEditView;
class KessamoNavigationBarItem;
class KessamoStateLabel;
class OrvelleImageButton;

namespace secret {
class SecretCore;
}

// One host of an anchor list.
struct ColiveAnchorRecord {
  int64_t room_id = 0;
  int32_t ring_color = -1;  // ARGB, -1 when the list gives none
  std::wstring name;
  int32_t level = 0;
  std::wstring detail;
  bool live = false;
  std::string avatar_url;  // UTF-8
  bool can_invite = false;
};

// The invite button of a row.
class KessamoColiveInviteButton : public KessamoLabelButton {
 public:
  static const char kViewClassName[];
  explicit KessamoColiveInviteButton(views::ButtonListener* listener);

  // views::View:
  const char* GetClassName() const override;
};

// One list of the popup: mutual follows (type 0), hosts met (1, whose last
// row is a footer of type 2) or search results (3). It shows its rows, or
// its state while loading, after a failure or when empty.
class ColiveAnchorGroupView : public views::View,
                              public GridViewModel,
                              public orvelle::ColiveAnchorListRequests::FollowEachDelegate,
                              public orvelle::ColiveAnchorListRequests::OncePKAnchorsDelegate,
                              public orvelle::ColiveAnchorListRequests::SearchDelegate {
 public:
  enum Type { kFollowEach = 0, kOncePK = 1, kFooter = 2, kSearch = 3 };
  enum State { kLoading = 0, kFailed = 1, kEmpty = 2, kRows = 3 };

  ColiveAnchorGroupView(int type, secret::SecretCore* core, ColiveInviteSearchView* owner);
  ~ColiveAnchorGroupView() override;

  // The tab whose text shows the list's count (types 0 and 1).
  void set_tab(KessamoNavigationBarItem* tab) { tab_ = tab; }
  // Lists 0 and 1: clears and asks the site again.
  void Reload();
  // List 3: clears, and asks for |keyword| unless it is empty.
  void Search(const std::wstring& keyword);

  int type() const { return type_; }
  int state() const;
  const std::vector<ColiveAnchorRecord>& records() const { return records_; }
  GridView* grid() const { return grid_; }
  KessamoStateLabel* state_label() const { return state_label_; }

  // ColiveAnchorListRequests delegates:
  void OnFollowEachList(bool success, int count,
                        const std::vector<secret::LiveStreamingService::FollowEachInfo>& list) override;
  void OnOncePKAnchors(bool success, int count,
                       const std::vector<secret::LiveStreamingService::OncePKAnchorsInfo>& list) override;
  void OnSearchResult(bool success, const std::vector<secret::LiveStreamingService::PKSearchInfo>& list) override;

  // GridViewModel:
  int GetSectionCount() override;
  int GetSectionHeaderHeight(int section) override;
  int GetItemCount(int section) override;
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override;
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void Layout() override;

 private:
  void Build();
  void Clear();
  // Ends a reply: failure, empty or rows, then shows grid or state.
  void Finish(bool success);
  void Refresh();
  void LogFirstInviteButton();

  const int type_;
  secret::SecretCore* core_;
  ColiveInviteSearchView* owner_;
  std::vector<ColiveAnchorRecord> records_;
  GridView* grid_ = nullptr;
  KessamoStateLabel* state_label_ = nullptr;
  KessamoNavigationBarItem* tab_ = nullptr;
  std::unique_ptr<orvelle::ColiveAnchorListRequests> requests_;
};

class ColiveInviteSearchView : public views::View,
                               public views::ButtonListener,
                               public TarkamiNativeEditController,
                               public NotificationObserver,
                               public NavigationBarDelegate {
 public:
  enum Tag { kTagBack = 0, kTagSearchIcon = 1, kTagClear = 2 };
  static constexpr int kSearchDelayMs = 300;

  explicit ColiveInviteSearchView(secret::SecretCore* core);
  ~ColiveInviteSearchView() override;

  // A row's invite button: a busy presenter shows the pending notice and
  // keeps the popup; otherwise, when the stream allows it, the host goes
  // out with notification 81 and the popup closes.
  void OnInvitePressed(const ColiveAnchorRecord& record);

  ColiveAnchorGroupView* group(int type) const;
  KessamoNativeEditView* search_edit() const { return search_edit_; }
  NavigationBar* tabs() const { return tabs_; }
  OrvelleImageButton* search_icon() const { return search_icon_; }
  bool search_pending() const { return search_timer_.IsRunning(); }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // TarkamiNativeEditController:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override;
  bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) override;
  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;
  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void Layout() override;

 private:
  void Build();
  void RunSearch(const std::wstring& keyword);
  void CloseWidget();

  secret::SecretCore* core_;
  OrvelleImageButton* back_button_ = nullptr;
  OrvelleImageButton* search_icon_ = nullptr;
  OrvelleImageButton* clear_button_ = nullptr;
  KessamoNativeEditView* search_edit_ = nullptr;
  NavigationBar* tabs_ = nullptr;
  KessamoNavigationBarItem* follow_each_tab_ = nullptr;
  KessamoNavigationBarItem* once_pk_tab_ = nullptr;
  int follow_each_tab_id_ = -1;
  int once_pk_tab_id_ = -1;
  ColiveAnchorGroupView* follow_each_group_ = nullptr;
  ColiveAnchorGroupView* once_pk_group_ = nullptr;
  ColiveAnchorGroupView* search_group_ = nullptr;
  base::OneShotTimer search_timer_;
  NotificationRegistrar registrar_;
  bool built_ = false;
  gfx::Point logged_edit_centre_;
};
