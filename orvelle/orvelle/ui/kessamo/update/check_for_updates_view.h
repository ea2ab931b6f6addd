// The modal update window: the running version, a check in progress, the
// offered version with its notes and the buttons to update, ignore it or
// postpone, the download's progress and failure, and the install button.
// At most one is open. Everything it does goes through the update check
// presenter, which it observes while it is open. UI thread only.
#pragma once

#include <string>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/update/check_for_updates_presenter.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class OrvelleLabel;
class OrvelleProgressBar;

enum class UpdateStatus {
  NONE = 0,
  ALREADY_UPDATE_TO_DATE = 1,
  CHECKING = 2,
  CHECK_FAILED = 3,
  NEW_VERSION = 4,
  NEW_VERSION_MANUAL = 5,
  DOWNLOADING = 6,
  DOWNLOADING_MANUAL = 7,
  DOWNLOAD_FAILED = 8,
  DOWNLOAD_FAILED_MANUAL = 9,
  INSTALLER_READY = 10,
  INSTALLER_READY_MANUAL = 11,
};

// The offered update's pages: ask, progress and install.
class CheckUpdatesOperateView : public views::View, public views::ButtonListener {
 public:
  enum ButtonTag { kTagUpdateNow = 0, kTagIgnore = 1, kTagLater = 2, kTagInstall = 3, kTagRetry = 4 };

  explicit CheckUpdatesOperateView(orvelle::CheckForUpdatesPresenter* presenter);
  ~CheckUpdatesOperateView() override;

  void ShowAsk(bool auto_check, const orvelle::UpdateCheckResult& result);
  void SetProgress(unsigned percent);
  // The progress page as a download (again) runs: no failure, no retry.
  void ShowDownloading();
  // The failure text, and the retry that resumes the download.
  void ShowDownloadFailed(const string16& text);
  // Shows one page of the three (the others hidden).
  void ShowPage(views::View* page);

  views::View* ask_view() { return ask_view_; }
  views::View* progress_view() { return progress_view_; }
  views::View* install_view() { return install_view_; }
  OrvelleLabel* title_label() { return title_label_; }
  OrvelleLabel* progress_label() { return progress_label_; }
  OrvelleLabel* install_note() { return install_note_; }
  KessamoLabelButton* button(ButtonTag tag);
  const orvelle::UpdateCheckResult& result() const { return result_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  // Installs at once, or first asks whether the broadcast may end.
  void RequestInstall();
  void OnEndBroadcastAnswered(const std::wstring& caption, void* data);
  void Install();

  orvelle::CheckForUpdatesPresenter* presenter_;
  orvelle::UpdateCheckResult result_;
  unsigned percent_ = 0;
  OrvelleLabel* title_label_ = nullptr;
  OrvelleLabel* notes_label_ = nullptr;
  views::View* ask_view_ = nullptr;
  KessamoLabelButton* buttons_[5] = {};
  views::View* progress_view_ = nullptr;
  OrvelleLabel* progress_label_ = nullptr;
  OrvelleProgressBar* progress_bar_ = nullptr;
  views::View* install_view_ = nullptr;
  OrvelleLabel* install_note_ = nullptr;
  base::WeakPtrFactory<CheckUpdatesOperateView> weak_factory_{this};
};

class CheckForUpdatesView : public OrvelleWidgetDelegate,
                            public orvelle::UpdateDownloadObserver,
                            public views::ButtonListener {
 public:
  // Activates the open window, or opens one over the main window; |ask|:
  // the window offers what the start-up check found.
  static void ShowWindow(bool ask, orvelle::CheckForUpdatesPresenter* presenter);
  static bool IsShowing();
  // The open window, or null.
  static CheckForUpdatesView* current();

  CheckForUpdatesView(bool ask, orvelle::CheckForUpdatesPresenter* presenter);
  ~CheckForUpdatesView() override;
  CheckForUpdatesView(const CheckForUpdatesView&) = delete;
  CheckForUpdatesView& operator=(const CheckForUpdatesView&) = delete;

  UpdateStatus status() const { return status_; }
  OrvelleLabel* message_label() { return message_label_; }
  views::View* message_page() { return message_page_; }
  CheckUpdatesOperateView* operate_view() { return operate_view_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  void WindowClosing() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener (the message page's close button):
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // orvelle::UpdateDownloadObserver:
  void OnCheckForUpdatesResult(bool success, bool available, bool forced, bool ignored,
                               const orvelle::UpdateCheckResult& result) override;
  void OnManualCheckResult(bool success, bool available, const orvelle::UpdateCheckResult& result) override;
  void OnVersionIgnored(int build) override;
  void OnRemindLater(int build) override;
  void OnDownloadStarted(bool auto_check) override;
  void OnInstallerReady(bool auto_check, bool forced) override;
  void OnDownloadFailed(bool auto_check, bool forced) override;
  void OnDownloadProgress(bool auto_check, unsigned percent) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  void ApplyStatus(UpdateStatus status);
  void Close();

  orvelle::CheckForUpdatesPresenter* presenter_;
  UpdateStatus status_ = UpdateStatus::NONE;
  bool observing_ = false;
  OrvelleLabel* version_label_ = nullptr;
  views::View* message_page_ = nullptr;
  OrvelleLabel* message_label_ = nullptr;
  KessamoLabelButton* close_button_ = nullptr;
  CheckUpdatesOperateView* operate_view_ = nullptr;
};
