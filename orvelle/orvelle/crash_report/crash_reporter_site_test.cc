// The crash reporter against a real orvelle-site on loopback, through the
// service core: dumps reach the site's uploads and each report its events.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <string>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/platform_thread.h"
#include "base/threading/thread.h"
#include "orvelle/orvelle/crash_report/crash_reporter.h"
#include "orvelle/orvelle/crash_report/secret_crash_report_service.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/site_instance.h"
#include "sql/connection.h"
#include "sql/statement.h"

namespace orvelle {
namespace {

// Runs the reporter on its own FILE thread while the test thread polls the site's database and
// upload folder, so the checks see what the site stored, not what the client believes it sent.
class CrashReporterSiteTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(site_.running()) << "orvelle-site did not start (see " << site_.data_dir() << "/site.log)";
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    dumps_ = temp_.path().Append("Crash Reports");
    ASSERT_TRUE(base::CreateDirectory(dumps_));
    secret::SecretCoreImpl::Options options;
    options.site_url = site_.url();
    options.timeout_ms = 3000;
    core_ = new secret::SecretCoreImpl(options);
    // loop_ gives the test thread the task runner that ThreadTaskRunnerHandle returns here, so it
    // must exist before the core is initialized.
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), temp_.path().value(), nullptr);
    ASSERT_TRUE(file_thread_.Start());
  }
  void TearDown() override {
    // The FILE thread stops first, so no reporter task is still using the core while it shuts
    // down.
    file_thread_.Stop();
    core_->Shutdown();
  }

  void AddDump(const std::string& name, const std::string& bytes) {
    base::FilePath dump = dumps_.Append(name + ".dmp");
    ASSERT_TRUE(base::WriteFile(dump, bytes));
    // The version comes first, the crash id second. 3.6.0 differs from the 3.7.0 given to the
    // reporter, so the event text shows which of the two was used.
    ASSERT_TRUE(base::WriteFile(dumps_.Append(name), std::string("3.6.0.1432\nliborvelle.so+1a2b")));
  }

  // The site's record of usage event 12, oldest first.
  std::vector<std::string> SiteEvents() {
    sql::Connection db;
    std::vector<std::string> texts;
    // A database that can't be opened yet gives an empty list, which the polling loops take as no
    // events so far.
    if (!db.Open(site_.data_dir() + "/site.db"))
      return texts;
    sql::Statement s = db.GetUniqueStatement("SELECT text FROM events WHERE event_id = 12 ORDER BY id");
    while (s.Step())
      texts.push_back(s.ColumnString(0));
    return texts;
  }

  // The reports are sent before the files move: let the FILE thread finish.
  void FlushFileThread() {
    base::WaitableEvent done(false, false);
    // |done| lives in this stack frame, and Wait() keeps the frame until the task has signalled,
    // which is why Unretained will do.
    file_thread_.task_runner()->PostTask(FROM_HERE, base::Bind(&base::WaitableEvent::Signal, base::Unretained(&done)));
    done.Wait();
  }

  int SiteUploads() {
    int n = 0;
    std::error_code error;
    // A missing uploads folder counts as 0, since the error_code overload gives an empty range
    // instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(site_.data_dir() + "/uploads", error))
      n += entry.path().extension() == ".bin";
    return n;
  }

  secret::testing::SiteInstance site_;
  base::MessageLoop loop_;
  base::ScopedTempDir temp_;
  base::FilePath dumps_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  base::Thread file_thread_{"FileThread"};
};

TEST_F(CrashReporterSiteTest, UploadsWhatTheDayAllowsAndReportsEach) {
  // Sorted by name, d0 and d1 fill the two places left (5 - 3), so d2 and d3 must stay in the dump
  // folder.
  for (int i = 0; i < 4; ++i)
    AddDump("d" + std::to_string(i), "dump " + std::to_string(i));
  // Three went out earlier today: two are left.
  ASSERT_TRUE(base::WriteFile(dumps_.Append("report_checkpoint"),
                              SerializeReportCheckpoint({LocalDateOf(base::Time::Now()), 3})));
  scoped_refptr<CrashReporter> reporter =
      new CrashReporter(dumps_, "3.7.0.2000", std::make_unique<SecretCrashReportService>(core_),
                        file_thread_.task_runner(), base::Time::Now(), base::TimeDelta::FromMilliseconds(50));
  reporter->ReportCrash();

  std::vector<std::string> events;
  // Up to 300 rounds of 50 ms, about 15 seconds, because the reporter gives no signal when the
  // site has stored an event.
  for (int i = 0; i < 300 && events.size() < 2; ++i) {
    base::PlatformThread::Sleep(base::TimeDelta::FromMilliseconds(50));
    events = SiteEvents();
  }
  ASSERT_EQ(2u, events.size());
  for (const std::string& text : events) {
    EXPECT_EQ(0u, text.find("crashed_ver:3.6.0;crash_id:liborvelle.so+1a2b;dmp_url:")) << text;
    // n/a takes the place of the URL when an upload fails, so its absence shows that both dumps
    // got one.
    EXPECT_EQ(std::string::npos, text.find("n/a")) << text;
  }
  EXPECT_EQ(2, SiteUploads());
  FlushFileThread();
  EXPECT_TRUE(base::PathExists(dumps_.Append("Reported").Append("d0.dmp")));
  EXPECT_TRUE(base::PathExists(dumps_.Append("Reported").Append("d1")));
  EXPECT_TRUE(base::PathExists(dumps_.Append("d2.dmp")));
  EXPECT_TRUE(base::PathExists(dumps_.Append("d3.dmp")));
  // Nothing more goes out today.
  base::PlatformThread::Sleep(base::TimeDelta::FromMilliseconds(300));
  // The 300 ms sleep spans six upload pauses of 50 ms, so a third report would have had time to
  // arrive.
  EXPECT_EQ(2u, SiteEvents().size());
}

TEST_F(CrashReporterSiteTest, ASiteFailureIsReportedWithoutUrl) {
  // The fault is set for the upload path, so the event request still gets through and its text can
  // be checked.
  site_.SetFault({{"path", "/api/app/upload"}, {"status", 503}});
  AddDump("d0", "dump");
  scoped_refptr<CrashReporter> reporter =
      new CrashReporter(dumps_, "3.7.0.2000", std::make_unique<SecretCrashReportService>(core_),
                        file_thread_.task_runner(), base::Time::Now(), base::TimeDelta());
  reporter->ReportCrash();
  std::vector<std::string> events;
  for (int i = 0; i < 300 && events.empty(); ++i) {
    base::PlatformThread::Sleep(base::TimeDelta::FromMilliseconds(50));
    events = SiteEvents();
  }
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ("crashed_ver:3.6.0;crash_id:liborvelle.so+1a2b;dmp_url:n/a", events[0]);
  EXPECT_EQ(0, SiteUploads());
  FlushFileThread();
  EXPECT_TRUE(base::PathExists(dumps_.Append("Reported").Append("d0.dmp")));
}

}  // namespace
}  // namespace orvelle
