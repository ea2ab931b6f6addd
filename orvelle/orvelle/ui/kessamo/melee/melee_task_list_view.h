#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_TASK_LIST_VIEW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_TASK_LIST_VIEW_H_

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace views {
class Label;
}

using MeleeTask = secret::LiveStreamingService::BattleTaskInfo;

// One task: title over description on the left, "已完成" / "未完成" over
// the progress count on the right.
class MeleeTaskItemView : public GridItemView {
 public:
  MeleeTaskItemView(int type_id, GridView* grid);
  ~MeleeTaskItemView() override;

  void Fill(const MeleeTask& task);

  views::Label* title() const { return title_; }
  views::Label* desc() const { return desc_; }
  views::Label* state() const { return state_; }
  views::Label* progress() const { return progress_; }

  // views::View:
  void Layout() override;

 private:
  views::Label* title_;
  views::Label* desc_;
  views::Label* state_;
  views::Label* progress_;
};

// The "大乱斗任务" tab: the daily and the season tasks, each group on a card
// under its header, fetched once when the tab is added to the panel.
class MeleeTaskListView : public MeleeListView {
 public:
  // Item type ids.
  enum { kDailyHeader = 0, kSeasonHeader = 1, kTask = 2, kTallTask = 3 };

  // |core| null: the program's service core.
  explicit MeleeTaskListView(secret::SecretCore* core = nullptr);
  ~MeleeTaskListView() override;

  const std::vector<MeleeTask>& daily_tasks() const { return daily_tasks_; }
  const std::vector<MeleeTask>& season_tasks() const { return season_tasks_; }

  // The reply of the tasks request.
  void OnTasks(bool success, const std::vector<MeleeTask>& daily, const std::vector<MeleeTask>& season);

  // GridViewModel:
  int GetSectionCount() override { return 2; }
  int GetSectionHeaderHeight(int section) override;
  int GetItemCount(int section) override;
  gfx::Size GetItemSize(int section) override;
  bool HasItemsOfOwnHeight(int section) override { return true; }
  gfx::Size GetItemSizeAt(int section, int index) override;
  int GetHeaderTypeId(int section) override { return section; }
  int GetItemTypeId(int section, int index) override;
  void UpdateItemView(GridItemView* view) override;

 protected:
  // views::View:
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

 private:
  // MeleeListView:
  void Init() override;
  void Request();
  void OnReply(bool ok, int code, const std::string& message, const std::vector<MeleeTask>& daily,
               const std::vector<MeleeTask>& season);
  std::vector<MeleeTask>& Group(int section) { return section == 0 ? daily_tasks_ : season_tasks_; }
  void MarkTallTasks();

  std::vector<MeleeTask> daily_tasks_;
  std::vector<MeleeTask> season_tasks_;
  int desc_width_ = 0;
  base::WeakPtrFactory<MeleeTaskListView> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_TASK_LIST_VIEW_H_
