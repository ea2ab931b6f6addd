/*
 * Shows the room's area and title in one row and lets the title be edited in place. StartEditing
 * swaps the label for the edit, and OnFocusLost ends the edit: its reason decides whether
 * UpdateRoomTitle sends a request. The answer arrives in OnRoomTitleUpdated, which either stores
 * the title and its history or restores the known title and shows a message. Notifications refresh
 * the row from the shared room information. The children are built when the view first joins a
 * hierarchy, so code that can run earlier checks their pointers.
 */
#include "orvelle/orvelle/ui/kessamo/top_toolbar/kessamo_top_toolbar_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/top_toolbar/room_title_history.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/room_info_store.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/screen.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kAreaButtonStyle = 22;
constexpr int kAreaButtonMinWidth = 80;
constexpr int kAreaButtonMinHeight = 20;
constexpr int kTitleStackMinWidth = 150;
constexpr int kOkPadding = 20;
constexpr int kConfirmSpacing = 12;
constexpr int kAreaSpacing = 12;
constexpr int kTitleSpacing = 6;
constexpr int kRightPadding = 21;
constexpr int kEditRadius = 4;
// A caret after the last glyph.
constexpr int kCaretRoom = 2;
constexpr int kBandColorId = 0;

constexpr SkColor kTitleColor = 0xFFFFFFFF;
constexpr SkColor kCounterColor = 0xB3FFFFFF;
constexpr SkColor kEditBorderColor = 0x4CFFFFFF;
constexpr SkColor kListBorderColor = 0xFFFFFFFF;
constexpr SkColor kEditBackgroundColor = 0xFF0F89CF;

// The edit's focus-lost reason that commits the title.
constexpr int kReasonCommit = TarkamiSearchListViewDelegate::kReasonEnter;

// Characters as the edit counts them (a character outside the BMP is one,
// not two UTF-16 units), so the counter never shows more than the limit.
int CountCharacters(const base::string16& text) {
  int count = 0;
  for (char16_t unit : text) {
    // Skips the low half of a surrogate pair, so the pair counts once through its high half. A
    // letter followed by one emoji outside the BMP is three units and counts as 2.
    if (unit < 0xDC00 || unit > 0xDFFF)
      ++count;
  }
  return count;
}

base::string16 CounterText(int length) {
  return base::UTF8ToUTF16(
      base::StringPrintf("%d/%d ", length, KessamoTopToolbarView::kMaxTitleLength));
}

// The message box takes wide strings, while the localized texts are UTF-16.
std::wstring LocalizedWide(int id) {
  return base::UTF16ToWide(GetLocalizedString(id));
}

// The live-area button: a capsule sized to its area name.
class AreaButton : public KessamoCapsuleButton {
 public:
  AreaButton(views::ButtonListener* listener, const base::string16& text)
      : KessamoCapsuleButton(listener, text) {}

  // Announces the new size, since a longer area name needs a wider button.
  void SetText(const base::string16& text) {
    label()->SetText(text);
    PreferredSizeChanged();
  }

  // views::View:
  gfx::Size GetPreferredSize() override {
    gfx::Size text = label()->GetPreferredSize();
    // The text height is added to the width to leave room for the round ends. At 100% scale a
    // caption of 90 by 16 asks for 110 by 20, and one of 20 by 16 is raised from 40 to the minimum
    // width of 80.
    return gfx::Size(std::max(text.width() + text.height() + 4, GetLengthByDPIScale(kAreaButtonMinWidth)),
                     std::max(text.height(), GetLengthByDPIScale(kAreaButtonMinHeight)));
  }

 private:
  // The capsule's caption, its only child.
  OrvelleLabel* label() { return static_cast<OrvelleLabel*>(child_at(0)); }
};

// The title edit on its own rounded blue ground.
class RoomTitleEdit : public TarkamiSearchListView {
 public:
  // The base gets |counter| as its right-hand side view; the copy kept here serves only to measure
  // it for the preferred width.
  RoomTitleEdit(TarkamiSearchListViewDelegate* delegate, views::View* counter)
      : TarkamiSearchListView(delegate, counter, TarkamiNativeEditView::kSideRight), counter_(counter) {}

  // views::View: the whole title beside the counter, with room for the
  // caret; narrower, the edit would scroll the title's first glyphs out of
  // sight. The height follows the row.
  gfx::Size GetPreferredSize() override {
    int left = 0, right = 0;
    edit()->GetHorizontalInsets(&left, &right);
    return gfx::Size(left + edit()->font().GetStringWidth(GetText()) + kCaretRoom +
                         TarkamiNativeEditView::kSideSpacing + counter_->GetPreferredSize().width() + right,
                     0);
  }

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override {
    TarkamiSearchListView::OnPaint(canvas);
    gfx::Rect ground = GetLocalBounds();
    // The ground is painted over what the base has drawn. The inset of 1 leaves the outermost ring
    // of the base's painting visible.
    ground.Inset(1, 1);
    SkPaint paint;
    paint.setAntiAlias(true);
    paint.setColor(kEditBackgroundColor);
    canvas->DrawRoundRect(ground, kEditRadius, paint);
  }

 private:
  views::View* counter_;
};

// The title label and its edit, over each other, as wide as the one shown
// (the label while showing, the edit while editing) and never narrower
// than 150.
class TitleStack : public FillLayoutView {
 public:
  gfx::Size GetPreferredSize() override {
    gfx::Size size(GetLengthByDPIScale(kTitleStackMinWidth), 0);
    for (int i = 0; i < child_count(); ++i) {
      // Hidden children do not count, so switching between label and edit changes the width and
      // needs a Relayout to take effect.
      if (child_at(i)->visible())
        size.SetToMax(child_at(i)->GetPreferredSize());
    }
    return size;
  }
};

// The caller has to add the group to a parent view, which then owns it.
views::View* NewRowGroup(int spacing) {
  auto* group = new views::View;
  group->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, spacing));
  return group;
}

}  // namespace

const char KessamoTopToolbarView::kViewClassName[] = "KessamoTopToolbarView";

// Looks up the core and the preferences on each use, so they may appear or change after
// construction. The other constructor keeps the pointers it is given, and these must outlive their
// use here.
KessamoTopToolbarView::KessamoTopToolbarView()
    : process_services_(true), secret_core_(nullptr), prefs_(nullptr) {}

KessamoTopToolbarView::KessamoTopToolbarView(secret::SecretCore* secret_core, PrefService* prefs)
    : process_services_(false), secret_core_(secret_core), prefs_(prefs) {}

KessamoTopToolbarView::~KessamoTopToolbarView() = default;

secret::SecretCore* KessamoTopToolbarView::secret_core() const {
  return process_services_ ? orvelle::GetSecretCore() : secret_core_;
}

PrefService* KessamoTopToolbarView::prefs() const {
  return process_services_ ? orvelle::GetUserPrefs() : prefs_;
}

std::vector<std::wstring> KessamoTopToolbarView::GetTitleHistory() const {
  return ReadRoomTitleHistory(prefs());
}

bool KessamoTopToolbarView::editing() const {
  // Also false before InitViews, when there is no edit yet.
  return title_edit_ && title_edit_->visible();
}

// Building ---------------------------------------------------------------------

void KessamoTopToolbarView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child != this)
    return;
  if (!details.is_add) {
    // Out of the hierarchy the toolbar hears no notifications. Its children stay, and
    // StartObserving registers again when it is added back.
    registrar_.RemoveAll();
    return;
  }
  // area_button_ is the first child that InitViews makes, so it stands for all of them.
  if (!area_button_)
    InitViews();
  StartObserving();
}

void KessamoTopToolbarView::InitViews() {
  // The caption means "live area" and stays until RefreshArea finds a name that is not empty.
  auto* area_button = new AreaButton(this, u"直播分区");
  area_button_ = area_button;
  area_button_->set_tag(kTagArea);
  LabelButtonStyle area_style;
  if (OrvelleLabelButton::GetStyle(kAreaButtonStyle, &area_style))
    area_button_->SetColorScheme(area_style);

  title_label_ = new OrvelleLabelButton(this, base::string16());
  title_label_->set_tag(kTagTitle);
  title_label_->SetStyle(OrvelleLabelButton::kNoStyle, false);
  title_label_->SetFont(kFontPrimary);
  title_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  title_label_->SetTextColorForAllStates(kTitleColor);

  counter_ = new OrvelleLabel(CounterText(0));
  ApplyLabelStyleSmall(counter_);
  counter_->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
  counter_->SetTextColor(kCounterColor);
  // Holds room for two-digit counts, so that the counter does not widen and push at the title when
  // the count goes from 9 to 10.
  counter_->SetMinimumSize(kFontPx12.GetStringWidth(u" 99/99"), kFontPx12.GetHeight());

  // counter_ has to exist by now: the edit takes it in the constructor and measures it for its own
  // width.
  title_edit_ = new RoomTitleEdit(this, counter_);
  title_edit_->SetMaxLength(kMaxTitleLength);
  title_edit_->SetFont(kFontPrimary);
  title_edit_->SetTextColor(kTitleColor);
  title_edit_->SetBorderColors(kEditBorderColor, kEditBorderColor, kListBorderColor);
  title_edit_->SetBackgroundColor(kEditBackgroundColor);
  // Starts in the state that ShowEditing(false) restores: label and edit button visible, edit and
  // OK / Cancel hidden.
  title_edit_->SetVisible(false);

  auto* title_stack = new TitleStack;
  title_stack->AddChildView(title_label_);
  title_stack->AddChildView(title_edit_);

  edit_group_ = NewRowGroup(0);
  edit_button_ = new OrvelleImageButton(this);
  edit_button_->set_tag(kTagEditTitle);
  edit_button_->SetTooltipText(GetLocalizedString(IDS_SCENEITEM_PROPERTIES));
  if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_TOPBAR_EDIT_TITLE))
    edit_button_->SetImage(views::CustomButton::STATE_NORMAL, image);
  edit_group_->AddChildView(edit_button_);

  confirm_group_ = NewRowGroup(kConfirmSpacing);
  ok_button_ = new OrvelleLabelButton(this, GetLocalizedString(IDS_MESSAGEBOX_OK));
  ok_button_->set_tag(kTagOk);
  ok_button_->SetPadding(kOkPadding, 0);
  cancel_button_ = new OrvelleLabelButton(this, GetLocalizedString(IDS_MESSAGEBOX_CANCEL));
  cancel_button_->set_tag(kTagCancel);
  cancel_button_->SetStyle(OrvelleLabelButton::kNoStyle, false);
  cancel_button_->SetTextColorForAllStates(kTitleColor);
  confirm_group_->AddChildView(ok_button_);
  confirm_group_->AddChildView(cancel_button_);
  confirm_group_->SetVisible(false);

  // Both groups share one cell of the row, so the confirm buttons take the place of the edit
  // button.
  auto* button_stack = new FillLayoutView;
  button_stack->AddChildView(edit_group_);
  button_stack->AddChildView(confirm_group_);

  InitLayout(title_stack, button_stack);

  // The room may be known already: its title and area, and the drop-down
  // from the history, without waiting for the next room information.
  RefreshTitle();
  RefreshArea();
}

//   |area button| 12 |title label / edit| 6 |edit button / OK Cancel| 21
void KessamoTopToolbarView::InitLayout(FillLayoutView* title_stack, FillLayoutView* button_stack) {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  // The area button keeps its own height, centred in the row, while the two stacks after it fill
  // the row's height.
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, GetLengthByDPIScale(kAreaSpacing));
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, GetLengthByDPIScale(kTitleSpacing));
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, GetLengthByDPIScale(kRightPadding));

  // This row and the one at the end have equal weight, so they split the spare height and keep the
  // content in the vertical middle.
  layout->AddPaddingRow(1, 0);
  layout->StartRow(0, 0);
  layout->AddView(area_button_);
  layout->AddView(title_stack);
  layout->AddView(button_stack);
  layout->AddPaddingRow(1, 0);
}

void KessamoTopToolbarView::StartObserving() {
  for (int type : {orvelle::NOTIFICATION_DEFERRED_71, orvelle::NOTIFICATION_ROOM_INFO_UPDATED,
                   orvelle::NOTIFICATION_ROOM_INFO_UPDATE_BEGIN, orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END}) {
    // StartObserving runs each time the view is added; the check keeps a type from being
    // registered twice.
    if (!registrar_.IsRegistered(this, type, NotificationService::AllSources()))
      registrar_.Add(this, type, NotificationService::AllSources());
  }
}

gfx::Size KessamoTopToolbarView::GetPreferredSize() {
  // The width follows the content, but the height is fixed and must match GetHeightForWidth.
  return gfx::Size(views::View::GetPreferredSize().width(), kNavigationItemHeight);
}

int KessamoTopToolbarView::GetHeightForWidth(int width) {
  return kNavigationItemHeight;
}

void KessamoTopToolbarView::OnPaint(gfx::Canvas* canvas) {
  // The bar continues the band of the tab strip beside it; its white texts
  // need that ground.
  canvas->FillRect(GetLocalBounds(), GetThemeColor(kBandColorId));
  views::View::OnPaint(canvas);
}

const char* KessamoTopToolbarView::GetClassName() const {
  return kViewClassName;
}

// Editing ------------------------------------------------------------------------

void KessamoTopToolbarView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    case kTagArea:
      orvelle::ExecuteApplicationCommand(IDC_SHOW_LIVE_PARTITION);
      break;
    case kTagTitle:
    case kTagEditTitle:
      StartEditing();
      break;
    case kTagOk:
      // The reason has to be set before the focus is cleared, because clearing it leads to
      // OnFocusLost, where the reason decides between commit and drop.
      title_edit_->SetFocusLostReason(kReasonCommit);
      if (views::FocusManager* focus_manager = GetFocusManager())
        focus_manager->ClearFocus();
      break;
    case kTagCancel:
      // No commit reason is set, so with the pointer off OK the focus loss drops the typed text
      // and the label keeps the old title.
      if (views::FocusManager* focus_manager = GetFocusManager())
        focus_manager->ClearFocus();
      break;
    default:
      break;
  }
}

// Swaps only the label and the edit. The OK and Cancel group appears once RequestFocus has led to
// OnFocusGained.
void KessamoTopToolbarView::StartEditing() {
  title_label_->SetVisible(false);
  // Comes before RequestFocus, since a hidden view cannot take the focus.
  title_edit_->SetVisible(true);
  // Replaces whatever a dropped edit left behind, so editing starts from the title on show.
  title_edit_->SetText(title_label_->GetText());
  title_edit_->SelectAll();
  title_edit_->RequestFocus();
  title_edit_->DoDropDown();
}

void KessamoTopToolbarView::ContentsChanged(TarkamiSearchListView* sender, const base::string16& text) {
  UpdateCounter(text);
  // The edit grows with its text.
  Relayout();
}

void KessamoTopToolbarView::UpdateCounter(const base::string16& text) {
  counter_->SetText(CounterText(CountCharacters(text)));
}

void KessamoTopToolbarView::OnFocusGained(TarkamiSearchListView* sender) {
  edit_group_->SetVisible(false);
  confirm_group_->SetVisible(true);
  Relayout();
}

void KessamoTopToolbarView::OnClickOutside(TarkamiSearchListView* sender, const gfx::Point& screen_point) {
  // The press on OK takes the focus away before OK hears its click: that
  // focus loss is the commit.
  if (confirm_group_->visible() && ok_button_->GetBoundsInScreen().Contains(screen_point))
    title_edit_->SetFocusLostReason(kReasonCommit);
}

void KessamoTopToolbarView::OnFocusLost(TarkamiSearchListView* sender, int reason) {
  // Only a focus loss without a reason is looked at again; a reason that was already given stands.
  if (reason == kReasonNone && PointerOnOk())
    reason = kReasonCommit;
  const base::string16 text = title_edit_->GetText();
  // An empty title is not sent: the edit closes and the label keeps its old text.
  if (reason == kReasonCommit && !text.empty()) {
    // Shows the new title before the server has answered. If the update fails, RefreshTitle puts
    // the known title back.
    title_label_->SetText(text);
    Relayout();
    UpdateRoomTitle(base::UTF16ToUTF8(text));
  }
  // Ends the editing state for a commit and a drop alike.
  ShowEditing(false);
}

// A press in the window takes the keyboard focus before any view hears
// the press, so a press on OK shows first as a plain focus loss with the
// pointer on OK.
bool KessamoTopToolbarView::PointerOnOk() const {
  // Hidden buttons cannot have been pressed, and without a widget OK has no position on the
  // screen.
  if (!confirm_group_->visible() || !ok_button_->GetWidget())
    return false;
  // The cursor position comes in physical pixels and the button's bounds in DIPs. At 150% scale
  // pixel 300 is DIP 200, so comparing them unconverted would look in the wrong place.
  const gfx::Point pointer =
      gfx::ScreenToDIPPoint(gfx::Screen::GetNativeScreen()->GetCursorScreenPoint());
  return ok_button_->GetBoundsInScreen().Contains(pointer);
}

// Label and edit, and the two button groups, are switched together so that one of each pair is
// visible. The stack widths change with them, hence the layout at the end.
void KessamoTopToolbarView::ShowEditing(bool editing) {
  title_label_->SetVisible(!editing);
  title_edit_->SetVisible(editing);
  edit_group_->SetVisible(!editing);
  confirm_group_->SetVisible(editing);
  Relayout();
}

// The request ----------------------------------------------------------------------

void KessamoTopToolbarView::UpdateRoomTitle(const std::string& title) {
  secret::SecretCore* core = secret_core();
  if (!core)
    return;
  secret::RequestHandle request;
  // The known area id goes along with the new title. The title is also bound into the callback, so
  // the answer is matched to the text that was sent and not to what the edit holds later. The weak
  // pointer drops the answer if the toolbar is gone by then.
  core->live_streaming_service()->UpdateRoomInfo(
      &request, core->user_context()->room_id(), title, core->room_info()->area_id(),
      base::Bind(&KessamoTopToolbarView::OnRoomTitleUpdated, weak_factory_.GetWeakPtr(), title));
  orvelle::StartSecretRequest(&request);
}

// Handles three outcomes: no usable answer (|ok| false), a refusal (|ok| true with a code other
// than 0) and success. Both failures restore the known title before the message appears, so the
// label behind the box no longer shows the rejected one.
void KessamoTopToolbarView::OnRoomTitleUpdated(const std::string& title, bool ok, int code,
                                               const std::string& message) {
  if (!ok) {
    LOG(WARNING) << "Update title information unsuccess!";
    RefreshTitle();
    ShowFailure(LocalizedWide(IDS_ROOM_UPDATE_NO_ANSWER));
    return;
  }
  if (code != 0) {
    RefreshTitle();
    // The code goes in front of the server's text: code 5 with "busy" reads "5 busy".
    ShowFailure(base::StringPrintf(L"%d ", code) + base::UTF8ToWide(message));
    return;
  }
  // The title sent is the room's title now, whatever the edit holds by the
  // time the answer comes.
  if (secret::SecretCore* core = secret_core())
    core->room_info()->set_title(title);
  // Has to follow set_title: saving ends in RefreshTitle, which reads the title back from the room
  // information and would otherwise show the old one.
  SaveTitleHistory(base::UTF8ToWide(title));
}

void KessamoTopToolbarView::ShowFailure(const std::wstring& text) {
  views::Widget* widget = GetWidget();
  // The toolbar may have left its window while the request ran; the box then gets a null parent.
  gfx::NativeView parent = widget ? widget->GetTopLevelWidget()->GetNativeView() : nullptr;
  KessamoMessageBox::ShowWithIconType(parent, LocalizedWide(IDS_ROOM_UPDATE_FAILED_TITLE), text,
                                      LocalizedWide(IDS_MESSAGEBOX_GOT_IT), nullptr, 0);
}

// Merges the accepted title with the entries now in the drop-down, not with those in the
// preferences. They are collected before RefreshTitle clears the list and fills it again from the
// history just written.
void KessamoTopToolbarView::SaveTitleHistory(const std::wstring& accepted) {
  std::vector<std::wstring> entries;
  for (int i = 0; i < title_edit_->GetItemCount(); ++i)
    entries.push_back(base::UTF16ToWide(title_edit_->GetItemText(i)));
  WriteRoomTitleHistory(prefs(), MergeRoomTitleHistory(accepted, entries));
  RefreshTitle();
}

// Refresh ---------------------------------------------------------------------------

void KessamoTopToolbarView::RefreshTitle() {
  if (!title_edit_)
    return;
  // The list is rebuilt from scratch below, so repeated refreshes do not pile up entries.
  title_edit_->ClearItems(false);
  secret::SecretCore* core = secret_core();
  // Without a core, or with an empty title, the label and the edit stay as they are, but the
  // drop-down is still filled from the history.
  const std::wstring title = core ? base::UTF8ToWide(core->room_info()->title()) : std::wstring();
  if (!title.empty()) {
    title_label_->SetText(base::WideToUTF16(title));
    // What the streamer is typing stays.
    if (!editing())
      title_edit_->SetText(base::WideToUTF16(title));
  }
  for (const std::wstring& entry : MakeRoomTitleDropDown(title, GetTitleHistory()))
    title_edit_->AddItem(base::WideToUTF16(entry), 0, 0);
  Relayout();
}

void KessamoTopToolbarView::RefreshArea() {
  secret::SecretCore* core = secret_core();
  if (!area_button_ || !core)
    return;
  const std::string area_name = core->room_info()->area_name();
  // An empty name keeps the present caption, so the button does not go blank.
  if (area_name.empty())
    return;
  // InitViews stores an AreaButton in this pointer, which is what makes the cast valid.
  static_cast<AreaButton*>(area_button_)->SetText(base::UTF8ToUTF16(area_name));
  Relayout();
}

void KessamoTopToolbarView::Observe(int type, const NotificationSource& source,
                                    const NotificationDetails& details) {
  switch (type) {
    case orvelle::NOTIFICATION_DEFERRED_71:
      RefreshTitle();
      RefreshArea();
      break;
    case orvelle::NOTIFICATION_ROOM_INFO_UPDATED:
      // Leaves the title alone; that is reloaded by the case above and after this view's own title
      // requests.
      RefreshArea();
      break;
    case orvelle::NOTIFICATION_ROOM_INFO_UPDATE_BEGIN:
      // From begin to end of an update the area button takes no clicks. Each begin needs its end,
      // or the button stays disabled.
      if (area_button_)
        area_button_->SetEnabled(false);
      break;
    case orvelle::NOTIFICATION_ROOM_INFO_UPDATE_END:
      if (area_button_)
        area_button_->SetEnabled(true);
      break;
    default:
      break;
  }
}

// Lays the row out at once instead of waiting for the next pass, so the bounds are current when
// the caller goes on. Invalidating first also reaches the parents, since the preferred width may
// have changed.
void KessamoTopToolbarView::Relayout() {
  InvalidateLayout();
  Layout();
  SchedulePaint();
}
