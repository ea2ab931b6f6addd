// The rewards of a settled battle in the settlement window: the stacked
// caption "奖/励", two rewards a page (each its icon, name and description)
// with buttons to the previous and the next page and a dot per page. UI
// thread only.
#pragma once

#include <vector>

#include "secret/public/live_streaming_service.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoImageView;
class OrvelleImageButton;

namespace views {
class Label;
}

using MeleeReward = secret::LiveStreamingService::BattleRewardInfo;

// One reward: its 48 x 48 icon beside its name over its description.
class MeleeRewardItemView : public views::View {
 public:
  MeleeRewardItemView();
  ~MeleeRewardItemView() override;

  void Fill(const MeleeReward& reward);

  KessamoImageView* icon() const { return icon_; }
  views::Label* name() const { return name_; }
  views::Label* desc() const { return desc_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 private:
  KessamoImageView* icon_ = nullptr;
  views::Label* name_ = nullptr;
  views::Label* desc_ = nullptr;
};

class MeleeRewardCarouselView : public views::View, public views::ButtonListener {
 public:
  enum Tag { kTagPrevious = 0, kTagNext = 1 };
  static constexpr int kPerPage = 2;

  explicit MeleeRewardCarouselView(const std::vector<MeleeReward>& rewards);
  ~MeleeRewardCarouselView() override;

  int page() const { return page_; }
  int page_count() const;
  void ShowPage(int page);

  OrvelleImageButton* previous_button() const { return previous_; }
  OrvelleImageButton* next_button() const { return next_; }
  MeleeRewardItemView* item(int index) const { return items_[index]; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // views::View:
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  const std::vector<MeleeReward> rewards_;
  int page_ = 0;
  views::Label* caption_top_ = nullptr;
  views::Label* caption_bottom_ = nullptr;
  OrvelleImageButton* previous_ = nullptr;
  OrvelleImageButton* next_ = nullptr;
  MeleeRewardItemView* items_[kPerPage] = {};
};
