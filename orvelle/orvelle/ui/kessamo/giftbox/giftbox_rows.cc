/*
 * Draws the rows of the gift box lists and defines the columns they share with the list headers.
 * The cell functions split a row's width into rectangles, and each row's Layout picks its cells by
 * index, so a change in the order of cells affects the rows and the captions alike. Row views are
 * refilled through SetEntry or SetGiftInfo, which must replace whatever was shown before. Gift
 * icons may arrive later from the IO thread, and a weak pointer ties each load to the record that
 * asked for it.
 */
#include "orvelle/orvelle/ui/kessamo/giftbox/giftbox_rows.h"

#include <algorithm>

#include "base/bind.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/format_util.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/controls/image_view.h"

namespace {

constexpr int kMargin = 21;
constexpr int kRankGap = 12;
constexpr int kIconSize = 30;
constexpr SkColor kTextColor = 0xFF536777;
constexpr SkColor kTopRankColor = 0xFFFF5E90;
constexpr SkColor kRankColor = 0xFFBBC2C8;

// Adds the label to |parent|, which the row constructors call from their initializer lists; that
// works because the GridItemView base is constructed first.
OrvelleLabel* NewCell(views::View* parent, views::Label::Alignment alignment = views::Label::ALIGN_LEFT) {
  auto* label = new OrvelleLabel(base::string16(), kFontPx12);
  label->SetTextColor(kTextColor);
  label->SetHorizontalAlignment(alignment);
  parent->AddChildView(label);
  return label;
}

// The cells' x positions: |fractions| of the width between the margins,
// after |fixed| pixels taken by a leading fixed column.
std::vector<gfx::Rect> Columns(const gfx::Rect& bounds, int fixed, std::initializer_list<double> fractions) {
  std::vector<gfx::Rect> cells;
  int x = kMargin;
  // For a 560 wide row without a fixed column, 560 - 42 = 518 is shared out: 0.3, 0.3, 0.2, 0.2
  // give widths 155, 155, 103, 103 at x 21, 176, 331, 434. A row narrower than its margins gets
  // zero-width cells, not negative ones.
  const int free = std::max(0, bounds.width() - 2 * kMargin - fixed);
  // The fixed column becomes cell 0 and shifts the fractions' cells up by one.
  if (fixed > 0) {
    cells.emplace_back(x, 0, fixed, bounds.height());
    x += fixed;
  }
  for (double fraction : fractions) {
    // Rounding down can leave a few pixels unused on the right but never pushes the last cell into
    // the margin.
    const int width = static_cast<int>(free * fraction);
    cells.emplace_back(x, 0, width, bounds.height());
    x += width;
  }
  return cells;
}

// A name elides this far before the next column, so that its "..." never
// touches what that column shows.
constexpr int kCellGap = 8;

gfx::Rect TextCell(const gfx::Rect& cell) {
  return gfx::Rect(cell.x(), cell.y(), std::max(0, cell.width() - kCellGap), cell.height());
}

base::string16 Decimal(int64_t value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

}  // namespace

SkColor GiftboxRowColor(int index) {
  // Even rows are white, so the list starts with a white one.
  return index % 2 ? 0xFFF5F5F5 : 0xFFFFFFFF;
}

std::vector<gfx::Rect> GiftboxRankingCells(const gfx::Rect& bounds) {
  // Wide enough for three digits, which covers the 500 ranks listed. If this came to 38 in a 560
  // wide row, 480 would remain: a gap of 96 at x 59, the giver at 155 and the value at 347, each
  // 192 wide.
  const int rank_width = gfx::FontList(kFontPx12).GetStringWidth(u"999") + kRankGap;
  // The rank, then 0.2 of the rest as a gap, 0.4 for the giver, 0.4 for the value.
  return Columns(bounds, rank_width, {0.2, 0.4, 0.4});
}

std::vector<gfx::Rect> GiftboxRecordCells(const gfx::Rect& bounds) {
  // Giver 0.3, gift 0.3, value 0.2, time 0.2.
  return Columns(bounds, 0, {0.3, 0.3, 0.2, 0.2});
}

// GiftboxRankItemView ------------------------------------------------------------

GiftboxRankItemView::GiftboxRankItemView(GridView* grid)
    : GridItemView(kGiftboxRankRow, grid),
      rank_label_(NewCell(this, views::Label::ALIGN_CENTER)),
      user_label_(NewCell(this)),
      value_label_(NewCell(this)) {
  // White, because the digits stand on the coloured badge that OnPaint draws.
  rank_label_->SetTextColor(0xFFFFFFFF);
  value_label_->SetImage(GetImageSkiaNamed(IDR_GIFTBOX_VALUE_ICON));
}

GiftboxRankItemView::~GiftboxRankItemView() = default;

void GiftboxRankItemView::SetEntry(int index, const GiftboxRankingEntry& entry) {
  // Kept for OnPaint, which picks the badge colour from it; |index| counts from 0.
  rank_ = index + 1;
  set_background(views::Background::CreateSolidBackground(GiftboxRowColor(index)));
  rank_label_->SetText(Decimal(rank_));
  user_label_->SetText(base::UTF8ToUTF16(entry.uname));
  value_label_->SetText(Decimal(entry.total));
  SchedulePaint();
}

void GiftboxRankItemView::Layout() {
  std::vector<gfx::Rect> cells = GiftboxRankingCells(GetLocalBounds());
  rank_label_->SetBoundsRect(cells[0]);
  // Cell 1 is the gap and stays empty. Only the name is narrowed by TextCell, as it is the text
  // that may have to elide.
  user_label_->SetBoundsRect(TextCell(cells[2]));
  value_label_->SetBoundsRect(cells[3]);
}

void GiftboxRankItemView::OnPaint(gfx::Canvas* canvas) {
  // The base paints the row first, then the badge goes on top; the rank label is a child and is
  // painted after this method, so its digits end up over the badge.
  GridItemView::OnPaint(canvas);
  // The badge behind the rank: red for the first three.
  const gfx::Rect cell = rank_label_->bounds();
  const int text_width = gfx::FontList(kFontPx12).GetStringWidth(rank_label_->text());
  // In a 30 high row the badge is 18 high and at least 18 wide, so short ranks get a square; a
  // text 20 wide widens it to 28. It is centred in the rank cell.
  const int badge_width = std::max(cell.height() - 12, text_width + 8);
  gfx::Rect badge(cell.x() + (cell.width() - badge_width) / 2, cell.y() + 6, badge_width, cell.height() - 12);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(rank_ <= 3 ? kTopRankColor : kRankColor);
  canvas->DrawRoundRect(badge, 4, paint);
}

// GiftboxLimitItemView -------------------------------------------------------

GiftboxLimitItemView::GiftboxLimitItemView(GridView* grid)
    : GridItemView(kGiftboxLimitRow, grid), label_(NewCell(this, views::Label::ALIGN_CENTER)) {
  // The text is set once here, since the list's UpdateItemView passes over this row type.
  label_->SetText(GetLocalizedString(IDS_GIFTBOX_RANKING_LIMIT));
  label_->SetTextColor(0xFFA1B2BF);
}

void GiftboxLimitItemView::Layout() {
  label_->SetBoundsRect(GetLocalBounds());
}

// CurrentCountGiftView ---------------------------------------------------------

CurrentCountGiftView::CurrentCountGiftView(GridView* grid)
    : GridItemView(kGiftboxRecordRow, grid),
      user_label_(NewCell(this)),
      icon_(new views::ImageView),
      gift_label_(NewCell(this)),
      value_label_(NewCell(this)),
      time_label_(NewCell(this)) {
  const int icon_size = GetLengthByDPIScale(kIconSize);
  icon_->SetImageSize(gfx::Size(icon_size, icon_size));
  AddChildView(icon_);
  value_label_->SetImage(GetImageSkiaNamed(IDR_GIFTBOX_VALUE_ICON));
}

CurrentCountGiftView::~CurrentCountGiftView() = default;

// Fills the row for a new record. Every label and the icon are set again, because the view may
// still show another record.
void CurrentCountGiftView::SetGiftInfo(int index, const GiftboxItem& item) {
  set_background(views::Background::CreateSolidBackground(GiftboxRowColor(index)));
  // A load for the record this row showed before must not land here.
  icon_factory_.InvalidateWeakPtrs();
  // Cleared first, so that a slow, failed or undecodable load leaves a blank and not the previous
  // gift's icon.
  icon_->SetImage(gfx::ImageSkia());
  ImageFetcher* fetcher = ImageFetcher::GetInstance();
  if (item.type == DT_COMBO_END) {
    // Despite the method's name, the string holds the image's encoded bytes, which go straight to
    // the decoder; an empty one is taken as not cached.
    std::string bytes = fetcher->GetCachedImagePath(item.gift_id);
    if (bytes.empty()) {
      // The IO task writes this string and the reply reads it afterwards on this thread, so the
      // two never touch it at once. base::Owned gives it to the reply callback, which frees it
      // even when the weak pointer is gone and OnIconFetched is skipped.
      auto* fetched = new std::string;
      OrvelleThread::PostTaskAndReply(
          OrvelleThread::IO, FROM_HERE,
          base::Bind([](ImageFetcher* f, int id, std::string* out) { *out = f->FetchImagePath(id); }, fetcher,
                     item.gift_id, fetched),
          base::Bind(&CurrentCountGiftView::OnIconFetched, icon_factory_.GetWeakPtr(), base::Owned(fetched)));
    } else {
      SetIcon(bytes);
    }
  } else {
    // Level 1 takes image 5, level 2 image 6 and every other level image 7.
    const int key = item.guard_level == 1 ? 5 : item.guard_level == 2 ? 6 : 7;
    SetIcon(fetcher->GetBuiltinImageData(key));
  }
  user_label_->SetText(base::UTF8ToUTF16(item.uname));
  // Month, day and time are padded to two digits, as in "03/09 07:05:02".
  const orvelle::LocalTime time = orvelle::ToLocalTime(item.end_time);
  time_label_->SetText(base::UTF8ToUTF16(
      base::StringPrintf("%02d/%02d %02d:%02d:%02d", time.month, time.day, time.hour, time.minute, time.second)));
  // Three of a gift read as its name followed by " x3"; for a guard purchase the localized suffix
  // follows the count.
  base::string16 gift = base::UTF8ToUTF16(item.gift_name + " x" + std::to_string(item.count));
  if (item.type == DT_GUARD_BUY)
    gift += GetLocalizedString(IDS_GIFTBOX_GUARD_MONTHS);
  gift_label_->SetText(gift);
  value_label_->SetText(Decimal(item.value()));
  Layout();
  SchedulePaint();
}

void CurrentCountGiftView::SetIcon(const std::string& bytes) {
  gfx::ImageSkia image = orvelle::DecodeImage(bytes.data(), bytes.size());
  // Empty or broken bytes decode to a null image, which leaves the icon as it is: blank, after
  // SetGiftInfo has cleared it.
  if (!image.isNull())
    icon_->SetImage(image);
}

void CurrentCountGiftView::OnIconFetched(const std::string* bytes) {
  // Reached only while the row still shows the record that started the load, since each
  // SetGiftInfo invalidates the earlier weak pointers.
  SetIcon(*bytes);
}

void CurrentCountGiftView::Layout() {
  std::vector<gfx::Rect> cells = GiftboxRecordCells(GetLocalBounds());
  user_label_->SetBoundsRect(TextCell(cells[0]));
  const int icon_size = GetLengthByDPIScale(kIconSize);
  // The icon and the gift's name share cell 1. Unscaled, with that cell at x 176 and 155 wide, the
  // icon takes 176 to 206 and the name starts at 210 with 121 left, of which TextCell keeps 113.
  // The inner max covers a cell narrower than the icon.
  icon_->SetBounds(cells[1].x(), (height() - icon_size) / 2, icon_size, icon_size);
  gift_label_->SetBoundsRect(
      TextCell(gfx::Rect(cells[1].x() + icon_size + 4, 0, std::max(0, cells[1].width() - icon_size - 4), height())));
  value_label_->SetBoundsRect(cells[2]);
  time_label_->SetBoundsRect(cells[3]);
}
