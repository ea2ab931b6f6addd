// The content of the settlement window's "本场大乱斗信息" box: who stood
// out (an avatar row, when the settlement names someone), the rank after
// the battle and the rows of the battle points. It scrolls in its own
// floating-bar scroll view, which the owner puts into its box. Built once
// from its copy of the settlement; it asks nothing of the site but the
// pictures. UI thread only.
#pragma once

#include <utility>
#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "secret/public/live_streaming_service.h"

class KessamoImageView;
class MeleeAvatarView;

namespace views {
class ImageView;
class Label;
}  // namespace views

using MeleeSettlement = secret::LiveStreamingService::BattleSettlementInfo;

// The points rows of a settlement: caption and value of each, the bonus
// and task rows only when they count.
std::vector<std::pair<base::string16, base::string16>> MeleeBreakdownRows(const MeleeSettlement& settlement);

class MeleeScoreDetailView : public OrvelleViewWithFloatingScrollbar {
 public:
  explicit MeleeScoreDetailView(const MeleeSettlement& settlement);
  ~MeleeScoreDetailView() override;

  // Null without a headline.
  MeleeAvatarView* avatar() const { return avatar_; }
  views::Label* headline() const { return headline_; }
  KessamoImageView* rank_icon() const { return rank_icon_; }
  views::Label* rank_text() const { return rank_text_; }
  KessamoImageView* star_icon() const { return star_icon_; }
  views::Label* rank_caption() const { return rank_caption_; }
  views::ImageView* divider() const { return divider_; }
  // Caption and value of each points row, top to bottom.
  const std::vector<std::pair<views::Label*, views::Label*>>& rows() const { return rows_; }

  // views::View:
  int GetHeightForWidth(int width) override;
  void Layout() override;

 private:
  // Places the rows for |width|; the height they take.
  int LayoutRows(int width, bool place);

  const MeleeSettlement settlement_;
  MeleeAvatarView* avatar_ = nullptr;
  views::Label* headline_ = nullptr;
  KessamoImageView* rank_icon_ = nullptr;
  views::Label* rank_text_ = nullptr;
  KessamoImageView* star_icon_ = nullptr;
  views::Label* rank_caption_ = nullptr;
  views::ImageView* divider_ = nullptr;
  std::vector<std::pair<views::Label*, views::Label*>> rows_;
};
