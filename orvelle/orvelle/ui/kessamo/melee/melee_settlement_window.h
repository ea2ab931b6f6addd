#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_SETTLEMENT_WINDOW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_SETTLEMENT_WINDOW_H_

#include <string>
#include <utility>
#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_score_detail_view.h"
#include "secret/public/live_streaming_service.h"
#include "ui/views/controls/button/button.h"

class MeleeAssistRankView;
class MeleeRewardCarouselView;
class MeleeTextImageButton;
class OrvelleImageButton;

namespace secret {
class SecretCore;
}

namespace views {
class Label;
}

// The result of a settled battle: the badge, the rewards in pages of two,
// the breakdown of the points, and "知道了" (with "去抽奖" when a lottery is
// offered). Modal over the main window; a second settlement while it is
// open is dropped.
class MeleeSettlementView : public OrvelleWidgetDelegate, public FrameHitTestDelegate, public views::ButtonListener {
 public:
  // |core| null: the program's service core.
  MeleeSettlementView(const MeleeSettlement& settlement, int pk_id, secret::SecretCore* core = nullptr);
  ~MeleeSettlementView() override;

  static MeleeSettlementView* current();

  bool has_rewards() const { return !settlement_.rewards.empty(); }
  // Null without rewards.
  MeleeRewardCarouselView* rewards() { return rewards_; }
  MeleeScoreDetailView* score_detail() { return score_detail_; }
  MeleeTextImageButton* lottery_button() { return lottery_button_; }
  MeleeAssistRankView* assist_rank() { return assist_rank_; }
  views::Label* thanks_hint() { return thanks_hint_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  enum Tag { kTagClose = 0, kTagDone = 1, kTagDoneWithLottery = 2, kTagLottery = 3 };

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  void Init();
  bool lottery_offered() const;
  // The info box in a window of |size|, and where the breakdown shows in it.
  gfx::Rect InfoBox(const gfx::Size& size) const;
  gfx::Rect DetailArea(const gfx::Rect& info_box) const;

  const MeleeSettlement settlement_;
  const int pk_id_;
  secret::SecretCore* core_;
  OrvelleImageButton* close_button_ = nullptr;
  MeleeRewardCarouselView* rewards_ = nullptr;
  MeleeScoreDetailView* score_detail_ = nullptr;
  views::Label* info_title_ = nullptr;
  views::Label* fans_title_ = nullptr;
  views::Label* thanks_hint_ = nullptr;
  MeleeAssistRankView* assist_rank_ = nullptr;
  MeleeTextImageButton* done_button_ = nullptr;
  MeleeTextImageButton* lottery_button_ = nullptr;
  gfx::Rect reward_box_;
  gfx::Rect info_box_;
  gfx::Rect fans_box_;
};

void ShowMeleeSettlementWindow(const MeleeSettlement& settlement, int pk_id);

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_SETTLEMENT_WINDOW_H_
