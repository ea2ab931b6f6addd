/*
 * Pages through a fixed list of rewards, two at a time. The constructor copies the list and builds
 * the child views once; ShowPage then refills the same two item views, sets which arrows are
 * visible and lays everything out again. A press on an arrow comes back through ButtonPressed,
 * told apart by its tag, and leads to ShowPage once more. The page dots are not views but are
 * painted from page_ and page_count(). For an empty list no children are created, so ShowPage and
 * Layout return before using the null pointers.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_reward_carousel_view.h"

#include <algorithm>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kIcon = 48;
constexpr int kItemSide = 30;
constexpr int kItemRow = 16;
constexpr int kIconGap = 6;
constexpr int kTextGap = 4;
constexpr int kCaptionLeft = 16;
constexpr int kCaptionGap = 2;
constexpr int kButtonGap = 20;
constexpr int kDotStep = 8;
constexpr int kDotRadius = 2;
constexpr int kDotAbove = 8;
constexpr SkColor kTitle = 0xFF9BE7EE;
constexpr SkColor kSecondary = 0xFFECD6FF;
constexpr SkColor kDotCurrent = 0xFFB8B6FF;
constexpr SkColor kDot = 0xFF8E8AFF;

int Scaled(int length) {
  return GetLengthByDPIScale(length);
}

}  // namespace

MeleeRewardItemView::MeleeRewardItemView() {
  icon_ = new KessamoImageView(nullptr);
  icon_->SetImageSize(gfx::Size(Scaled(kIcon), Scaled(kIcon)));
  name_ = MakeMeleeLabel(base::string16(), kFontPx12, 0xFFFFFFFF);
  name_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  desc_ = MakeMeleeLabel(base::string16(), kFontPx11, kSecondary);
  desc_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  for (views::View* child : std::initializer_list<views::View*>{icon_, name_, desc_})
    AddChildView(child);
}

MeleeRewardItemView::~MeleeRewardItemView() = default;

void MeleeRewardItemView::Fill(const MeleeReward& reward) {
  name_->SetText(base::UTF8ToUTF16(reward.reward_name));
  desc_->SetText(base::UTF8ToUTF16(reward.reward_desc));
  // Item views are reused from page to page, so the old icon is cleared first; otherwise a reward
  // without an icon address would keep the previous reward's icon.
  icon_->SetImage(gfx::ImageSkia(), 0);
  if (!reward.reward_icon.empty())
    icon_->SetImageUrl(reward.reward_icon, 0);
  // The new texts can change the label heights, which decide where the text block is centred.
  Layout();
  SchedulePaint();
}

// At a scale of 1 with texts up to 80 wide this gives 2 * 30 + 48 + 6 + 80 = 194 by 2 * 16 + 48 =
// 80. Layout uses the same lengths, so at this size neither text is cut.
gfx::Size MeleeRewardItemView::GetPreferredSize() {
  const int text_w = std::max(name_->GetPreferredSize().width(), desc_->GetPreferredSize().width());
  return gfx::Size(2 * Scaled(kItemSide) + Scaled(kIcon) + Scaled(kIconGap) + text_w,
                   2 * Scaled(kItemRow) + Scaled(kIcon));
}

void MeleeRewardItemView::Layout() {
  const int icon = Scaled(kIcon);
  icon_->SetBounds(Scaled(kItemSide), (height() - icon) / 2, icon, icon);
  const int text_x = icon_->bounds().right() + Scaled(kIconGap);
  // Whatever is left up to the right margin: in a 194 wide item the text starts at 84 and gets 194
  // - 30 - 84 = 80. A narrower item shrinks the text, never below zero.
  const int text_w = std::max(0, width() - Scaled(kItemSide) - text_x);
  const int name_h = name_->GetPreferredSize().height();
  const int desc_h = desc_->GetPreferredSize().height();
  // Name, gap and description are centred together as one block.
  const int top = (height() - name_h - Scaled(kTextGap) - desc_h) / 2;
  name_->SetBounds(text_x, top, text_w, name_h);
  desc_->SetBounds(text_x, top + name_h + Scaled(kTextGap), text_w, desc_h);
}

MeleeRewardCarouselView::MeleeRewardCarouselView(const std::vector<MeleeReward>& rewards) : rewards_(rewards) {
  if (rewards_.empty())
    return;
  caption_top_ = MakeMeleeLabel(u"奖", kFontPx12Bold, kTitle);
  caption_bottom_ = MakeMeleeLabel(u"励", kFontPx12Bold, kTitle);
  auto make_button = [this](int image, int tag) {
    // This view is the listener of both buttons; the tag set below is what ButtonPressed goes by.
    auto* button = new OrvelleImageButton(this);
    button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(image));
    button->set_tag(tag);
    return button;
  };
  previous_ = make_button(IDR_MELEE_PAGE_PREVIOUS, kTagPrevious);
  next_ = make_button(IDR_MELEE_PAGE_NEXT, kTagNext);
  for (views::View* child : std::initializer_list<views::View*>{caption_top_, caption_bottom_, previous_, next_})
    AddChildView(child);
  for (MeleeRewardItemView*& item : items_) {
    item = new MeleeRewardItemView;
    AddChildView(item);
  }
  // Must come last, as it uses the arrows and both item views.
  ShowPage(0);
}

MeleeRewardCarouselView::~MeleeRewardCarouselView() = default;

int MeleeRewardCarouselView::page_count() const {
  // Rounds up: 5 rewards make (5 + 1) / 2 = 3 pages, and an empty list makes 0.
  return (static_cast<int>(rewards_.size()) + kPerPage - 1) / kPerPage;
}

// |page| is not checked here, so callers keep it from 0 to page_count() - 1, as ButtonPressed
// does.
void MeleeRewardCarouselView::ShowPage(int page) {
  if (rewards_.empty())
    return;
  page_ = page;
  for (int i = 0; i < kPerPage; ++i) {
    // With 5 rewards, page 2 covers indexes 4 and 5: the first item shows reward 4 and the second
    // is hidden, as there is no reward 5.
    const size_t index = static_cast<size_t>(page) * kPerPage + i;
    items_[i]->SetVisible(index < rewards_.size());
    if (index < rewards_.size())
      items_[i]->Fill(rewards_[index]);
  }
  previous_->SetVisible(page > 0);
  next_->SetVisible(page + 1 < page_count());
  Layout();
  SchedulePaint();
}

// Checks the range as well as the tag, so a press at either end of the list does nothing.
void MeleeRewardCarouselView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender->tag() == kTagNext && page_ + 1 < page_count())
    ShowPage(page_ + 1);
  else if (sender->tag() == kTagPrevious && page_ > 0)
    ShowPage(page_ - 1);
}

void MeleeRewardCarouselView::Layout() {
  if (rewards_.empty())
    return;
  // The stacked caption at the left, the buttons each in its own column
  // between 20-pixel gaps, the two rewards in equal columns between them.
  const gfx::Size top = caption_top_->GetPreferredSize();
  const gfx::Size bottom = caption_bottom_->GetPreferredSize();
  const int caption_w = std::max(top.width(), bottom.width());
  const int caption_h = top.height() + Scaled(kCaptionGap) + bottom.height();
  const int caption_x = Scaled(kCaptionLeft);
  caption_top_->SetBounds(caption_x, (height() - caption_h) / 2, caption_w, top.height());
  caption_bottom_->SetBounds(caption_x, caption_top_->bounds().bottom() + Scaled(kCaptionGap), caption_w,
                             bottom.height());
  // The size of the previous arrow serves for both, which keeps the two columns equal.
  const gfx::Size arrow = previous_->GetPreferredSize();
  const int previous_x = caption_x + caption_w + Scaled(kButtonGap);
  previous_->SetBounds(previous_x, (height() - arrow.height()) / 2, arrow.width(), arrow.height());
  const int next_x = width() - Scaled(kButtonGap) - arrow.width();
  next_->SetBounds(next_x, (height() - arrow.height()) / 2, arrow.width(), arrow.height());
  const int items_x = previous_x + arrow.width() + Scaled(kButtonGap);
  // The space between the arrows less a gap on each side, held at zero when the view is too
  // narrow.
  const int room = std::max(0, next_x - Scaled(kButtonGap) - items_x);
  int item_w = 0;
  for (MeleeRewardItemView* item : items_)
    item_w = std::max(item_w, item->GetPreferredSize().width());
  // Both items take the wider one's width, at most half the room. With 400 of room and items of
  // 194 and 150, both get 194 and start 6 in; with 300 of room both get 150.
  item_w = std::min(item_w, room / kPerPage);
  const int first_x = items_x + (room - kPerPage * item_w) / 2;
  for (int i = 0; i < kPerPage; ++i) {
    const int item_h = std::min(height(), items_[i]->GetPreferredSize().height());
    // A hidden second item keeps its column, so a single reward on the last page stays in the left
    // one.
    items_[i]->SetBounds(first_x + i * item_w, (height() - item_h) / 2, item_w, item_h);
  }
}

void MeleeRewardCarouselView::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  const int pages = page_count();
  // A single page needs no dots, and an empty list ends here too.
  if (pages < 2)
    return;
  // A row of dots is one step per page less the 4 pixels after the last dot. For 3 pages in a
  // width of 300 it starts at (300 - 24 + 4) / 2 = 140, which puts the centres at 142, 150 and
  // 158.
  const int start = (width() - kDotStep * pages + 4) / 2;
  for (int page = 0; page < pages; ++page) {
    SkPaint dot;
    dot.setAntiAlias(true);
    dot.setColor(page == page_ ? kDotCurrent : kDot);
    canvas->DrawCircle(gfx::Point(start + page * kDotStep + kDotRadius, height() - kDotAbove), kDotRadius, dot);
  }
}
