/*
 * Shows one settlement as a column: an optional avatar and headline, the rank block, then caption
 * and value rows for the points. The constructor creates each child view once from the view's own
 * copy of the settlement, taking the points rows from MeleeBreakdownRows, and nothing is rebuilt
 * afterwards. A single routine, LayoutRows, does the geometry both for measuring
 * (GetHeightForWidth) and for placing (Layout), so the height reported to the owner matches what
 * is laid out at the same width. The views that depend on the settlement are either null (avatar
 * and headline) or present but hidden (the star).
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_score_detail_view.h"

#include <algorithm>
#include <string>

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_assist_rank_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/font_list.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kLeft = 16;
constexpr int kRight = 20;
constexpr int kAvatar = 64;
constexpr int kRankIcon = 36;
constexpr int kStarIcon = 16;
constexpr int kBeside = 6;
constexpr int kRankGap = 8;
constexpr int kPointsGap = 23;
constexpr int kDividerGap = 6;
constexpr int kRowGap = 8;
constexpr int kCaptionGap = 4;
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kSecondary = 0xFFECD6FF;
constexpr SkColor kCaption = 0x80ECD6FF;

base::string16 Number(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

int Scaled(int length) {
  return GetLengthByDPIScale(length);
}

}  // namespace

// The order of the rows matters to the callers: the constructor makes the first one bold, and
// LayoutRows draws the divider beneath it. The total must therefore stay first. Five rows are
// unconditional, and the bonus and task rows join only above zero, so the result has five to seven
// entries.
std::vector<std::pair<base::string16, base::string16>> MeleeBreakdownRows(const MeleeSettlement& s) {
  const base::string16 gain = base::UTF8ToUTF16(s.gain_name);
  std::vector<std::pair<base::string16, base::string16>> rows;
  rows.push_back({u"本场大乱斗总积分", Number(s.total_score)});
  // Only -1 reads as a loss and 0 as a draw. Any other value takes the win caption, so the kinds
  // of win that the settlement window tells apart by badge (1, 2 and 3) share one text here.
  rows.push_back({s.result == -1 ? u"失败获得积分" : s.result == 0 ? u"平局获得积分" : u"胜利获得积分",
                  Number(s.result_score)});
  rows.push_back({u"本场获得" + gain, Number(s.gain_score)});
  if (s.bonus_score > 0)
    rows.push_back({gain + u"积分加成", Number(s.bonus_score)});
  // A limit below 1 means there is no limit to show: 3 matches with limit 0 give "3", with limit
  // 10 they give "3/10".
  rows.push_back({u"今日大乱斗次数",
                  s.today_match_limit < 1
                      ? Number(s.today_match_count)
                      : base::UTF8ToUTF16(base::StringPrintf("%d/%d", s.today_match_count, s.today_match_limit))});
  rows.push_back({u"今日连胜", Number(s.today_win_streak)});
  rows.push_back({u"今日绝杀获胜次数", Number(s.today_kill_win_count)});
  if (s.task_score > 0)
    rows.push_back({u"完成任务获得积分", Number(s.task_score)});
  return rows;
}

MeleeScoreDetailView::MeleeScoreDetailView(const MeleeSettlement& settlement)
    : OrvelleViewWithFloatingScrollbar(true), settlement_(settlement) {
  // The avatar and the headline are created together or not at all. LayoutRows tests only avatar_
  // before it uses both, so keep them paired.
  if (!settlement_.headline.empty()) {
    avatar_ = new MeleeAvatarView;
    avatar_->SetImageSize(gfx::Size(Scaled(kAvatar), Scaled(kAvatar)));
    // The placeholder goes in first under the same index 0 as the face, so a settlement without a
    // face URL keeps it. The frame uses index 1 and leaves the face alone.
    if (const gfx::ImageSkia* none = GetImageSkiaNamed(IDR_LOGIN_AVATAR_NONE))
      avatar_->SetImage(*none, 0);
    if (!settlement_.face_url.empty())
      avatar_->SetImageUrl(settlement_.face_url, 0);
    if (!settlement_.frame_url.empty())
      avatar_->SetImageUrl(settlement_.frame_url, 1);
    AddChildView(avatar_);
    headline_ = MakeMeleeLabel(base::UTF8ToUTF16(settlement_.headline), kFontPx14, kWhite);
    headline_->SetMultiLine(true);
    headline_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    AddChildView(headline_);
  }

  rank_icon_ = new KessamoImageView(nullptr);
  rank_icon_->SetImageSize(gfx::Size(Scaled(kRankIcon), Scaled(kRankIcon)));
  if (const gfx::ImageSkia* placeholder = GetImageSkiaNamed(IDR_MELEE_RANK_PLACEHOLDER))
    rank_icon_->SetImage(*placeholder, 0);
  if (!settlement_.rank_icon.empty())
    rank_icon_->SetImageUrl(settlement_.rank_icon, 0);
  AddChildView(rank_icon_);
  // This width is a fixed nine sample widths, not the room in the row, which is unknown until
  // layout. LayoutRows caps the finished label by the real room.
  const float rank_width = 9.0f * GetSampleTextWidth(kFontPrimary);
  rank_text_ = MakeMeleeLabel(
      melee_texts::RankText(settlement_.rank_name, settlement_.star, gfx::FontList(kFontPrimary), rank_width),
      kFontPrimary, kWhite);
  rank_text_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  AddChildView(rank_text_);
  star_icon_ = new KessamoImageView(nullptr);
  star_icon_->SetImageSize(gfx::Size(Scaled(kStarIcon), Scaled(kStarIcon)));
  if (!settlement_.star_icon.empty())
    star_icon_->SetImageUrl(settlement_.star_icon, 0);
  // The star view exists even when hidden, so LayoutRows can use it without a null check. Its
  // visibility also decides whether the rank text gives up width for it.
  star_icon_->SetVisible(settlement_.star >= 1);
  AddChildView(star_icon_);
  rank_caption_ = MakeMeleeLabel(u"当前段位", kFontPx12, kCaption);
  rank_caption_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  AddChildView(rank_caption_);

  divider_ = new views::ImageView;
  if (const gfx::ImageSkia* divider = GetImageSkiaNamed(IDR_MELEE_DIVIDER))
    divider_->SetImage(*divider);
  AddChildView(divider_);

  bool first = true;
  for (const auto& [caption, value] : MeleeBreakdownRows(settlement_)) {
    const gfx::Font& font = first ? kFontPx12Bold : kFontPx12;
    first = false;
    views::Label* left = MakeMeleeLabel(caption, font, kSecondary);
    left->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    views::Label* right = MakeMeleeLabel(value, font, kSecondary);
    right->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
    AddChildView(left);
    AddChildView(right);
    // The pair keeps caption and value together for LayoutRows. The pointers don't own the labels;
    // the view tree does.
    rows_.push_back({left, right});
  }
}

MeleeScoreDetailView::~MeleeScoreDetailView() = default;

int MeleeScoreDetailView::GetHeightForWidth(int width) {
  return LayoutRows(width, false);
}

void MeleeScoreDetailView::Layout() {
  OrvelleViewWithFloatingScrollbar::Layout();
  LayoutRows(width(), true);
}

// Walks down the column with y as the running top and returns the y below the last row. With place
// false no bounds change, so it can be called for a width the view doesn't have yet. At 100% scale
// a width of 277 leaves inner = 277 - 16 - 20 = 241.
int MeleeScoreDetailView::LayoutRows(int width, bool place) {
  const int left = Scaled(kLeft);
  const int inner = std::max(0, width - left - Scaled(kRight));
  auto set = [place](views::View* view, int x, int y, int w, int h) {
    if (place)
      view->SetBounds(x, y, std::max(0, w), h);
  };
  int y = 0;
  if (avatar_) {
    const gfx::Size avatar = avatar_->GetPreferredSize();
    const int text_x = left + avatar.width() + Scaled(kBeside);
    const int text_w = std::max(0, left + inner - text_x);
    const int text_h = headline_->GetHeightForWidth(text_w);
    // The row is as tall as its taller part and the other is centred in it: a 64 high avatar
    // beside a 40 high headline gives a row of 64, with the headline 12 down.
    const int row = std::max(avatar.height(), text_h);
    set(avatar_, left, y + (row - avatar.height()) / 2, avatar.width(), avatar.height());
    set(headline_, text_x, y + (row - text_h) / 2, text_w, text_h);
    y += row;
  }

  y += Scaled(kRankGap);
  const gfx::Size icon = rank_icon_->GetPreferredSize();
  const int block_x = left + icon.width() + Scaled(kBeside);
  const int block_w = std::max(0, left + inner - block_x);
  const gfx::Size rank = rank_text_->GetPreferredSize();
  const gfx::Size caption = rank_caption_->GetPreferredSize();
  const int block_h = rank.height() + Scaled(kCaptionGap) + caption.height();
  const int row = std::max(icon.height(), block_h);
  set(rank_icon_, left, y + (row - icon.height()) / 2, icon.width(), icon.height());
  const int block_y = y + (row - block_h) / 2;
  const gfx::Size star = star_icon_->GetPreferredSize();
  // A long rank name is cut back so that a visible star still fits. With a block of 199 and a star
  // 16 wide, the text gets at most 199 - 20 = 179; a hidden star reserves nothing.
  const int rank_w = std::min(rank.width(), std::max(0, block_w - (star_icon_->visible() ? star.width() + 4 : 0)));
  set(rank_text_, block_x, block_y, rank_w, rank.height());
  set(star_icon_, block_x + rank_w + 4, block_y + (rank.height() - star.height()) / 2, star.width(), star.height());
  set(rank_caption_, block_x, block_y + rank.height() + Scaled(kCaptionGap), block_w, caption.height());
  y += row;

  for (size_t i = 0; i < rows_.size(); ++i) {
    // The total stands 23 below the rank block, the divider sits between rows 0 and 1 with 6 on
    // either side, and later rows are 8 apart.
    y += i == 0 ? Scaled(kPointsGap) : i == 1 ? Scaled(kDividerGap) : Scaled(kRowGap);
    if (i == 1) {
      const int divider_h = divider_->GetPreferredSize().height();
      set(divider_, left, y, inner, divider_h);
      y += divider_h + Scaled(kDividerGap);
    }
    views::Label* caption_label = rows_[i].first;
    views::Label* value_label = rows_[i].second;
    // The value keeps its full width against the right edge and the caption takes what is left.
    // With inner 241 and a value 40 wide, the value starts at 16 + 241 - 40 = 217 and the caption
    // gets 241 - 40 - 6 = 195.
    const gfx::Size value = value_label->GetPreferredSize();
    const int h = std::max(caption_label->GetPreferredSize().height(), value.height());
    set(value_label, left + inner - value.width(), y, value.width(), h);
    set(caption_label, left, y, std::max(0, inner - value.width() - Scaled(kBeside)), h);
    y += h;
  }
  return y;
}
