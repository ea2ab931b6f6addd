// The bar under the preview of the main window. Its upper row holds the
// feature buttons (overlay toggle, settings, gift box and the entrances the
// server switches on and off), its lower row the audio controls and the two
// main buttons, record and live. The main buttons follow the outputs only
// through output notifications and change them only by executing commands.
// UI thread only.
#pragma once

#include <memory>
#include <string>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/prefs/pref_change_registrar.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "orvelle/orvelle/kessamo/obs/obs_status.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_presenter.h"
#include "ui/gfx/point.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class OrvelleImageButton;
class OrvelleLabelButton;
class ToolBarGiftboxButton;
class ToolBarRecordLiveButton;

class ToolBarView : public views::View,
                    public ObsStatusDelegate,
                    public BroadcastServiceObserver,
                    public ToolBarPresenterView,
                    public views::ButtonListener,
                    public NotificationObserver,
                    public obs_proxy_ui::UIProxyObserver,
                    public orvelle::ColiveUIObserver {
 public:
  static const char kDynamicButtonClassName[];

  // Button tags.
  enum Tag {
    kTagOverlay = 0,
    kTagSettings = 1,
    kTagColive = 2,
    kTagGiftbox = 3,
    kTagLuckyGift = 4,
    kTagBattle = 5,
    kTagActivity = 6,
    kTagAudioDevices = 7,
    kTagRecord = 8,
    kTagLive = 9,
  };

  // |presenter| null: one over the process's service core.
  explicit ToolBarView(std::unique_ptr<ToolBarPresenter> presenter = nullptr);
  ~ToolBarView() override;
  ToolBarView(const ToolBarView&) = delete;
  ToolBarView& operator=(const ToolBarView&) = delete;

  OrvelleLabelButton* overlay_toggle() { return overlay_toggle_; }
  OrvelleLabelButton* settings_button() { return settings_button_; }
  ToolBarGiftboxButton* giftbox_button() { return giftbox_button_; }
  ToolBarRecordLiveButton* record_button() { return record_button_; }
  ToolBarRecordLiveButton* live_button() { return live_button_; }
  OrvelleLabelButton* colive_button() { return colive_button_; }
  OrvelleLabelButton* lucky_gift_button() { return lucky_gift_button_; }
  OrvelleLabelButton* battle_button() { return battle_button_; }
  OrvelleLabelButton* activity_button() { return activity_button_; }
  const std::string& lucky_gift_url() const { return lucky_gift_url_; }
  // The text of the last bubble shown from the live or record button.
  const base::string16& last_bubble_text() const { return last_bubble_text_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

  // ObsStatusDelegate:
  void OnRecordingStarting() override;
  void OnRecordingStarted() override;
  void OnRecordingStopping() override;
  void OnRecordingStopped(const std::string& path) override;
  void OnRecordingStartFailed(const std::string& path, const std::u16string& error_text) override;
  void OnStreamingIgniting(bool restart) override;
  void OnStreamingStarted(bool restarted) override;
  void OnStreamingStopping() override;
  void OnStreamingStopped() override;
  void OnLiveRoomClosed(bool restart_follows) override;
  void OnStreamingError(const std::u16string& error_message, const std::pair<int, int>& error_code,
                        const obs_proxy::StreamingErrorDetails& details) override;
  void OnStreamingStopReport(const orvelle::StreamingStopReport& report) override;
  void OnStreamingReconnecting() override;
  void OnSkipCloseLiveRoomChanged(bool skip) override;

  // BroadcastServiceObserver: the room switches the battle entrance.
  void NewMeleeDanmaku(const MeleeDanmakuData& melee) override;

  // ToolBarPresenterView:
  void OnColiveEntrance(bool show, bool available) override;
  void OnLuckyGiftInfo(bool ok, const secret::LiveStreamingService::LuckyGiftInfo& info,
                       const gfx::ImageSkia* icon) override;
  void OnBattleEntrance(bool show, bool available) override;
  void OnActivityInfo(bool ok, const secret::LiveStreamingService::LuckyGiftInfo& info,
                      const gfx::ImageSkia* icon) override;
  void OnBattleStartInfo(bool ok, int code, const std::string& message,
                         const secret::LiveStreamingService::BattleStartInfo& info) override;
  void OnBattlePanelEntry(bool ok, int code, const std::string& message,
                          const secret::LiveStreamingService::BattlePanelEntryInfo& info) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

  // obs_proxy_ui::UIProxyObserver:
  void OnSceneCollectionReady() override;
  void OnAudioSourceActivated(obs_proxy::VolumeController* controller) override;

  // orvelle::ColiveUIObserver: another host's invitation and its
  // withdrawal open the toasts.
  void OnInvitationReceived(const orvelle::ColiveController::InviteInfo& info) override;
  void OnInvitationCancelledByRemote(const orvelle::ColiveController::InviteInfo& info) override;
  // While co-streaming runs, neither recording nor streaming may be started
  // or stopped from here.
  void OnColiveAttemptStarted() override;
  void OnColiveAttemptEnded() override;

 private:
  void InitViews();
  void StartObserving();
  void StopObserving();
  OrvelleLabelButton* CreateFeatureButton(int text_id, int tag);
  OrvelleLabelButton* CreateDynamicButton(const base::string16& text, int image_id, int tag);
  void OnDanmakuShowChanged();
  void ShowBubble(views::View* anchor, int arrow, const base::string16& text, bool fade);
  void ShowRecordingNotice(const std::string& path, const base::string16& error_text);
  void ShowServerMessage(bool ok, const std::string& message);
  // Logs where |button| of the entrance |name| shows on the screen when it
  // moved since |logged_at| (tests click the entrances there).
  void LogEntranceMoves(views::View* button, const char* name, gfx::Point* logged_at);
  void ApplyDynamicInfo(OrvelleLabelButton* button, std::string* url, bool ok,
                        const secret::LiveStreamingService::LuckyGiftInfo& info, const gfx::ImageSkia* icon,
                        bool status_2_clears_url);
  void SetLiveState(bool enabled, int text_id);
  void SetRecordState(bool enabled, int text_id);
  void AudioDeviceFound(const std::string& name);
  // The fixed audio devices of the collection the engine holds.
  void FindAudioDevices();
  void Relayout();
  void ShowBattleEntrance(bool visible);

  OrvelleLabelButton* overlay_toggle_ = nullptr;
  OrvelleLabelButton* settings_button_ = nullptr;
  ToolBarGiftboxButton* giftbox_button_ = nullptr;
  views::View* entrance_group_ = nullptr;
  OrvelleLabelButton* colive_button_ = nullptr;
  gfx::Point colive_logged_at_;
  gfx::Point battle_logged_at_;
  OrvelleLabelButton* lucky_gift_button_ = nullptr;
  OrvelleLabelButton* battle_button_ = nullptr;
  OrvelleLabelButton* activity_button_ = nullptr;
  views::View* desktop_audio_control_ = nullptr;
  views::View* microphone_control_ = nullptr;
  OrvelleImageButton* audio_devices_button_ = nullptr;
  ToolBarRecordLiveButton* record_button_ = nullptr;
  ToolBarRecordLiveButton* live_button_ = nullptr;
  bool overlay_shown_ = false;
  bool desktop_audio_missing_ = true;
  bool microphone_missing_ = true;
  bool start_bubble_pending_ = false;
  bool colive_running_ = false;
  bool hearing_room_ = false;
  std::string lucky_gift_url_;
  std::string activity_url_;
  base::string16 last_bubble_text_;
  NotificationRegistrar registrar_;
  PrefChangeRegistrar pref_registrar_;
  std::unique_ptr<ObsStatus> status_;
  std::unique_ptr<ToolBarPresenter> presenter_;
  bool observing_ui_proxy_ = false;
  base::WeakPtrFactory<ToolBarView> weak_factory_{this};
};
