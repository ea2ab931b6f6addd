/*
 * Brings the process up in stages and takes it down again: global profile, service core and login,
 * user profile, database, then the services that need them. Each stage dereferences what earlier
 * ones made, so the calls must keep their order. While the UI loop runs, a module count decides
 * when it ends, and a login that becomes invalid ends it with a relogin mark. Shutdown hands the
 * database to the DB thread and flushes both profiles' preferences before the destructor frees the
 * rest.
 */
#include "orvelle/orvelle/orvelle_process_impl.h"

#include <dlfcn.h>

#include "base/bind.h"
#include "base/command_line.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/strings/string_number_conversions.h"
#include "base/threading/sequenced_worker_pool.h"
#include "base/time/time.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/crash_report/secret_crash_report_service.h"
#include "orvelle/orvelle/critical_message_box.h"
#include "orvelle/orvelle/first_run.h"
#include "orvelle/orvelle/orvelle_command_controller.h"
#include "orvelle/orvelle/orvelle_command_owner.h"
#include "orvelle/orvelle/orvelle_main_hooks.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/orvelle_pref_names.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/screen_metrics.h"
#include "orvelle/orvelle/update/client_updater.h"
#include "orvelle/orvelle/update/updated_run.h"
#include "orvelle/orvelle/ugc/ugc_task_thread_pool.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "orvelle/orvelle/usage_event_text.h"
#include "orvelle/orvelle/user_runtime_dir.h"
#include "secret/public/app_service.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/start_secret_request.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr char kSecretLibraryName[] = "liborvelle_secret.so";
constexpr char kGlobalProfileFolder[] = "Global";

// Set by the constructor and cleared as the last statement of the destructor body, so the getters
// still work while the profiles and the service core are released. It does not own the object.
OrvelleProcessImpl* g_orvelle_process = nullptr;

// Gives 1 in the upload mode and 0 otherwise; the single-instance names are chosen by this number.
int CurrentApplicationMode() {
  return OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC) ? 1 : 0;
}

// Checks the user profile as it opens: it must not be the global one.
class UserProfileObserver : public Profile::Delegate {
 public:
  // Both checks are DCHECKs, so they act only in builds that have those enabled.
  void OnProfileCreated(Profile* profile, bool success, bool is_new_profile) override {
    DCHECK(profile->GetPath().BaseName().value() != kGlobalProfileFolder);
    DCHECK(success);
  }
};

}  // namespace

OrvelleProcess* GetOrvelleProcess() {
  DCHECK(g_orvelle_process);
  return g_orvelle_process;
}

OrvelleProcessImpl* GetOrvelleProcessImpl() {
  DCHECK(g_orvelle_process);
  return g_orvelle_process;
}

// The guarantor is a member, so the unretained pointer in its callback refers to the object that
// owns it. PostMainMessageLoopRun stops the monitoring before destruction.
OrvelleProcessImpl::OrvelleProcessImpl(const base::FilePath& user_data_dir,
                                       const base::CommandLine& command_line)
    : user_data_dir_(user_data_dir),
      single_instance_guarantor_(orvelle::GetUserRuntimeDir(),
                                 OrvelleSingleInstanceGuarantor::NamesForMode(CurrentApplicationMode()),
                                 base::Bind(&OrvelleProcessImpl::ActivateMainWindow, base::Unretained(this))) {
  DCHECK(!g_orvelle_process);
  g_orvelle_process = this;
}

OrvelleProcessImpl::~OrvelleProcessImpl() {
  // Both global pointers to the theme service are withdrawn before it is freed. It goes before the
  // user profile because Init gave it that profile.
  views::Widget::SetDefaultThemeProvider(nullptr);
  SetProcessKessamoThemeService(nullptr);
  kessamo_theme_service_.reset();
  // The user profile goes first; the global one outlives it as at start-up.
  profile_.reset();
  global_profile_.reset();
  // Drops this object's reference to the core. The library handle is not closed here, so the code
  // behind the core stays mapped.
  secret_core_ = nullptr;
  g_orvelle_process = nullptr;
}

// Start-up and shutdown -----------------------------------------------------

void OrvelleProcessImpl::CreateGlobalProfile() {
  const base::FilePath folder = user_data_dir_.Append(kGlobalProfileFolder);
  if (!base::DirectoryExists(folder))
    base::CreateDirectory(folder);
  // The global profile has no delegate, hence the null; the user profile passes an observer
  // instead.
  global_profile_ = Profile::CreateGlobalProfile(folder, nullptr, PreferencesTaskRunner());
  kessamo_theme_service_ = std::make_unique<KessamoThemeService>();
  SetProcessKessamoThemeService(kessamo_theme_service_.get());
  // The program's windows answer the kit's theme questions from it.
  views::Widget::SetDefaultThemeProvider(kessamo_theme_service_.get());
}

bool OrvelleProcessImpl::CreateInstanceMutex() {
  return single_instance_guarantor_.CreateInstanceMutex();
}

// Returns false when the first-run tasks fail, and then the updated-run state is not read.
bool OrvelleProcessImpl::PrepareStartup() {
  is_first_run_ = first_run::IsFirstRun(user_data_dir_);
  if (is_first_run_) {
    // Without the sentinel the next start runs the tasks again.
    if (!first_run::DoFirstRunTasks())
      return false;
    first_run::CreateSentinel(user_data_dir_);
  }
  // Read once and kept, because PostApplicationStart removes the mark while is_updated_run() must
  // go on answering for this run.
  is_updated_run_ = orvelle::IsUpdatedRun();
  return true;
}

// Leaves secret_core_ set on success. A missing library or entry point is logged and returns
// false, while a factory that returns null ends the process.
bool OrvelleProcessImpl::LoadSecretCore() {
  const base::FilePath path = OrvelleContext::Current()->GetMainDirectory().Append(kSecretLibraryName);
  // RTLD_NOW resolves the library's undefined functions at load, so a missing one fails here and
  // not at a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  secret_library_ = dlopen(path.value().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!secret_library_) {
    LOG(ERROR) << "Failed to load secret dll from " << path.value() << ": " << dlerror();
    return false;
  }
  auto factory = reinterpret_cast<CreateOrvelleSecretFunction>(dlsym(secret_library_, "CreateOrvelleSecret"));
  if (!factory) {
    LOG(ERROR) << "No entry point in secret dll found; possibly defected! " << dlerror();
    return false;
  }
  secret_core_ = factory();
  CHECK(secret_core_) << "Create secret core failure!";
  return true;
}

// Needs the global profile and a current message loop. It blocks in the modal login window and
// returns false if the library fails to load, the login hook is absent or the login does not
// succeed. The user profile comes last because its folder is named by the id the login yields.
bool OrvelleProcessImpl::CreateSecretCore() {
  DCHECK(!secret_core_) << "Can't initialize secret core more than once!";
  if (!LoadSecretCore()) {
    orvelle::ShowCriticalMessageBox("Secret-free mode is currently not supported!", "Critical Error");
    return false;
  }
  // Passing this object as host lets the core call OnLoginInvalidated, which can happen while the
  // login window below is still open.
  secret_core_->Initialize(base::MessageLoop::current()->task_runner(), global_profile_->GetPath().value(),
                           this);
  secret_core_->app_service()->SetClientVersion(OrvelleContext::Current()->GetExecutableVersionASCII());

  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (!hooks->show_login_window_modal) {
    LOG(ERROR) << "The login is not in this build";
    return false;
  }
  // The flag must span the whole modal call: OnLoginInvalidated reads it to leave the window's
  // loop alone.
  in_login_window_ = true;
  const int login_result = hooks->show_login_window_modal();
  in_login_window_ = false;
  // Only the result 1 counts as a login; with any other value no user profile is created.
  if (login_result != 1)
    return false;
  secret_core_->OnLoginSucceeded();
  CreateUserProfile();
  return true;
}

// Gives 0 as long as no service core is loaded.
int64_t OrvelleProcessImpl::user_id() const {
  return secret_core_ ? secret_core_->account_info().uid : 0;
}

// Does nothing if a user profile already exists. For user id 12345 the folder is "12345" under the
// user data folder, next to "Global".
void OrvelleProcessImpl::CreateUserProfile() {
  if (profile_)
    return;
  const base::FilePath folder = user_data_dir_.Append(base::Int64ToString(user_id()));
  if (!base::DirectoryExists(folder))
    CHECK(base::CreateDirectory(folder)) << "Failed to create the user profile folder " << folder.value();
  // Static, so the delegate pointer given to the profile stays valid after this method returns.
  static UserProfileObserver observer;
  profile_ = Profile::CreateUserProfile(folder, &observer, PreferencesTaskRunner());
}

// Dereferences the user profile, so it can run only after CreateSecretCore returned true.
void OrvelleProcessImpl::InitDatabaseAndTheme() {
  database_ = std::make_unique<OrvelleDatabase>(profile_->GetPath());
  kessamo_theme_service_->Init(profile_.get());
}

// The updated-run mark is removed only after its tasks have returned. The daily report and the
// crash reporter use the service core, so the login must be done by now.
void OrvelleProcessImpl::PostApplicationStart() {
  if (is_updated_run_) {
    orvelle::RunUpdatedRunTasks(profile_->GetPrefs());
    orvelle::RemoveUpdatedRunMark();
  }
  single_instance_guarantor_.StartMonitoring();
  ReportDailyLogin();
  StartCrashReporter();
  LoadBrowserBridge();
}

// Not before the main window is up: linking the bridge (WebKit) holds the
// loader's locks, and every thread the login and the engine start would
// wait for them meanwhile (the hook waits for the first picture). A page
// opened before (the login's captcha) loads it on demand.
void OrvelleProcessImpl::LoadBrowserBridge() {
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  if (hooks->load_browser_bridge)
    hooks->load_browser_bridge();
  else
    LOG(INFO) << "Browser bridge not in this build; web pages are unavailable";
}

// The task threads start before the services are made. The upload manager and the archive list get
// a plain pointer to the database, so InitDatabaseAndTheme must have run.
void OrvelleProcessImpl::InitUGCServices() {
  DCHECK(OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC));
  UGCTaskThreadPool::Start(6);
  video_compression_service_ = std::make_unique<VideoCompressionService>();
  video_upload_manager_ = std::make_unique<orvelle::VideoUploadManager>(
      database_.get(), OrvelleThread::GetMessageLoopProxyForThread(OrvelleThread::DB), secret_core_);
  video_archive_list_ = std::make_unique<VideoArchiveList>(database_.get());
}

// Takes the services down in the reverse order of their creation and stops the task threads last.
// From here on the three accessors return null again.
void OrvelleProcessImpl::ShutdownUGCServices() {
  DCHECK(OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleUGC));
  video_archive_list_.reset();
  video_upload_manager_.reset();
  video_compression_service_.reset();
  UGCTaskThreadPool::Shutdown();
}

// Hands pending crash dumps to a reporter that gets the FILE thread's task runner. Without a dump
// folder only the reporting is skipped and the start goes on.
void OrvelleProcessImpl::StartCrashReporter() {
  base::FilePath dump_dir;
  if (!base::PathService::Get(orvelle::DIR_CRASH_DUMPS, &dump_dir)) {
    LOG(WARNING) << "No crash dump folder; pending crashes are not reported";
    return;
  }
  crash_reporter_ = new orvelle::CrashReporter(
      dump_dir, OrvelleContext::Current()->GetExecutableVersionASCII(),
      std::make_unique<orvelle::SecretCrashReportService>(secret_core_),
      OrvelleThread::GetMessageLoopProxyForThread(OrvelleThread::FILE));
  crash_reporter_->ReportCrash();
}

// Reports at most one login per local calendar day and user, by comparing today's date text with
// the stored one. Starts at 23:50 and 00:10 count as two days; two starts on one morning send one
// report. The callback is empty, so the date is stored without looking at the result.
void OrvelleProcessImpl::ReportDailyLogin() {
  PrefService* prefs = profile_->GetPrefs();
  base::Time::Exploded now;
  base::Time::Now().LocalExplode(&now);
  const std::string today = orvelle::LocalDateText(now.year, now.month, now.day_of_month);
  if (prefs->GetString(prefs::kLastLoginDate) == today)
    return;
  const orvelle::ScreenMetrics screen = orvelle::GetPrimaryScreenMetrics();
  secret::RequestHandle request;
  secret_core_->event_tracking_service()->ReportEvent(
      &request, orvelle::USAGE_EVENT_DAILY_LOGIN, user_id(),
      orvelle::DailyLoginEventText(screen.width, screen.height, screen.dpi),
      secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
  prefs->SetString(prefs::kLastLoginDate, today);
}

// Runs after the UI loop has ended. The database, core and user profile are tested for null
// because a start that stopped at the login has none of them; the global profile must exist.
void OrvelleProcessImpl::PostMainMessageLoopRun() {
  // What the download wrote so far stays for the next start to resume.
  if (orvelle::ClientUpdater::GetInstance().IsDownloading())
    orvelle::ClientUpdater::GetInstance().StopDownload();
  orvelle_obs_ = nullptr;
  single_instance_guarantor_.StopMonitoring();
  crash_reporter_ = nullptr;
  // Writes posted before now still run: the DB thread drains its queue
  // before it stops, and the database goes with that queue's last task.
  if (database_)
    OrvelleThread::DeleteSoon(OrvelleThread::DB, FROM_HERE, database_.release());
  if (secret_core_)
    secret_core_->Shutdown();
  // Pending preference changes are flushed after the core's shutdown, so changes made during it
  // are included. The writes go to PreferencesTaskRunner, whose tasks hold up the worker pool's
  // shutdown until they are done.
  global_profile_->GetPrefs()->CommitPendingWrite();
  if (profile_)
    profile_->GetPrefs()->CommitPendingWrite();
}

void OrvelleProcessImpl::RegisterGlobalPrefs(PrefRegistrySimple* registry) {
  registry->RegisterBooleanPref(prefs::kWindowCaptureOptimizeForPerformance, true);
  // Window contents always show while dragging on X11.
  registry->RegisterBooleanPref(prefs::kMainWindowDragFullWindows, true);
  registry->RegisterIntegerPref(prefs::kProgramExitMode, 0);
  registry->RegisterBooleanPref(prefs::kProgramExitStyleRemember, false);
}

// These defaults apply until the user's own file holds a value. The empty login date makes the
// first start report.
void OrvelleProcessImpl::RegisterUserPrefs(PrefRegistrySimple* registry) {
  registry->RegisterStringPref(prefs::kAvatarCacheTag, std::string());
  registry->RegisterStringPref(prefs::kLastLoginDate, std::string());
  registry->RegisterBooleanPref(prefs::kControlSpecialTag, true);
}

// Made at first use and then shared by both profiles. The one sequence token makes their file
// tasks run one after another, and BLOCK_SHUTDOWN makes the pool finish posted writes before it
// shuts down.
scoped_refptr<base::SequencedTaskRunner> OrvelleProcessImpl::PreferencesTaskRunner() {
  if (!preferences_task_runner_) {
    base::SequencedWorkerPool* pool = OrvelleThread::GetBlockingPool();
    preferences_task_runner_ = pool->GetSequencedTaskRunnerWithShutdownBehavior(
        pool->GetNamedSequenceToken(user_data_dir_.Append("Preferences").value()),
        base::SequencedWorkerPool::BLOCK_SHUTDOWN);
  }
  return preferences_task_runner_;
}

// The guarantor's callback. The command is posted instead of run here, so the callback returns
// before the window is shown.
void OrvelleProcessImpl::ActivateMainWindow() {
  if (!orvelle_obs_) {
    LOG(INFO) << "No main window to activate yet";
    return;
  }
  // The task carries its own reference, so the owner stays alive until the command has run even if
  // orvelle_obs_ is cleared meanwhile.
  scoped_refptr<OrvelleCommandOwner> obs = orvelle_obs_;
  base::MessageLoop::current()->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleSingleInstanceGuarantor::ActivateMainWindow"),
      base::Bind(
          [](scoped_refptr<OrvelleCommandOwner> obs) {
            LOG(INFO) << "single instance activate";
            orvelle::ExecuteCommand(obs.get(), IDC_SHOW_MAIN_WINDOW);
          },
          obs));
}

// OrvelleProcess -------------------------------------------------------------

unsigned OrvelleProcessImpl::AddRefModule() {
  // Once the count has fallen back to 0 the loop is being quit, and a new reference could not undo
  // that.
  CHECK(!IsShuttingDown()) << "AddRefModule after the module count went back to 0";
  did_start_ = true;
  return ++module_ref_count_;
}

// With two references the first release returns 1 and changes nothing else; the second reaches 0,
// announces the termination and quits the loop. A call at 0 returns 0 without wrapping the
// unsigned count where DCHECKs are off.
unsigned OrvelleProcessImpl::ReleaseModule() {
  DCHECK_NE(module_ref_count_, 0u);
  if (module_ref_count_ == 0 || --module_ref_count_ != 0)
    return module_ref_count_;
  CHECK(base::MessageLoop::current()->is_running());
  if (!app_terminating_sent_) {
    app_terminating_sent_ = true;
    // Sent before the loop quits, so observers run while the process object is intact.
    // IsShuttingDown() is already true for them.
    orvelle::Notify<orvelle::NOTIFICATION_APP_TERMINATING>();
  }
  base::MessageLoop::current()->QuitNow();
  LOG(INFO) << "Main MessageLoop Quit";
  return 0;
}

bool OrvelleProcessImpl::IsShuttingDown() {
  // The count is also 0 before the first AddRefModule; did_start_ tells that state from the end of
  // the run.
  return did_start_ && module_ref_count_ == 0;
}

// The locale must have been set first. The reference is to the member, so its text changes with
// the next SetApplicationLocale.
const std::string& OrvelleProcessImpl::GetApplicationLocale() {
  DCHECK(!locale_.empty());
  return locale_;
}

void OrvelleProcessImpl::SetApplicationLocale(const std::string& locale) {
  DCHECK(!locale.empty());
  locale_ = locale;
}

secret::SecretCore* OrvelleProcessImpl::secret_core() {
  return secret_core_.get();
}

Profile* OrvelleProcessImpl::global_profile() {
  DCHECK(global_profile_);
  return global_profile_.get();
}

Profile* OrvelleProcessImpl::profile() {
  DCHECK(profile_);
  return profile_.get();
}

OrvelleDatabase* OrvelleProcessImpl::database() {
  return database_.get();
}

// Takes a reference, and passing null drops it.
void OrvelleProcessImpl::set_orvelle_obs(OrvelleCommandOwner* obs) {
  orvelle_obs_ = obs;
}

scoped_refptr<OrvelleCommandOwner> OrvelleProcessImpl::orvelle_obs() {
  // Some other holder must still have a reference. If this object's is the only one left, the
  // owner is already being let go and callers come too late.
  DCHECK(orvelle_obs_ && !orvelle_obs_->HasOneRef()) << "invoke in the wrong time";
  return orvelle_obs_;
}

bool OrvelleProcessImpl::is_relogin_requested() {
  return relogin_requested_;
}

void OrvelleProcessImpl::RequestRelogin() {
  // Set before Logout, so whatever the logout triggers already finds the request recorded.
  relogin_requested_ = true;
  if (secret_core_)
    secret_core_->Logout();
}

void OrvelleProcessImpl::HandleLoginExpired() {
  if (secret_core_)
    secret_core_->OnLoginExpired();
}

bool OrvelleProcessImpl::is_first_run() {
  return is_first_run_;
}

bool OrvelleProcessImpl::is_updated_run() {
  return is_updated_run_;
}

VideoCompressionService* OrvelleProcessImpl::video_compression_service() {
  return video_compression_service_.get();
}

orvelle::VideoUploadManager* OrvelleProcessImpl::video_upload_manager() {
  return video_upload_manager_.get();
}

VideoArchiveList* OrvelleProcessImpl::video_archive_list() {
  return video_archive_list_.get();
}

// Called by the service core through its host interface, during the login window or later in the
// run.
void OrvelleProcessImpl::OnLoginInvalidated() {
  // The service core already cleared the login. While the login window is
  // up it is already where the user logs in again: ending its loop would
  // close it and restart the program into a new one.
  if (in_login_window_) {
    LOG(WARNING) << "The login is no longer valid; the login window asks for it";
    return;
  }
  // Otherwise the program restarts into the login window, as after a
  // relogin request.
  LOG(WARNING) << "The login is no longer valid; restarting to log in again";
  // No Logout here, unlike RequestRelogin, because the core has already cleared the login.
  relogin_requested_ = true;
  orvelle::MainHooks* hooks = orvelle::GetMainHooks();
  // With a main window the application closes by its normal path. Without one the running loop is
  // quit directly, and if no loop runs, only the relogin mark remains.
  if (hooks->close_application && orvelle_obs_)
    hooks->close_application();
  else if (base::MessageLoop::current()->is_running())
    base::MessageLoop::current()->QuitNow();
}
