// The two lists of the records popup: the streamer's past PKs under three
// statistics (PKs, wins, win rate), and the invitations received. A right
// click on a row asks the site whether that user is on the streamer's PK
// blacklist and then opens the peer menu. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/kessamo/colive/colive_invited_requests.h"
#include "orvelle/orvelle/kessamo/colive/pk_records_details_presenter.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "ui/gfx/point.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

class GridView;
class KessamoAvatarView;
class OrvelleImageButton;
class OrvelleLabel;

namespace secret {
class SecretCore;
}

// The rate text without its first "%" (the "%" is a label of its own).
base::string16 ColiveRateValueText(const std::string& rate);
// The image of a PK result: won, draw or lost; 0 for other values.
int ColivePKResultImageId(int result);

// What both lists share: the list state, the empty text over the grid and
// the grid's model.
class ColiveRecordListBase : public views::View, public GridViewModel {
 public:
  enum State { kLoading = 0, kFailed = 1, kEmpty = 2, kRows = 3 };
  enum { kItemType = 0 };

  ~ColiveRecordListBase() override;

  int state() const { return state_; }
  GridView* grid() const { return grid_; }

  // GridViewModel:
  int GetSectionCount() override;
  int GetSectionHeaderHeight(int section) override;
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override;
  int GetItemTypeId(int section, int index) override;

 protected:
  ColiveRecordListBase(int loading_text, int failed_text, int empty_text);

  // Makes the grid with |make_row| as its row constructor.
  void BuildGrid(const base::Callback<GridItemView*()>& make_row);
  // After a reply: the state, the grid reloaded and shown when it has rows.
  void ShowState(int state, bool has_rows);
  // Logs where the first row is on screen as "<what> first row at X,Y",
  // for those who drive the popup from outside (the end-to-end tests).
  void LogFirstRow(const char* what);
  // Where the grid goes; the empty text is drawn there.
  virtual gfx::Rect GridBounds() const;

  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  const int state_texts_[3];
  int state_ = kLoading;
  GridView* grid_ = nullptr;
};

class ColivePKRecordListView : public ColiveRecordListBase, public orvelle::PKRecordsDetailsPresenter::ListDelegate {
 public:
  explicit ColivePKRecordListView(secret::SecretCore* core);
  ~ColivePKRecordListView() override;

  // Asks for the PK list; the rows stay until the reply.
  void Reload();

  const std::vector<orvelle::ColivePKRecord>& records() const { return records_; }
  OrvelleLabel* first_count_label() const { return first_count_label_; }
  OrvelleLabel* second_count_label() const { return second_count_label_; }
  OrvelleLabel* rate_label() const { return rate_label_; }
  views::View* stats_area() const { return stats_area_; }

  // PKRecordsDetailsPresenter::ListDelegate:
  void OnPKList(bool success, const orvelle::PKRecordsDetailsPresenter::PKListRateInfo& rate,
                const std::vector<orvelle::ColivePKRecord>& records) override;

  // GridViewModel:
  int GetItemCount(int section) override;
  void UpdateItemView(GridItemView* view) override;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void Layout() override;

 protected:
  // ColiveRecordListBase:
  gfx::Rect GridBounds() const override;

 private:
  void Build();

  secret::SecretCore* core_;
  std::vector<orvelle::ColivePKRecord> records_;
  views::View* stats_area_ = nullptr;
  OrvelleLabel* first_count_label_ = nullptr;
  OrvelleLabel* second_count_label_ = nullptr;
  OrvelleLabel* rate_label_ = nullptr;
  std::unique_ptr<orvelle::PKRecordsDetailsPresenterImpl> presenter_;
};

class ColiveInvitationListView : public ColiveRecordListBase, public orvelle::ColiveInvitedRequests::ListDelegate {
 public:
  explicit ColiveInvitationListView(secret::SecretCore* core);
  ~ColiveInvitationListView() override;

  void Reload();

  const std::vector<orvelle::ColiveInvitationRecord>& records() const { return records_; }

  // ColiveInvitedRequests::ListDelegate:
  void OnBeInvitedList(bool success, const std::vector<orvelle::ColiveInvitationRecord>& records) override;

  // GridViewModel:
  int GetItemCount(int section) override;
  void UpdateItemView(GridItemView* view) override;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void Layout() override;

 private:
  secret::SecretCore* core_;
  std::vector<orvelle::ColiveInvitationRecord> records_;
  std::unique_ptr<orvelle::ColiveInvitedRequests> requests_;
};

// A row of either list: hover colour and the right click that opens the
// peer menu once the blacklist state is known.
class ColiveRecordItemView : public GridItemView {
 public:
  ~ColiveRecordItemView() override;

  int64_t uid() const { return uid_; }
  int64_t room_id() const { return room_id_; }
  bool hovered() const { return hovered_; }

  // The blacklist state arrived: the menu opens when it is known.
  void OnBlacklistState(bool success, int state);

  // views::View:
  bool OnMousePressed(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  void OnPaintBackground(gfx::Canvas* canvas) override;

 protected:
  ColiveRecordItemView(GridView* grid, SkColor background);

  // Asks the row's own request object for |uid|'s blacklist state.
  virtual void RequestBlacklistState(int64_t uid) = 0;
  void SetUser(int64_t uid, int64_t room_id);
  // The avatar, the stretching name and |trailing| between margins of 21.
  void LayOutRow(KessamoAvatarView* avatar, OrvelleLabel* name, views::View* trailing);

 private:
  const SkColor row_background_;
  int64_t uid_ = 0;
  int64_t room_id_ = 0;
  bool hovered_ = false;
  gfx::Point menu_point_;
};
