/*
 * Builds the bar's children the first time the view joins a view tree, then keeps them in step
 * with the window, the user data and the guide. Clicks become title bar commands, and the
 * resulting state comes back by another path: widget bounds changes redraw the maximise button,
 * while notifications change the guide label and the avatar. Joining the tree registers for both
 * sources and leaving it drops them, so the view can be taken out and added again without
 * rebuilding. Work that outlives a call, such as the startup guide task and the running menu, is
 * guarded by weak pointers.
 */
#include "orvelle/orvelle/ui/titlebar/titlebar_view.h"

#include <map>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_service.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"
#include "orvelle/orvelle/ui/image_util/image_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/titlebar/title_bar_menu.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_buttons.h"
#include "orvelle/orvelle/ui/titlebar/titlebar_commands.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/account_info.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/menu/menu_item_view.h"
#include "ui/views/controls/menu/menu_runner.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

// A theme colour index for GetThemeColor, not a colour value.
constexpr int kBackgroundColorId = 0;
constexpr char kNoviceGuideShowPref[] = "kessamo.novice_guide_show";

// The comment tab's bottom-bar popups, closed whenever the guide opens.
const std::map<int, int>& BottomBarPopupClosedTypes() {
  // Built on first use and then shared. The values are notification types, and ShowNoviceGuide
  // sends one for each entry in key order.
  static const std::map<int, int> types = {{0, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_54},
                                           {1, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_56},
                                           {2, orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_58}};
  return types;
}

// The guide button: four characters wide at least, plus its icon.
class GuideButton : public KessamoLabelButton {
 public:
  GuideButton(views::ButtonListener* listener, const base::string16& text) : KessamoLabelButton(listener, text) {
    // Multiplies before dividing so that the integer division loses less. A sample of 10
    // characters measuring 60 pixels gives 4 * 60 / 10 + 40 = 64. The zero height sets no minimum.
    minimum_size_ = gfx::Size(4 * GetSampleTextWidth(kFontPx12) / SampleCharacters() + 40, 0);
  }

 private:
  // The sample text's width is a layout unit per character here.
  static int SampleCharacters() {
    const size_t length = GetLocalizedString(IDS_SAMPLE_TEXT).size();
    // An empty sample string counts as one character, which keeps the division in the constructor
    // from dividing by zero.
    return length ? static_cast<int>(length) : 1;
  }
};

secret::SecretCore* ProcessSecretCore() {
  OrvelleProcess* process = GetOrvelleProcess();
  return process ? process->secret_core() : nullptr;
}

// Null when the process, its profile or the preferences do not exist, so callers must check the
// result.
PrefService* UserPrefs() {
  OrvelleProcess* process = GetOrvelleProcess();
  Profile* profile = process ? process->profile() : nullptr;
  return profile ? profile->GetPrefs() : nullptr;
}

}  // namespace

// The core is looked up once, here, and is not owned. If the process has none yet the pointer
// stays null for the life of the view: the avatar then falls back to the default picture and a
// room restart skips StartListening.
TitleBarView::TitleBarView(secret::SecretCore* secret_core)
    : secret_core_(secret_core ? secret_core : ProcessSecretCore()) {}

TitleBarView::~TitleBarView() {
  // Non-null only while this view is registered with the widget. Removal from the tree and the
  // widget's destruction both clear it, so the observer is not removed twice.
  if (observed_widget_)
    observed_widget_->RemoveObserver(this);
}

views::View* TitleBarView::guide_button() const {
  return guide_button_;
}

TitleBarButton* TitleBarView::window_button(int id) const {
  // The guide button has id 0 but is kept in its own field, so it gives null here, as do ids out
  // of range. Before BuildChildren has run, valid ids give null too.
  return id >= kMenuId && id <= kCloseId ? buttons_[id] : nullptr;
}

bool TitleBarView::guide_open() const {
  // The tag holds the open state. It changes when the guide page notification arrives, not when
  // the button is clicked.
  return guide_button_ && guide_button_->tag() == 1;
}

// Building -----------------------------------------------------------------------------

void TitleBarView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Views also receives this call for changes to parents and children; only this view's own
  // arrival or departure matters here.
  if (details.child != this)
    return;
  if (!details.is_add) {
    registrar_.RemoveAll();
    if (observed_widget_) {
      observed_widget_->RemoveObserver(this);
      observed_widget_ = nullptr;
    }
    return;
  }
  // The logo doubles as the "already built" flag. Children survive removal from the tree, so a
  // second arrival must not build them again.
  if (!logo_)
    BuildChildren();
  if (UserInfoService* service = UserInfoService::Get()) {
    service->RequestUserInfo();
    service->RequestRoomInfo();
  }
  for (int type : {orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE, orvelle::NOTIFICATION_DEFERRED_71,
                   orvelle::NOTIFICATION_USER_AVATAR_UPDATED}) {
    // Registering the same type twice is an error in the registrar, hence the check.
    if (!registrar_.IsRegistered(this, type, NotificationService::AllSources()))
      registrar_.Add(this, type, NotificationService::AllSources());
  }
  DCHECK(GetWidget() != nullptr) << "GetWidget() != nullptr";
  if (GetWidget() && GetWidget() != observed_widget_) {
    observed_widget_ = GetWidget();
    observed_widget_->AddObserver(this);
    // The window may already be maximised when the bar joins it, and no bounds change would report
    // that.
    UpdateMaximizeButton();
  }
  if (base::MessageLoop::current()) {
    // Posted so that the guide opens after the current tree change has finished. The weak pointer
    // drops the task if the view is destroyed first.
    base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("TitleBarView::ViewHierarchyChanged"),
                                           base::Bind(&TitleBarView::ShowGuideAtStartup, weak_factory_.GetWeakPtr()));
  }
}

//  | 24 | logo | 24 | guide | ~ | avatar | 6 | menu | settings | 15 | _ | [] | x |
void TitleBarView::BuildChildren() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  // Every control column has resize weight 0 and takes its preferred width, so none of them grows
  // with the window.
  auto add_column = [columns] {
    columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  };
  columns->AddPaddingColumn(0, 24);
  add_column();  // logo
  columns->AddPaddingColumn(0, 24);
  add_column();  // guide
  // The only column with a resize weight. It takes all the spare width and so pushes the avatar
  // and the buttons after it to the right edge.
  columns->AddPaddingColumn(1.0f, 0);
  add_column();  // avatar
  columns->AddPaddingColumn(0, 6);
  add_column();  // menu
  add_column();  // settings
  columns->AddPaddingColumn(0, 15);
  add_column();  // minimise
  add_column();  // maximise / restore
  add_column();  // close

  logo_ = new views::ImageView;
  logo_->SetImage(*GetImageSkiaNamed(IDR_MAIN_TITLEBAR_LOGO));
  guide_button_ = new GuideButton(this, GetLocalizedString(IDS_MAIN_TITLEBAR_GUIDE));
  guide_button_->set_id(kGuideId);
  // Starts as closed, which guide_open reads.
  guide_button_->set_tag(0);
  guide_button_->SetImageForAllStates(*GetImageSkiaNamed(IDR_MAIN_TITLEBAR_GUIDE));
  avatar_button_ = new TitleBarAvatarButton;

  const struct {
    int id;
    int image;
    int tooltip;
  } kButtons[] = {
      {kMenuId, IDR_MAIN_TITLEBAR_MENU, IDS_MAIN_TITLEBAR_MENU},
      {kSettingsId, IDR_MAIN_TITLEBAR_SETTINGS, IDS_MAIN_TITLEBAR_SETTINGS},
      {kMinimizeId, IDR_MAIN_TITLEBAR_MINIMIZE, IDS_TITLEBAR_MINIMIZE},
      {kMaximizeId, IDR_MAIN_TITLEBAR_MAXIMIZE, IDS_TITLEBAR_MAXIMIZE},
      {kCloseId, IDR_MAIN_TITLEBAR_CLOSE, IDS_TITLEBAR_CLOSE},
  };
  for (const auto& spec : kButtons) {
    auto* button = new TitleBarButton(this);
    button->set_id(spec.id);
    button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(spec.image));
    button->SetTooltipText(GetLocalizedString(spec.tooltip));
    buttons_[spec.id] = button;
  }

  // GridLayout fills the columns in call order and skips padding, so these eight views must be
  // added in the order of the eight control columns above. The loop relies on the ids from kMenuId
  // to kCloseId running from left to right.
  layout->StartRow(0, 0);
  layout->AddView(logo_);
  layout->AddView(guide_button_);
  layout->AddView(avatar_button_);
  for (int id = kMenuId; id <= kCloseId; ++id)
    layout->AddView(buttons_[id]);
  ShowAvatar(true);
}

// Decodes the user's picture, rounds it and hands it to the avatar button. With
// |fall_back_to_default| false, a missing or undecodable picture leaves the one on show in place.
void TitleBarView::ShowAvatar(bool fall_back_to_default) {
  // The picture is two pixels smaller than the button's circle: a diameter of 32 gives 30 by 30.
  const int size = avatar_button_->diameter() - 2;
  secret::UserContext* user = secret_core_ ? secret_core_->user_context() : nullptr;
  const std::string bytes = user ? user->avatar() : std::string();
  gfx::ImageSkia picture = bytes.empty() ? gfx::ImageSkia() : orvelle::DecodeImage(bytes.data(), bytes.size());
  if (picture.isNull()) {
    if (!fall_back_to_default)
      return;
    picture = *GetImageSkiaNamed(IDR_DEFAULT_AVATAR);
  }
  gfx::ImageSkia round = orvelle::CreateRoundImage(picture, gfx::Size(size, size));
  if (!round.isNull())
    avatar_button_->avatar_view()->SetImage(round);
}

void TitleBarView::ShowGuideAtStartup() {
  PrefService* prefs = UserPrefs();
  // The lookup comes first because PrefService expects GetBoolean to be called only for a
  // registered preference.
  if (prefs && prefs->FindPreference(kNoviceGuideShowPref) && prefs->GetBoolean(kNoviceGuideShowPref))
    ShowNoviceGuide(0);
}

void TitleBarView::OnPaintBackground(gfx::Canvas* canvas) {
  if (background_painted_)
    canvas->FillRect(GetLocalBounds(), GetThemeColor(kBackgroundColorId));
}

// Interfaces -----------------------------------------------------------------------------

int TitleBarView::NonClientHitTest(const gfx::Point& point) {
  // The handler is this view itself only when no child takes the point. HTCAPTION lets the system
  // drag the window from there, while HTNOWHERE over a button leaves the decision to the caller.
  return GetEventHandlerForPoint(point) == this ? HTCAPTION : HTNOWHERE;
}

void TitleBarView::ShowNoviceGuide(int step) {
  CommandParams params;
  // Points at the parameter on this call's stack, so it is valid only until this method returns.
  params.data = &step;
  ExecuteTitleBarCommand(IDC_SHOW_NOVICE_GUIDE, &params);
  // Each popup type gets the same detail, a pointer to a 1 that lives only for the duration of the
  // Notify calls.
  const int closed = 1;
  for (const auto& [key, type] : BottomBarPopupClosedTypes()) {
    NotificationService::current()->Notify(type, NotificationService::AllSources(),
                                           Details<const int>(&closed));
  }
}

bool TitleBarView::OnMousePressed(const ui::MouseEvent& event) {
  // A press on the bar takes the focus away from whichever control had it. Returning false leaves
  // the press unhandled.
  if (views::FocusManager* focus_manager = GetFocusManager())
    focus_manager->ClearFocus();
  return false;
}

// Buttons and the menu -------------------------------------------------------------------

void TitleBarView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->id()) {
    case kGuideId:
      // Asks for step 3 while the guide is open and step 1 while it is closed. The tag is left
      // alone until the guide page notification reports the new state.
      ShowNoviceGuide(guide_open() ? 3 : 1);
      return;
    case kMenuId:
      RunMenu();
      return;
    case kSettingsId: {
      int page = 0;
      CommandParams params;
      params.data = &page;
      ExecuteTitleBarCommand(IDC_SHOW_SETTINGS, &params);
      return;
    }
    case kMinimizeId:
      ExecuteTitleBarCommand(IDC_MINIMIZE_MAIN_WINDOW);
      return;
    case kMaximizeId:
      // Without a widget the window counts as not maximised. The button's image follows later,
      // through OnWidgetBoundsChanged.
      ExecuteTitleBarCommand(GetWidget() && GetWidget()->IsMaximized() ? IDC_RESTORE_MAIN_WINDOW
                                                                       : IDC_MAXIMIZE_MAIN_WINDOW);
      return;
    case kCloseId:
      ExecuteTitleBarCommand(IDC_CLOSE_MAIN_WINDOW);
      return;
  }
}

void TitleBarView::RunMenu() {
  TitleBarMenu menu(secret_core_);
  menu_runner_ = std::make_unique<views::MenuRunner>(menu.Build());
  gfx::Rect anchor = buttons_[kMenuId]->GetBoundsInScreen();
  // An empty rectangle at the button's lower left corner. A button at (100, 0) that is 28 high
  // gives (100, 28), where the menu's top left corner goes.
  anchor = gfx::Rect(anchor.x(), anchor.bottom(), 0, 0);
  // RunMenuAt returns only after the menu has closed, and the view may be destroyed meanwhile. No
  // member may be touched afterwards until this pointer has been checked.
  base::WeakPtr<TitleBarView> alive = weak_factory_.GetWeakPtr();
  const views::MenuRunner::RunResult result =
      menu_runner_->RunMenuAt(GetWidget(), nullptr, anchor, views::MenuItemView::TOPLEFT, ui::MENU_SOURCE_MOUSE,
                              views::MenuRunner::HAS_MNEMONICS);
  if (result == views::MenuRunner::MENU_DELETED || !alive)
    return;
  menu_runner_.reset();
}

// Window state and notifications ----------------------------------------------------------

void TitleBarView::OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) {
  // Maximising and restoring both change the bounds, so this also catches changes that did not
  // start from the bar's own button.
  UpdateMaximizeButton();
}

void TitleBarView::OnWidgetDestroying(views::Widget* widget) {
  if (widget == observed_widget_) {
    observed_widget_->RemoveObserver(this);
    // Cleared so that neither the destructor nor a later removal touches the destroyed widget.
    observed_widget_ = nullptr;
  }
}

void TitleBarView::UpdateMaximizeButton() {
  TitleBarButton* button = buttons_[kMaximizeId];
  // The button is null until BuildChildren has run.
  if (!button || !GetWidget())
    return;
  const bool maximized = GetWidget()->IsMaximized();
  button->SetImage(views::CustomButton::STATE_NORMAL,
                   GetImageSkiaNamed(maximized ? IDR_MAIN_TITLEBAR_RESTORE : IDR_MAIN_TITLEBAR_MAXIMIZE));
  button->SetTooltipText(GetLocalizedString(maximized ? IDS_TITLEBAR_RESTORE : IDS_TITLEBAR_MAXIMIZE));
  button->SchedulePaint();
}

void TitleBarView::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  switch (type) {
    case orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE: {
      const int* open = orvelle::GetDetails<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(details);
      // A notification without details counts as closed.
      const bool is_open = open && *open;
      guide_button_->set_tag(is_open ? 1 : 0);
      guide_button_->SetText(GetLocalizedString(is_open ? IDS_MAIN_TITLEBAR_GUIDE_CLOSE : IDS_MAIN_TITLEBAR_GUIDE));
      // The two labels can differ in width, so the row is laid out again at once to fit the new
      // text.
      InvalidateLayout();
      Layout();
      return;
    }
    case orvelle::NOTIFICATION_DEFERRED_71:
      RestartRoomConnection();
      return;
    case orvelle::NOTIFICATION_USER_AVATAR_UPDATED:
      // The user already has a picture on show, so a failed decode should not replace it with the
      // default one.
      ShowAvatar(false);
      return;
  }
}

void TitleBarView::RestartRoomConnection() {
  OrvelleBroadcastService* broadcast = OrvelleBroadcastService::Get();
  // Listening needs the service, the core and a signed-in user context for the room id. The
  // reconnect notification below goes out even when one of these is missing.
  if (broadcast && secret_core_ && secret_core_->user_context())
    broadcast->StartListening(secret_core_->account_info().uid, secret_core_->user_context()->room_id());
  orvelle::Notify<orvelle::NOTIFICATION_ROOM_MESSAGE_RECONNECT>();
}
