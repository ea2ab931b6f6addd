/*
 * Turns the site's replies about past PKs and received invitations into scrolling rows, and rows
 * into peer menus. A list builds its views when it is first added to a parent, so that must come
 * before a reply is handled. Reload sends a request; the reply replaces records_, and ShowState
 * then has the grid read them back through the model methods, which fill one row view per record.
 * Each row holds its own request object: a right click stores the screen point and asks for the
 * blacklist state, and the answer opens the menu there.
 */
#include "orvelle/orvelle/ui/kessamo/colive/colive_record_lists.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_peer_context_menu.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/layout/grid_layout.h"

namespace {

using orvelle::ColiveInvitationRecord;
using orvelle::ColivePKRecord;
using views::GridLayout;

constexpr SkColor kListBackground = 0xFFF7F9FA;
constexpr SkColor kHoverBackground = 0xFFDAE6EC;
constexpr SkColor kEmptyTextColor = 0xFFA1B2BF;
constexpr SkColor kAcceptedColor = 0xFFFB7299;
constexpr SkColor kRefusedColor = 0xFFA1B2BF;
// These lengths are unscaled; code that uses them passes them through the DPI helpers first.
constexpr int kRowWidth = 320;
constexpr int kRowHeight = 44;
constexpr int kAvatarSide = 32;
constexpr int kResultSide = 32;
// The statistics give way first when fewer rows than these fit below.
constexpr int kRowsBelowStats = 9;

KessamoAvatarView* MakeAvatar() {
  auto* avatar = new KessamoAvatarView;
  avatar->SetAvatarSize(GetSizeByDPIScale(gfx::Size(kAvatarSide, kAvatarSide)));
  return avatar;
}

OrvelleLabel* MakeName() {
  auto* name = new OrvelleLabel;
  ApplyLabelStyleNormal(name);
  name->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return name;
}

// One statistic: a value (with "%" beside it for the rate) above its caption.
views::View* MakeStatBlock(OrvelleLabel** value, int caption_id, bool percent) {
  // |value| hands the value label back to the caller, which rewrites it after replies; until then
  // it shows "--". The labels belong to the block once they are added to its layout.
  auto* block = new views::View;
  auto* layout = new GridLayout(block);
  block->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  // TRAILING puts the value on the row's bottom edge, as for the "%" column, so the large number
  // and the smaller sign end at the same height.
  columns->AddColumn(GridLayout::CENTER, GridLayout::TRAILING, 0, GridLayout::USE_PREF, 0, 0);
  if (percent)
    columns->AddColumn(GridLayout::LEADING, GridLayout::TRAILING, 0, GridLayout::USE_PREF, 0, 0);
  *value = new OrvelleLabel(base::ASCIIToUTF16("--"));
  ApplyLabelStyleNormalDark(*value);
  (*value)->SetFont(kFontPx22Bold);
  layout->StartRow(0, 0);
  layout->AddView(*value);
  if (percent) {
    auto* sign = new OrvelleLabel(base::ASCIIToUTF16("%"));
    ApplyLabelStyleNormalDark(sign);
    layout->AddView(sign);
  }
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  auto* caption = new OrvelleLabel(GetLocalizedString(caption_id));
  ApplyLabelStyleNormal(caption);
  // For the rate the caption spans both columns, so it is centred under the number and its "%"
  // together and not under the number alone.
  layout->AddView(caption, percent ? 2 : 1, 1);
  return block;
}

// A past PK: avatar, name and result image. The row has a presenter of its own, so a blacklist
// answer comes back to the row that asked for it.
class PKRecordItemView : public ColiveRecordItemView, public orvelle::PKRecordsDetailsPresenter::ItemDelegate {
 public:
  // Without a core there is no presenter, and a right click then asks for nothing and opens no
  // menu.
  PKRecordItemView(GridView* grid, secret::SecretCore* core) : ColiveRecordItemView(grid, kListBackground) {
    if (core)
      presenter_ = std::make_unique<orvelle::PKRecordsDetailsPresenterImpl>(
          core, static_cast<orvelle::PKRecordsDetailsPresenter::ItemDelegate*>(this));
    avatar_ = MakeAvatar();
    name_ = MakeName();
    // The button is only a picture here: it has no listener and is disabled.
    result_icon_ = new OrvelleImageButton(nullptr);
    result_icon_->SetEnabled(false);
    const gfx::Size side = GetSizeByDPIScale(gfx::Size(kResultSide, kResultSide));
    result_icon_->SetFixedSize(side.width(), side.height());
    result_icon_->SetStretch(true);
    LayOutRow(avatar_, name_, result_icon_);
  }

  // Writes every part of the row, so nothing of a record shown earlier stays behind. The layout at
  // the end is needed because a new name can change the widths.
  void Fill(const ColivePKRecord& record) {
    SetUser(record.uid, record.room_id);
    avatar_->SetAvatarData(record.avatar_data);
    avatar_->SetBorderColor(static_cast<SkColor>(record.ring_color));
    name_->SetText(base::UTF8ToUTF16(record.name));
    const int image = ColivePKResultImageId(record.result);
    // A result without an image, such as 7, gives id 0 and so a null image, which clears the
    // picture of an earlier record.
    result_icon_->SetImage(views::CustomButton::STATE_NORMAL, image ? GetImageSkiaNamed(image) : nullptr);
    result_icon_->SchedulePaint();
    InvalidateLayout();
    Layout();
  }

  // The presenter knows the row only as its ItemDelegate; this passes the answer to the base row,
  // which opens the menu.
  void OnPKBlacklistState(bool success, int state) override { OnBlacklistState(success, state); }

 private:
  void RequestBlacklistState(int64_t uid) override {
    if (presenter_)
      presenter_->RequestPKBlacklistState(uid);
  }

  std::unique_ptr<orvelle::PKRecordsDetailsPresenterImpl> presenter_;
  KessamoAvatarView* avatar_ = nullptr;
  OrvelleLabel* name_ = nullptr;
  OrvelleImageButton* result_icon_ = nullptr;
};

// A received invitation: avatar, name and whether it was accepted. It differs from the PK row in
// its transparent background, its avatar loaded by URL and its trailing text label.
class InvitationItemView : public ColiveRecordItemView, public orvelle::ColiveInvitedRequests::ItemDelegate {
 public:
  InvitationItemView(GridView* grid, secret::SecretCore* core) : ColiveRecordItemView(grid, SK_ColorTRANSPARENT) {
    if (core)
      requests_ = std::make_unique<orvelle::ColiveInvitedRequests>(
          core, static_cast<orvelle::ColiveInvitedRequests::ItemDelegate*>(this));
    avatar_ = MakeAvatar();
    name_ = MakeName();
    status_label_ = new OrvelleLabel;
    ApplyLabelStyleNormal(status_label_);
    LayOutRow(avatar_, name_, status_label_);
  }

  void Fill(const ColiveInvitationRecord& record) {
    SetUser(record.uid, record.room_id);
    avatar_->SetAvatarUrl(record.avatar_url);
    avatar_->SetBorderColor(static_cast<SkColor>(record.ring_color));
    name_->SetText(base::UTF8ToUTF16(record.name));
    // Zero means refused and any other value accepted; the text and its colour test the same
    // field, so change both together.
    status_label_->SetText(GetLocalizedString(record.first_status ? IDS_COLIVE_ACCEPT : IDS_COLIVE_REFUSE));
    status_label_->SetEnabledColor(record.first_status ? kAcceptedColor : kRefusedColor);
    InvalidateLayout();
    Layout();
  }

  void OnPKBlacklistState(bool success, int state) override { OnBlacklistState(success, state); }

 private:
  void RequestBlacklistState(int64_t uid) override {
    if (requests_)
      requests_->RequestPKBlacklistState(uid);
  }

  std::unique_ptr<orvelle::ColiveInvitedRequests> requests_;
  KessamoAvatarView* avatar_ = nullptr;
  OrvelleLabel* name_ = nullptr;
  OrvelleLabel* status_label_ = nullptr;
};

}  // namespace

// "56%" becomes "56"; a text without "%" passes through unchanged.
base::string16 ColiveRateValueText(const std::string& rate) {
  std::string value = rate;
  const size_t percent = value.find('%');
  if (percent != std::string::npos)
    value.erase(percent, 1);
  return base::UTF8ToUTF16(value);
}

int ColivePKResultImageId(int result) {
  switch (result) {
    case 0:
      return IDR_COLIVE_PK_RESULT_LOSE;
    case 1:
      return IDR_COLIVE_PK_RESULT_DRAW;
    case 2:
      return IDR_COLIVE_PK_RESULT_WIN;
  }
  // 0 stands for no image, which Fill tests before it looks up a resource.
  return 0;
}

// ColiveRecordListBase ---------------------------------------------------------

ColiveRecordListBase::ColiveRecordListBase(int loading_text, int failed_text, int empty_text)
    : state_texts_{loading_text, failed_text, empty_text} {}

ColiveRecordListBase::~ColiveRecordListBase() = default;

// The list itself is the grid's model. The scroll view starts hidden, so the loading text painted
// by the list can be seen until a reply brings rows.
void ColiveRecordListBase::BuildGrid(const base::Callback<GridItemView*()>& make_row) {
  grid_ = new GridView(this);
  grid_->RegisterItemConstructor(kItemType, make_row);
  grid_->set_background(views::Background::CreateSolidBackground(kListBackground));
  grid_->GetScrollView()->set_background(views::Background::CreateSolidBackground(kListBackground));
  grid_->GetScrollView()->SetVisible(false);
  AddChildView(grid_->GetScrollView());
}

// Call this after records_ has been replaced: the reload takes its item count from there.
// BuildGrid must have run, as grid_ is used without a check. The repaint draws or removes the
// placeholder text, which belongs to this view and not to the grid.
void ColiveRecordListBase::ShowState(int state, bool has_rows) {
  state_ = state;
  grid_->Reload(GridView::kScrollToTop);
  grid_->GetScrollView()->SetVisible(has_rows);
  InvalidateLayout();
  Layout();
  SchedulePaint();
}

void ColiveRecordListBase::LogFirstRow(const char* what) {
  // Without a widget there is no screen position to report.
  if (!GetWidget())
    return;
  // Laid out first so that the rows just reloaded have their places before they are measured.
  grid_->GetScrollView()->Layout();
  for (GridItemView* view : grid_->GetShownViews()) {
    if (view->index() != 0)
      continue;
    gfx::Point centre = view->GetLocalBounds().CenterPoint();
    views::View::ConvertPointToScreen(view, &centre);
    LOG(INFO) << what << " first row at " << centre.x() << "," << centre.y();
  }
}

gfx::Rect ColiveRecordListBase::GridBounds() const {
  return GetLocalBounds();
}

void ColiveRecordListBase::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  // Must come before the text lookup: state_texts_ has entries for states 0 to 2 only, and kRows
  // is 3.
  if (state_ == kRows)
    return;
  PaintListPlaceholder(canvas, GridBounds(), state_, GetLocalizedString(state_texts_[state_]), kEmptyTextColor);
}

// This and the model methods below describe one section, with no header and a single row type, so
// |section| makes no difference to either list.
int ColiveRecordListBase::GetSectionCount() {
  return 1;
}

int ColiveRecordListBase::GetSectionHeaderHeight(int section) {
  return 0;
}

gfx::Size ColiveRecordListBase::GetItemSize(int section) {
  // The 2 is taken off after scaling: at a scale of 1 a row is 318 by 44.
  return gfx::Size(GetLengthByDPIScale(kRowWidth) - 2, GetLengthByDPIScale(kRowHeight));
}

int ColiveRecordListBase::GetHeaderTypeId(int section) {
  return -1;
}

int ColiveRecordListBase::GetItemTypeId(int section, int index) {
  return kItemType;
}

// ColivePKRecordListView -------------------------------------------------------

ColivePKRecordListView::ColivePKRecordListView(secret::SecretCore* core)
    : ColiveRecordListBase(IDS_COLIVE_RECORDS_LOADING, IDS_COLIVE_RECORDS_FAILED, IDS_COLIVE_RECORDS_EMPTY),
      core_(core) {
  // A null core leaves the list without a presenter, and Reload then does nothing. The cast gives
  // the presenter this list as its list delegate; rows pass themselves as item delegates.
  if (core_)
    presenter_ = std::make_unique<orvelle::PKRecordsDetailsPresenterImpl>(
        core_, static_cast<orvelle::PKRecordsDetailsPresenter::ListDelegate*>(this));
}

ColivePKRecordListView::~ColivePKRecordListView() = default;

void ColivePKRecordListView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // stats_area_ doubles as the mark that Build has run, so adding the list to a parent a second
  // time makes no second set of views.
  if (details.is_add && details.child == this && !stats_area_)
    Build();
}

void ColivePKRecordListView::Build() {
  stats_area_ = new views::View;
  stats_area_->set_background(views::Background::CreateSolidBackground(SK_ColorWHITE));
  auto* layout = new GridLayout(stats_area_);
  stats_area_->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  // The outer margins are fixed at 52 and the two gaps between the blocks share the spare width
  // equally.
  columns->AddPaddingColumn(0, 52);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(1.0f, 0);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(1.0f, 0);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 52);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(MakeStatBlock(&first_count_label_, IDS_COLIVE_PK_COUNT, false));
  layout->AddView(MakeStatBlock(&second_count_label_, IDS_COLIVE_PK_WIN_COUNT, false));
  layout->AddView(MakeStatBlock(&rate_label_, IDS_COLIVE_PK_WIN_RATE, true));
  layout->AddPaddingRow(0, 12);
  AddChildView(stats_area_);
  // The lambda takes the list and not the grid because grid() is still null while the callback is
  // being bound; BuildGrid sets it. Unretained means the callback must not run after the list is
  // gone.
  BuildGrid(base::Bind(
      [](ColivePKRecordListView* list, secret::SecretCore* core) -> GridItemView* {
        return new PKRecordItemView(list->grid(), core);
      },
      base::Unretained(this), core_));
}

void ColivePKRecordListView::Layout() {
  // Layout can be called before Build has made the views.
  if (!stats_area_)
    return;
  const int row = GetLengthByDPIScale(kRowHeight);
  // With rows of 44, nine need 396. If the statistics want 80, a height of 500 leaves 104 and they
  // get all 80; at 440 they get 44, and at 380 the difference is negative and they get 0.
  const int stats = std::max(0, std::min(stats_area_->GetPreferredSize().height(), height() - kRowsBelowStats * row));
  stats_area_->SetBounds(0, 0, width(), stats);
  grid()->GetScrollView()->SetBounds(0, stats, width(), std::max(0, height() - stats));
}

// Matches the area Layout gives the grid, so the placeholder text is centred below the statistics
// and not over them.
gfx::Rect ColivePKRecordListView::GridBounds() const {
  return stats_area_ ? gfx::Rect(0, stats_area_->bounds().bottom(), width(), height() - stats_area_->bounds().bottom())
                     : GetLocalBounds();
}

void ColivePKRecordListView::Reload() {
  if (presenter_)
    presenter_->GetPKList();
}

void ColivePKRecordListView::OnPKList(bool success, const orvelle::PKRecordsDetailsPresenter::PKListRateInfo& rate,
                                      const std::vector<ColivePKRecord>& records) {
  // The old rows go even when the request failed, so the failure text never stands over old
  // records. The statistics keep their last text in that case.
  records_.clear();
  int state = kFailed;
  // An empty list sets only the two counts; on a first load the rate keeps its "--".
  if (success && records.empty()) {
    state = kEmpty;
    first_count_label_->SetText(base::ASCIIToUTF16("0"));
    second_count_label_->SetText(base::ASCIIToUTF16("0"));
  } else if (success) {
    state = kRows;
    records_ = records;
    first_count_label_->SetText(base::IntToString16(rate.count));
    second_count_label_->SetText(base::IntToString16(rate.win_count));
    rate_label_->SetText(ColiveRateValueText(rate.win_rate));
  }
  ShowState(state, !records_.empty());
  // The new texts can have other widths while the area keeps its bounds, so the blocks are placed
  // again here.
  stats_area_->InvalidateLayout();
  stats_area_->Layout();
  LOG(INFO) << "Co-streaming PK records state " << state << " rows " << records_.size() << " rate "
            << rate.win_rate;
  LogFirstRow("Co-streaming PK records");
}

int ColivePKRecordListView::GetItemCount(int section) {
  return static_cast<int>(records_.size());
}

void ColivePKRecordListView::UpdateItemView(GridItemView* view) {
  // The cast relies on the row constructor given to BuildGrid, which makes only PKRecordItemView.
  // An index outside records_ leaves the view as it is.
  if (view->type_id() == kItemType && view->index() >= 0 && view->index() < static_cast<int>(records_.size()))
    static_cast<PKRecordItemView*>(view)->Fill(records_[view->index()]);
}

// ColiveInvitationListView -----------------------------------------------------

ColiveInvitationListView::ColiveInvitationListView(secret::SecretCore* core)
    : ColiveRecordListBase(IDS_COLIVE_RECORDS_LOADING, IDS_COLIVE_RECORDS_FAILED, IDS_COLIVE_RECORDS_EMPTY),
      core_(core) {
  if (core_)
    requests_ = std::make_unique<orvelle::ColiveInvitedRequests>(
        core_, static_cast<orvelle::ColiveInvitedRequests::ListDelegate*>(this));
}

ColiveInvitationListView::~ColiveInvitationListView() = default;

void ColiveInvitationListView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // The existing grid marks the list as built, so a later add does not build it again.
  if (!details.is_add || details.child != this || grid())
    return;
  // As in the PK list, grid() is read when a row is made, since it is not set yet at this point.
  BuildGrid(base::Bind(
      [](ColiveInvitationListView* list, secret::SecretCore* core) -> GridItemView* {
        return new InvitationItemView(list->grid(), core);
      },
      base::Unretained(this), core_));
}

void ColiveInvitationListView::Layout() {
  if (grid())
    grid()->GetScrollView()->SetBoundsRect(GetLocalBounds());
}

void ColiveInvitationListView::Reload() {
  if (requests_)
    requests_->RequestBeInvitedList();
}

void ColiveInvitationListView::OnBeInvitedList(bool success, const std::vector<ColiveInvitationRecord>& records) {
  records_.clear();
  if (success)
    records_ = records;
  // Worked out from records_ after the copy, so kRows is reported only when there are rows to
  // show.
  const int state = !success ? kFailed : records_.empty() ? kEmpty : kRows;
  ShowState(state, !records_.empty());
  LOG(INFO) << "Co-streaming received invitations state " << state << " rows " << records_.size();
  LogFirstRow("Co-streaming received invitations");
}

int ColiveInvitationListView::GetItemCount(int section) {
  return static_cast<int>(records_.size());
}

void ColiveInvitationListView::UpdateItemView(GridItemView* view) {
  // Here the row constructor makes only InvitationItemView, which the cast depends on.
  if (view->type_id() == kItemType && view->index() >= 0 && view->index() < static_cast<int>(records_.size()))
    static_cast<InvitationItemView*>(view)->Fill(records_[view->index()]);
}

// ColiveRecordItemView ---------------------------------------------------------

ColiveRecordItemView::ColiveRecordItemView(GridView* grid, SkColor background)
    : GridItemView(ColiveRecordListBase::kItemType, grid), row_background_(background) {}

ColiveRecordItemView::~ColiveRecordItemView() = default;

// Fill calls this first; the ids are what a right click asks about and what the menu receives.
void ColiveRecordItemView::SetUser(int64_t uid, int64_t room_id) {
  uid_ = uid;
  room_id_ = room_id;
}

void ColiveRecordItemView::LayOutRow(KessamoAvatarView* avatar, OrvelleLabel* name, views::View* trailing) {
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 21);
  columns->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::TRAILING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 21);
  // The row takes the full height of the item, so the three parts are centred vertically in it.
  layout->StartRow(1.0f, 0);
  layout->AddView(avatar);
  layout->AddView(name);
  layout->AddView(trailing);
}

bool ColiveRecordItemView::OnMousePressed(const ui::MouseEvent& event) {
  // Only the right button alone, on the row.
  if (!event.IsOnlyRightMouseButton() || !HitTestPoint(event.location()))
    return false;
  // Kept in screen coordinates because the menu opens only when the answer arrives, in
  // OnBlacklistState.
  menu_point_ = event.location();
  views::View::ConvertPointToScreen(this, &menu_point_);
  RequestBlacklistState(uid_);
  return true;
}

// A failed request opens no menu, since the menu needs to know whether the user is blacklisted.
void ColiveRecordItemView::OnBlacklistState(bool success, int state) {
  if (!success)
    return;
  // Only state 1 counts as blacklisted; any other value is passed on as false.
  ShowColivePeerContextMenu(1, this, menu_point_, {uid_, room_id_, state == 1});
}

void ColiveRecordItemView::OnMouseEntered(const ui::MouseEvent& event) {
  // OnPaintBackground picks its colour by this flag, so each change needs a repaint.
  hovered_ = true;
  SchedulePaint();
}

void ColiveRecordItemView::OnMouseExited(const ui::MouseEvent& event) {
  hovered_ = false;
  SchedulePaint();
}

void ColiveRecordItemView::OnPaintBackground(gfx::Canvas* canvas) {
  const SkColor color = hovered_ ? kHoverBackground : row_background_;
  // A fully transparent colour is not painted, so an invitation row that is not hovered shows the
  // list's background.
  if (SkColorGetA(color))
    canvas->FillRect(GetLocalBounds(), color);
}
