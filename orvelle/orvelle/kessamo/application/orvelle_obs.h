// The live-streaming mode's application object: made after the login,
// handed to the process, it owns the main window's view for as long as the
// window lives and holds the module reference that keeps the UI loop
// running. Shutdown, run when the main window closes for good, winds it
// down and lets the loop quit.
//
// UI thread only; the reference count is thread safe because tasks on
// other threads may hold the object.
#pragma once

#include <memory>

#include "orvelle/orvelle/orvelle_command_owner.h"

class DmkqinaBridge;
class LuckyGiftAwardMessages;
class MainWindowUpdateObserver;
namespace orvelle {
class ColiveController;
}
class OrvelleBroadcastService;
class OrvelleOBSView;
class UserInfoService;
class PrefRegistrySimple;

namespace orvelle {
class CheckForUpdatesPresenter;
class CheckForUpdatesPresenterImpl;
}  // namespace orvelle

// Creates the application object and its main window; true so that the UI
// loop runs.
bool StartKessamoApplication();

// Closes every window of the UI thread; the main window's closing shuts
// the application object down.
void CloseKessamoApplication();

// The start-up update check of the application object.
void StartKessamoUpdateCheck();

class OrvelleOBS : public OrvelleCommandOwner {
 public:
  OrvelleOBS();

  static void RegisterProfilePrefs(PrefRegistrySimple* registry);

  void Init();
  void Shutdown();

  OrvelleBroadcastService* broadcast_service();
  OrvelleOBSView* obs_view();
  // The comment overlay's holder; null outside Init..Shutdown.
  DmkqinaBridge* dmkqina_bridge();
  UserInfoService* user_info_service();
  // The update check presenter; null outside Init..Shutdown.
  orvelle::CheckForUpdatesPresenter* updates_presenter();
  // The co-streaming session; null outside Init..Shutdown.
  orvelle::ColiveController* colive_controller();

 private:
  ~OrvelleOBS() override;

  void ReleaseModule();
  void CreateUserInfoService();
  void CreateDmkqinaBridge();
  void CreateUpdatesPresenter();
  void CreateColiveController();

  OrvelleOBSView* obs_view_ = nullptr;
  std::unique_ptr<OrvelleBroadcastService> broadcast_service_;
  std::unique_ptr<UserInfoService> user_info_service_;
  std::unique_ptr<DmkqinaBridge> dmkqina_bridge_;
  std::unique_ptr<LuckyGiftAwardMessages> lucky_gift_award_messages_;
  std::unique_ptr<orvelle::CheckForUpdatesPresenterImpl> updates_presenter_;
  std::unique_ptr<MainWindowUpdateObserver> main_window_update_observer_;
  bool shut_down_ = false;
};
