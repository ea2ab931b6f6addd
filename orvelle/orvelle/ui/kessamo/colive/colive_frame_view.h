// The co-streaming window: the co-streaming preview with the operate view
// floating over it, and a bar below (crop, the peer's sound, records, the
// invitation switch and settings, two site links). Closing it asks the
// session to quit; it closes when the presenter says the session is over.
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/kessamo/colive/colive_pk_requests.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_title_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/kessamo/colive/colive_message_box.h"
#include "ui/views/controls/button/button.h"

// One class takes all the roles around the window: delegate of its widget and title bar, listener
// of the bar's buttons, observer and main view of the presenter, and receiver of the invite
// replies. The constructor is private, so a view is made through ShowWindow, which keeps to one at
// a time. The pointers to child controls stay null until the view is first added to a widget, when
// Build fills them in.
class ColiveOperateView;
class OrvelleImageButton;
class OrvelleLabelButton;

class ColiveFrameView : public OrvelleWidgetDelegate,
                        public TitleBarDelegate,
                        public views::ButtonListener,
                        public NotificationObserver,
                        public orvelle::ColiveUIObserver,
                        public ColiveMessageBoxHandler,
                        public orvelle::ColiveInviteConfigRequests::Delegate,
                        public orvelle::ColiveMainView {
 public:
  using OpenFlags = orvelle::ColiveOpenFlags;

  // Doubles as the left-to-right order of the bar: Build walks from kTagCrop to kTagHelp and
  // places one button per value, so the values must stay consecutive.
  enum Tag {
    kTagCrop = 0,
    kTagPeerSound = 1,
    kTagRecords = 2,
    kTagInviteSwitch = 3,
    kTagInviteSettings = 4,
    kTagBlacklist = 5,
    kTagHelp = 6,
  };

  // A second call makes no second window; it stores the new flags and activates the one that
  // exists.
  static void ShowWindow(const OpenFlags& flags);
  // Null when there is no window. One that is closing is still returned until its view has been
  // deleted.
  static ColiveFrameView* GetShown();
  // The two site pages of the links.
  static std::string BlacklistPageUrl();
  static std::string HelpPageUrl();

  ~ColiveFrameView() override;

  bool peer_sound_on() const { return peer_sound_on_; }
  bool invite_switch_on() const { return invite_switch_on_; }
  // Null for a tag that is not in the enum, and before Build.
  views::View* bar_button(int tag) const;
  ColiveOperateView* operate_view() const { return operate_view_; }

  // orvelle::ColiveMainView:
  const OpenFlags& open_flags() const override { return open_flags_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  // views::WidgetDelegate:
  void WindowClosing() override;
  views::ClientView* CreateClientView(views::Widget* widget) override;
  // TitleBarDelegate:
  bool OnTitleBarButtonPressed(int id) override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;
  // orvelle::ColiveUIObserver:
  void OnInviteSwitchChanged(bool on) override;
  bool ConfirmEscape(orvelle::ColiveController::EscapeStage stage, int escape_count, int total_escape_count) override;
  void OnPeerActionDone(orvelle::ColiveController::ContextMenuItem item) override;
  void OnColiveRequestFailed(bool success, int code, const std::string& msg) override;
  void OnColiveNotice() override;
  void OnCloseColiveWindows() override;
  // ColiveMessageBoxHandler:
  void OnColiveMessageBoxClosed(int type, intptr_t param, const std::wstring& result) override {}
  // orvelle::ColiveInviteConfigRequests::Delegate:
  void OnSRSetInviteSwitch(bool success, int code, const std::string& msg, bool on) override;
  void OnSRGetInviteConfig(bool success, int code, const std::string& msg, const orvelle::ColiveInviteConfigRequests::InviteConfigInfo& info,
                           bool flag) override;

  // Handles a close request of the window (the close button, the desktop).
  void RequestClose();

 protected:
  void OnFrameViewCreated(OrvelleFrameView* frame_view) override;

 private:
  ColiveFrameView();

  void Build();
  void ShowSwitch(bool on);
  void UpdatePeerSoundButton();
  void ShowInviteGuide();
  void HideInviteGuide();
  void OpenPage(const std::string& url);

  bool peer_sound_on_ = true;
  // The last state confirmed by a reply or reported by the presenter, not the one last clicked.
  bool invite_switch_on_ = false;
  // Follows the popup's two notifications and decides whether the records button opens or closes
  // it.
  bool records_popup_open_ = false;
  bool built_ = false;
  // Replaced each time ShowWindow is called, also for a window that is already open.
  OpenFlags open_flags_;
  // Null until OnFrameViewCreated has run.
  OrvelleFrameTitleBar* title_bar_ = nullptr;
  // This control and those below belong to the view hierarchy, which deletes them; the pointers
  // are only for access.
  OrvelleImageButton* crop_button_ = nullptr;
  OrvelleImageButton* peer_sound_button_ = nullptr;
  OrvelleImageButton* records_button_ = nullptr;
  OrvelleLabelButton* invite_switch_button_ = nullptr;
  OrvelleImageButton* invite_settings_button_ = nullptr;
  views::Button* blacklist_link_ = nullptr;
  views::Button* help_link_ = nullptr;
  ColiveOperateView* operate_view_ = nullptr;
  // Created in the same call as the buttons, right after Build, which is why ButtonPressed uses it
  // without a null test.
  std::unique_ptr<orvelle::ColiveInviteConfigRequests> invite_requests_;
  NotificationRegistrar registrar_;
  // Kept as the last member, so it is destroyed first and its weak pointers are void before the
  // other members go.
  base::WeakPtrFactory<ColiveFrameView> weak_factory_{this};
};
