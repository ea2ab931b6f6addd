#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_ASSIST_RANK_VIEW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_ASSIST_RANK_VIEW_H_

#include <functional>
#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace views {
class ImageView;
class Label;
}

using MeleeAssist = secret::LiveStreamingService::BattleAssistRankInfo;

// An avatar: its pictures drawn inside a circle.
class MeleeAvatarView : public KessamoImageView {
 public:
  MeleeAvatarView();

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
};

// One contributor: a medal for the first three (or the rank number), the
// avatar, the name and the contribution.
class MeleeAssistRankItemView : public GridItemView {
 public:
  MeleeAssistRankItemView(int type_id, GridView* grid);
  ~MeleeAssistRankItemView() override;

  void Fill(int index, const MeleeAssist& entry);

  int medal_image() const { return medal_image_; }
  views::Label* rank() const { return rank_; }
  views::Label* name() const { return name_; }
  views::Label* score() const { return score_; }

  // views::View:
  void Layout() override;

 private:
  views::ImageView* medal_ = nullptr;
  views::Label* rank_ = nullptr;
  MeleeAvatarView* avatar_;
  views::Label* name_;
  views::Label* score_;
  // The whole name; the label shows it elided to its room.
  base::string16 uname_;
  int medal_image_ = 0;
};

// The fans box of the settlement window: the viewers who contributed most
// to battle |pk_id|, ten at a time, more as the list is scrolled to its
// end while the site has more. |show_hint| shows or hides the window's
// thank-you hint: shown while the list has entries.
class MeleeAssistRankView : public MeleeListView {
 public:
  enum { kMedalRow = 1, kNumberRow = 2 };

  // |core| null: the program's service core.
  MeleeAssistRankView(int pk_id, std::function<void(bool)> show_hint, secret::SecretCore* core = nullptr);
  ~MeleeAssistRankView() override;

  const std::vector<MeleeAssist>& entries() const { return entries_; }
  int next_value() const { return next_value_; }

  // The reply to a request, |append| for a further page.
  void OnRanks(bool success, int next_value, const std::vector<MeleeAssist>& entries, bool append);

  // GridViewModel:
  int GetSectionCount() override { return 1; }
  int GetSectionHeaderHeight(int section) override { return 0; }
  int GetItemCount(int section) override { return static_cast<int>(entries_.size()); }
  gfx::Size GetItemSize(int section) override;
  int GetHeaderTypeId(int section) override { return 0; }
  int GetItemTypeId(int section, int index) override { return index < 3 ? kMedalRow : kNumberRow; }
  void UpdateItemView(GridItemView* view) override;
  void OnScrollNearBottom(int unused, int direction, int scroll_reason) override;

 private:
  // MeleeListView:
  void Init() override;
  void Request(bool append);
  void OnReply(bool append, bool ok, int code, const std::string& message, int next_value,
               const std::vector<MeleeAssist>& entries);

  const int pk_id_;
  std::function<void(bool)> show_hint_;
  std::vector<MeleeAssist> entries_;
  int next_value_ = 0;
  base::WeakPtrFactory<MeleeAssistRankView> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_ASSIST_RANK_VIEW_H_
