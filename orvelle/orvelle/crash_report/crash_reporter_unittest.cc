/*
 * Tests the reporter's daily limit, date filter, failure paths and checkpoint with a service that
 * records calls instead of sending them. The reporter works on a real FILE thread, and the test
 * thread follows it through a locked record that both share. Each test first prepares the dump
 * folder and the checkpoint, then makes a reporter, since the constructor reads the checkpoint.
 * RunReports starts the work and waits for it, after which files, events and the saved count can
 * be compared.
 */
#include "orvelle/orvelle/crash_report/crash_reporter.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/files/scoped_temp_dir.h"
#include "base/location.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "crash_handler/dump_format.h"

namespace orvelle {
namespace {

// Answers uploads as the site does, asynchronously on the calling thread,
// and keeps what it was sent.
class RecordingService : public CrashReportService {
 public:
  // Kept outside the service because the reporter owns and destroys the service, while the tests
  // read the record afterwards and share it between two reporters. |lock| guards the lists, which
  // the FILE thread fills while the test thread polls.
  struct Shared {
    std::mutex lock;
    std::vector<std::string> uploaded;  // file names
    std::vector<std::string> events;
    bool fail_uploads = false;
    base::WaitableEvent event_sent{false, false};
  };
  explicit RecordingService(Shared* shared) : shared_(shared) {}

  void UploadDump(const std::string& file_name, const std::string& bytes, const UploadCallback& callback) override {
    bool fail;
    {
      // The lock covers only the record and the flag; it is released before the reply is posted.
      std::lock_guard<std::mutex> hold(shared_->lock);
      shared_->uploaded.push_back(file_name);
      fail = shared_->fail_uploads;
    }
    std::string url = "http://127.0.0.1:2280/files/" + file_name;
    // Posting the reply makes OnUploaded run after UploadNextDump has returned, as with a real
    // request, rather than inside it.
    base::ThreadTaskRunnerHandle::Get()->PostTask(
        FROM_HERE, base::Bind(
                       [](UploadCallback callback, bool fail, std::string url) {
                         fail ? callback.Run(false, 500, std::string()) : callback.Run(true, 0, url);
                       },
                       callback, fail, url));
  }
  void ReportCrashEvent(const std::string& text) override {
    std::lock_guard<std::mutex> hold(shared_->lock);
    shared_->events.push_back(text);
    // The reporter sends the event before it moves the files and saves the count, so a waiter
    // woken here must still flush the FILE thread before it checks those.
    shared_->event_sent.Signal();
  }

 private:
  Shared* shared_;
};

base::Time LocalTime(int year, int month, int day, int hour) {
  // The 0 between month and day fills the day-of-week field. The time is local because the
  // reporter compares local dates.
  base::Time::Exploded e = {year, month, 0, day, hour, 0, 0, 0};
  return base::Time::FromLocalExploded(e);
}

class CrashReporterTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    dumps_ = temp_.path().Append("Crash Reports");
    ASSERT_TRUE(base::CreateDirectory(dumps_));
    ASSERT_TRUE(file_thread_.Start());
  }
  void TearDown() override { file_thread_.Stop(); }

  // A dump and its crash-info file, last modified at |when|.
  void AddDump(const std::string& name, base::Time when, const std::string& bytes = "dump bytes",
               const char* info = "3.6.0.1432\nliborvelle.so+1a2b") {
    base::FilePath dump = dumps_.Append(name + ".dmp");
    ASSERT_TRUE(base::WriteFile(dump, bytes));
    // A null |info| leaves the crash-info file out, which makes the reporter fall back to its own
    // version and an unknown crash id.
    if (info)
      ASSERT_TRUE(base::WriteFile(dumps_.Append(name), std::string(info)));
    struct timeval times[2];
    // Only the dump gets the chosen time, as ScanDumps looks at no other file's date. Both access
    // and modification time are set, the second being the one that counts.
    times[0] = times[1] = when.ToTimeVal();
    ASSERT_EQ(0, utimes(dump.value().c_str(), times));
  }

  void WriteCheckpoint(int32_t date, int32_t count) {
    ASSERT_TRUE(base::WriteFile(dumps_.Append("report_checkpoint"), SerializeReportCheckpoint({date, count})));
  }

  ReportCheckpoint ReadCheckpoint() {
    // Reads the file rather than the reporter's member, so it shows what a later start would find.
    std::string bytes;
    ReportCheckpoint checkpoint;
    EXPECT_TRUE(base::ReadFileToString(dumps_.Append("report_checkpoint"), &bytes));
    EXPECT_TRUE(ParseReportCheckpoint(bytes, &checkpoint));
    return checkpoint;
  }

  scoped_refptr<CrashReporter> MakeReporter(base::Time now) {
    return new CrashReporter(dumps_, "3.7.0.2000", std::make_unique<RecordingService>(&shared_),
                             file_thread_.task_runner(), now, base::TimeDelta());
  }

  // Runs the reporter and waits until |expected| reports went out and the
  // FILE thread has nothing left to do.
  void RunReports(CrashReporter* reporter, size_t expected) {
    // |expected| counts the events of the whole test, since the record isn't cleared between
    // reporters: after 5 reports, a second reporter that sends one needs 6.
    reporter->ReportCrash();
    for (;;) {
      {
        // The count is checked before each wait, because several signals can merge into one and an
        // event may have arrived before the wait began.
        std::lock_guard<std::mutex> hold(shared_.lock);
        if (shared_.events.size() >= expected)
          break;
      }
      ASSERT_TRUE(shared_.event_sent.TimedWait(base::TimeDelta::FromSeconds(10)));
    }
    // With no pause, one report too many would need two more tasks, UploadNextDump and the posted
    // reply. Three rounds give those tasks their turn before the count is compared.
    for (int i = 0; i < 3; ++i)
      FlushFileThread();
    std::lock_guard<std::mutex> hold(shared_.lock);
    EXPECT_EQ(expected, shared_.events.size());
  }

  void FlushFileThread() {
    base::WaitableEvent done(false, false);
    file_thread_.task_runner()->PostTask(FROM_HERE, base::Bind(&base::WaitableEvent::Signal, base::Unretained(&done)));
    done.Wait();
  }

  int CountIn(const base::FilePath& dir, const std::string& suffix) {
    int n = 0;
    // Looks only for d0 to d19, so test dumps must keep to these names. An empty suffix counts the
    // crash-info files.
    for (int i = 0; i < 20; ++i)
      n += base::PathExists(dir.Append("d" + std::to_string(i) + suffix));
    return n;
  }

  // Noon leaves room for dumps an hour older that still belong to the same local date. today_ must
  // be the date of this time.
  const base::Time now_ = LocalTime(2026, 12, 15, 12);
  const int32_t today_ = 20261215;
  base::ScopedTempDir temp_;
  base::FilePath dumps_;
  base::Thread file_thread_{"FileThread"};
  RecordingService::Shared shared_;
};

TEST_F(CrashReporterTest, UploadsOnlyWhatTheDailyLimitLeaves) {
  for (int i = 0; i < 8; ++i)
    AddDump("d" + std::to_string(i), now_ - base::TimeDelta::FromHours(1));
  // 5 - 2 leaves three places. d0, d1 and d2 take them, and the other five dumps stay where they
  // are.
  WriteCheckpoint(today_, 2);
  scoped_refptr<CrashReporter> reporter = MakeReporter(now_);
  EXPECT_EQ(2, reporter->checkpoint().uploaded_count);
  RunReports(reporter.get(), 3);

  EXPECT_EQ(3u, shared_.uploaded.size());
  EXPECT_EQ(today_, ReadCheckpoint().last_uploaded_date);
  EXPECT_EQ(5, ReadCheckpoint().uploaded_count);
  base::FilePath reported = dumps_.Append("Reported");
  EXPECT_EQ(3, CountIn(reported, ".dmp"));
  EXPECT_EQ(3, CountIn(reported, ""));
  EXPECT_EQ(5, CountIn(dumps_, ".dmp"));
  // The colons of the URL appear as %3A in the event text. The comparison stops at "files/d"
  // because the rest differs from dump to dump.
  for (const std::string& event : shared_.events)
    EXPECT_EQ(0u, event.find("crashed_ver:3.6.0;crash_id:liborvelle.so+1a2b;dmp_url:http%3A//127.0.0.1%3A2280/files/d"))
        << event;

  // The limit is reached: a later start the same day sends nothing.
  scoped_refptr<CrashReporter> again = MakeReporter(now_);
  // The new reporter reads the count of 5 from the file, so ReportCrash returns without posting a
  // scan.
  again->ReportCrash();
  FlushFileThread();
  EXPECT_EQ(3u, shared_.uploaded.size());
}

TEST_F(CrashReporterTest, OnlyTodaysDumpsAndANewDayRestartsTheCount) {
  for (int i = 0; i < 3; ++i)
    AddDump("d" + std::to_string(i), now_ - base::TimeDelta::FromDays(1));
  for (int i = 3; i < 10; ++i)
    AddDump("d" + std::to_string(i), now_);
  // Yesterday's count is at the limit, so nothing would go out if it were carried over to today.
  WriteCheckpoint(20261214, 5);
  scoped_refptr<CrashReporter> reporter = MakeReporter(now_);
  EXPECT_EQ(0, reporter->checkpoint().uploaded_count);
  RunReports(reporter.get(), 5);
  EXPECT_EQ((ReportCheckpoint{today_, 5}.uploaded_count), ReadCheckpoint().uploaded_count);
  // These sort ahead of d3 but are passed over by date and take no place from the five dumps that
  // go.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(base::PathExists(dumps_.Append("d" + std::to_string(i) + ".dmp")));

  // Past midnight the next start may send again, but only the new day's.
  base::Time tomorrow = now_ + base::TimeDelta::FromDays(1);
  // d8 and d9 are still in the folder from the day before; a sixth event for d12 alone shows that
  // they are no longer taken.
  AddDump("d12", tomorrow);
  scoped_refptr<CrashReporter> next_day = MakeReporter(tomorrow);
  EXPECT_EQ(20261216, next_day->today());
  RunReports(next_day.get(), 6);
  EXPECT_EQ("d12.dmp", shared_.uploaded.back());
  EXPECT_EQ(20261216, ReadCheckpoint().last_uploaded_date);
  EXPECT_EQ(1, ReadCheckpoint().uploaded_count);
}

TEST_F(CrashReporterTest, EveryTakenDumpIsReportedAndMovedEvenWhenItCannotBeSent) {
  // The cases are one byte over the limit, an empty dump, a dump of exactly the limit without
  // crash info, and one whose crash info lacks its second line.
  AddDump("d0", now_, std::string(CrashReporter::kMaxDumpSize + 1, 'x'));
  AddDump("d1", now_, "");
  AddDump("d2", now_, std::string(CrashReporter::kMaxDumpSize, 'x'), nullptr);
  AddDump("d3", now_, "bytes", "only one line");
  scoped_refptr<CrashReporter> reporter = MakeReporter(now_);
  RunReports(reporter.get(), 4);

  // The queue is worked from its end.
  EXPECT_EQ(std::vector<std::string>({"d3.dmp", "d2.dmp"}), shared_.uploaded);
  // d3 and d2 are sent but fall back to the reporter's version. d1 and d0 never reach UploadDump,
  // so their events have n/a for the URL but keep the version from their crash info.
  EXPECT_EQ(std::vector<std::string>({
                "crashed_ver:3.7.0;crash_id:unknown;dmp_url:http%3A//127.0.0.1%3A2280/files/d3.dmp",
                "crashed_ver:3.7.0;crash_id:unknown;dmp_url:http%3A//127.0.0.1%3A2280/files/d2.dmp",
                "crashed_ver:3.6.0;crash_id:liborvelle.so+1a2b;dmp_url:n/a",
                "crashed_ver:3.6.0;crash_id:liborvelle.so+1a2b;dmp_url:n/a",
            }),
            shared_.events);
  EXPECT_EQ(0, CountIn(dumps_, ".dmp"));
  EXPECT_EQ(0, CountIn(dumps_, ""));
  EXPECT_EQ(4, CountIn(dumps_.Append("Reported"), ".dmp"));
  // All four use up the allowance, though only two were uploaded.
  EXPECT_EQ(4, ReadCheckpoint().uploaded_count);
}

TEST_F(CrashReporterTest, AFailedUploadStillCounts) {
  shared_.fail_uploads = true;
  AddDump("d0", now_);
  scoped_refptr<CrashReporter> reporter = MakeReporter(now_);
  RunReports(reporter.get(), 1);
  EXPECT_EQ("crashed_ver:3.6.0;crash_id:liborvelle.so+1a2b;dmp_url:n/a", shared_.events[0]);
  EXPECT_TRUE(base::PathExists(dumps_.Append("Reported").Append("d0.dmp")));
  EXPECT_EQ(1, ReadCheckpoint().uploaded_count);
}

TEST_F(CrashReporterTest, FullMemoryDumpsNeverLeaveTheMachine) {
  // The reporter tells a full-memory dump by the magic and the flag, so both must be set for d0 to
  // be recognized.
  crash_handler::DumpFileHeader header = {};
  memcpy(header.magic, crash_handler::kDumpMagic, sizeof(header.magic));
  header.version = crash_handler::kDumpVersion;
  header.flags = crash_handler::kDumpFlagFullMemory;
  AddDump("d0", now_, std::string(reinterpret_cast<const char*>(&header), sizeof(header)) + "memory");
  AddDump("d1", now_);
  scoped_refptr<CrashReporter> reporter = MakeReporter(now_);
  RunReports(reporter.get(), 1);
  EXPECT_EQ(std::vector<std::string>({"d1.dmp"}), shared_.uploaded);
  // Unlike a dump that fails to upload, this one is not moved to Reported, reported or counted.
  EXPECT_TRUE(base::PathExists(dumps_.Append("d0.dmp")));
  EXPECT_EQ(1, ReadCheckpoint().uploaded_count);
}

TEST_F(CrashReporterTest, AnUnreadableCheckpointStartsTheDayAfresh) {
  // The last two are written by the serializer itself; they are turned down because date and count
  // must both be above zero.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"garbage", "garbage!"},
      {"zero count", SerializeReportCheckpoint({today_, 0})},
      {"negative date", SerializeReportCheckpoint({-1, 3})},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(base::WriteFile(dumps_.Append("report_checkpoint"), bytes));
    scoped_refptr<CrashReporter> reporter = MakeReporter(now_);
    EXPECT_EQ(today_, reporter->checkpoint().last_uploaded_date);
    EXPECT_EQ(0, reporter->checkpoint().uploaded_count);
    // The constructor replaces a checkpoint it can't use at once, before any report, so the file
    // must already parse here.
    EXPECT_EQ(today_, ReadCheckpoint().last_uploaded_date);
  }
}

}  // namespace
}  // namespace orvelle
