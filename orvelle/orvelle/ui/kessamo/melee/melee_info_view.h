#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_INFO_VIEW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_INFO_VIEW_H_

#include "secret/public/live_streaming_service.h"
#include <vector>

#include "ui/gfx/font.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

namespace views {
class Label;
}

// The "大乱斗信息" tab: the rank with its stars and what is missing to the
// next one, the battle points, and the season's statistics, all from the
// record the panel was opened with.
class MeleeInfoView : public views::View {
 public:
  explicit MeleeInfoView(const secret::LiveStreamingService::BattlePanelEntryInfo& entry);
  ~MeleeInfoView() override;

  views::Label* rank_label() { return rank_label_; }
  views::Label* hint_label() { return hint_label_; }
  views::Label* score_label() { return score_label_; }
  views::View* star_icon() { return star_icon_; }
  // The value labels of the statistics, in reading order.
  const std::vector<views::Label*>& stat_values() const { return stat_values_; }

  // As tall as its two cards, whatever the width.
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  void Layout() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  views::Label* AddLabel(const base::string16& text, const gfx::Font& font, SkColor color);
  // Places the children for |width| when |place|; the height they take.
  int Arrange(int width, bool place);

  views::Label* rank_caption_ = nullptr;
  views::View* rank_icon_ = nullptr;
  views::Label* rank_label_ = nullptr;
  views::View* star_icon_ = nullptr;
  views::Label* hint_label_ = nullptr;
  views::Label* score_caption_ = nullptr;
  views::Label* score_label_ = nullptr;
  std::vector<views::Label*> stat_values_;
  std::vector<views::Label*> stat_captions_;
  gfx::Rect rank_card_;
  gfx::Rect stats_card_;
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_INFO_VIEW_H_
