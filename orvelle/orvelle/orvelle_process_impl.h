// The one implementation of OrvelleProcess. Created by the main parts
// before the named threads and destroyed after they stopped. It loads the
// service core library and runs the login, owns both profiles and the
// single-instance guarantor, and counts module references.
#pragma once

#include <memory>
#include <string>

#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/sequenced_task_runner.h"
#include "orvelle/orvelle/crash_report/crash_reporter.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/orvelle_single_instance_guarantor.h"
#include "orvelle/orvelle/ui/kessamo/theme/kessamo_theme_service.h"
#include "orvelle/orvelle/ugc/video_archive_list.h"
#include "orvelle/orvelle/ugc/video_compression_service.h"
#include "orvelle/orvelle/ugc/video_upload_manager.h"
#include "secret/public/secret_core.h"

namespace base {
class CommandLine;
}  // namespace base

class PrefRegistrySimple;

class OrvelleProcessImpl : public OrvelleProcess, public secret::SecretCoreHost {
 public:
  OrvelleProcessImpl(const base::FilePath& user_data_dir, const base::CommandLine& command_line);
  OrvelleProcessImpl(const OrvelleProcessImpl&) = delete;
  OrvelleProcessImpl& operator=(const OrvelleProcessImpl&) = delete;
  ~OrvelleProcessImpl() override;

  // Start-up and shutdown, called by the main parts in this order -----------
  void CreateGlobalProfile();
  bool CreateInstanceMutex();
  bool PrepareStartup();
  bool CreateSecretCore();
  void InitDatabaseAndTheme();
  void PostApplicationStart();
  void PostMainMessageLoopRun();
  // The upload mode only: its task threads and services.
  void InitUGCServices();
  void ShutdownUGCServices();

  // Preference registrations of the two profiles.
  static void RegisterGlobalPrefs(PrefRegistrySimple* registry);
  static void RegisterUserPrefs(PrefRegistrySimple* registry);

  bool has_orvelle_obs() const { return orvelle_obs_ != nullptr; }

  // The user id that names the user profile's folder and tags usage events.
  int64_t user_id() const;

  // OrvelleProcess:
  unsigned AddRefModule() override;
  unsigned ReleaseModule() override;
  bool IsShuttingDown() override;
  const std::string& GetApplicationLocale() override;
  void SetApplicationLocale(const std::string& locale) override;
  secret::SecretCore* secret_core() override;
  Profile* global_profile() override;
  Profile* profile() override;
  OrvelleDatabase* database() override;
  void set_orvelle_obs(OrvelleCommandOwner* obs) override;
  scoped_refptr<OrvelleCommandOwner> orvelle_obs() override;
  bool is_relogin_requested() override;
  void RequestRelogin() override;
  void HandleLoginExpired() override;
  bool is_first_run() override;
  bool is_updated_run() override;
  VideoCompressionService* video_compression_service() override;
  orvelle::VideoUploadManager* video_upload_manager() override;
  VideoArchiveList* video_archive_list() override;

  // secret::SecretCoreHost:
  void OnLoginInvalidated() override;

 private:
  bool LoadSecretCore();
  void CreateUserProfile();
  void ReportDailyLogin();
  void StartCrashReporter();
  void LoadBrowserBridge();
  void ActivateMainWindow();
  scoped_refptr<base::SequencedTaskRunner> PreferencesTaskRunner();

  base::FilePath user_data_dir_;
  std::unique_ptr<Profile> global_profile_;
  std::unique_ptr<Profile> profile_;
  // The theme of the program's own windows: made with the global profile,
  // told the user's theme after the login.
  std::unique_ptr<KessamoThemeService> kessamo_theme_service_;
  std::unique_ptr<OrvelleDatabase> database_;
  scoped_refptr<orvelle::CrashReporter> crash_reporter_;
  scoped_refptr<secret::SecretCore> secret_core_;
  void* secret_library_ = nullptr;
  scoped_refptr<base::SequencedTaskRunner> preferences_task_runner_;
  unsigned module_ref_count_ = 0;
  bool did_start_ = false;
  bool app_terminating_sent_ = false;
  std::string locale_;
  OrvelleSingleInstanceGuarantor single_instance_guarantor_;
  scoped_refptr<OrvelleCommandOwner> orvelle_obs_;
  bool is_first_run_ = false;
  bool is_updated_run_ = false;
  bool relogin_requested_ = false;
  // The login window runs its own loop: a login found invalid meanwhile
  // (the verification page changed the password) is asked for there.
  bool in_login_window_ = false;
  std::unique_ptr<VideoCompressionService> video_compression_service_;
  std::unique_ptr<orvelle::VideoUploadManager> video_upload_manager_;
  std::unique_ptr<VideoArchiveList> video_archive_list_;
};

OrvelleProcessImpl* GetOrvelleProcessImpl();
