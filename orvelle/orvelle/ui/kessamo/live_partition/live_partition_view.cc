/*
 * Lays out the area chooser and holds the single chosen area id that the recent buttons, the
 * search box and the tab panes share. Being added to a view tree builds the widgets, then asks for
 * the recent areas and the area list; the answers arrive through the On...Ready and
 * OnAreaListFailed methods, which write to those widgets. A pick from a pane or the search box
 * goes through OnAreaSelected, and a recent button goes through MarkRecentArea. Picking changes
 * only this view's state and its label; the room is updated when Commit runs.
 */
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_view.h"

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_search_list_view.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/recent_area_button.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/tab_pane_partition_view.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/controls/button/custom_button.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kSideMargin = 52;
constexpr int kRowGap = 12;

// Default for update_room_info. It looks the service up at the time of the call and does nothing
// when there is none.
void SaveThroughUserInfo(const std::string& title, int area_id, const std::string& area_name) {
  if (UserInfoService* service = UserInfoService::Get())
    service->UpdateRoomInfo({title, area_id, area_name});
}

void RequestAreaListThroughUserInfo() {
  if (UserInfoService* service = UserInfoService::Get())
    service->RequestAreaList();
}

// The centre area: the tab container and the loading view on top of each
// other, its size set by the wide button.
class CentreView : public FillLayoutView {
 public:
  // Four buttons across with three gaps of 12 make up the width, matching the grid of a pane. Four
  // rows with gaps of 6 take 4 heights + 18, which leaves 2 heights + 42 for the tab strip and the
  // pager. A button of 80 by 30 gives 356 by 240.
  gfx::Size GetPreferredSize() override {
    const gfx::Size button = GetAreaButtonSize();
    return gfx::Size(4 * button.width() + 36, 6 * button.height() + 60);
  }
};

// A view that centres its one child.
views::View* Centred(views::View* child) {
  auto* box = new views::View;
  auto* layout = new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, 0);
  layout->set_spread_blank_space(true);
  box->SetLayoutManager(layout);
  box->AddChildView(child);
  return box;
}

}  // namespace

// Empty dependencies are filled in first because the room's area id and the presenter both need
// the resolved core. show_message gets no default here, so whoever creates the view must supply it
// before Commit can report a refusal. Without a core both ids stay -1.
LivePartitionView::LivePartitionView(Dependencies dependencies)
    : OrvelleViewWithScrollbar(kVertical), dependencies_(std::move(dependencies)) {
  if (!dependencies_.secret_core)
    dependencies_.secret_core = orvelle::GetSecretCore();
  if (dependencies_.update_room_info.is_null())
    dependencies_.update_room_info = base::Bind(&SaveThroughUserInfo);
  if (dependencies_.request_area_list.is_null())
    dependencies_.request_area_list = base::Bind(&RequestAreaListThroughUserInfo);
  if (dependencies_.is_colive_idle.is_null())
    dependencies_.is_colive_idle = base::Bind(&orvelle::IsColiveIdle);
  // Both ids start equal; chosen_area_id_ then follows the user, while room_area_id_ keeps the
  // starting area for the comparison in Commit.
  if (dependencies_.secret_core)
    chosen_area_id_ = room_area_id_ = static_cast<int>(dependencies_.secret_core->room_info()->area_id());
  presenter_ = std::make_unique<LivePartitionPresenterImpl>(this, dependencies_.secret_core);
}

LivePartitionView::~LivePartitionView() = default;

void LivePartitionView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleViewWithScrollbar::ViewHierarchyChanged(details);
  // The notification also arrives for descendants, including those Build adds, so only this view's
  // own addition counts. current_area_label_ doubles as the "already built" mark, which keeps a
  // second addition from building twice.
  if (!details.is_add || details.child != this || current_area_label_)
    return;
  Build();
  // Both requests come after Build because their answers use the buttons, labels and tabs made
  // there.
  presenter_->RequestMyChooseArea();
  dependencies_.request_area_list.Run();
}

void LivePartitionView::Build() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // Column set 0 stretches a view between the side margins; set 1 keeps its natural width, aligned
  // left. Just the row of the centre area has a resize weight, so spare height goes there.
  views::ColumnSet* full = layout->AddColumnSet(0);
  full->AddPaddingColumn(0, kSideMargin);
  full->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  full->AddPaddingColumn(0, kSideMargin);
  views::ColumnSet* left = layout->AddColumnSet(1);
  left->AddPaddingColumn(0, kSideMargin);
  left->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  left->AddPaddingColumn(0, kSideMargin);

  auto* heading = new OrvelleLabel(GetLocalizedString(IDS_LIVE_PARTITION_HEADING));
  ApplyLabelStyleNormalDark(heading);
  heading->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  layout->StartRow(0, 1);
  layout->AddView(heading);

  auto row = [](std::initializer_list<views::View*> views) {
    auto* box = new views::View;
    box->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, kRowGap));
    for (views::View* view : views)
      box->AddChildView(view);
    return box;
  };
  auto* current_caption = new OrvelleLabel(GetLocalizedString(IDS_LIVE_PARTITION_CURRENT));
  ApplyLabelStyleNormal(current_caption);
  current_area_label_ = new OrvelleLabel();
  ApplyLabelStyleNormal(current_area_label_);
  layout->AddPaddingRow(0, kRowGap);
  layout->StartRow(0, 1);
  layout->AddView(row({current_caption, current_area_label_}));

  auto* recent_caption = new OrvelleLabel(GetLocalizedString(IDS_LIVE_PARTITION_RECENT));
  ApplyLabelStyleNormal(recent_caption);
  auto* recent_row = row({recent_caption});
  // The buttons are made once and stay hidden until an area fills them. A button's position here
  // is also its index in recent_badges_.
  for (int i = 0; i < kRecentAreaCount; ++i) {
    auto* button = new RecentAreaButton(this);
    button->SetVisible(false);
    recent_buttons_.push_back(button);
    recent_row->AddChildView(button);
  }
  layout->AddPaddingRow(0, kRowGap);
  layout->StartRow(0, 1);
  layout->AddView(recent_row);

  // The button has to exist before the two lines below, since SetSearchButtonHovered dereferences
  // it and the search box takes it as an argument.
  search_button_ = new OrvelleImageButton(this);
  SetSearchButtonHovered(false);
  search_box_ = new KessamoSearchListView(this, search_button_, 1);
  search_box_->SetPlaceholder(GetLocalizedString(IDS_LIVE_PARTITION_SEARCH_HINT));
  layout->AddPaddingRow(0, kRowGap);
  layout->StartRow(0, 0);
  layout->AddView(search_box_);

  auto* centre = new CentreView;
  tab_container_ = new views::View;
  tab_container_->SetLayoutManager(new views::FillLayout);
  // The categories share the strip's width: the site has more of them than
  // fit side by side at their natural widths.
  tabs_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  tab_container_->AddChildView(tabs_);
  // The tab container and the loading view occupy the same place, so the tabs stay hidden until
  // OnAreaListReady swaps the two.
  tab_container_->SetVisible(false);
  centre->AddChildView(tab_container_);
  loading_image_ = new views::ImageView;
  loading_image_->SetImage(GetImageSkiaNamed(IDR_LIVE_PARTITION_LOADING));
  loading_label_ = new KessamoLabel(GetLocalizedString(IDS_LIVE_PARTITION_LOADING));
  auto* loading = new views::View;
  loading->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, 21));
  loading->AddChildView(loading_image_);
  loading->AddChildView(loading_label_);
  loading_view_ = Centred(loading);
  centre->AddChildView(loading_view_);
  layout->AddPaddingRow(0, kRowGap);
  layout->StartRow(1, 0);
  layout->AddView(centre);

  hint_label_ = new KessamoLabel(GetLocalizedString(IDS_LIVE_PARTITION_HINT));
  hint_label_->SetVisible(false);
  layout->AddPaddingRow(0, kRowGap);
  layout->StartRow(0, 1);
  layout->AddView(hint_label_);
}

// Areas beyond the number of buttons are dropped: five areas fill three buttons. The same bound
// keeps the index into recent_badges_ in range. A fresh layout is needed because newly visible
// buttons take up room in the row.
void LivePartitionView::OnMyChooseAreaReady(const std::vector<ChannelInfo>& areas) {
  for (size_t i = 0; i < areas.size() && i < recent_buttons_.size(); ++i) {
    recent_buttons_[i]->SetText(areas[i].name);
    recent_buttons_[i]->set_id(areas[i].id);
    recent_buttons_[i]->SetVisible(true);
    recent_badges_[i] = areas[i].badge;
  }
  Layout();
  SchedulePaint();
}

void LivePartitionView::OnAreaListReady() {
  // Tabs are added in the order of the presenter's list, and panes_ keeps that order.
  // OnItemSelected depends on it when it uses the presenter's index to pick a pane.
  for (const auto& category : *presenter_->GetAreaList()) {
    auto* pane = new TabPanePartitionView(category.list, this);
    auto* item = new PartitionTabItem(base::UTF8ToUTF16(category.name), pane);
    tabs_->AddTab(base::string16(), item, pane, nullptr);
    panes_.emplace_back(item, pane);
    // Only an id is known at the start, so the list supplies the name. If the area sits in the
    // second category, the first finds nothing, the second sets the label, and later ones skip the
    // search but still get their tabs.
    if (!current_area_label_->text().empty())
      continue;
    for (const auto& area : category.list) {
      if (ParseAreaId(area.id) == chosen_area_id_) {
        OnAreaSelected({chosen_area_id_, base::UTF8ToUTF16(area.name), 0});
        break;
      }
    }
  }
  loading_view_->SetVisible(false);
  tab_container_->SetVisible(true);
  hint_label_->SetVisible(true);
  Layout();
  SchedulePaint();
}

// Visibility is left alone, so when the first load fails, the message appears where the tabs would
// have been.
void LivePartitionView::OnAreaListFailed() {
  loading_label_->SetText(GetLocalizedString(IDS_LIVE_PARTITION_LOAD_FAILED));
  loading_image_->SetImage(GetImageSkiaNamed(IDR_LIVE_PARTITION_FAILED));
}

// Panes call this from SelectById, so MarkRecentArea must be told not to refresh them: the refresh
// would call SelectById, which would come back here without end.
void LivePartitionView::OnAreaSelected(const ChannelInfo& area) {
  chosen_area_id_ = area.id;
  SetChosenAreaName(area.id, area.name);
  MarkRecentArea(area.id, false);
}

int LivePartitionView::GetChosenAreaId() {
  return chosen_area_id_;
}

void LivePartitionView::SetChosenAreaName(int id, const std::u16string& name) {
  current_area_label_->SetText(name);
  Layout();
}

// Hidden buttons never match, whatever id they hold. A match also stores the id and the name, so
// that the label and chosen_area_id_ stay in step; with no match both keep their values.
void LivePartitionView::MarkRecentArea(int id, bool refresh_panes) {
  for (KessamoCapsuleButton* button : recent_buttons_) {
    const bool chosen = button->visible() && button->id() == id;
    button->SetSelected(chosen);
    if (chosen) {
      chosen_area_id_ = id;
      SetChosenAreaName(id, button->text());
    }
  }
  // -1 makes each pane ask for chosen_area_id_, which the loop above has already updated. A pane
  // marks the area only if it is on the page being shown; neither the tab nor the page changes. A
  // match calls OnAreaSelected, which ends there because it passes false.
  if (refresh_panes) {
    for (auto& [item, pane] : panes_)
      pane->SelectById(-1);
  }
  SchedulePaint();
}

void LivePartitionView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  for (KessamoCapsuleButton* button : recent_buttons_) {
    if (sender == button)
      MarkRecentArea(button->id(), true);
  }
}

// The flag changes the picture of the normal state, so the button can look lit without the mouse
// over it while a search text is present.
void LivePartitionView::SetSearchButtonHovered(bool hovered) {
  const int image = hovered ? IDR_LIVE_PARTITION_SEARCH_HOVER : IDR_LIVE_PARTITION_SEARCH;
  search_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(image));
  search_button_->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(IDR_LIVE_PARTITION_SEARCH_HOVER));
}

void LivePartitionView::ContentsChanged(TarkamiSearchListView* sender, const base::string16& text) {
  // Old results go first, otherwise each keystroke would add to the previous list.
  search_box_->ClearItems(false);
  // The placeholder text can arrive as contents, and it must not be searched for.
  if (text.empty() || text == GetLocalizedString(IDS_LIVE_PARTITION_SEARCH_HINT)) {
    SetSearchButtonHovered(false);
    search_box_->DoDropDown();
    return;
  }
  SetSearchButtonHovered(true);
  std::vector<const AreaSearchItem*> found = presenter_->SearchAreas(text);
  for (const AreaSearchItem* item : found)
    search_box_->AddItem(base::WideToUTF16(item->name), item->id, 0);
  // The row saying that nothing matched carries id 0, which Commit would refuse as an area.
  if (found.empty())
    search_box_->AddItem(GetLocalizedString(IDS_LIVE_PARTITION_NO_MATCH), 0, 0);
  search_box_->DoDropDown();
}

void LivePartitionView::OnItemSelected(TarkamiSearchListView* sender, const base::string16& text, int value1,
                                       int value2) {
  const int index = presenter_->FindAreaIndex(text);
  // A negative index means that the row's text belongs to no known area: the first tab is shown
  // and the choice stays as it was.
  if (index < 0) {
    if (!panes_.empty())
      tabs_->SelectTab(panes_[0].first);
    return;
  }
  tabs_->SelectTab(panes_[index].first);
  // This only posts the page change. The task runs after this method has returned, so it reads the
  // id stored by the next line and moves to that area's page.
  panes_[index].second->SetButtonData(true);
  // Comes after SelectTab, which can make a pane mark and report the previously chosen area again;
  // the new area has to be stored last.
  OnAreaSelected({value1, text, 0});
}

void LivePartitionView::OnDropDownClosed(TarkamiSearchListView* sender) {
  // An emptied list, as ContentsChanged leaves for an empty box, is not the end of a search, so
  // text and focus are left alone.
  if (search_box_->GetItemCount() == 0)
    return;
  SetSearchButtonHovered(false);
  search_box_->SetText(base::string16());
  RequestFocus();
}

// A press on the chooser's own background takes the focus away from the search box.
bool LivePartitionView::OnMousePressed(const ui::MouseEvent& event) {
  SetSearchButtonHovered(false);
  RequestFocus();
  return true;
}

void LivePartitionView::PaintChildren(gfx::Canvas* canvas) {
  // The children are painted first so that the badges lie on top of the buttons.
  views::View::PaintChildren(canvas);
  gfx::ImageSkia* badge = GetImageSkiaNamed(IDR_LIVE_PARTITION_NEW_BADGE);
  if (!badge)
    return;
  for (size_t i = 0; i < recent_buttons_.size(); ++i) {
    KessamoCapsuleButton* button = recent_buttons_[i];
    if (!button->visible() || !recent_badges_[i])
      continue;
    // The button's bounds are relative to its row, while the canvas uses this view's coordinates.
    // The badge hangs over the top right corner by a quarter of its size: with a button at x 100,
    // 80 wide, and a badge 24 by 12, it is drawn at x 162, ends 6 past the edge and starts 3 above
    // the button.
    gfx::Point origin = button->bounds().origin();
    views::View::ConvertPointToTarget(button->parent(), this, &origin);
    canvas->DrawImageInt(*badge, origin.x() + button->width() - badge->width() * 3 / 4,
                         origin.y() - badge->height() / 4);
  }
}

bool LivePartitionView::Commit() {
  const std::string title = dependencies_.secret_core ? dependencies_.secret_core->room_info()->title() : "";
  // Covers both the initial -1 and an id of 0.
  if (chosen_area_id_ <= 0) {
    dependencies_.show_message.Run(IDS_ROOM_UPDATE_FAILED_TITLE, IDS_LIVE_PARTITION_NONE_CHOSEN);
    return false;
  }
  // A busy colive blocks only a change of area. With the room in area 21, confirming 21 still
  // saves, while 33 is refused.
  if (!dependencies_.is_colive_idle.Run() && chosen_area_id_ != room_area_id_) {
    dependencies_.show_message.Run(IDS_ROOM_UPDATE_FAILED_TITLE, IDS_LIVE_PARTITION_COLIVE_BUSY);
    return false;
  }
  // The title is sent back as the room has it. The name comes from the label, so code that changes
  // chosen_area_id_ must update the label too.
  dependencies_.update_room_info.Run(title, chosen_area_id_, base::UTF16ToUTF8(current_area_label_->text()));
  return true;
}
