/*
 * Shows two lists of users in tabs and lets the user remove entries from them. The common pane
 * holds the rows, serves them to its grid as the model, and switches between the grid and a state
 * text; each subclass talks to its own presenter. A presenter's answer fills the rows and then
 * calls ShowRows or ShowState. A press on a row's button travels by id through the pane to the
 * presenter, and its reply changes the rows. After a removal reply the blacklist is read again,
 * while the admin list just drops the dismissed row. The pane builds its controls before its first
 * load, since the answers need them.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/name_list_view.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_toast_view.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/account_info.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "ui/views/background.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kHeaderColorId = 37;
constexpr int kHoverColorId = 39;
constexpr int kToastSuccess = 0;
constexpr int kToastFailure = 1;
constexpr SkColor kRemoveColor = 0xFF536777;
// String ids in column order. The pane stores only a pointer to the array, so it has to outlive
// the pane, as these namespace-scope arrays do.
constexpr int kBlacklistHeaders[3] = {IDS_BLACKLIST_HEADER_NAME, IDS_BLACKLIST_HEADER_DATE,
                                      IDS_BLACKLIST_HEADER_ACTION};
constexpr int kAdminHeaders[3] = {IDS_ADMIN_HEADER_NAME, IDS_ADMIN_HEADER_DATE, IDS_ADMIN_HEADER_ACTION};

// Shared by the header and the rows so that their columns line up: the widths come from the
// weights, not from the content. A view 336 wide has 300 left after 36 of padding, split into 150,
// 90 and 60. It leaves the layout inside a started row, so the caller simply adds three views in
// order.
void SetRowColumns(views::View* view) {
  using views::GridLayout;
  auto* layout = new GridLayout(view);
  view->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0.5f, GridLayout::FIXED, 0, 0);
  columns->AddPaddingColumn(0, 6);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0.3f, GridLayout::FIXED, 0, 0);
  columns->AddPaddingColumn(0, 6);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0.2f, GridLayout::FIXED, 0, 0);
  columns->AddPaddingColumn(0, 12);
  layout->StartRow(1.0f, 0);
}

int ListWidth() {
  return std::max(0, kTabAreaWidth - GetLengthByDPIScale(2));
}

class NameListHeader : public views::View {
 public:
  explicit NameListHeader(const int texts[3]) {
    set_background(views::Background::CreateSolidBackground(GetThemeColor(kHeaderColorId)));
    SetRowColumns(this);
    // The cast holds because SetRowColumns has just installed a GridLayout.
    auto* layout = static_cast<views::GridLayout*>(GetLayoutManager());
    for (int i = 0; i < 3; ++i) {
      auto* label = new OrvelleLabel(GetLocalizedString(texts[i]));
      ApplyLabelStyleNormal(label);
      // Only the first column stretches its view to the column's width, so only there does the
      // text's alignment decide where it sits.
      if (i == 0)
        label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
      layout->AddView(label);
    }
  }
  gfx::Size GetPreferredSize() override { return gfx::Size(ListWidth(), kListItemHeightSmall); }
};

// A row of the grid that can be filled again for another entry. It remembers the entry's id rather
// than its index, so a press still names the right entry after the rows have shifted.
class NameListItemView : public GridItemView, public views::ButtonListener {
 public:
  NameListItemView(GridView* grid, NameListPane* pane, int remove_text)
      : GridItemView(NameListPane::kItemType, grid), pane_(pane) {
    SetRowColumns(this);
    auto* layout = static_cast<views::GridLayout*>(GetLayoutManager());
    name_ = new OrvelleLabel;
    ApplyLabelStyleSmallDark(name_);
    name_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    date_ = new OrvelleLabel;
    ApplyLabelStyleSmall(date_);
    remove_ = new KessamoTextButton(this, GetLocalizedString(remove_text), KessamoTextButton::kSmall);
    remove_->SetTextColor(views::CustomButton::STATE_NORMAL, kRemoveColor);
    layout->AddView(name_);
    layout->AddView(date_);
    layout->AddView(remove_);
  }

  void Fill(const NameListRow& row) {
    id_ = row.id;
    name_->SetText(base::UTF8ToUTF16(row.name));
    date_->SetText(base::UTF8ToUTF16(ShortenNameListDate(row.date)));
    // The shortened date drops the year and the seconds; the tooltip keeps the full text.
    date_->SetTooltipText(base::UTF8ToUTF16(row.date));
    // The date is centred at its preferred width, which changes with the text, so the row is laid
    // out again on each fill.
    InvalidateLayout();
    Layout();
  }

  KessamoTextButton* remove_button() const { return remove_; }

  void ButtonPressed(views::Button* sender, const ui::Event& event) override { pane_->OnRemovePressed(id_); }
  void OnMouseEntered(const ui::MouseEvent& event) override {
    set_background(views::Background::CreateSolidBackground(GetThemeColor(kHoverColorId)));
    SchedulePaint();
  }
  void OnMouseExited(const ui::MouseEvent& event) override {
    set_background(nullptr);
    SchedulePaint();
  }

 private:
  NameListPane* const pane_;
  OrvelleLabel* name_ = nullptr;
  OrvelleLabel* date_ = nullptr;
  KessamoTextButton* remove_ = nullptr;
  int64_t id_ = 0;
};

// Sends a usage event for the opened tab, or nothing while there is no core. The service fills the
// request, which is started afterwards; the empty callback means that the result is ignored.
void ReportTab(const char* text) {
  secret::SecretCore* core = tabarea::GetTabAreaHost()->GetSecretCore();
  if (!core)
    return;
  secret::RequestHandle request;
  core->event_tracking_service()->ReportEvent(&request, orvelle::USAGE_EVENT_NAME_LIST, core->account_info().uid, text,
                                              secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}

}  // namespace

std::string ShortenNameListDate(const std::string& date) {
  std::string text = date;
  // Only a dash right after four characters counts as the end of a year; without any dash, find
  // returns npos and the text stays whole.
  if (text.find('-') == 4)
    text = text.substr(5);
  // Cuts at the last colon, which drops the seconds. A date without a time has no colon, so
  // "2019-05-01" becomes "05-01".
  const size_t colon = text.rfind(':');
  if (colon != std::string::npos)
    text = text.substr(0, colon);
  return text;
}

// NameListPane --------------------------------------------------------------

NameListPane::NameListPane(const int header_texts[3], int remove_text, int empty_text, int reload_notification)
    : header_texts_(header_texts),
      remove_text_(remove_text),
      empty_text_(empty_text),
      reload_notification_(reload_notification) {}

NameListPane::~NameListPane() = default;

bool NameListPane::grid_shown() const {
  return grid_container_ && grid_container_->visible();
}

// The first addition builds and loads; a later one finds grid_ set and only subscribes again,
// keeping the rows. Removal unsubscribes, so a detached pane gets no reload notifications.
void NameListPane::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child != this)
    return;
  if (!details.is_add) {
    registrar_.RemoveAll();
    return;
  }
  if (!grid_) {
    Build();
    Load();
  }
  // Subscribing comes after Load, which makes sure that the presenter exists; Observe uses it
  // without a check. The test for an empty registrar avoids registering twice.
  if (registrar_.IsEmpty())
    registrar_.Add(this, reload_notification_, NotificationService::AllSources());
}

void NameListPane::Build() {
  using views::GridLayout;
  SetLayoutManager(new views::FillLayout);
  grid_ = new GridView(this);
  GridView* grid = grid_;
  const int remove_text = remove_text_;
  // The callback holds raw pointers to the grid and the pane, so no row may be created once either
  // is gone.
  grid_->RegisterItemConstructor(kItemType, base::Bind([grid, this, remove_text]() -> GridItemView* {
                                   return new NameListItemView(grid, this, remove_text);
                                 }));
  grid_container_ = new views::View;
  auto* layout = new GridLayout(grid_container_);
  grid_container_->SetLayoutManager(layout);
  // One column for both rows: the header keeps its own height and the scrolling list takes the
  // rest.
  layout->AddColumnSet(0)->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::FIXED, 0, 0);
  layout->StartRow(0, 0);
  layout->AddView(new NameListHeader(header_texts_));
  layout->StartRow(1.0f, 0);
  layout->AddView(grid_->GetScrollView());
  state_label_ = new KessamoStateLabel;
  state_label_->SetStateText(kLoading, GetLocalizedString(IDS_NAME_LIST_LOADING), false);
  state_label_->SetStateText(kFailed, GetLocalizedString(IDS_NAME_LIST_LOAD_FAILED), false);
  state_label_->SetStateText(kEmpty, GetLocalizedString(empty_text_), false);
  auto* container = new views::View;
  // Grid and state text fill the same area on top of each other; ShowRows and ShowState make
  // exactly one of them visible.
  container->SetLayoutManager(new views::FillLayout);
  container->AddChildView(grid_container_);
  container->AddChildView(state_label_);
  AddChildView(container);
  ShowState(kLoading);
}

// Expects rows_ to be up to date already, since the reload makes the grid work from the model
// again. Asking to keep the first visible row spares the user a jump to the top after a removal.
void NameListPane::ShowRows() {
  if (!rows_.empty())
    VLOG(1) << "Name list shows " << rows_.size() << " rows, the first \"" << rows_.front().name << "\"";
  grid_->Reload(GridView::kKeepFirstVisible);
  grid_container_->SetVisible(true);
  state_label_->SetVisible(false);
  InvalidateLayout();
  Layout();
}

// Changes only what is visible: rows_ and the grid's contents stay as they are, so a caller that
// wants them emptied does that itself.
void NameListPane::ShowState(int state) {
  grid_container_->SetVisible(false);
  state_label_->SetState(state, true);
  state_label_->SetVisible(true);
  InvalidateLayout();
  Layout();
}

// Marks the row before asking, so that a second press while the request is pending does nothing.
// An id that is no longer in rows_ is still passed on.
void NameListPane::OnRemovePressed(int64_t id) {
  auto row = std::find_if(rows_.begin(), rows_.end(), [id](const NameListRow& r) { return r.id == id; });
  if (row != rows_.end()) {
    if (row->removing)
      return;
    row->removing = true;
  }
  Remove(id);
}

int NameListPane::GetSectionCount() {
  return 1;
}

int NameListPane::GetSectionHeaderHeight(int section) {
  return 0;
}

int NameListPane::GetItemCount(int section) {
  return static_cast<int>(rows_.size());
}

// As wide as the header's preferred size, so the columns of both match.
gfx::Size NameListPane::GetItemSize(int section) {
  return gfx::Size(ListWidth(), kListItemHeight);
}

// No section header appears, as its height is 0, so this type has no registered constructor.
int NameListPane::GetHeaderTypeId(int section) {
  return 0;
}

int NameListPane::GetItemTypeId(int section, int index) {
  return kItemType;
}

// Ignores a view whose index lies outside the current rows. The type test also backs the cast,
// because the constructor registered for kItemType makes nothing but NameListItemView.
void NameListPane::UpdateItemView(GridItemView* view) {
  if (view->type_id() != kItemType || view->index() < 0 || view->index() >= static_cast<int>(rows_.size()))
    return;
  static_cast<NameListItemView*>(view)->Fill(rows_[view->index()]);
}

// BlacklistView -------------------------------------------------------------

BlacklistView::BlacklistView(std::unique_ptr<BlacklistPresenterImpl> presenter)
    : NameListPane(kBlacklistHeaders, IDS_BLACKLIST_REMOVE, IDS_BLACKLIST_EMPTY, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_60),
      presenter_(std::move(presenter)) {}

BlacklistView::~BlacklistView() = default;

// A presenter handed to the constructor is kept; otherwise one is made here with the host's core.
// Build has already put up the loading text.
void BlacklistView::Load() {
  if (!presenter_)
    presenter_ = std::make_unique<BlacklistPresenterImpl>(this, tabarea::GetTabAreaHost()->GetSecretCore());
  presenter_->LoadBlockedUsers();
}

void BlacklistView::Remove(int64_t id) {
  presenter_->RemoveBlockedUser(id);
}

// Clears the rows before looking at the result, so a failed read leaves none behind. The new rows
// start with removing unset, which makes their buttons work again.
void BlacklistView::OnLoadBlockedUsers(bool ok) {
  rows_.clear();
  if (!ok)
    return ShowState(kFailed);
  for (const auto& item : presenter_->blocked_users())
    rows_.push_back({item.id, item.user_name, item.date, false});
  if (rows_.empty())
    return ShowState(kEmpty);
  ShowRows();
}

void BlacklistView::OnRemoveBlockedUser(bool ok, int code) {
  if (ok && code == 0) {
    // The reply carries no id, so the row is recognised by the flag that OnRemovePressed set.
    auto row = std::find_if(rows_.begin(), rows_.end(), [](const NameListRow& r) { return r.removing; });
    if (row != rows_.end())
      rows_.erase(row);
    ShowTabAreaToast(kToastSuccess, GetLocalizedString(IDS_BLACKLIST_REMOVED));
  } else {
    // Lets the user try again: a row still flagged would swallow further presses.
    for (NameListRow& row : rows_)
      row.removing = false;
    // Here ok with a nonzero code means the request got through but was refused; not ok means that
    // it failed on the way.
    ShowTabAreaToast(kToastFailure, GetLocalizedString(ok ? IDS_NAME_LIST_REFUSED : IDS_NAME_LIST_NETWORK_ERROR));
  }
  // The list is always read again from the site.
  presenter_->LoadBlockedUsers();
  ShowState(kLoading);
}

// Doesn't look at the type, since the pane registers for a single notification.
void BlacklistView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  presenter_->LoadBlockedUsers();
  ShowState(kLoading);
}

// RoomAdminListView ---------------------------------------------------------

RoomAdminListView::RoomAdminListView(std::unique_ptr<RoomAdminListPresenterImpl> presenter)
    : NameListPane(kAdminHeaders, IDS_ADMIN_DISMISS, IDS_ADMIN_LIST_EMPTY, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_67),
      presenter_(std::move(presenter)) {}

RoomAdminListView::~RoomAdminListView() = default;

void RoomAdminListView::Load() {
  if (!presenter_)
    presenter_ = std::make_unique<RoomAdminListPresenterImpl>(this, tabarea::GetTabAreaHost()->GetSecretCore());
  presenter_->ResetRoomAdmins();
  presenter_->RequestRoomAdmins();
  // Comes after the request, so the answer has to arrive later than this call; otherwise the
  // loading text would cover it.
  ShowState(kLoading);
}

void RoomAdminListView::Remove(int64_t id) {
  presenter_->DismissRoomAdmin(id);
}

void RoomAdminListView::OnGetRoomAdmins(bool ok, const Admins& admins) {
  if (!ok || admins.empty())
    return ShowState(ok ? kEmpty : kFailed);
  // Replaces the rows instead of appending, so each call must bring the whole list.
  rows_.clear();
  for (const auto& admin : admins)
    rows_.push_back({admin.uid, admin.user_name, admin.date, false});
  ShowRows();
}

// Two kinds of failure: a request that didn't succeed shows a fixed text, while a nonzero code
// shows the message that came with the reply.
void RoomAdminListView::OnDismissRoomAdmin(bool ok, int code, const std::string& msg, int64_t uid) {
  if (!ok) {
    ShowTabAreaToast(kToastFailure, GetLocalizedString(IDS_ADMIN_DISMISS_FAILED));
    return;
  }
  if (code != 0) {
    ShowTabAreaToast(kToastFailure, base::UTF8ToUTF16(msg));
    return;
  }
  ShowTabAreaToast(kToastSuccess, GetLocalizedString(IDS_ADMIN_DISMISSED));
  // The reply names the uid, so the row is dropped here without another read, and the last one to
  // go brings up the empty text.
  std::erase_if(rows_, [uid](const NameListRow& row) { return row.id == uid; });
  if (rows_.empty())
    return ShowState(kEmpty);
  ShowRows();
}

// Unlike the blacklist, this leaves the current rows on screen until the answer comes.
void RoomAdminListView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  presenter_->ResetRoomAdmins();
  presenter_->RequestRoomAdmins();
}

// NameListView --------------------------------------------------------------

NameListView::NameListView() = default;

NameListView::~NameListView() = default;

// Builds the tabs once, on the first addition; navigation_bar_ doubles as the mark that this is
// done.
void NameListView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.is_add || details.child != this || navigation_bar_)
    return;
  SetLayoutManager(new views::FillLayout);
  navigation_bar_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  blacklist_ = new BlacklistView;
  admins_ = new RoomAdminListView;
  AddChildView(navigation_bar_);
  blacklist_tab_id_ = navigation_bar_->AddTab(
      base::string16(), new KessamoNavigationBarItem(GetLocalizedString(IDS_NAME_LIST_BLACKLIST_TAB), nullptr),
      blacklist_, nullptr);
  admin_tab_id_ = navigation_bar_->AddTab(
      base::string16(), new KessamoNavigationBarItem(GetLocalizedString(IDS_NAME_LIST_ADMIN_TAB), nullptr), admins_,
      nullptr);
}

gfx::Size NameListView::GetPreferredSize() {
  return gfx::Size(std::max(0, kTabAreaWidth - GetLengthByDPIScale(2)), GetHeightForWidth(0));
}

// The same height for any width and any number of entries, so the popup keeps its size while lists
// load or shrink; longer ones scroll inside the grid.
int NameListView::GetHeightForWidth(int width) {
  return GetLengthByDPIScale(40) + 6 * kListItemHeight;
}

// Reports which list was opened; an id that matches neither tab reports nothing.
void NameListView::OnTabSelected(int item_id) {
  // The first tab is selected while it is added, before its id is known.
  if (item_id == blacklist_tab_id_ || blacklist_tab_id_ < 0)
    ReportTab("namelist:blacklist");
  else if (item_id == admin_tab_id_)
    ReportTab("namelist:manager");
}
