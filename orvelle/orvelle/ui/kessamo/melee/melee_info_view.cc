/*
 * Shows one battle record as two cards, rank and points above, statistics below. The constructor
 * creates the labels and icons from the record, and nothing refreshes them later. Arrange holds
 * the whole geometry: the size queries run it without moving anything, and Layout runs it to place
 * the children and store the card rectangles. OnPaint draws the cards from those rectangles.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_info_view.h"

#include <algorithm>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/font_list.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kSide = 34;
constexpr int kInner = 21;
constexpr int kRankIcon = 30;
constexpr int kStarIcon = 16;
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kSecondary = 0xFFECD6FF;

std::string Format(const char* format, int value) {
  return base::StringPrintf(format, value);
}

}  // namespace

MeleeInfoView::MeleeInfoView(const secret::LiveStreamingService::BattlePanelEntryInfo& entry) {
  rank_caption_ = AddLabel(u"当前段位", kFontPrimary, kWhite);
  auto* rank_icon = new KessamoImageView(nullptr);
  rank_icon->SetImageSize(gfx::Size(GetLengthByDPIScale(kRankIcon), GetLengthByDPIScale(kRankIcon)));
  if (const gfx::ImageSkia* placeholder = GetImageSkiaNamed(IDR_MELEE_RANK_PLACEHOLDER))
    rank_icon->SetImage(*placeholder, 0);
  if (!entry.rank_icon.empty())
    rank_icon->SetImageUrl(entry.rank_icon, 0);
  rank_icon_ = rank_icon;
  AddChildView(rank_icon_);
  // The rank text may take nine sample characters' width; RankText gets this limit along with the
  // font it is measured in.
  const float rank_width = 9.0f * GetSampleTextWidth(kFontPrimary);
  rank_label_ = AddLabel(melee_texts::RankText(entry.rank_name, entry.star, gfx::FontList(kFontPrimary), rank_width),
                         kFontPrimary, kSecondary);
  auto* star = new KessamoImageView(nullptr);
  star->SetImageSize(gfx::Size(GetLengthByDPIScale(kStarIcon), GetLengthByDPIScale(kStarIcon)));
  if (!entry.star_icon.empty())
    star->SetImageUrl(entry.star_icon, 0);
  // Without a star the icon is hidden, and Arrange then gives it no width, so the rank text moves
  // to the right edge.
  star->SetVisible(entry.star >= 1);
  star_icon_ = star;
  AddChildView(star_icon_);
  hint_label_ = AddLabel(melee_texts::NextRankHint(entry), kFontPx12, kSecondary);
  hint_label_->SetMultiLine(true);
  hint_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  score_caption_ = AddLabel(u"当前大乱斗积分", kFontPrimary, kWhite);
  score_label_ = AddLabel(base::UTF8ToUTF16(std::to_string(entry.score)), kFontPrimary, kSecondary);
  score_label_->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);

  // The order here is the reading order on the card, two to a row, with the last one alone across
  // the full width.
  const std::pair<const char16_t*, std::string> stats[] = {
      {u"当前胜率", Format("%d%%", entry.win_rate)},
      {u"绝杀获胜", Format("%d场", entry.kill_win_count)},
      {u"当日连胜", Format("%d场", entry.today_win_streak)},
      {u"本赛季最高连胜", Format("%d场", entry.season_max_win_streak)},
      {u"大乱斗胜负", base::StringPrintf("%d胜 %d负 %d平", entry.win, entry.lose, entry.draw)},
  };
  for (const auto& [caption, value] : stats) {
    stat_values_.push_back(AddLabel(base::UTF8ToUTF16(value), kFontPx20, kSecondary));
    stat_captions_.push_back(AddLabel(caption, kFontPx12, kWhite));
  }
}

MeleeInfoView::~MeleeInfoView() = default;

views::Label* MeleeInfoView::AddLabel(const base::string16& text, const gfx::Font& font, SkColor color) {
  auto* label = new views::Label(text);
  label->SetFont(font);
  // With the automatic readability adjustment off, the label draws exactly the colour passed in.
  label->SetEnabledColor(color);
  label->SetBackgroundColor(0x00000000);
  label->SetAutoColorReadabilityEnabled(false);
  AddChildView(label);
  return label;
}

gfx::Size MeleeInfoView::GetPreferredSize() {
  const int width = GetLengthByDPIScale(400);
  return gfx::Size(width, Arrange(width, false));
}

int MeleeInfoView::GetHeightForWidth(int width) {
  return Arrange(width, false);
}

void MeleeInfoView::Layout() {
  Arrange(width(), true);
}

// Measuring and placing share this code, so the reported height always agrees with the layout.
// With place false neither the children nor the card rectangles change.
int MeleeInfoView::Arrange(int width, bool place) {
  auto set = [place](views::View* view, int x, int y, int w, int h) {
    if (place)
      view->SetBounds(x, y, std::max(0, w), h);
  };
  const int card_w = width - 2 * kSide;
  int y = 12;
  const int row = GetLengthByDPIScale(kRankIcon);
  // For a width of 400, left is 34 + 21 = 55 and right is 400 - 55 = 345. The rank row is filled
  // from the right: star, then text, then rank icon.
  const int left = kSide + kInner, right = width - kSide - kInner;
  set(rank_caption_, left, y, rank_caption_->GetPreferredSize().width(), row);
  const int star_w = star_icon_->visible() ? GetLengthByDPIScale(kStarIcon) : 0;
  const int text_w = rank_label_->GetPreferredSize().width();
  set(star_icon_, right - star_w, y + (row - star_w) / 2, star_w, star_w);
  set(rank_label_, right - star_w - text_w, y, text_w, row);
  set(rank_icon_, right - star_w - text_w - 6 - row, y, row, row);
  y += row + 6;
  // The hint wraps, so its height depends on the width and moves everything below. At a scale of 1
  // it starts at 12 + 30 + 6 = 48; if it is 15 high, the points start at 48 + 15 + 33 = 96 and the
  // first card ends at 96 + 22 + 21 = 139.
  const int hint_h = hint_label_->GetHeightForWidth(right - left);
  set(hint_label_, left, y, right - left, hint_h);
  y += hint_h + 33;
  const int caption_w = score_caption_->GetPreferredSize().width();
  set(score_caption_, left, y, caption_w, 22);
  set(score_label_, left + caption_w + 24, y, right - left - caption_w - 24, 22);
  y += 22 + kInner;
  if (place)
    rank_card_ = gfx::Rect(kSide, 0, card_w, y);

  y += 12;
  const int stats_top = y;
  y += kInner;
  const int half = (right - left) / 2;
  for (size_t i = 0; i < stat_values_.size(); ++i) {
    const int column = static_cast<int>(i % 2);
    // The last entry spans the row, so the number of entries must be odd. With an even number it
    // would cover its left neighbour, since y has not moved on yet. At a width of 400 the columns
    // start at 55 and 200, and the last entry runs from 55 to 345.
    const bool full = i == stat_values_.size() - 1;
    const int x = full ? left : left + column * half;
    const int w = full ? right - left : half;
    const int value_h = stat_values_[i]->GetPreferredSize().height();
    const int caption_h = stat_captions_[i]->GetPreferredSize().height();
    set(stat_values_[i], x, y, w, value_h);
    set(stat_captions_[i], x, y + value_h, w, caption_h);
    // y advances only when a row is complete, by the height of the entry that completes it; the 42
    // gap is left out after the last row.
    if (column == 1 || full)
      y += value_h + caption_h + (full ? 0 : 42);
  }
  y += kInner;
  if (place)
    stats_card_ = gfx::Rect(kSide, stats_top, card_w, y - stats_top);
  return y;
}

// The cards are painted first, so they lie behind the labels and icons. Before the first placing
// Layout both rectangles are empty and nothing is drawn for them.
void MeleeInfoView::OnPaint(gfx::Canvas* canvas) {
  PaintMeleeCard(canvas, rank_card_);
  PaintMeleeCard(canvas, stats_card_);
  views::View::OnPaint(canvas);
}
