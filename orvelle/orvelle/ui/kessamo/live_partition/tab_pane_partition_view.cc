/*
 * Shows one category's areas a page at a time, on a fixed set of buttons that are refilled for
 * each page. SetButtonData posts FillPage, which settles the page number, fills the buttons and
 * calls SelectById to mark the chosen area. The choice itself lives with the listener: a pane asks
 * it for the id and reports matches back, so several panes can follow one choice. page_ counts
 * from 1.
 */
#include "orvelle/orvelle/ui/kessamo/live_partition/tab_pane_partition_view.h"

#include "base/bind.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_presenter.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/button/custom_button.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kColumns = 4;
constexpr int kColumnGap = 12;
constexpr int kRowGap = 6;

void SetImages(OrvelleImageButton* button, int normal, int hovered) {
  button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(normal));
  button->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(hovered));
  button->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(hovered));
}

}  // namespace

// The recent buttons and the centre area take their sizes from here too, so a change affects them
// all. A wide button of 320 by 30 gives 80 by 30.
gfx::Size GetAreaButtonSize() {
  // The sample text holds four glyphs.
  const gfx::Size wide = GetWideButtonSize();
  return gfx::Size(wide.width() / 4, wide.height());
}

TabPanePartitionView::TabPanePartitionView(const std::vector<secret::LiveStreamingService::AreaInfo>& areas,
                                           LivePartitionDelegate* listener)
    : areas_(areas), listener_(listener) {}

TabPanePartitionView::~TabPanePartitionView() = default;

void TabPanePartitionView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // page_label_ is set by Build and so serves as the "already built" mark.
  if (details.is_add && details.child == this && !page_label_)
    Build();
}

void TabPanePartitionView::Build() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  const gfx::Size button_size = GetAreaButtonSize();
  views::ColumnSet* grid = layout->AddColumnSet(0);
  grid->AddPaddingColumn(1, 0);
  for (int column = 0; column < kColumns; ++column) {
    if (column)
      grid->AddPaddingColumn(0, kColumnGap);
    // Fixed widths keep the columns in place whatever names a page brings.
    grid->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::FIXED, button_size.width(), 0);
  }
  grid->AddPaddingColumn(1, 0);
  views::ColumnSet* pager = layout->AddColumnSet(1);
  pager->AddPaddingColumn(1, 0);
  for (int column = 0; column < 3; ++column) {
    if (column)
      pager->AddPaddingColumn(0, 12);
    pager->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  }

  for (int i = 0; i < kButtonsPerPage; ++i) {
    if (i % kColumns == 0) {
      if (i)
        layout->AddPaddingRow(0, kRowGap);
      layout->StartRow(0, 0);
    }
    auto* button = new KessamoCapsuleButton(this, base::string16());
    // Buttons stay hidden until FillPage gives them an area.
    button->SetVisible(false);
    buttons_.push_back(button);
    layout->AddView(button);
  }
  previous_button_ = new OrvelleImageButton(this);
  SetImages(previous_button_, IDR_LIVE_PARTITION_PREV, IDR_LIVE_PARTITION_PREV_HOVER);
  next_button_ = new OrvelleImageButton(this);
  SetImages(next_button_, IDR_LIVE_PARTITION_NEXT, IDR_LIVE_PARTITION_NEXT_HOVER);
  page_label_ = new KessamoLabel(base::string16());
  page_label_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  // Reserves room for a long page text, so the arrows don't shift as the digits change.
  page_label_->SetMinimumSize(gfx::FontList(GetSmallFont()).GetStringWidth(u"100/100"), 0);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(previous_button_);
  layout->AddView(page_label_);
  layout->AddView(next_button_);
  SetButtonData(false);
}

// Rounds up: with 16 buttons a page, 32 areas make 2 pages and 33 make 3. An empty list gives 0.
int TabPanePartitionView::page_count() const {
  const int count = static_cast<int>(areas_.size());
  return count / kButtonsPerPage + (count % kButtonsPerPage ? 1 : 0);
}

// The work is posted, so it sees the listener's choice as it stands once the current call has
// finished. The weak pointer drops the task if the pane is deleted first.
void TabPanePartitionView::SetButtonData(bool move) {
  base::ThreadTaskRunnerHandle::Get()->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("TabPanePartitionView::SetButtonData"),
      base::Bind(&TabPanePartitionView::FillPage, weak_factory_.GetWeakPtr(), move));
}

void TabPanePartitionView::FillPage(bool move) {
  // A pane can be asked to fill before Build has run, when there are no buttons yet.
  if (areas_.empty() || !page_label_)
    return;
  const int pages = page_count();
  if (move) {
    // Stays at the last page unless the chosen area is found in this category. An area at index 20
    // gives 20 / 16 + 1, page 2.
    page_ = pages;
    const int chosen = listener_->GetChosenAreaId();
    for (size_t i = 0; i < areas_.size(); ++i) {
      if (ParseAreaId(areas_[i].id) == chosen) {
        page_ = static_cast<int>(i) / kButtonsPerPage + 1;
        break;
      }
    }
  }
  // ButtonPressed changes page_ without checking it, so the range 1 to pages is enforced here.
  page_ = std::max(1, std::min(page_, pages));
  previous_button_->SetVisible(page_ > 1);
  next_button_->SetVisible(page_ < pages);
  // One page needs no pager: a lone "1" under the areas read as a stray
  // page number.
  page_label_->SetText(pages == 1 ? base::string16() : base::UTF8ToUTF16(base::StringPrintf("%d/%d", page_, pages)));
  const size_t first = static_cast<size_t>(page_ - 1) * kButtonsPerPage;
  for (int i = 0; i < kButtonsPerPage; ++i) {
    KessamoCapsuleButton* button = buttons_[i];
    const size_t at = first + i;
    // A hidden button keeps the text and id of an earlier page, which is why SelectById checks
    // visibility as well.
    button->SetVisible(at < areas_.size());
    if (at >= areas_.size())
      continue;
    button->SetText(base::UTF8ToUTF16(areas_[at].name));
    button->set_id(ParseAreaId(areas_[at].id));
  }
  // The buttons now carry other ids, so the marks have to be worked out again.
  SelectById(-1);
  Layout();
  SchedulePaint();
}

// -1 stands for the listener's chosen area; if that is -1 as well, every mark is cleared. A match
// is reported to the listener even when it only repeats the current choice, so OnAreaSelected must
// not refresh the panes in turn. Returns false when the area is not on the current page.
bool TabPanePartitionView::SelectById(int id) {
  if (id == -1)
    id = listener_->GetChosenAreaId();
  bool matched = false;
  for (KessamoCapsuleButton* button : buttons_) {
    const bool selected = id != -1 && button->visible() && button->id() == id;
    button->SetSelected(selected);
    if (selected) {
      matched = true;
      ChannelInfo area;
      area.id = id;
      area.name = button->text();
      listener_->OnAreaSelected(area);
    }
  }
  SchedulePaint();
  return matched;
}

void TabPanePartitionView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == previous_button_ || sender == next_button_) {
    page_ += sender == next_button_ ? 1 : -1;
    SetButtonData(false);
    return;
  }
  SelectById(sender->id());
}

PartitionTabItem::PartitionTabItem(const base::string16& name, TabPanePartitionView* pane)
    : KessamoNavigationBarItem(name, nullptr), pane_(pane) {}

void PartitionTabItem::OnStateChanged() {
  KessamoNavigationBarItem::OnStateChanged();
  // The choice may have changed through another pane or a recent button since this tab was last
  // used, so the marks are renewed. Before the pane is built it has no buttons and this marks
  // nothing.
  if (state() != kNormal)
    pane_->SelectById(-1);
}
