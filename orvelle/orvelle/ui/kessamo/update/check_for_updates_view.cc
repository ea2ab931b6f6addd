/*
 * Shows the update window and moves it between pages as the presenter reports on checks, downloads
 * and the installer. The outer view observes the presenter and turns its callbacks into a status
 * or a percentage; ApplyStatus maps a status to the message page or to a page of the operate view,
 * then fits the window to it. Download, ignore and later presses go to the presenter, and the
 * window changes when a callback comes back. ShowAsk has to run before the ask page is shown,
 * because it fills the title, notes and stored result that the other operate pages share. A global
 * pointer keeps the window single.
 */
#include "orvelle/orvelle/ui/kessamo/update/check_for_updates_view.h"

#include <string>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_command_owner.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_progress_bar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/non_client_view.h"

namespace {

constexpr int kWindowWidth = 380;
constexpr int kPadding = 20;
constexpr int kSpacing = 12;
constexpr int kProgressBarHeight = 6;
// The colour numbers are keys for GetThemeColor, not colour values.
constexpr int kFailureColor = 12;
constexpr int kProgressColor = 42;
constexpr int kProgressTrackColor = 41;

// The open window, or null. The view's constructor sets it and WindowClosing or the destructor
// clears it, so a new window can open once the old one starts to close.
CheckForUpdatesView* g_update_window = nullptr;

views::View* NewPage(views::BoxLayout::Orientation orientation) {
  auto* page = new views::View;
  page->SetLayoutManager(new views::BoxLayout(orientation, 0, 0, kSpacing));
  return page;
}

OrvelleLabel* NewLabel(const string16& text) {
  auto* label = new OrvelleLabel(text);
  ApplyLabelStyleNormalDark(label);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

// Statuses shown as a text with a Close button. The others go to the operate view, so a new text
// status must be added here as well as in the switch of ApplyStatus.
bool IsMessageStatus(UpdateStatus status) {
  return status == UpdateStatus::ALREADY_UPDATE_TO_DATE || status == UpdateStatus::CHECKING ||
         status == UpdateStatus::CHECK_FAILED;
}

// The first of a pair of statuses for the start-up check, the second for
// the manual one.
UpdateStatus Pick(bool auto_check, UpdateStatus automatic, UpdateStatus manual) {
  return auto_check ? automatic : manual;
}

// Runs as a posted task and takes no view, so it does not depend on the update window still
// existing.
void ExitForInstaller() {
  OrvelleProcess* process = GetOrvelleProcess();
  if (!process)
    return;
  // The reference keeps the command owner alive while the exit command runs.
  scoped_refptr<OrvelleCommandOwner> obs = process->orvelle_obs();
  orvelle::ExecuteCommand(obs.get(), IDC_EXIT);
}

}  // namespace

// CheckUpdatesOperateView -----------------------------------------------------

CheckUpdatesOperateView::CheckUpdatesOperateView(orvelle::CheckForUpdatesPresenter* presenter)
    : presenter_(presenter) {
  // The title and notes are siblings of the three pages, not part of one, so they stay in place
  // whichever page is shown.
  SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, 0, 0, kSpacing));
  title_label_ = NewLabel(string16());
  AddChildView(title_label_);
  notes_label_ = NewLabel(string16());
  notes_label_->SetMultiLine(true);
  AddChildView(notes_label_);

  const struct {
    ButtonTag tag;
    int text;
    int style;
  } buttons[] = {
      {kTagUpdateNow, IDS_UPDATE_NOW, kStyleDefault},
      {kTagIgnore, IDS_UPDATE_IGNORE, kStyleOutlined},
      {kTagLater, IDS_UPDATE_LATER, kStyleOutlined},
      {kTagInstall, IDS_UPDATE_INSTALL, kStyleDefault},
      {kTagRetry, IDS_UPDATE_RETRY, kStyleDefault},
  };
  // The tag is both the index into buttons_ and the case in ButtonPressed. A new button needs a
  // tag that fits both, and a page below to hold it.
  for (const auto& spec : buttons) {
    auto* button = new KessamoLabelButton(this, GetLocalizedString(spec.text), spec.style);
    button->set_tag(spec.tag);
    button->set_min_size(GetMediumButtonSize());
    button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
    buttons_[spec.tag] = button;
  }
  ask_view_ = NewPage(views::BoxLayout::kHorizontal);
  for (ButtonTag tag : {kTagUpdateNow, kTagIgnore, kTagLater})
    ask_view_->AddChildView(buttons_[tag]);
  // These two stay hidden until ShowAsk is told that the result came from an automatic check.
  buttons_[kTagIgnore]->SetVisible(false);
  buttons_[kTagLater]->SetVisible(false);
  AddChildView(ask_view_);

  progress_view_ = NewPage(views::BoxLayout::kVertical);
  progress_label_ = NewLabel(base::UTF8ToUTF16("0%"));
  progress_view_->AddChildView(progress_label_);
  progress_bar_ = new OrvelleProgressBar;
  progress_bar_->SetCustomPaint(GetLengthByDPIScale(kProgressBarHeight), GetThemeColor(kProgressColor),
                                GetThemeColor(kProgressTrackColor));
  progress_view_->AddChildView(progress_bar_);
  buttons_[kTagRetry]->SetVisible(false);
  progress_view_->AddChildView(buttons_[kTagRetry]);
  AddChildView(progress_view_);

  install_view_ = NewPage(views::BoxLayout::kVertical);
  install_view_->AddChildView(buttons_[kTagInstall]);
  install_note_ = NewLabel(GetLocalizedString(IDS_UPDATE_INSTALL_NOTE));
  install_note_->SetMultiLine(true);
  install_note_->SetVisible(false);
  install_view_->AddChildView(install_note_);
  AddChildView(install_view_);

  // Null matches no page, so all three start hidden. ShowAsk relies on this, as it checks that the
  // ask page is not up yet.
  ShowPage(nullptr);
}

CheckUpdatesOperateView::~CheckUpdatesOperateView() = default;

KessamoLabelButton* CheckUpdatesOperateView::button(ButtonTag tag) {
  return buttons_[tag];
}

// Shows the given page and hides the other two by comparing pointers; null hides them all. The
// default role moves along, so a button on a hidden page does not keep it.
void CheckUpdatesOperateView::ShowPage(views::View* page) {
  for (views::View* each : {ask_view_, progress_view_, install_view_})
    each->SetVisible(each == page);
  // Return answers the page's main button.
  buttons_[kTagUpdateNow]->SetIsDefault(page == ask_view_);
  buttons_[kTagInstall]->SetIsDefault(page == install_view_);
  // Retry is hidden during a normal download, and the progress page then has no default button.
  buttons_[kTagRetry]->SetIsDefault(page == progress_view_ && buttons_[kTagRetry]->visible());
  InvalidateLayout();
}

// Fills the shared labels and keeps the result, but leaves showing a page to ApplyStatus. For
// version 2.1 an automatic check gives its own heading followed by " 2.1" and adds Ignore and
// Later; a manual check uses the other heading and leaves Update now alone on the page.
void CheckUpdatesOperateView::ShowAsk(bool auto_check, const orvelle::UpdateCheckResult& result) {
  DCHECK(!ask_view_->visible());
  result_ = result;
  title_label_->SetText(GetLocalizedString(auto_check ? IDS_UPDATE_NEW_VERSION_FOUND : IDS_UPDATE_NEW_VERSION_MANUAL) +
                        base::UTF8ToUTF16(" " + result.version));
  buttons_[kTagIgnore]->SetVisible(auto_check);
  buttons_[kTagLater]->SetVisible(auto_check);
  notes_label_->SetText(base::UTF8ToUTF16(result.notes));
  InvalidateLayout();
}

// For 45 the label ends in "45%" and the bar gets 0.45. The number is remembered so that
// ShowDownloading can restore it after a failure.
void CheckUpdatesOperateView::SetProgress(unsigned percent) {
  percent_ = percent;
  progress_label_->SetText(GetLocalizedString(IDS_UPDATE_DOWNLOADING) +
                           base::UTF8ToUTF16("  " + std::to_string(percent) + "%"));
  // The divisor is a double on purpose; integer division would give 0 for every value below 100.
  progress_bar_->SetValue(percent / 100.0);
}

// Brings the progress page back from its failed look. A visible Retry button is the mark of a
// failure, so on a first start this returns at once and leaves the label as it is.
void CheckUpdatesOperateView::ShowDownloading() {
  if (!buttons_[kTagRetry]->visible())
    return;
  buttons_[kTagRetry]->SetVisible(false);
  buttons_[kTagRetry]->SetIsDefault(false);
  ApplyLabelStyleNormalDark(progress_label_);
  // Replaces the failure text with the last known percentage until new progress arrives.
  SetProgress(percent_);
  InvalidateLayout();
}

// ApplyStatus must show the progress page first, as the check below demands. percent_ is left
// untouched, so a retry can show the old figure again.
void CheckUpdatesOperateView::ShowDownloadFailed(const string16& text) {
  DCHECK(progress_view_->visible());
  progress_label_->SetText(text);
  progress_label_->SetEnabledColor(GetThemeColor(kFailureColor));
  // The part kept on disk lets the retry go on where the download stopped.
  buttons_[kTagRetry]->SetVisible(true);
  // ShowPage ran just before this, when Retry could still be hidden, so the default role has to be
  // given here.
  buttons_[kTagRetry]->SetIsDefault(true);
  InvalidateLayout();
}

// Installs at once when no broadcast is running. Otherwise it only asks, and the install waits for
// OnEndBroadcastAnswered.
void CheckUpdatesOperateView::RequestInstall() {
  if (!presenter_->IsBroadcasting()) {
    Install();
    return;
  }
  LOG(INFO) << "Installing the update ends the broadcast; asking first";
  KessamoMessageBox::ResultClosure closure;
  // The weak pointer drops the answer if this view is destroyed while the question is open.
  closure.callback = base::Bind(&CheckUpdatesOperateView::OnEndBroadcastAnswered, weak_factory_.GetWeakPtr());
  // The button captions travel as one comma-separated string and the answer comes back as a
  // caption, so OnEndBroadcastAnswered must compare with the same OK resource that is used here.
  const std::wstring buttons =
      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK) + u"," + GetLocalizedString(IDS_MESSAGEBOX_CANCEL));
  views::Widget* widget = GetWidget();
  KessamoMessageBox::ShowWithIconType(widget ? widget->GetNativeView() : nullptr,
                                      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_TITLE_NOTICE)),
                                      base::UTF16ToWide(GetLocalizedString(IDS_UPDATE_INSTALL_ENDS_LIVE)), buttons,
                                      &closure, 0);
}

void CheckUpdatesOperateView::OnEndBroadcastAnswered(const std::wstring& caption, void* data) {
  // Any caption other than OK, Cancel included, leaves the update uninstalled.
  if (caption != base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK))) {
    LOG(INFO) << "The update is not installed; the broadcast goes on";
    return;
  }
  Install();
}

// If the presenter returns false, the window stays open and the program keeps running. After true,
// the window is closed and the exit is queued.
void CheckUpdatesOperateView::Install() {
  if (!presenter_->InstallUpdates())
    return;
  LOG(INFO) << "The install step runs; the program exits";
  if (views::Widget* widget = GetWidget())
    widget->Close();
  // Posting the exit lets the button handler that led here return before the program starts to
  // shut down.
  base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("CheckUpdatesOperateView::Install"),
                                         base::Bind(&ExitForInstaller));
}

void CheckUpdatesOperateView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    // Retry makes the same call as Update now. The page does not change here but when
    // OnDownloadStarted is called.
    case kTagUpdateNow:
    case kTagRetry:
      presenter_->DownloadUpdates();
      break;
    // Neither Ignore nor Later closes the window here; OnVersionIgnored and OnRemindLater do that.
    case kTagIgnore:
      presenter_->IgnoreThisVersion();
      break;
    case kTagLater:
      presenter_->RemindLater();
      break;
    case kTagInstall:
      RequestInstall();
      break;
  }
}

// CheckForUpdatesView ---------------------------------------------------------

// static
void CheckForUpdatesView::ShowWindow(bool ask, orvelle::CheckForUpdatesPresenter* presenter) {
  // A second request brings the open window to the front, and its ask and presenter arguments are
  // not used.
  if (g_update_window) {
    if (views::Widget* widget = g_update_window->GetWidget())
      widget->Activate();
    return;
  }
  if (!presenter) {
    LOG(WARNING) << "No update presenter; the update window does not open";
    return;
  }
  // The constructor registers the view in g_update_window, so from here on another call takes the
  // branch above.
  auto* view = new CheckForUpdatesView(ask, presenter);
  auto* widget = new views::Widget;
  auto* native_widget = new OrvelleNativeWidget(widget);
  native_widget->set_escape_action(OrvelleNativeWidget::kActionClose);
  views::Widget::InitParams params;
  params.native_widget = native_widget;
  views::Widget* main_widget = views::Widget::GetWidgetForNativeWindow(OrvelleWidgetDelegate::GetMainWindow());
  // Without a main window the parent is null.
  params.parent = main_widget ? main_widget->GetNativeView() : nullptr;
  view->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(view, widget, params);
}

// static
bool CheckForUpdatesView::IsShowing() {
  return g_update_window != nullptr;
}

// static
CheckForUpdatesView* CheckForUpdatesView::current() {
  return g_update_window;
}

// Picks the first status but creates no controls; InitViews does that once the view is attached.
// With ask the status is NEW_VERSION straight away. Otherwise a ready installer comes first, then
// a running download, then a running check. NONE means that nothing is going on, and tells
// InitViews to start a manual check.
CheckForUpdatesView::CheckForUpdatesView(bool ask, orvelle::CheckForUpdatesPresenter* presenter)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_UPDATE_TITLE), 1), presenter_(presenter) {
  DCHECK(!g_update_window);
  g_update_window = this;
  if (ask) {
    status_ = UpdateStatus::NEW_VERSION;
    return;
  }
  orvelle::UpdateCheckResult result;
  if (presenter_->IsInstallerReady()) {
    presenter_->GetUpdateInfo(&result);
    DCHECK(result.valid);
    status_ = Pick(result.auto_check, UpdateStatus::INSTALLER_READY, UpdateStatus::INSTALLER_READY_MANUAL);
  } else if (!presenter_->IsUpdatesDownloadingNow()) {
    status_ = presenter_->IsCheckingForUpdates() ? UpdateStatus::CHECKING : UpdateStatus::NONE;
  } else {
    presenter_->GetUpdateInfo(&result);
    DCHECK(result.valid);
    status_ = Pick(result.auto_check, UpdateStatus::DOWNLOADING, UpdateStatus::DOWNLOADING_MANUAL);
  }
}

// Covers a view destroyed without WindowClosing; after WindowClosing, observing_ is already false
// and the observer is not removed twice.
CheckForUpdatesView::~CheckForUpdatesView() {
  if (observing_)
    presenter_->RemoveUpdateDownloadObserver(this);
  // Another window may have registered itself since this one closed, and its pointer must not be
  // cleared.
  if (g_update_window == this)
    g_update_window = nullptr;
}

ui::ModalType CheckForUpdatesView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// The width is fixed and the height is worked out from it, so long release notes that wrap make
// the window taller.
gfx::Size CheckForUpdatesView::GetPreferredSize() {
  const int width = GetLengthByDPIScale(kWindowWidth);
  return gfx::Size(width, GetHeightForWidth(width));
}

void CheckForUpdatesView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Builds the controls when this view itself is added. Adding the children in InitViews also
  // sends notifications, which the child test filters out, and the label test prevents a second
  // build if the view is attached again.
  if (details.is_add && details.child == this && !version_label_)
    InitViews();
}

void CheckForUpdatesView::InitViews() {
  SetLayoutManager(new views::BoxLayout(views::BoxLayout::kVertical, kPadding, kPadding, kSpacing));
  version_label_ = NewLabel(GetLocalizedString(IDS_UPDATE_CURRENT_VERSION) + base::UTF8ToUTF16(":  ") +
                            presenter_->GetCurrentVersion());
  AddChildView(version_label_);
  message_page_ = NewPage(views::BoxLayout::kVertical);
  message_label_ = NewLabel(GetLocalizedString(IDS_UPDATE_CHECKING));
  message_label_->SetMultiLine(true);
  message_page_->AddChildView(message_label_);
  close_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_TITLEBAR_CLOSE), kStyleDefault);
  close_button_->set_min_size(GetMediumButtonSize());
  close_button_->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  close_button_->SetIsDefault(true);
  message_page_->AddChildView(close_button_);
  AddChildView(message_page_);
  operate_view_ = new CheckUpdatesOperateView(presenter_);
  operate_view_->SetVisible(false);
  AddChildView(operate_view_);

  // Observing starts before the manual check below, so that its result can reach this window.
  presenter_->AddUpdateDownloadObserver(this);
  observing_ = true;
  if (status_ != UpdateStatus::NONE) {
    orvelle::UpdateCheckResult result;
    // While a check is still running there may be no valid result. ShowAsk is then left to the
    // callback that delivers one.
    presenter_->GetUpdateInfo(&result);
    if (result.valid)
      operate_view_->ShowAsk(result.auto_check, result);
  } else {
    presenter_->CheckForUpdatesManually();
    status_ = UpdateStatus::CHECKING;
  }
  // Both branches end here with a status other than NONE, which has no page in the switch.
  ApplyStatus(status_);
}

// Switches the page first and measures afterwards, because the preferred size depends on which
// views are visible and on their text. Calling it again with the same status is allowed for the
// progress page, where ShowDownloading returns early unless Retry is showing.
void CheckForUpdatesView::ApplyStatus(UpdateStatus status) {
  DCHECK(status >= UpdateStatus::ALREADY_UPDATE_TO_DATE);
  LOG(INFO) << "Update window shows status " << static_cast<int>(status);
  status_ = status;
  const bool message = IsMessageStatus(status);
  // Must be read before the next line changes the visibility, or a switch would go unnoticed.
  const bool switched = message_page_->visible() != message;
  message_page_->SetVisible(message);
  operate_view_->SetVisible(!message);
  switch (status) {
    case UpdateStatus::ALREADY_UPDATE_TO_DATE:
      message_label_->SetText(GetLocalizedString(IDS_UPDATE_UP_TO_DATE));
      break;
    case UpdateStatus::CHECKING:
      message_label_->SetText(GetLocalizedString(IDS_UPDATE_CHECKING));
      break;
    case UpdateStatus::CHECK_FAILED:
      message_label_->SetText(GetLocalizedString(IDS_UPDATE_CHECK_FAILED));
      break;
    case UpdateStatus::NEW_VERSION:
    case UpdateStatus::NEW_VERSION_MANUAL:
      operate_view_->ShowPage(operate_view_->ask_view());
      break;
    case UpdateStatus::DOWNLOADING:
    case UpdateStatus::DOWNLOADING_MANUAL:
      operate_view_->ShowPage(operate_view_->progress_view());
      operate_view_->ShowDownloading();
      break;
    case UpdateStatus::DOWNLOAD_FAILED:
    case UpdateStatus::DOWNLOAD_FAILED_MANUAL:
      operate_view_->ShowPage(operate_view_->progress_view());
      operate_view_->ShowDownloadFailed(GetLocalizedString(IDS_UPDATE_DOWNLOAD_FAILED));
      break;
    case UpdateStatus::INSTALLER_READY:
    case UpdateStatus::INSTALLER_READY_MANUAL:
      operate_view_->ShowPage(operate_view_->install_view());
      // The note appears for a forced update. The flag comes from the result kept by ShowAsk, not
      // from the status.
      operate_view_->install_note()->SetVisible(operate_view_->result().forced);
      break;
    default:
      DCHECK(false) << "no impl";
      break;
  }
  InvalidateLayout();
  // The window follows its page: a switch between message and operate
  // view, or the retry that comes and goes on the progress page.
  views::Widget* widget = GetWidget();
  // Before the view is attached to a widget there is no window to resize, and only the layout
  // below runs.
  if (widget && (switched || size() != GetPreferredSize())) {
    // SetSize wants the outer size, so the frame view first converts the wanted client area into
    // window bounds.
    const gfx::Rect window =
        widget->non_client_view()->frame_view()->GetWindowBoundsForClientBounds(gfx::Rect(GetPreferredSize()));
    widget->SetSize(window.size());
  }
  Layout();
  SchedulePaint();
}

void CheckForUpdatesView::Close() {
  if (views::Widget* widget = GetWidget())
    widget->Close();
}

// Cancels the check and stops observing while the view still exists, so that later presenter
// callbacks do not reach a closing window. Clearing observing_ keeps the destructor from removing
// the observer again.
void CheckForUpdatesView::WindowClosing() {
  if (observing_) {
    presenter_->CancelCheck();
    presenter_->RemoveUpdateDownloadObserver(this);
    observing_ = false;
  }
  // Cleared now rather than in the destructor, so IsShowing turns false and ShowWindow can open a
  // new window at once.
  if (g_update_window == this)
    g_update_window = nullptr;
  OrvelleWidgetDelegate::WindowClosing();
}

void CheckForUpdatesView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == close_button_)
    Close();
}

// Handles the automatic check. An available version that the user ignored is reported as up to
// date, unless it is forced: forced and ignored still goes on, and to the progress page instead of
// the question. A failed check shows the failure text whatever the other flags say.
void CheckForUpdatesView::OnCheckForUpdatesResult(bool success, bool available, bool forced, bool ignored,
                                                  const orvelle::UpdateCheckResult& result) {
  if (success && available && (forced || !ignored)) {
    operate_view_->ShowAsk(true, result);
    ApplyStatus(forced ? UpdateStatus::DOWNLOADING : UpdateStatus::NEW_VERSION);
    return;
  }
  ApplyStatus(success ? UpdateStatus::ALREADY_UPDATE_TO_DATE : UpdateStatus::CHECK_FAILED);
}

// A manual check has no ignored flag, so an available version is offered even if it was ignored
// earlier.
void CheckForUpdatesView::OnManualCheckResult(bool success, bool available,
                                              const orvelle::UpdateCheckResult& result) {
  if (success && available) {
    operate_view_->ShowAsk(false, result);
    ApplyStatus(UpdateStatus::NEW_VERSION_MANUAL);
    return;
  }
  ApplyStatus(success ? UpdateStatus::ALREADY_UPDATE_TO_DATE : UpdateStatus::CHECK_FAILED);
}

void CheckForUpdatesView::OnVersionIgnored(int build) {
  Close();
}

void CheckForUpdatesView::OnRemindLater(int build) {
  Close();
}

// Also the way back after a failure: ApplyStatus calls ShowDownloading, which takes Retry away
// again.
void CheckForUpdatesView::OnDownloadStarted(bool auto_check) {
  ApplyStatus(Pick(auto_check, UpdateStatus::DOWNLOADING, UpdateStatus::DOWNLOADING_MANUAL));
}

// The forced argument is not needed here, since ApplyStatus reads the flag from the stored result.
void CheckForUpdatesView::OnInstallerReady(bool auto_check, bool forced) {
  ApplyStatus(Pick(auto_check, UpdateStatus::INSTALLER_READY, UpdateStatus::INSTALLER_READY_MANUAL));
}

void CheckForUpdatesView::OnDownloadFailed(bool auto_check, bool forced) {
  ApplyStatus(Pick(auto_check, UpdateStatus::DOWNLOAD_FAILED, UpdateStatus::DOWNLOAD_FAILED_MANUAL));
}

// Updates the label and bar directly; going through ApplyStatus would measure and lay out the
// window at every step.
void CheckForUpdatesView::OnDownloadProgress(bool auto_check, unsigned percent) {
  LOG(INFO) << "Update download at " << percent << "%";
  operate_view_->SetProgress(percent);
}
