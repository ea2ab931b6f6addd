#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_RECORD_LIST_VIEW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_RECORD_LIST_VIEW_H_

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace views {
class ImageView;
class Label;
}

using MeleeRecord = secret::LiveStreamingService::BattlePanelRecordInfo;
using MeleeRecordPage = secret::LiveStreamingService::BattlePanelRecordPageInfo;

// The result image of a record: win, draw, loss, or the one for any other
// value.
int MeleeRecordResultImage(int result);

// One past battle: date, opponent, result image and best assist ("--"
// without one).
class MeleeRecordItemView : public GridItemView {
 public:
  MeleeRecordItemView(int type_id, GridView* grid);
  ~MeleeRecordItemView() override;

  void Fill(const MeleeRecord& record);

  views::Label* best_assist() const { return best_assist_; }
  int result_image() const { return result_image_; }

  // views::View:
  void Layout() override;

 private:
  views::Label* date_;
  views::Label* opponent_;
  views::ImageView* result_;
  views::Label* best_assist_;
  // The whole names; the labels show them elided to their columns.
  base::string16 opponent_name_;
  base::string16 best_assist_name_;
  int result_image_ = 0;
};

// The "大乱斗记录" tab: the room's past battles, ten a page, the first page
// when the tab is added to the panel and the next ones as the table is
// scrolled to its end. A reply for a closed panel is dropped.
class MeleeRecordListView : public MeleeListView {
 public:
  static constexpr int kPageSize = 10;
  enum { kHeader = 0, kRow = 1 };

  // |core| null: the program's service core.
  explicit MeleeRecordListView(secret::SecretCore* core = nullptr);
  ~MeleeRecordListView() override;

  const std::vector<MeleeRecord>& records() const { return records_; }
  int cur_page() const { return cur_page_; }
  int total_page() const { return total_page_; }

  // Asks for the first page anew; the rows shown stay until it comes.
  void Reload();
  // The reply to a request for a page, |append| for a further one.
  void OnRecords(bool success, const MeleeRecordPage& page, const std::vector<MeleeRecord>& records, bool append);

  // GridViewModel:
  int GetSectionCount() override { return 1; }
  int GetSectionHeaderHeight(int section) override;
  int GetItemCount(int section) override { return static_cast<int>(records_.size()); }
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override { return kHeader; }
  int GetItemTypeId(int section, int index) override { return kRow; }
  void UpdateItemView(GridItemView* view) override;
  void OnScrollNearBottom(int unused, int direction, int scroll_reason) override;

 private:
  // MeleeListView:
  void Init() override;
  void Request(int page, bool append);
  void OnReply(bool append, bool ok, int code, const std::string& message, const MeleeRecordPage& page,
               const std::vector<MeleeRecord>& records);

  int cur_page_ = 1;
  int total_page_ = 1;
  std::vector<MeleeRecord> records_;
  base::WeakPtrFactory<MeleeRecordListView> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_RECORD_LIST_VIEW_H_
