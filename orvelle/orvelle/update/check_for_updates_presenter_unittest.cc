// The update check presenter against a real orvelle-site: what it offers,
// which versions count as ignored, forced offers and manual checks.

#include "orvelle/orvelle/update/check_for_updates_presenter.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <vector>

#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "base/message_loop/message_loop.h"
#include "base/path_service.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/site_instance.h"
#include "tests/support/message_loop_waiting.h"

namespace orvelle {
namespace {

// Upper limit in milliseconds for one wait; a wait ends as soon as its condition holds.
constexpr int kWaitMs = 15000;

// Holds the arguments of either kind of check callback, so that start-up and manual answers can be
// compared in the same way.
struct CheckResult {
  bool success, available, forced, ignored;
  UpdateCheckResult result;
};

// Records the presenter's callbacks for the tests to read after running the message loop. Nothing
// here clears the records, so a test that waits for a new answer empties the vector first.
class Watcher : public UpdateDownloadObserver {
 public:
  void OnCheckForUpdatesResult(bool success, bool available, bool forced, bool ignored,
                               const UpdateCheckResult& result) override {
    checks.push_back({success, available, forced, ignored, result});
  }
  void OnManualCheckResult(bool success, bool available, const UpdateCheckResult& result) override {
    // The manual callback has no forced or ignored argument; both are stored as false and say
    // nothing about the offer.
    manual.push_back({success, available, false, false, result});
  }
  void OnDownloadStarted(bool auto_check) override { downloads.push_back(auto_check); }
  void OnDownloadFailed(bool auto_check, bool forced) override { failed = true; }
  void OnInstallerReady(bool auto_check, bool forced) override { ready = true; }

  std::vector<CheckResult> checks;
  std::vector<CheckResult> manual;
  std::vector<bool> downloads;
  bool failed = false;
  bool ready = false;
};

class CheckForUpdatesPresenterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = new secret::testing::SiteInstance();
    OrvelleContext::Current()->InitForTesting(base::FilePath("/nonexistent/orvelle"), "1.0.0.1");
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(file_thread_.Start());
    ASSERT_TRUE(home_.CreateUniqueTempDir());
    // The updater is a process-wide singleton that looks up this folder on each use, so the
    // override sends its downloads into the test's own temporary folder.
    ASSERT_TRUE(base::PathService::Override(DIR_UPDATES, home_.path()));
    setenv("XDG_DATA_HOME", home_.path().Append("data").value().c_str(), 1);
    site_->ClearFaults();
    site_->Call("POST", "/admin/update/faults", nlohmann::json::object());
    package_ = home_.path().Append("offered.pkg");
    // 4096 equal bytes are enough to be offered and downloaded, but they are not a real package.
    ASSERT_TRUE(base::WriteFile(package_, std::string(4096, 'p')));

    scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
    RegisterClientUpdatePrefs(registry.get());
    // The preference store works on the file thread's task runner, so that thread is started
    // earlier. The preferences are registered before the service is built from the registry.
    prefs_ = std::make_unique<PrefService>(new JsonPrefStore(home_.path().Append("Preferences"), file_thread_.task_runner()),
                                           registry);
    secret::SecretCoreImpl::Options options;
    options.site_url = site_->url();
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), home_.path().value(), nullptr);
    core_->app_service()->SetClientVersion("1.0.0.1");
    presenter_ = std::make_unique<CheckForUpdatesPresenterImpl>(core_->app_service(), prefs_.get());
    presenter_->AddUpdateDownloadObserver(&watcher_);
  }

  // Order matters: the download is stopped while the file thread can still take the posted task,
  // and the presenter goes before the core and the preferences, to which it holds plain pointers.
  // The folder override is removed once the file thread has stopped.
  void TearDown() override {
    presenter_->RemoveUpdateDownloadObserver(&watcher_);
    ClientUpdater::GetInstance().StopDownload();
    presenter_.reset();
    core_->Shutdown();
    prefs_.reset();
    file_thread_.Stop();
    base::PathService::RemoveOverride(DIR_UPDATES);
    site_->Call("DELETE", "/admin/update/package");
    unsetenv("XDG_DATA_HOME");
  }

  // Puts a package on the site. The build, not the version text, decides whether the presenter
  // treats an offer as new. A failed ASSERT here leaves only this helper, and the test goes on.
  void Offer(int build, bool forced, const std::string& version = "1.0.0.2") {
    nlohmann::json reply = site_->Call(
        "POST", "/admin/update/package",
        {{"file", package_.value()}, {"version", version}, {"build", build}, {"notes", "说明"}, {"forced", forced}});
    ASSERT_EQ(reply.value("code", -1), 0);
  }

  // One start-up check to its end, then the user postpones it.
  CheckResult StartupCheck() {
    // Cleared first, so the wait below cannot end on the answer of an earlier check.
    watcher_.checks.clear();
    presenter_->CheckForUpdates();
    EXPECT_TRUE(orvelle_test::RunMessageLoopUntil([this] { return !watcher_.checks.empty(); }, kWaitMs));
    // After a timeout the vector is empty and back() would be undefined; an all-false result lets
    // the caller's expectations fail instead.
    CheckResult result = watcher_.checks.empty() ? CheckResult{} : watcher_.checks.back();
    return result;
  }

  static secret::testing::SiteInstance* site_;
  base::MessageLoopForUI loop_;
  // Takes the address of loop_, so it must be declared after it; members are built in this order
  // and destroyed in reverse.
  OrvelleThreadImpl ui_thread_{OrvelleThread::UI, &loop_};
  OrvelleProcessSubThread file_thread_{OrvelleThread::FILE};
  base::ScopedTempDir home_;
  base::FilePath package_;
  std::unique_ptr<PrefService> prefs_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::unique_ptr<CheckForUpdatesPresenterImpl> presenter_;
  Watcher watcher_;
};

secret::testing::SiteInstance* CheckForUpdatesPresenterTest::site_ = nullptr;

// Follows one build through offer, ignore and repeat, then a higher build. The stored pair goes
// from 1500 and false to 1500 and true, then to 1501 and false.
TEST_F(CheckForUpdatesPresenterTest, TheIgnoredBuildIsRememberedUntilANewerOneComes) {
  Offer(1500, false, "orvelle-linux-1.0.0.2");
  CheckResult first = StartupCheck();
  EXPECT_TRUE(first.success && first.available);
  EXPECT_FALSE(first.ignored);
  EXPECT_FALSE(first.forced);
  EXPECT_EQ(first.result.build, 1500);
  EXPECT_EQ(first.result.version, "1.0.0.2");
  EXPECT_EQ(first.result.notes, "说明");
  EXPECT_TRUE(first.result.auto_check && first.result.valid);
  // Showing the offer already records its build; the mark stays false until the user ignores it.
  EXPECT_EQ(prefs_->GetInteger(kClientUpdateVersionPref), 1500);
  EXPECT_FALSE(prefs_->GetBoolean(kClientUpdateIgnorePref));
  EXPECT_TRUE(presenter_->IsCheckingForUpdates()) << "an offer waits for the user";
  presenter_->CheckForUpdates();
  // Here the wait is expected to time out, so it is given just 300 ms: a second result within that
  // time would fail the test.
  EXPECT_FALSE(orvelle_test::RunMessageLoopUntil([this] { return watcher_.checks.size() > 1; }, 300))
      << "a check while one is in progress does nothing";

  presenter_->IgnoreThisVersion();
  EXPECT_FALSE(presenter_->IsCheckingForUpdates());
  EXPECT_TRUE(prefs_->GetBoolean(kClientUpdateIgnorePref));
  // Now 1500 is both stored and offered and the mark is set, so the result is still available but
  // ignored.
  CheckResult again = StartupCheck();
  EXPECT_TRUE(again.available && again.ignored);
  EXPECT_FALSE(presenter_->IsCheckingForUpdates()) << "an ignored offer ends the check";

  Offer(1501, false);
  CheckResult newer = StartupCheck();
  EXPECT_FALSE(newer.ignored);
  EXPECT_EQ(prefs_->GetInteger(kClientUpdateVersionPref), 1501);
  EXPECT_FALSE(prefs_->GetBoolean(kClientUpdateIgnorePref));
  presenter_->RemindLater();
  EXPECT_FALSE(presenter_->IsCheckingForUpdates());
  EXPECT_TRUE(watcher_.downloads.empty());
}

TEST_F(CheckForUpdatesPresenterTest, AForcedOfferDownloadsUnaskedWhateverWasIgnored) {
  // Stores exactly the state in which an optional offer of build 1500 would be ignored.
  prefs_->SetInteger(kClientUpdateVersionPref, 1500);
  prefs_->SetBoolean(kClientUpdateIgnorePref, true);
  Offer(1500, true);
  CheckResult forced = StartupCheck();
  EXPECT_TRUE(forced.available && forced.forced);
  EXPECT_FALSE(forced.ignored);
  // One entry means one download, and true means that it came from the start-up check.
  EXPECT_EQ(watcher_.downloads, std::vector<bool>{true});
  // The package is no real package, so it never counts as installable.
  EXPECT_TRUE(orvelle_test::RunMessageLoopUntil([this] { return watcher_.failed || watcher_.ready; }, kWaitMs));
  EXPECT_TRUE(watcher_.failed);
  EXPECT_FALSE(presenter_->IsCheckingForUpdates());
}

// Each row runs a start-up check and then a manual one against the same site state and expects the
// same success and availability from both.
TEST_F(CheckForUpdatesPresenterTest, ChecksReportFailuresAndTheManualCheckLeavesThePreferences) {
  struct Case {
    const char* name;
    // Null means no fault is set.
    nlohmann::json fault;  // on the check's path
    bool offer;
    bool success, available;
  } cases[] = {
      {"nothing newer", nullptr, false, true, false},
      {"an application error", {{"code", 500}}, true, false, false},
      {"a newer version", nullptr, true, true, true},
  };
  for (const Case& c : cases) {
    // A fault or package from the row before would otherwise still be on the site.
    site_->ClearFaults();
    site_->Call("DELETE", "/admin/update/package");
    if (c.offer)
      Offer(1600, false);
    // The same fault goes on both paths, so that it meets the start-up check and the manual check
    // alike.
    for (const char* path : {"/api/app/check-update", "/api/app/download-update"}) {
      if (!c.fault.is_null()) {
        nlohmann::json fault = c.fault;
        fault["path"] = path;
        site_->SetFault(fault);
      }
    }
    CheckResult startup = StartupCheck();
    EXPECT_EQ(startup.success, c.success) << c.name;
    EXPECT_EQ(startup.available, c.available) << c.name;
    // Closes the offer of the last row, which would block the manual check; in the other rows the
    // check is already over.
    presenter_->CancelCheck();
    EXPECT_FALSE(presenter_->IsCheckingForUpdates()) << c.name;

    // 7 is below the offered build 1600, so a manual check that went through IsOfferIgnored would
    // replace it; finding 7 afterwards shows that it did not.
    prefs_->SetInteger(kClientUpdateVersionPref, 7);
    watcher_.manual.clear();
    presenter_->CheckForUpdatesManually();
    ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([this] { return !watcher_.manual.empty(); }, kWaitMs)) << c.name;
    EXPECT_EQ(watcher_.manual.back().success, c.success) << c.name;
    EXPECT_EQ(watcher_.manual.back().available, c.available) << c.name;
    EXPECT_FALSE(watcher_.manual.back().result.auto_check) << c.name;
    EXPECT_EQ(prefs_->GetInteger(kClientUpdateVersionPref), 7) << c.name;
    // Only an offer leaves the check open, until the CancelCheck below closes it for the next row.
    EXPECT_EQ(presenter_->IsCheckingForUpdates(), c.available) << c.name;
    presenter_->CancelCheck();
  }
}

TEST(ShownUpdateVersionTest, IsTheTextAfterTheLastDash) {
  EXPECT_EQ(ShownUpdateVersion("orvelle-linux-3.6.2"), "3.6.2");
  EXPECT_EQ(ShownUpdateVersion("3.6.2"), "3.6.2");
  EXPECT_EQ(ShownUpdateVersion("release-"), "release-");
}

}  // namespace
}  // namespace orvelle
