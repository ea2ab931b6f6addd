/*
 * Common base for the battle lists: a scrolling grid and a state label that take turns filling the
 * view, with cards painted behind the rows. A subclass supplies the rows as the grid's model and
 * calls InitList from Init, which runs when the view is added to a parent. It then reports results
 * through ShowState, and brackets each further page with BeginLoadMore and EndLoadMore.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"

#include <algorithm>

#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr SkColor kCardFill = 0x336460E4;
constexpr SkColor kCardOutline = 0xFF8E8AFF;
constexpr SkColor kThumb = 0xFF8E8AFF;
constexpr SkColor kStateText = 0xB3ECD6FF;
constexpr int kCardInset = 34;
constexpr int kCardGap = 12;

}  // namespace

void PaintMeleeBox(gfx::Canvas* canvas, const gfx::Rect& rect, SkColor fill, SkColor outline) {
  if (rect.IsEmpty())
    return;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(fill);
  canvas->DrawRoundRect(rect, 4, paint);
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setColor(outline);
  // The outline is one pixel smaller each way, so its right and bottom lines stay inside rect: a
  // width of 100 puts the right line at x + 99.
  canvas->DrawRoundRect(gfx::Rect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1), 4, paint);
}

void PaintMeleeCard(gfx::Canvas* canvas, const gfx::Rect& rect) {
  PaintMeleeBox(canvas, rect, kCardFill, kCardOutline);
}

MeleeScrollBar::MeleeScrollBar(int thickness)
    : FloatingScrollBar(kVertical), thickness_(GetLengthByDPIScale(thickness)) {}

void MeleeScrollBar::Paint(gfx::Canvas* canvas) {
  if (!visible() || thumb_state() == FloatingScrollBarPart::kHidden)
    return;
  const gfx::Rect& thumb = thumb_bounds();
  // The capsule keeps to the thumb's right edge, so it can be drawn narrower than the thumb's own
  // bounds.
  const gfx::Rect capsule(thumb.right() - thickness_, thumb.y(), thickness_, thumb.height());
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(kThumb);
  canvas->DrawRoundRect(capsule, thickness_ / 2, paint);
}

MeleeCardGrid::MeleeCardGrid(GridViewModel* model, MeleeCards cards) : GridView(model), cards_(cards) {}

void MeleeCardGrid::OnPaint(gfx::Canvas* canvas) {
  GridView::OnPaint(canvas);
  if (cards_ == MeleeCards::kNone)
    return;
  const bool card_per_section = cards_ == MeleeCards::kPerSection;
  gfx::Rect all;
  for (const gfx::Rect& section : GetSectionRects()) {
    if (section.IsEmpty())
      continue;
    gfx::Rect card(kCardInset, section.y(), width() - 2 * kCardInset, section.height());
    // Each section card but one at the very top gives up its first 12 pixels as a gap: a section
    // at y 200 with height 100 gets a card at 212 with height 88.
    if (card.y() > 0 && card_per_section)
      card.Inset(0, kCardGap, 0, 0);
    if (card_per_section)
      PaintMeleeCard(canvas, card);
    else
      all.Union(card);
  }
  // With a card per section, all is still empty and PaintMeleeBox returns at once; otherwise this
  // is the single card around the sections.
  PaintMeleeCard(canvas, all);
}

MeleeListView::MeleeListView(secret::SecretCore* core) : core_(core) {}

MeleeListView::~MeleeListView() = default;

// A core given to the constructor wins. Otherwise the process's core is looked up on first use and
// kept; the result is null while there is no process, and the next call looks again.
secret::SecretCore* MeleeListView::core() {
  if (!core_) {
    OrvelleProcess* process = GetOrvelleProcess();
    core_ = process ? process->secret_core() : nullptr;
  }
  return core_;
}

void MeleeListView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // Init is virtual, so it cannot reach the subclass from the constructor. The grid_ check keeps a
  // view that is removed and added again from being built twice.
  if (details.is_add && details.child == this && !grid_)
    Init();
}

void MeleeListView::InitList(const base::string16& empty_text, MeleeCards cards, int bar_thickness) {
  state_label_ = new KessamoStateLabel;
  state_label_->SetStateText(kLoading, u"数据加载中...", false);
  state_label_->SetStateText(kFailed, u"没加载粗来...请检查网络设置或稍后重试...", false);
  state_label_->SetStateText(kEmpty, empty_text, false);
  state_label_->SetStateTextColor(kStateText, false);
  state_label_->SetVisible(false);
  grid_ = new MeleeCardGrid(this, cards);
  grid_->GetScrollView()->set_no_horizontal_bar(true);
  grid_->GetScrollView()->SetVerticalScrollBar(new MeleeScrollBar(bar_thickness));
  grid_->GetScrollView()->SetVisible(false);
  AddChildView(state_label_);
  AddChildView(grid_->GetScrollView());
}

void MeleeListView::Layout() {
  if (!grid_)
    return;
  state_label_->SetBoundsRect(GetLocalBounds());
  grid_->GetScrollView()->SetBoundsRect(GetLocalBounds());
}

void MeleeListView::ShowState(int state, bool has_content) {
  state_label_->SetState(state, true);
  state_label_->SetVisible(!has_content);
  grid_->GetScrollView()->SetVisible(has_content);
  Layout();
}

// Returns true only when a load may start, and the caller must then send a request that ends in
// EndLoadMore; until then loading_more_ turns down further calls. The first visible row is noted
// now for restoring the position later.
bool MeleeListView::BeginLoadMore(bool more) {
  int section = 0;
  int index = 0;
  if (!grid_ || !grid_->GetFirstVisibleEntry(&section, &index) || loading_more_ || !more)
    return false;
  first_visible_index_ = std::max(0, index);
  loading_more_ = true;
  return true;
}

void MeleeListView::EndLoadMore(bool appended) {
  loading_more_ = false;
  // Nothing was added, so only the last row is refreshed and the scroll position stays.
  if (!appended) {
    grid_->UpdateItem(0, GetItemCount(0) - 1);
    return;
  }
  grid_->Reload(GridView::kKeepFirstVisible);
  // Scrolls back to the row that was first visible when the load began, so the appended rows do
  // not move the reader's place. Rows are looked up in section 0 only.
  grid_->GetScrollView()->SetScrollBarOffset(true, grid_->GetItemTop(0, first_visible_index_),
                                             ScrollViewWithFloatingScrollbar::kReasonLayout);
}
