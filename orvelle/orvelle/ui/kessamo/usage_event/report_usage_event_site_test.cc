/*
 * Sends reports through a SecretCoreImpl to a test site and reads the site's database to see what
 * arrived. One site serves the whole suite, while each test gets its own core and profile
 * directory. Faults set on the site delay or refuse the event request, and the tests run the
 * message loop until a row appears.
 */
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/site_instance.h"
#include "sql/connection.h"
#include "sql/statement.h"
#include "tests/support/message_loop_waiting.h"

namespace {

using secret::testing::SiteInstance;

constexpr int64_t kUid = 4242;

class ReportUsageEventTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { site_ = new SiteInstance; }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running()) << "see " << site_->data_dir() << "/site.log";
    // The site is shared, so a fault left by an earlier test would hit this one.
    site_->ClearFaults();
    char pattern[] = "/tmp/orvelle-usage-event-XXXXXX";
    profile_dir_ = mkdtemp(pattern);
    secret::SecretCoreImpl::Options options;
    options.site_url = site_->url();
    options.timeout_ms = 10000;
    core_ = new secret::SecretCoreImpl(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), profile_dir_, nullptr);
    core_->SetLoginInfo(false, kUid, "demo", "", "", 0, "", "", false);
  }

  void TearDown() override {
    // The core stops before its profile directory is removed.
    core_->Shutdown();
    std::filesystem::remove_all(profile_dir_);
  }

  // The uids of the events of |event_id| the site stored.
  std::vector<int64_t> StoredUids(int event_id) {
    sql::Connection db;
    std::vector<int64_t> uids;
    // A failed open reads as no rows yet, so a waiting test simply polls again.
    if (!db.Open(site_->data_dir() + "/site.db"))
      return uids;
    sql::Statement s(db.GetUniqueStatement("SELECT uid FROM events WHERE event_id=?"));
    s.BindInt(0, event_id);
    while (s.Step())
      uids.push_back(s.ColumnInt64(0));
    return uids;
  }

  static SiteInstance* site_;
  base::MessageLoopForUI loop_;
  std::string profile_dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
};

SiteInstance* ReportUsageEventTest::site_ = nullptr;

TEST_F(ReportUsageEventTest, ReturnsAtOnceAndTheEventArrivesWithTheUid) {
  // The 1500 ms delay stays well below the 10000 ms of both the core's timeout and the wait.
  site_->SetFault({{"path", "/api/app/event"}, {"delay_ms", 1500}});
  ReportUsageEvent(core_.get(), 23);
  // The caller went on before the site answered.
  EXPECT_TRUE(StoredUids(23).empty());
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !StoredUids(23).empty(); }, 10000));
  EXPECT_EQ(std::vector<int64_t>{kUid}, StoredUids(23));
}

TEST_F(ReportUsageEventTest, AFailedReportChangesNothing) {
  // Refuses one request. Either report may reach the site first, so the checks accept 24 or 25 as
  // the one stored.
  site_->SetFault({{"path", "/api/app/event"}, {"status", 503}, {"times", 1}});
  ReportUsageEvent(core_.get(), 24);
  ReportUsageEvent(core_.get(), 25);
  // The second report arrives; the refused one is simply gone.
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !StoredUids(25).empty() ||
                                                             !StoredUids(24).empty(); },
                                                10000));
  EXPECT_EQ(1u, StoredUids(24).size() + StoredUids(25).size());
  ReportUsageEvent(nullptr, 26);  // no service core: nothing, and no crash
}

}  // namespace
