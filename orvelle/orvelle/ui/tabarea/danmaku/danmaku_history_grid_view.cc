/*
 * Shows past comments as rows of a grid and passes the user's actions on. Fill copies an item's
 * texts and colors into a row's labels and keeps the ids and raw texts that the mouse handlers
 * need later. A double click goes to the owning TabAreaDanmakuView, a right click to the one
 * context menu that the grid shares among its rows, and wheel scrolling near an edge to the owner
 * again. GetHeightForItem works out a row's height without building the row, so its sums must
 * follow the layout set up in the constructor.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/danmaku_history_grid_view.h"

#include <algorithm>

#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_item.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/menu/danmaku_user_context_menu.h"
#include "orvelle/orvelle/ui/tabarea/danmaku/tabarea_danmaku_view.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kScrollUp = 1;
constexpr int kScrollDown = 2;
constexpr SkColor kRowBackground = 0xFFFFFFFF;
constexpr int kHoverColorId = 39;
constexpr int kHoverRadius = 4;

// The row's insets: 5 around its two lines and between them.
constexpr int kRowPadding = 5;

// Font and alignment are set after the style, so they win over whatever it sets.
void StyleLabel(OrvelleLabel* label, const gfx::Font& font, views::Label::Alignment alignment) {
  ApplyLabelStyleNormal(label);
  label->SetFont(font);
  label->SetHorizontalAlignment(alignment);
}

OrvelleLabel* MakeLabel(const gfx::Font& font, views::Label::Alignment alignment) {
  auto* label = new OrvelleLabel;
  StyleLabel(label, font, alignment);
  return label;
}

// A long comment wraps within the row (at any character: comments need no
// blanks) instead of running past its right edge.
void StyleTextLabel(OrvelleLabel* label) {
  StyleLabel(label, kFontPx12, views::Label::ALIGN_LEFT);
  label->SetMultiLine(true);
  label->SetAllowCharacterBreak(true);
}

}  // namespace

// DanmakuHistoryGridView ----------------------------------------------------

DanmakuHistoryGridView::DanmakuHistoryGridView(GridViewModel* model, TabAreaDanmakuView* owner)
    : GridView(model), owner_(owner), context_menu_(std::make_unique<DanmakuUserContextMenu>(this)) {}

DanmakuHistoryGridView::~DanmakuHistoryGridView() = default;

// Only the wheel moving towards the edge counts; scrolling for other reasons, or away from the
// edge, doesn't reach the owner. The owner gets false for the top and true for the bottom.
void DanmakuHistoryGridView::OnScrollNearTop(int unused, int direction, int scroll_reason) {
  if (direction == kScrollUp && scroll_reason == ScrollViewWithFloatingScrollbar::kReasonWheel)
    owner_->OnScrolledToEdge(false);
}

void DanmakuHistoryGridView::OnScrollNearBottom(int unused, int direction, int scroll_reason) {
  if (direction == kScrollDown && scroll_reason == ScrollViewWithFloatingScrollbar::kReasonWheel)
    owner_->OnScrolledToEdge(true);
}

// DanmakuHistoryItemView ----------------------------------------------------

DanmakuHistoryItemView::DanmakuHistoryItemView(DanmakuHistoryGridView* grid)
    : GridItemView(TabAreaDanmakuView::kItemType, grid),
      history_grid_(grid),
      title_label_(MakeLabel(kFontPx12, views::Label::ALIGN_LEFT)),
      time_label_(MakeLabel(kFontPx11, views::Label::ALIGN_RIGHT)),
      text_label_(new OrvelleLabel) {
  StyleTextLabel(text_label_);
  set_background(views::Background::CreateSolidBackground(kRowBackground));
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // The title takes all spare width through its weight of 1, while the time keeps its preferred
  // width at the right.
  views::ColumnSet* header = layout->AddColumnSet(0);
  header->AddPaddingColumn(0, kRowPadding);
  header->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
  header->AddPaddingColumn(0, 10);
  header->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  header->AddPaddingColumn(0, kRowPadding);
  views::ColumnSet* body = layout->AddColumnSet(1);
  body->AddPaddingColumn(0, kRowPadding);
  // FIXED with width 0 keeps a long comment from asking for its unwrapped width. The weight then
  // gives the column the row's width less both paddings, the width at which GetHeightForItem
  // measures the text.
  body->AddColumn(GridLayout::FILL, GridLayout::LEADING, 1.0f, GridLayout::FIXED, 0, 0);
  body->AddPaddingColumn(0, kRowPadding);
  layout->AddPaddingRow(0, kRowPadding);
  layout->StartRow(0, 0);
  layout->AddView(title_label_);
  layout->AddView(time_label_);
  layout->AddPaddingRow(0, kRowPadding);
  // Spare height goes to this row, and LEADING keeps the text at its top.
  layout->StartRow(1.0f, 1);
  layout->AddView(text_label_);
  layout->AddPaddingRow(0, kRowPadding);
}

DanmakuHistoryItemView::~DanmakuHistoryItemView() = default;

void DanmakuHistoryItemView::Fill(const DanmakuHistoryItem& item) {
  title_label_->SetText(item.title);
  title_label_->SetTextColor(item.title_color);
  time_label_->SetText(item.time_text);
  time_label_->SetTextColor(item.time_color);
  text_label_->SetText(item.text);
  text_label_->SetTextColor(item.text_color);
  // The item itself is not kept, so what the click handlers need is copied here.
  row_id_ = item.row_id;
  uid_ = item.uid;
  user_name_ = item.user_name;
  message_text_ = item.message_text;
  // New text may wrap differently while the row's size stays the same, and then no resize would
  // bring about a layout.
  InvalidateLayout();
  Layout();
}

// static
int DanmakuHistoryItemView::GetHeightForItem(const DanmakuHistoryItem& item) {
  // The least height is three text lines. If a line is 16 high, that is 48: a one-line comment
  // needs 15 + 16 + 16 = 47 and gets 48, a three-line one needs 15 + 16 + 48 = 79.
  const int row_height = std::max(0, 3 * kFontPx12.GetHeight());
  OrvelleLabel text(item.text);
  // The measuring label needs the same font and wrapping as the row's text label, or long comments
  // would be cut off or leave a gap.
  StyleTextLabel(&text);
  const int text_height = text.GetHeightForWidth(std::max(0, kTabAreaWidth - 2 * kRowPadding));
  const int wrapped_height = 3 * kRowPadding + kFontPx12.GetHeight() + text_height;
  return std::max(row_height, wrapped_height);
}

// A fixed size that ignores the text; the height fitted to an item comes from GetHeightForItem.
gfx::Size DanmakuHistoryItemView::GetPreferredSize() {
  return gfx::Size(std::max(0, kTabAreaWidth), std::max(0, 4 * kFontPrimary.GetHeight()));
}

void DanmakuHistoryItemView::OnMouseEntered(const ui::MouseEvent& event) {
  hovered_ = true;
  SchedulePaint();
}

void DanmakuHistoryItemView::OnMouseExited(const ui::MouseEvent& event) {
  hovered_ = false;
  SchedulePaint();
}

bool DanmakuHistoryItemView::OnMousePressed(const ui::MouseEvent& event) {
  // Acts on the second press, and only if no other mouse button is down.
  if (event.IsOnlyLeftMouseButton() && event.GetClickCount() == 2)
    history_grid_->owner()->OnItemDoubleClicked(row_id_);
  // Claiming the press, whichever the button, makes the release come to this view too; the context
  // menu opens on that release.
  return true;
}

void DanmakuHistoryItemView::OnMouseReleased(const ui::MouseEvent& event) {
  if (!event.IsRightMouseButton())
    return;
  gfx::Point point = event.location();
  views::View::ConvertPointToScreen(this, &point);
  // The whole 64-bit uid travels with the menu.
  history_grid_->context_menu()->SetUserInfo(user_name_, uid_, message_text_);
  // The menu is shared by all rows, so the user info has to be set before each run, or it would
  // act on the row clicked earlier.
  history_grid_->context_menu()->RunMenuAt(history_grid_, point);
}

void DanmakuHistoryItemView::OnPaint(gfx::Canvas* canvas) {
  // The base class paints the white background first, so the hover shape lies over it; the labels
  // are children, painted afterwards, and stay on top.
  views::View::OnPaint(canvas);
  if (!hovered_)
    return;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(GetThemeColor(kHoverColorId));
  canvas->DrawRoundRect(GetLocalBounds(), kHoverRadius, paint);
}
