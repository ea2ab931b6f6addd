// The records page of the lucky gift window: three tabs ("big", "normal"
// and "own" awards), each a paged list that loads its first page when its
// tab is selected and its next page when the list is scrolled to its end,
// with a footer row that tells whether more can be loaded. Dates and times
// are shown on the computer's clock, as the comments tab shows them. UI
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "orvelle/orvelle/kessamo/lucky_gift/lucky_gift_info_presenter.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "ui/views/view.h"

class GridView;
class LuckyGiftStatusView;
class OrvelleLabel;

namespace secret {
class SecretCore;
}

enum AwardListFooterState { kFooterMore = 0, kFooterFailed = 1, kFooterNoMore = 2 };

// One page of the family; the kind picks its request, texts and rows.
class AwardRecordPage : public views::View, public GridViewModel, public LuckyGiftAwardRecordDelegate {
 public:
  struct Kind {
    LuckyGiftAwardRecordPresenter::Kind presenter_kind;
    int tab_text;
    int item_style;
    int select_value;
    int headers[4];
    int empty_text;
  };
  static const Kind kBigKind;
  static const Kind kNormalKind;
  static const Kind kOwnKind;

  // Item type ids.
  static constexpr int kRecordRow = 1;
  static constexpr int kOtherRow = 2;  // own records of a type but 1 and 2

  ~AwardRecordPage() override;

  // Loads the first page.
  void Refresh();
  // Loads the next page unless one is loading or none is left.
  void LoadMore(int anchor_index);

  const Kind& kind() const { return kind_; }
  GridView* grid() const { return grid_; }
  LuckyGiftStatusView* status_view() const { return status_view_; }
  const std::vector<AwardInfo>& awards() const { return awards_; }
  int current_page() const { return current_page_; }
  int total_page() const { return total_page_; }
  bool loading_more() const { return loading_more_; }
  int footer_state() const { return footer_state_; }
  int FooterTypeId() const;

  // GridViewModel:
  int GetSectionCount() override { return 1; }
  int GetSectionHeaderHeight(int section) override { return 0; }
  int GetItemCount(int section) override;
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override { return 0; }
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;
  void OnScrollNearBottom(int unused, int direction, int scroll_reason) override;

  // LuckyGiftAwardRecordDelegate:
  void OnAwardListReceived(bool success, int total_page, const std::vector<AwardInfo>& awards,
                           int request_kind) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  AwardRecordPage(const Kind& kind, secret::SecretCore* secret_core);

  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  void Request(int page, int request_kind);
  void ShowStatus(int state);

  const Kind& kind_;
  std::unique_ptr<LuckyGiftAwardRecordPresenter> presenter_;
  GridView* grid_ = nullptr;
  LuckyGiftStatusView* status_view_ = nullptr;
  std::vector<AwardInfo> awards_;
  int current_page_ = 1;
  int total_page_ = 1;
  bool loading_more_ = false;
  int anchor_index_ = 0;
  int footer_state_ = kFooterMore;
};

class BigAwardView : public AwardRecordPage {
 public:
  explicit BigAwardView(secret::SecretCore* secret_core = nullptr) : AwardRecordPage(kBigKind, secret_core) {}
};

class NormalAwardView : public AwardRecordPage {
 public:
  explicit NormalAwardView(secret::SecretCore* secret_core = nullptr) : AwardRecordPage(kNormalKind, secret_core) {}
};

class OwnAwardView : public AwardRecordPage {
 public:
  explicit OwnAwardView(secret::SecretCore* secret_core = nullptr) : AwardRecordPage(kOwnKind, secret_core) {}
};

class LuckyGiftTabItem;

class LuckyGiftRecordTabsView : public views::View, public NavigationBarDelegate {
 public:
  explicit LuckyGiftRecordTabsView(secret::SecretCore* secret_core = nullptr);
  ~LuckyGiftRecordTabsView() override;

  // 1 big, 2 normal, 3 own; reloads that tab's first page.
  void SelectTab(int kind);

  AwardRecordPage* page(int index) const { return pages_[index]; }
  NavigationBar* bar() const { return bar_; }
  int tab_id(int index) const { return tab_ids_[index]; }

  // views::View:
  void Layout() override;

  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  secret::SecretCore* secret_core_;
  NavigationBar* bar_ = nullptr;
  AwardRecordPage* pages_[3] = {nullptr, nullptr, nullptr};
  LuckyGiftTabItem* items_[3] = {nullptr, nullptr, nullptr};
  int tab_ids_[3] = {-1, -1, -1};
};
