#include "orvelle/orvelle/kessamo/application/orvelle_obs.h"

#include "orvelle/common/orvelle_context.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_registry_simple.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/global_hotkeys.h"
#include "orvelle/orvelle/kessamo/animation/orvelle_animation_service.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/orvelle_command_handler_kessamo.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/kessamo/giftbox/giftbox_presenter.h"
#include "orvelle/orvelle/kessamo/colive/colive_controller.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_presenter.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "orvelle/orvelle/kessamo/obs/obs_proxy_service.h"
#include "orvelle/orvelle/kessamo/obs/output_controller.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_prefs.h"
#include "orvelle/orvelle/kessamo/user_info/user_info_service.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"
#include "orvelle/orvelle/ui/kessamo/hotkey_notice/hotkey_notify_view.h"
#include "orvelle/orvelle/ui/kessamo/lucky_gift/lucky_gift_award_messages.h"
#include "orvelle/orvelle/ui/kessamo/update/check_for_updates_view.h"
#include "orvelle/orvelle/ui/kessamo/update/main_window_update_observer.h"
#include "orvelle/orvelle/update/check_for_updates_presenter.h"
#include "orvelle/orvelle/ui/kessamo/main_view/orvelle_obs_view.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"
#include "ui/views/widget/widget.h"

namespace {

void ExecuteOnApplication(OrvelleOBS* obs, int id, CommandParams* params) {
  orvelle::ExecuteCommandWithParams(obs, id, params);
}

// The history writes run on the DB thread; the database lives from the
// login until shutdown.
OrvelleDatabase* ProcessDatabase() {
  return GetOrvelleProcess()->database();
}

void SetCameraFramesHidden(bool hidden) {
  OBSProxyService* service = OBSProxyService::GetInstance();
  if (obs_proxy::CoreProxy* core = service ? service->GetCoreProxy() : nullptr)
    core->SetCameraFrameHidden(hidden ? 1 : 0);
}

obs_proxy::SceneCollection* CurrentSceneCollection() {
  OBSProxyService* service = OBSProxyService::GetInstance();
  obs_proxy::CoreProxy* core = service ? service->GetCoreProxy() : nullptr;
  return core ? core->GetSceneCollection() : nullptr;
}

}  // namespace

bool StartKessamoApplication() {
  // The upload mode has no application object; its loop runs all the same.
  if (OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC))
    return true;
  OrvelleCommandController::SetKessamoCommandHandler(&ExecuteKessamoCommand);
  scoped_refptr<OrvelleOBS> obs = new OrvelleOBS;
  GetOrvelleProcess()->set_orvelle_obs(obs.get());
  obs->Init();
  return true;
}

void StartKessamoUpdateCheck() {
  scoped_refptr<OrvelleCommandOwner> owner = GetOrvelleProcess()->orvelle_obs();
  if (orvelle::CheckForUpdatesPresenter* presenter = static_cast<OrvelleOBS*>(owner.get())->updates_presenter())
    presenter->CheckForUpdates();
}

void CloseKessamoApplication() {
  scoped_refptr<OrvelleCommandOwner> owner = GetOrvelleProcess()->orvelle_obs();
  auto* obs = static_cast<OrvelleOBS*>(owner.get());
  if (obs && obs->obs_view())
    obs->obs_view()->AllowClose();
  views::Widget::CloseAllSecondaryWidgets();
  if (obs && obs->obs_view())
    obs->obs_view()->GetWidget()->Close();
}

OrvelleOBS::OrvelleOBS() {
  GetOrvelleProcess()->AddRefModule();
}

OrvelleOBS::~OrvelleOBS() = default;

// static
void OrvelleOBS::RegisterProfilePrefs(PrefRegistrySimple* registry) {
  registry->RegisterBooleanPref("kessamo.novice_guide_show", true);
  registry->RegisterListPref("kessamo.roominfo.title_history");
  OrvelleOBSView::RegisterProfilePrefs(registry);
  orvelle::RegisterClientUpdatePrefs(registry);
  orvelle::RegisterHotkeyPrefs(registry);
  // The comment display and speech keys, which the overlay settings read
  // and write.
  RegisterDanmakuPrefs(registry);
  orvelle::ColiveUIPresenter::RegisterPrefs(registry);
}

void OrvelleOBS::Init() {
  broadcast_service_ =
      std::make_unique<OrvelleBroadcastService>(GetOrvelleProcess()->secret_core(), &ProcessDatabase);
  LOG(INFO) << "Room message service created";
  // The co-streaming and PK presenters start before the main window: started
  // after it, a co-streaming match's joined picture came without the crop of
  // the streamer's own picture.
  CreateColiveController();
  kessamo::MeleeUIPresenter::GetInstance()->Initialize(GetOrvelleProcess()->secret_core(),
                                                       &broadcast_service_->observer_list());
  CreateUserInfoService();
  CreateUpdatesPresenter();
  obs_view_ = OrvelleOBSView::CreateAndShow();
  OrvelleWidgetDelegate::SetMainWindowProvider([this]() -> gfx::NativeWindow {
    return obs_view_ && obs_view_->GetWidget() ? obs_view_->GetWidget()->GetNativeWindow() : nullptr;
  });
  // The title bar asks for the user and room information.
  user_info_service_->RequestRoomState();
  CreateDmkqinaBridge();
  if (OBSProxyService* service = OBSProxyService::GetInstance())
    service->set_main_view(obs_view_);
  OrvelleAnimationService::GetInstance()->Initialize();
  GiftboxPresenter::Init();
  lucky_gift_award_messages_ = std::make_unique<LuckyGiftAwardMessages>(
      broadcast_service_.get(), [this]() -> views::Widget* { return obs_view_ ? obs_view_->GetWidget() : nullptr; });
  LOG(INFO) << "Main window shown";
}

void OrvelleOBS::CreateDmkqinaBridge() {
  OrvelleProcess* process = GetOrvelleProcess();
  secret::SecretCore* core = process->secret_core();
  const int64_t uid = core ? core->account_info().uid : 0;
  // The room's information arrives after the overlay is made (the title
  // bar asks for it), so the room id is read when a notice comes.
  DmkqinaBridge::RoomId room_id = [core]() {
    return core && core->user_context() ? static_cast<int>(core->user_context()->room_id()) : 0;
  };
  // The overlay hears the room through the room message service, which
  // outlives it (both are the application object's; the holder goes first).
  DmkqinaBridge::Listening listening;
  OrvelleBroadcastService* service = broadcast_service_.get();
  listening.add = [service](BroadcastServiceObserver* observer) { service->observer_list().AddObserver(observer); };
  listening.remove = [service](BroadcastServiceObserver* observer) {
    service->observer_list().RemoveObserver(observer);
  };
  // Where the screen has no room beside the main window, the overlay opens
  // over the preview rather than over the title bar or the toolbars.
  DmkqinaBridge::Coverable preview = [this]() {
    return obs_view_ ? obs_view_->GetPreviewBoundsInScreen() : gfx::Rect();
  };
  dmkqina_bridge_ = std::make_unique<DmkqinaBridge>(process->profile()->GetPrefs(), ImageFetcher::GetInstance(), uid,
                                                    std::move(room_id), std::move(listening), std::move(preview));
}

void OrvelleOBS::CreateUpdatesPresenter() {
  OrvelleProcess* process = GetOrvelleProcess();
  updates_presenter_ = std::make_unique<orvelle::CheckForUpdatesPresenterImpl>(process->secret_core()->app_service(),
                                                                               process->profile()->GetPrefs());
  updates_presenter_->set_broadcast_check([] {
    const orvelle::OutputController* outputs = orvelle::OutputController::GetInstance();
    return outputs && !outputs->IsStreamingReady();
  });
  MainWindowUpdateObserver::Actions actions;
  actions.open_update_window = [this](const bool* ask) {
    CommandParams params;
    params.data = const_cast<bool*>(ask);
    orvelle::ExecuteCommandWithParams(this, IDC_CHECK_FOR_UPDATES, &params);
  };
  actions.show_notice = [this](const string16& text) {
    if (obs_view_ && obs_view_->GetWidget())
      HotkeyNotifyView::ShowTextNotify(text, obs_view_->GetPreviewBoundsInScreen(), gfx::ImageSkia(), nullptr);
  };
  main_window_update_observer_ =
      std::make_unique<MainWindowUpdateObserver>(updates_presenter_.get(), std::move(actions));
}

orvelle::CheckForUpdatesPresenter* OrvelleOBS::updates_presenter() {
  return updates_presenter_.get();
}

// The presenter owns the co-streaming controller and fills its callback
// table; the co-streaming windows talk only to it.
void OrvelleOBS::CreateColiveController() {
  orvelle::ColiveUIPresenter::Bindings bindings;
  bindings.controller.core = GetOrvelleProcess()->secret_core();
  bindings.controller.broadcast_observers = &broadcast_service_->observer_list();
  bindings.controller.output = orvelle::OutputController::GetInstance();
  bindings.controller.scene_collection = base::Bind(&CurrentSceneCollection);
  bindings.report_event = base::Bind([](int event_id, const std::string& text) { ReportUsageEvent(event_id, text); });
  orvelle::ColiveUIPresenter::GetInstance()->Initialize(std::move(bindings));
}

orvelle::ColiveController* OrvelleOBS::colive_controller() {
  return orvelle::ColiveUIPresenter::GetInstance()->controller();
}

DmkqinaBridge* OrvelleOBS::dmkqina_bridge() {
  return dmkqina_bridge_.get();
}

void OrvelleOBS::CreateUserInfoService() {
  OrvelleProcess* process = GetOrvelleProcess();
  UserInfoService::Bindings bindings;
  bindings.execute_command = base::Bind(&ExecuteOnApplication, base::Unretained(this));
  bindings.set_camera_frames_hidden = base::Bind(&SetCameraFramesHidden);
  bindings.mark_room_info_updated =
      base::Bind(&orvelle::OutputController::MarkRoomInfoUpdated,
                 base::Unretained(orvelle::OutputController::GetInstance()));
  user_info_service_ = std::make_unique<UserInfoService>(process->secret_core(), process->profile()->GetPrefs(),
                                                         process->profile()->GetPath(), std::move(bindings));
}

OrvelleBroadcastService* OrvelleOBS::broadcast_service() {
  DCHECK(broadcast_service_);
  return broadcast_service_.get();
}

UserInfoService* OrvelleOBS::user_info_service() {
  DCHECK(user_info_service_);
  return user_info_service_.get();
}

void OrvelleOBS::Shutdown() {
  if (shut_down_)
    return;
  shut_down_ = true;
  LOG(INFO) << "Main window closed; shutting the application object down";
  OrvelleAnimationService::GetInstance()->Uninitialize();
  orvelle::ColiveUIPresenter::GetInstance()->Uninitialize();
  kessamo::MeleeUIPresenter::GetInstance()->Uninitialize();
  GiftboxPresenter::Shutdown();
  OrvelleWidgetDelegate::SetMainWindowProvider(nullptr);
  obs_view_ = nullptr;
  dmkqina_bridge_.reset();
  lucky_gift_award_messages_.reset();
  if (OBSProxyService* service = OBSProxyService::GetInstance())
    service->set_main_view(nullptr);
  if (broadcast_service_)
    broadcast_service_->StopListening();
  // The destructor would be late for the update presenter: a check answered
  // during the quit would open the update window again. That window observes
  // the presenter, so it closes first.
  if (CheckForUpdatesView* update_window = CheckForUpdatesView::current())
    update_window->GetWidget()->CloseNow();
  main_window_update_observer_.reset();
  updates_presenter_.reset();
  // Released from a task so that the window finishes closing before the
  // loop is asked to quit.
  base::MessageLoop::current()->PostTask(FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleOBS::Shutdown"),
                                         base::Bind(&OrvelleOBS::ReleaseModule, scoped_refptr<OrvelleOBS>(this)));
}

OrvelleOBSView* OrvelleOBS::obs_view() {
  return obs_view_;
}

void OrvelleOBS::ReleaseModule() {
  GetOrvelleProcess()->ReleaseModule();
}
