// The rows of the gift box lists: a ranking row (rank badge, giver, value),
// the row that says only the first 500 givers are listed, and a record row
// (giver, gift icon and text, value, time on the computer's clock). Each
// lays its cells out by fractions of its width with 21 px margins.
#pragma once

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/kessamo/giftbox/giftbox_presenter.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/skia/SkColor.h"

class OrvelleLabel;

namespace views {
class ImageView;
}

// Grid type ids.
enum GiftboxRowType {
  kGiftboxRankRow = 1,
  kGiftboxLimitRow = 2,
  kGiftboxRecordRow = 3,
};

// A row's background by its index: odd rows grey, even rows white.
SkColor GiftboxRowColor(int index);

// The cells of a row within |bounds|, between the margins: of a ranking row
// the rank, the gap, the giver and the value; of a record row the giver,
// the gift, the value and the time. The caption row above each list puts
// its captions in the same cells.
std::vector<gfx::Rect> GiftboxRankingCells(const gfx::Rect& bounds);
std::vector<gfx::Rect> GiftboxRecordCells(const gfx::Rect& bounds);

class GiftboxRankItemView : public GridItemView {
 public:
  explicit GiftboxRankItemView(GridView* grid);
  ~GiftboxRankItemView() override;

  void SetEntry(int index, const GiftboxRankingEntry& entry);

  OrvelleLabel* rank_label() { return rank_label_; }
  OrvelleLabel* user_label() { return user_label_; }
  OrvelleLabel* value_label() { return value_label_; }

  // views::View:
  void Layout() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  int rank_ = 0;
  OrvelleLabel* rank_label_;
  OrvelleLabel* user_label_;
  OrvelleLabel* value_label_;
};

class GiftboxLimitItemView : public GridItemView {
 public:
  explicit GiftboxLimitItemView(GridView* grid);
  OrvelleLabel* label() { return label_; }
  void Layout() override;

 private:
  OrvelleLabel* label_;
};

class CurrentCountGiftView : public GridItemView {
 public:
  explicit CurrentCountGiftView(GridView* grid);
  ~CurrentCountGiftView() override;

  void SetGiftInfo(int index, const GiftboxItem& item);

  OrvelleLabel* user_label() { return user_label_; }
  OrvelleLabel* gift_label() { return gift_label_; }
  OrvelleLabel* value_label() { return value_label_; }
  OrvelleLabel* time_label() { return time_label_; }
  views::ImageView* icon() { return icon_; }

  // views::View:
  void Layout() override;

 private:
  void SetIcon(const std::string& bytes);
  void OnIconFetched(const std::string* bytes);

  OrvelleLabel* user_label_;
  views::ImageView* icon_;
  OrvelleLabel* gift_label_;
  OrvelleLabel* value_label_;
  OrvelleLabel* time_label_;
  base::WeakPtrFactory<CurrentCountGiftView> icon_factory_{this};
};
