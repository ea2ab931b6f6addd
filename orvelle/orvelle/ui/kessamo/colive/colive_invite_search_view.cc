/*
 * Lets the streamer pick a host to invite from two tabbed lists or from a search that covers them
 * while a keyword is set. Each ColiveAnchorGroupView sends its own request, turns the reply into
 * records and reloads its grid, which calls back for counts, row types and contents. A press on a
 * row's button goes through the row to OnInvitePressed, which announces the chosen host as a
 * notification and closes the popup. Being shown and being removed are announced in the same way,
 * so other parts of the UI need no pointer to this view.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_invite_search_view.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/colive/colive_invite_target.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/background.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using orvelle::ColiveUIPresenter;
using views::GridLayout;

constexpr SkColor kListBackground = 0xFFF7F9FA;
constexpr SkColor kNameColor = 0xFF8D9AA4;
constexpr SkColor kLiveColor = 0xFFFB7299;

// A tab's text grows with its count: the tab and the strip are laid out
// anew so that no tab is cut.
void SetTabText(KessamoNavigationBarItem* tab, const base::string16& text) {
  tab->SetText(text);
  tab->InvalidateLayout();
  tab->Layout();
  if (views::View* strip = tab->parent()) {
    strip->InvalidateLayout();
    strip->Layout();
  }
  tab->SchedulePaint();
}
// Row width and height before DPI scaling; GetItemSize turns them into pixels.
constexpr int kRowWidth = 390;
constexpr int kRowHeight = 54;
constexpr int kAvatarSide = 36;

base::string16 Text(int id) {
  return GetLocalizedString(id);
}

base::string16 CountText(int format_id, int count) {
  // The format goes through UTF-8 because StringPrintf works on char strings. The resource text
  // has to hold exactly one conversion for an int: "Hosts (%d)" with 12 gives "Hosts (12)".
  return base::UTF8ToUTF16(base::StringPrintf(base::UTF16ToUTF8(Text(format_id)).c_str(), count));
}

// Holds the tabs and the search results on top of each other, both over
// its whole area (the kit's fill layout sizes only the first child).
class StackView : public views::View {
 public:
  void Layout() override {
    // The children overlap completely, so what the user sees depends on visibility alone, which
    // RunSearch switches between the two.
    for (int i = 0; i < child_count(); ++i)
      child_at(i)->SetBoundsRect(GetLocalBounds());
  }
};

// The invite cell: the button when the host may be invited, else a label.
class InviteCell : public views::View {
 public:
  // Both children exist from the start and SetCanInvite shows one of them, so a row can be filled
  // again with another host without making new views.
  explicit InviteCell(views::ButtonListener* listener) {
    SetLayoutManager(new views::FillLayout);
    button_ = new KessamoColiveInviteButton(listener);
    label_ = new KessamoLabel(Text(IDS_COLIVE_NOT_INVITABLE));
    label_->SetEnabled(false);
    label_->SetVisible(false);
    AddChildView(button_);
    AddChildView(label_);
  }

  void SetCanInvite(bool can_invite) {
    button_->SetVisible(can_invite);
    label_->SetVisible(!can_invite);
    // The two children differ in size, so the places computed before are no longer to be relied
    // on.
    InvalidateLayout();
  }

  views::View* button() const { return button_; }

  gfx::Size GetPreferredSize() override {
    // The larger of the two in each direction, whichever is visible, so the column has the same
    // width in every row and the names line up. A button of 60x24 and a label of 72x18 give 72x24.
    gfx::Size size = button_->GetPreferredSize();
    size.SetToMax(label_->GetPreferredSize());
    return size;
  }
  void Layout() override {
    for (views::View* child : {static_cast<views::View*>(button_), static_cast<views::View*>(label_)}) {
      gfx::Size size = child->GetPreferredSize();
      // Right-aligned and centred vertically. In a cell of 72x54 a button of 60x24 lands at x = 72
      // - 60 = 12 and y = (54 - 24) / 2 = 15.
      child->SetBounds(width() - size.width(), (height() - size.height()) / 2, size.width(), size.height());
    }
  }

 private:
  KessamoColiveInviteButton* button_;
  KessamoLabel* label_;
};

// A host row of the lists 0, 1 and 3.
class AnchorItemView : public GridItemView, public views::ButtonListener {
 public:
  static const char kViewClassName[];

  AnchorItemView(int type, GridView* grid, ColiveInviteSearchView* owner)
      : GridItemView(type, grid), owner_(owner) {
    // avatar_, name_ and cell_ are made before the layout, because MakeTextBlock puts name_ into
    // its own block.
    avatar_ = new KessamoAvatarView;
    avatar_->SetAvatarSize(GetSizeByDPIScale(gfx::Size(kAvatarSide, kAvatarSide)));
    name_ = new KessamoLabel(base::string16(), kNameColor);
    name_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    cell_ = new InviteCell(this);

    auto* layout = new GridLayout(this);
    SetLayoutManager(layout);
    views::ColumnSet* columns = layout->AddColumnSet(0);
    columns->AddPaddingColumn(0, 21);
    columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(0, 12);
    columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(0, 12);
    columns->AddColumn(GridLayout::TRAILING, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(0, 21);
    layout->StartRow(1.0f, 0);
    layout->AddView(avatar_);
    // A search row has the name alone, so level_, detail_ and live_ stay null in it; Fill tells
    // the kinds of row apart by these pointers.
    layout->AddView(type == ColiveAnchorGroupView::kSearch ? static_cast<views::View*>(name_) : MakeTextBlock(type));
    layout->AddView(cell_);
  }

  void Fill(const ColiveAnchorRecord& record) {
    // A copy, so that a press on the button can pass on the host even after the list's records
    // have been replaced.
    record_ = record;
    avatar_->SetAvatarUrl(record.avatar_url);
    name_->SetText(base::WideToUTF16(record.name));
    // Null in search rows, whose records carry no ring colour, level or detail.
    if (level_) {
      avatar_->SetBorderColor(static_cast<SkColor>(record.ring_color));
      level_->SetLevel(record.level);
      detail_->SetText(base::WideToUTF16(record.detail));
    }
    // Made only for the kFollowEach list; the other lists have no live mark.
    if (live_)
      live_->SetVisible(record.live);
    cell_->SetCanInvite(record.can_invite);
    // New texts change the widths the columns ask for, so the row is laid out at once instead of
    // keeping the places of its former host.
    InvalidateLayout();
    Layout();
  }

  const ColiveAnchorRecord& record() const { return record_; }
  views::View* invite_button() const { return cell_->button(); }

  // The row has a single button, so the sender needs no check.
  void ButtonPressed(views::Button* sender, const ui::Event& event) override { owner_->OnInvitePressed(record_); }
  const char* GetClassName() const override { return kViewClassName; }

 private:
  // Name, level and detail on the first line; the live mark below (type 0).
  views::View* MakeTextBlock(int type) {
    // Besides returning the block this sets level_, detail_ and, for kFollowEach, live_.
    auto* block = new views::View;
    auto* layout = new GridLayout(block);
    block->SetLayoutManager(layout);
    views::ColumnSet* first = layout->AddColumnSet(0);
    first->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    first->AddPaddingColumn(0, 12);
    first->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    first->AddPaddingColumn(0, 12);
    // The detail takes the width left over by name and level, which keep their preferred widths.
    first->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
    layout->AddColumnSet(1)->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
    level_ = new KessamoUpLevelLabel;
    detail_ = new KessamoLabel;
    detail_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    layout->StartRow(0, 0);
    layout->AddView(name_);
    layout->AddView(level_);
    layout->AddView(detail_);
    if (type == ColiveAnchorGroupView::kFollowEach) {
      live_ = new KessamoLabel(Text(IDS_COLIVE_ANCHOR_LIVE), kLiveColor);
      layout->StartRow(0, 1);
      layout->AddView(live_);
    }
    return block;
  }

  ColiveInviteSearchView* owner_;
  ColiveAnchorRecord record_;
  KessamoAvatarView* avatar_ = nullptr;
  KessamoLabel* name_ = nullptr;
  KessamoUpLevelLabel* level_ = nullptr;
  KessamoLabel* detail_ = nullptr;
  KessamoLabel* live_ = nullptr;
  InviteCell* cell_ = nullptr;
};

// UpdateItemView and LogFirstInviteButton compare this text before they cast a grid view to
// AnchorItemView, so no other row class may return the same name.
const char AnchorItemView::kViewClassName[] = "InviteGridGroupItemView";

// The last row of the hosts met: one line of text.
class FooterItemView : public GridItemView {
 public:
  explicit FooterItemView(GridView* grid) : GridItemView(ColiveAnchorGroupView::kFooter, grid) {
    SetLayoutManager(new views::FillLayout);
    AddChildView(new KessamoLabel(Text(IDS_COLIVE_ONCE_PK_FOOTER)));
  }
};

}  // namespace

// KessamoColiveInviteButton ---------------------------------------------------

const char KessamoColiveInviteButton::kViewClassName[] = "KessamoColiveInviteButton";

KessamoColiveInviteButton::KessamoColiveInviteButton(views::ButtonListener* listener)
    : KessamoLabelButton(listener, Text(IDS_COLIVE_INVITE_BUTTON), kStyleSmall) {}

const char* KessamoColiveInviteButton::GetClassName() const {
  return kViewClassName;
}

// ColiveAnchorGroupView --------------------------------------------------------

ColiveAnchorGroupView::ColiveAnchorGroupView(int type, secret::SecretCore* core, ColiveInviteSearchView* owner)
    : type_(type), core_(core), owner_(owner) {
  // Without a core there is no requests object; Reload and Search then clear the list and leave it
  // in the loading state.
  if (!core_)
    return;
  // This class implements all three delegate interfaces; the cast picks the constructor overload,
  // and with it the kind of reply this list receives.
  if (type == kFollowEach)
    requests_ = std::make_unique<orvelle::ColiveAnchorListRequests>(
        core_, static_cast<orvelle::ColiveAnchorListRequests::FollowEachDelegate*>(this));
  else if (type == kOncePK)
    requests_ = std::make_unique<orvelle::ColiveAnchorListRequests>(
        core_, static_cast<orvelle::ColiveAnchorListRequests::OncePKAnchorsDelegate*>(this));
  else
    requests_ = std::make_unique<orvelle::ColiveAnchorListRequests>(
        core_, static_cast<orvelle::ColiveAnchorListRequests::SearchDelegate*>(this));
}

ColiveAnchorGroupView::~ColiveAnchorGroupView() = default;

int ColiveAnchorGroupView::state() const {
  // Before Build there is no label, and the list counts as loading.
  return state_label_ ? state_label_->state() : kLoading;
}

void ColiveAnchorGroupView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // grid_ doubles as the mark that Build has run, so adding the view again does not build it
  // twice.
  if (details.is_add && details.child == this && !grid_)
    Build();
}

void ColiveAnchorGroupView::Build() {
  set_background(views::Background::CreateSolidBackground(kListBackground));
  grid_ = new GridView(this);
  GridView* grid = grid_;
  ColiveInviteSearchView* owner = owner_;
  const int type = type_;
  // The grid makes a row through the constructor registered for its type id, so the ids here have
  // to cover what GetItemTypeId returns. That is why the footer is registered for kOncePK alone.
  grid_->RegisterItemConstructor(
      type_, base::Bind([grid, owner, type]() -> GridItemView* { return new AnchorItemView(type, grid, owner); }));
  if (type_ == kOncePK)
    grid_->RegisterItemConstructor(kFooter,
                                   base::Bind([grid]() -> GridItemView* { return new FooterItemView(grid); }));
  grid_->GetScrollView()->set_background(views::Background::CreateSolidBackground(kListBackground));
  // The scroll view and the state label are both children over the whole area; Refresh keeps one
  // of them visible.
  AddChildView(grid_->GetScrollView());
  state_label_ = new KessamoStateLabel;
  state_label_->SetStateText(kLoading, Text(IDS_COLIVE_ANCHORS_LOADING), false);
  state_label_->SetStateText(kFailed, Text(IDS_COLIVE_ANCHORS_FAILED), false);
  state_label_->SetStateText(kEmpty, Text(IDS_COLIVE_ANCHORS_EMPTY), false);
  // The list's ground is near-white: the texts are painted in the names'
  // grey (the label's own colour, white, would not show on it).
  state_label_->SetStateTextColor(kNameColor, false);
  state_label_->SetColorMode(false, kNameColor);
  state_label_->SetState(kLoading, false);
  AddChildView(state_label_);
  // Nothing has been loaded yet, so this hides the grid and leaves the loading text showing.
  Refresh();
}

void ColiveAnchorGroupView::Layout() {
  // Layout can run before Build has made the two children.
  if (!grid_)
    return;
  grid_->GetScrollView()->SetBoundsRect(GetLocalBounds());
  state_label_->SetBoundsRect(GetLocalBounds());
}

void ColiveAnchorGroupView::Clear() {
  records_.clear();
  // Clear may be called before Build: Refresh returns early without a grid, and the label is
  // tested separately.
  Refresh();
  if (state_label_)
    state_label_->SetState(kLoading, true);
}

void ColiveAnchorGroupView::Reload() {
  Clear();
  // The tab goes back to its plain text, so the former count does not stand there while the new
  // list is loading. tab_ is null for the search list.
  if (tab_)
    SetTabText(tab_, Text(type_ == kFollowEach ? IDS_COLIVE_FOLLOW_EACH_TAB : IDS_COLIVE_ONCE_PK_TAB));
  if (!requests_)
    return;
  if (type_ == kFollowEach)
    requests_->RequestFollowEachList();
  else
    requests_->RequestOncePKAnchors();
}

void ColiveAnchorGroupView::Search(const std::wstring& keyword) {
  Clear();
  Refresh();
  // An empty keyword only empties the list and sends no request.
  if (!keyword.empty() && requests_)
    requests_->SearchAnchors(keyword);
}

void ColiveAnchorGroupView::OnFollowEachList(bool success, int count,
                                             const std::vector<secret::LiveStreamingService::FollowEachInfo>& list) {
  records_.clear();
  for (const auto& info : list) {
    // A failed reply leaves the list empty, whatever entries it carries.
    if (!success)
      break;
    // The values are assigned by position, so their order must follow the fields of
    // ColiveAnchorRecord. Only a status of exactly 1 counts as live, and only 1 as invitable.
    records_.push_back({info.room_id, info.ring_color, base::UTF8ToWide(info.uname), info.level,
                        base::UTF8ToWide(info.desc), info.live_status == 1, info.face, info.invitable == 1});
  }
  // The tab shows the count given in the reply, which need not equal the number of entries in the
  // list. With 0 the plain text from Reload stays.
  if (success && count > 0 && tab_)
    SetTabText(tab_, CountText(IDS_COLIVE_FOLLOW_EACH_TAB_COUNT, count));
  Finish(success);
}

void ColiveAnchorGroupView::OnOncePKAnchors(bool success, int count,
                                            const std::vector<secret::LiveStreamingService::OncePKAnchorsInfo>& list) {
  records_.clear();
  for (const auto& info : list) {
    if (!success)
      break;
    // Live is fixed at false, since the rows of this list have no live mark.
    records_.push_back({info.room_id, info.ring_color, base::UTF8ToWide(info.uname), info.level,
                        base::UTF8ToWide(info.desc), false, info.face, info.invitable == 1});
  }
  // The footer row closes a list that has hosts.
  if (!records_.empty())
    records_.push_back(ColiveAnchorRecord());
  // The count again comes from the reply; records_.size() would be one too high because of the
  // footer's record.
  if (success && count > 0 && tab_)
    SetTabText(tab_, CountText(IDS_COLIVE_ONCE_PK_TAB_COUNT, count));
  Finish(success);
}

void ColiveAnchorGroupView::OnSearchResult(bool success,
                                           const std::vector<secret::LiveStreamingService::PKSearchInfo>& list) {
  records_.clear();
  for (const auto& info : list) {
    if (!success)
      break;
    // Fills just what a search row shows or an invitation needs; the other fields keep their
    // defaults.
    ColiveAnchorRecord record;
    record.room_id = info.room_id;
    record.name = base::UTF8ToWide(info.uname);
    record.avatar_url = info.face;
    record.can_invite = info.invitable == 1;
    records_.push_back(std::move(record));
  }
  Finish(success);
}

void ColiveAnchorGroupView::Finish(bool success) {
  // Failure is tested first, because a failed list is empty too and would otherwise read as having
  // no hosts.
  const int state = !success ? kFailed : records_.empty() ? kEmpty : kRows;
  if (state_label_)
    state_label_->SetState(state, true);
  // Comes after the records are final, since the grid reads them during the reload, and before the
  // log call below, which needs the new rows. In the hosts met list the logged row count includes
  // the footer: 3 hosts give 4.
  Refresh();
  LOG(INFO) << "Co-streaming anchor list " << type_ << " state " << state << " rows " << records_.size();
  LogFirstInviteButton();
}

void ColiveAnchorGroupView::Refresh() {
  if (!grid_)
    return;
  // The grid calls GetItemCount and its companions again, so each change of records_ has to be
  // followed by Refresh.
  grid_->Reload(GridView::kScrollToTop);
  // Exactly one of the two is visible: the grid when there are records, the state text when there
  // are none.
  grid_->GetScrollView()->SetVisible(!records_.empty());
  state_label_->SetVisible(records_.empty());
  Layout();
  SchedulePaint();
}

// Where the first row's invite button is on screen, for those who drive the
// popup from outside (the end-to-end tests).
void ColiveAnchorGroupView::LogFirstInviteButton() {
  // Screen coordinates need a widget, and without rows there is no button to report.
  if (!grid_ || records_.empty() || !GetWidget())
    return;
  // Laid out now, so that the rows have their places before they are measured.
  grid_->GetScrollView()->Layout();
  for (GridItemView* view : grid_->GetShownViews()) {
    if (view->index() != 0 || std::string(view->GetClassName()) != AnchorItemView::kViewClassName)
      continue;
    views::View* button = static_cast<AnchorItemView*>(view)->invite_button();
    // The first host may not be invitable; its button is hidden then and no place is logged.
    if (!button->visible())
      return;
    gfx::Point centre = button->GetLocalBounds().CenterPoint();
    views::View::ConvertPointToScreen(button, &centre);
    LOG(INFO) << "Co-streaming anchor list " << type_ << " first invite at " << centre.x() << "," << centre.y();
  }
}

int ColiveAnchorGroupView::GetSectionCount() {
  // One section without a header: the header height is 0 and the header type -1.
  return 1;
}

int ColiveAnchorGroupView::GetSectionHeaderHeight(int section) {
  return 0;
}

int ColiveAnchorGroupView::GetItemCount(int section) {
  // Includes the footer's record in the list of hosts met.
  return static_cast<int>(records_.size());
}

gfx::Size ColiveAnchorGroupView::GetItemSize(int section) {
  // The 2 is taken off after scaling, so at scale 1 a row measures 388x54.
  return gfx::Size(GetLengthByDPIScale(kRowWidth) - 2, GetLengthByDPIScale(kRowHeight));
}

int ColiveAnchorGroupView::GetHeaderTypeId(int section) {
  return -1;
}

int ColiveAnchorGroupView::GetItemTypeId(int section, int index) {
  // The last record of this list is the empty one that OnOncePKAnchors appends. With 3 hosts there
  // are 4 records: indexes 0 to 2 are hosts and index 3 is the footer.
  if (type_ == kOncePK && index == static_cast<int>(records_.size()) - 1)
    return kFooter;
  return type_;
}

void ColiveAnchorGroupView::UpdateItemView(GridItemView* view) {
  const int index = view->index();
  // The footer has a different type id and needs no filling. The range test covers a view whose
  // index lies outside the current records, and the class name is compared because the cast below
  // checks nothing.
  if (view->type_id() != type_ || index < 0 || index >= static_cast<int>(records_.size()) ||
      std::string(view->GetClassName()) != AnchorItemView::kViewClassName) {
    return;
  }
  static_cast<AnchorItemView*>(view)->Fill(records_[index]);
}

// ColiveInviteSearchView -------------------------------------------------------

ColiveInviteSearchView::ColiveInviteSearchView(secret::SecretCore* core) : core_(core) {}

ColiveInviteSearchView::~ColiveInviteSearchView() = default;

ColiveAnchorGroupView* ColiveInviteSearchView::group(int type) const {
  switch (type) {
    case ColiveAnchorGroupView::kFollowEach:
      return follow_each_group_;
    case ColiveAnchorGroupView::kOncePK:
      return once_pk_group_;
    case ColiveAnchorGroupView::kSearch:
      return search_group_;
  }
  // Also null for a known type as long as Build has not run.
  return nullptr;
}

void ColiveInviteSearchView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  if (details.child != this)
    return;
  if (!details.is_add) {
    // Unregistered before the notification goes out, so the view does not receive its own
    // announcement.
    registrar_.RemoveAll();
    // RunSearch is bound to a raw pointer, and a search is of no use once the view has left its
    // widget.
    search_timer_.Stop();
    orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_80>();
    return;
  }
  if (!built_)
    Build();
  orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_79>();
  // Removal empties the registrar, so a view that is added again registers anew, while one still
  // registered is not entered twice.
  if (registrar_.IsEmpty())
    registrar_.Add(this, orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_80, NotificationService::AllSources());
}

void ColiveInviteSearchView::Build() {
  built_ = true;
  back_button_ = new OrvelleImageButton(this);
  back_button_->set_tag(kTagBack);
  back_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_COLIVE_SEARCH_BACK));
  search_icon_ = new OrvelleImageButton(this);
  search_icon_->set_tag(kTagSearchIcon);
  search_icon_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_DANMAKU_SEARCH_FIELD));
  // The icon is only a picture inside the edit; PreHandleMessage changes its image with the focus.
  search_icon_->SetEnabled(false);
  clear_button_ = new OrvelleImageButton(this);
  clear_button_->set_tag(kTagClear);
  clear_button_->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(IDR_COLIVE_SEARCH_CLEAR));
  search_edit_ = new KessamoNativeEditView(search_icon_, TarkamiNativeEditView::kSideLeft);
  search_edit_->SetPlaceholder(Text(IDS_COLIVE_SEARCH_PLACEHOLDER));
  search_edit_->SetInnerView(clear_button_);
  search_edit_->set_controller(this);

  follow_each_group_ = new ColiveAnchorGroupView(ColiveAnchorGroupView::kFollowEach, core_, this);
  once_pk_group_ = new ColiveAnchorGroupView(ColiveAnchorGroupView::kOncePK, core_, this);
  search_group_ = new ColiveAnchorGroupView(ColiveAnchorGroupView::kSearch, core_, this);
  // Hidden until RunSearch gets a keyword; the tabs are what shows first.
  search_group_->SetVisible(false);
  tabs_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  // Starts without text: adding it as the first tab selects it, and Reload then sets the text. The
  // second tab is not selected by being added, so it gets its text here.
  follow_each_tab_ = new KessamoNavigationBarItem(base::string16(), nullptr);
  once_pk_tab_ = new KessamoNavigationBarItem(Text(IDS_COLIVE_ONCE_PK_TAB), nullptr);
  // Has to be done before AddTab, because the Reload caused by the first selection already writes
  // to the tab.
  follow_each_group_->set_tab(follow_each_tab_);
  once_pk_group_->set_tab(once_pk_tab_);
  // The ids are known before the first tab is added, which selects it.
  follow_each_tab_id_ = follow_each_tab_->id();
  once_pk_tab_id_ = once_pk_tab_->id();

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* top = layout->AddColumnSet(0);
  top->AddPaddingColumn(0, 21);
  top->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 12);
  top->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 21);
  layout->AddColumnSet(1)->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(back_button_);
  layout->AddView(search_edit_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(1.0f, 1);
  auto* stack = new StackView;
  // Tabs and search results share one row of the layout; StackView gives both of them its full
  // area.
  stack->AddChildView(tabs_);
  stack->AddChildView(search_group_);
  layout->AddView(stack);

  // Sends the first list request, since the selection leads through OnTabSelected to Reload. The
  // second list is requested when its tab is selected.
  tabs_->AddTab(base::string16(), follow_each_tab_, follow_each_group_, nullptr);
  tabs_->AddTab(base::string16(), once_pk_tab_, once_pk_group_, nullptr);
}

void ColiveInviteSearchView::Layout() {
  views::View::Layout();
  if (!search_edit_ || !GetWidget() || search_edit_->bounds().IsEmpty())
    return;
  // Where the edit is on screen, for those who drive the popup from outside
  // (the end-to-end tests).
  gfx::Point centre = search_edit_->GetLocalBounds().CenterPoint();
  views::View::ConvertPointToScreen(search_edit_, &centre);
  // Layout runs often; comparing with the last logged centre gives one line per actual move.
  if (centre == logged_edit_centre_)
    return;
  logged_edit_centre_ = centre;
  LOG(INFO) << "Co-streaming invite search edit at " << centre.x() << "," << centre.y();
}

void ColiveInviteSearchView::OnTabSelected(int item_id) {
  // Each selection loads the list afresh, so returning to a tab shows current hosts rather than
  // the earlier reply.
  if (item_id == follow_each_tab_id_)
    follow_each_group_->Reload();
  else if (item_id == once_pk_tab_id_)
    once_pk_group_->Reload();
}

void ColiveInviteSearchView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    case kTagBack: {
      // The value sent along is what makes Observe close the popup; the same notification without
      // it only tells that the view was removed.
      const bool close = true;
      orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_80>(&close);
      break;
    }
    case kTagClear:
      search_edit_->SelectAll();
      search_edit_->SetText(base::string16());
      break;
  }
}

void ColiveInviteSearchView::ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) {
  // The placeholder is text in the control while it is empty.
  const std::wstring keyword = text == sender->placeholder() ? std::wstring() : base::UTF16ToWide(text);
  // Each change restarts the wait, so a quick run of keystrokes leads to one search, for the last
  // text. The raw pointer in the task is fine because the timer is a member and drops its task
  // when it is destroyed.
  search_timer_.Stop();
  search_timer_.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(kSearchDelayMs),
                      base::Bind(&ColiveInviteSearchView::RunSearch, base::Unretained(this), keyword));
}

bool ColiveInviteSearchView::PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) {
  // Only watches the focus to switch the icon; each message, these two included, is answered with
  // true.
  if (message.type == NativeEditMessageType::kSetFocus || message.type == NativeEditMessageType::kKillFocus) {
    const bool focused = message.type == NativeEditMessageType::kSetFocus;
    search_icon_->SetImage(views::CustomButton::STATE_NORMAL,
                           GetImageSkiaNamed(focused ? IDR_DANMAKU_SEARCH_FIELD_HOVER : IDR_DANMAKU_SEARCH_FIELD));
    search_icon_->SchedulePaint();
  }
  return true;
}

void ColiveInviteSearchView::RunSearch(const std::wstring& keyword) {
  // Logs the length and not the typed text.
  LOG(INFO) << "Co-streaming invite search for " << keyword.size() << " characters";
  search_group_->Search(keyword);
  // An empty keyword brings the tabs back with the lists they already hold; any other hides them
  // behind the results.
  tabs_->SetVisible(keyword.empty());
  search_group_->SetVisible(!keyword.empty());
  Layout();
  SchedulePaint();
}

void ColiveInviteSearchView::OnInvitePressed(const ColiveAnchorRecord& record) {
  ColiveUIPresenter* presenter = ColiveUIPresenter::GetInstance();
  // Both checks come before anything is announced. If either stops the invitation, the popup stays
  // open and the streamer can try again.
  if (presenter->IsColiveBusy()) {
    ShowColiveNotice(IDS_COLIVE_INVITE_PENDING_NOTICE);
    return;
  }
  if (!CheckStreamingForColive())
    return;
  orvelle::ColiveInviteTarget target;
  target.room_id = static_cast<int>(record.room_id);
  target.uname = base::WideToUTF8(record.name);
  target.avatar_url = record.avatar_url;
  LOG(INFO) << "Co-streaming host of room " << record.room_id << " chosen in the invite search";
  // The target lives on this stack frame, so a receiver that needs it after the notification has
  // to copy it. The popup is closed only after the receivers have been told.
  orvelle::Notify<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_81>(&target);
  CloseWidget();
}

void ColiveInviteSearchView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // A notification without details, as sent when a view is removed, is ignored here; the one from
  // the back button carries its value and closes the popup.
  if (orvelle::GetDetails<orvelle::NOTIFICATION_COLIVE_VIEW_EVENT_80>(details))
    CloseWidget();
}

void ColiveInviteSearchView::CloseWidget() {
  // The view may already be out of its widget when a close is asked for.
  if (GetWidget())
    GetWidget()->Close();
}
