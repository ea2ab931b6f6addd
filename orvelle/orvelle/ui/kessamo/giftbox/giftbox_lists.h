// The two tabs of the gift box window. The ranking follows every counted
// gift at once (notification 70); the records refresh only when their tab
// is selected or their refresh button is pressed. Each shows at most 501
// ranking rows (the 501st says only the first 500 are listed) or one row
// per record, a text when there is nothing, and its bottom row.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/gfx/rect.h"

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/kessamo/giftbox/giftbox_presenter.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class GridView;
class OrvelleImageButton;
class OrvelleLabel;

// The list area both tabs share: a header row of captions, the grid (or
// the empty text in its place) and a bottom row.
class GiftboxListView : public views::View, public GridViewModel {
 public:
  static constexpr int kMaxRankingRows = 500;

  GridView* grid() { return grid_; }
  OrvelleLabel* empty_label() { return empty_label_; }

  // GridViewModel:
  int GetSectionCount() override { return 1; }
  int GetSectionHeaderHeight(int section) override { return 0; }
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override { return 0; }

  // A header caption: its text's resource id and the row cell it heads.
  struct Caption {
    int text;
    int cell;
  };
  using CellsOfRow = std::vector<gfx::Rect> (*)(const gfx::Rect& bounds);

  // The captions over the list's columns.
  views::View* header() { return header_; }

  // views::View:
  void Layout() override;
  gfx::Size GetPreferredSize() override;

 protected:
  GiftboxListView();
  ~GiftboxListView() override;

  // Builds the children once: the captions over the cells that |cells|
  // gives a row of the list, and the bottom row.
  void Build(std::initializer_list<Caption> captions, CellsOfRow cells, views::View* bottom_row);
  // Shows the grid or the empty text and reloads.
  void ShowRows(bool any);

 private:
  views::View* header_ = nullptr;
  GridView* grid_ = nullptr;
  OrvelleLabel* empty_label_ = nullptr;
  views::View* bottom_row_ = nullptr;
};

class GiftboxRankingView : public GiftboxListView, public NotificationObserver {
 public:
  GiftboxRankingView();
  ~GiftboxRankingView() override;

  void Refresh();
  OrvelleLabel* total_label() { return total_label_; }
  const std::vector<GiftboxRankingEntry>& ranking() const { return ranking_; }

  // GridViewModel:
  int GetItemCount(int section) override;
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  std::vector<GiftboxRankingEntry> ranking_;
  int64_t total_ = 0;
  OrvelleLabel* total_label_ = nullptr;
  NotificationRegistrar registrar_;
};

class GiftboxRecordsView : public GiftboxListView, public views::ButtonListener {
 public:
  static constexpr int kRefreshTag = 1;

  GiftboxRecordsView();
  ~GiftboxRecordsView() override;

  void Refresh();
  OrvelleImageButton* refresh_button() { return refresh_button_; }
  const std::vector<GiftboxItem>& records() const { return records_; }

  // GridViewModel:
  int GetItemCount(int section) override;
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  std::vector<GiftboxItem> records_;
  OrvelleImageButton* refresh_button_ = nullptr;
};
