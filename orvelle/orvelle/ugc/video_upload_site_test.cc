// Uploads of stored rows against a real orvelle-site: the chunks and their
// sizes, the site's replies and faults, rows that do not fit their files,
// the resume of an interrupted upload from the database file, and a stop.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/files/file_path.h"
#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/ugc/testing/upload_rows.h"
#include "orvelle/orvelle/ugc/ugc_task_thread_pool.h"
#include "orvelle/orvelle/ugc/video_upload_manager.h"
#include "secret/secret_core_impl.h"
#include "secret/testing/site_instance.h"
#include "tests/support/message_loop_waiting.h"

namespace orvelle {
namespace {

using secret::testing::SiteInstance;

constexpr int kWaitMs = 60000;

// What the manager told its observers, in order.
class Recorder : public VideoUploadManager::Observer {
 public:
  void OnUploadSucceeded(int task_id) override { succeeded.push_back(task_id); }
  void OnUploadFailed(int task_id, bool fatal) override { failed.push_back({task_id, fatal}); }
  void OnTaskStarted(int task_id) override { started.push_back(task_id); }
  void OnTaskStopped(int task_id) override { stopped.push_back(task_id); }
  void OnUploadProgress(int task_id, unsigned percent) override { progress.push_back(percent); }

  // A stop counts as neither, so this stays false for a task that was stopped.
  bool ended() const { return !succeeded.empty() || !failed.empty(); }

  std::vector<int> succeeded;
  std::vector<std::pair<int, bool>> failed;
  std::vector<int> started;
  std::vector<int> stopped;
  std::vector<unsigned> progress;
};

// Runs the manager, a real database file and upload threads against one site instance that the
// tests share. Events pile up at the site from case to case, so the looped tests take their count
// first and look for the new one behind it.
class VideoUploadSiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = new SiteInstance();
    OrvelleContext::Current()->InitForTesting(base::FilePath("/proc/self/exe"), "3.4.5");
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running());
    site_->ClearFaults();
    // mkdtemp writes the final name into its argument, so this must be an array and not a pointer
    // to a literal.
    char pattern[] = "/tmp/ugc_site_test_XXXXXX";
    dir_ = mkdtemp(pattern);
    secret::SecretCoreImpl::Options options;
    options.site_url = site_->url();
    core_ = new secret::SecretCoreImpl(options);
    // |loop_| is a member and exists by now, which gives this thread the task runner asked for
    // here.
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), dir_.string(), nullptr);
    db_thread_.Start();
    UGCTaskThreadPool::Start(2);
  }

  void TearDown() override {
    // The manager goes first because its destructor stops the tasks, which run on the pool's
    // threads and use the core. The database follows once nobody posts writes any more, and its
    // folder is removed last.
    manager_.reset();
    UGCTaskThreadPool::Shutdown();
    CloseDatabase();
    db_thread_.Stop();
    core_->Shutdown();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path profile_dir() const { return dir_ / "profile"; }

  std::filesystem::path MakeVideo(const std::string& name, size_t size) {
    const std::filesystem::path path = dir_ / name;
    orvelle_test::WriteRandomVideo(path, size);
    return path;
  }

  // A new upload at the site and its row.
  VideoUploadTaskInfo MakeRow(int task_id, const std::filesystem::path& video, int64_t transmitted,
                              int64_t total) {
    nlohmann::json upload = site_->Call("POST", "/admin/uploads", {{"filename", "v.mp4"}})["data"];
    VideoUploadTaskInfo row;
    row.TaskID = task_id;
    row.VideoPath = base::FilePath(video.string());
    row.UploadURL = upload["upload_url"];
    row.CompleteURL = upload["complete_url"];
    // Differs from the file's own name, so a test can tell which of the two a message carries:
    // chunks carry the file's name, events this one.
    row.Filename = "录播 " + std::to_string(task_id);
    row.TransmittedChunks = transmitted;
    row.TotalChunks = total;
    row.Title = u"title";
    // Kept for the admin calls below, which know an upload by the site's ID and not by the task
    // ID.
    upload_ids_[task_id] = upload["upload_id"];
    return row;
  }

  nlohmann::json UploadState(int task_id) {
    return site_->Call("GET", "/admin/uploads/" + std::to_string(upload_ids_[task_id]))["data"];
  }
  // Call it after MakeRow, which records the upload ID, and before StartManager, or the chunk may
  // already be through.
  void SetChunkFault(int task_id, const nlohmann::json& fault) {
    site_->Call("POST", "/admin/uploads/" + std::to_string(upload_ids_[task_id]) + "/faults", fault);
  }
  nlohmann::json UploadEvents() { return site_->Call("GET", "/admin/upload-events")["data"]["events"]; }
  // The events once there are |count| (they are sent without waiting for
  // the site, so they may trail the task's own report).
  nlohmann::json WaitUploadEvents(size_t count) {
    orvelle_test::RunMessageLoopUntil([&] { return UploadEvents().size() >= count; }, kWaitMs);
    return UploadEvents();
  }

  // Stores |rows|, opens the database as the program does and starts every
  // pending task.
  void StartManager(const std::vector<VideoUploadTaskInfo>& rows) {
    // Rows go into the file before the manager exists, since it reads the table once, in its
    // constructor.
    std::string error;
    ASSERT_TRUE(orvelle_test::InsertUploadRows(profile_dir(), rows, &error)) << error;
    OpenManager();
  }
  void OpenManager() {
    database_ = std::make_unique<OrvelleDatabase>(base::FilePath(profile_dir().string()));
    manager_ = std::make_unique<VideoUploadManager>(database_.get(), db_thread_.task_runner(), core_);
    // The observer is added before the tasks start, so their first reports aren't missed.
    manager_->AddObserver(&recorder_);
    manager_->StartPendingTasks();
  }
  bool WaitEnded(size_t tasks = 1) {
    return orvelle_test::RunMessageLoopUntil(
        [&] { return recorder_.succeeded.size() + recorder_.failed.size() >= tasks; }, kWaitMs);
  }
  // Lets the database thread write what was posted, then closes the file.
  void CloseDatabase() {
    // The manager holds a bare pointer to the database, so it goes first. The deletion is queued
    // behind the writes already posted, and Stop runs what is queued before the thread ends. The
    // restart lets a test open the file again.
    manager_.reset();
    if (database_)
      db_thread_.task_runner()->DeleteSoon(FROM_HERE, database_.release());
    db_thread_.Stop();
    db_thread_.Start();
  }

  static SiteInstance* site_;
  base::MessageLoopForUI loop_;
  std::filesystem::path dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  base::Thread db_thread_{"DB"};
  std::unique_ptr<OrvelleDatabase> database_;
  std::unique_ptr<VideoUploadManager> manager_;
  Recorder recorder_;
  std::map<int, int64_t> upload_ids_;
};

SiteInstance* VideoUploadSiteTest::site_ = nullptr;

// Three chunks go through in order: 5 MiB is cut into 2 MiB, 2 MiB and 1 MiB, and the row ends
// complete at 3 of 3.
TEST_F(VideoUploadSiteTest, StoredRowUploadsInChunksAndCompletes) {
  const auto video = MakeVideo("five.mp4", 5 * 1024 * 1024);
  const VideoUploadTaskInfo row = MakeRow(4, video, 0, 3);
  StartManager({row});
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(recorder_.succeeded, std::vector<int>{4});
  EXPECT_EQ(recorder_.started, std::vector<int>{4});
  // The last chunk says 99: only the success says 100.
  EXPECT_EQ(recorder_.progress, (std::vector<unsigned>{33, 66, 99}));

  nlohmann::json state = UploadState(4);
  EXPECT_TRUE(state["completed"]);
  EXPECT_EQ(state["posts"], nlohmann::json::array({0, 1, 2}));
  std::vector<int64_t> sizes;
  for (const auto& chunk : state["chunks"])
    sizes.push_back(chunk["size"]);
  EXPECT_EQ(sizes, (std::vector<int64_t>{2097152, 2097152, 1048576}));
  EXPECT_EQ(state["filesize"], 5 * 1024 * 1024);
  EXPECT_EQ(state["filename"], "five.mp4");

  // Kind 2 is the event of a success. Its progress is 100 where the observers' percent stops at
  // 99, and its filesize is 5 for a file of 5 MiB.
  nlohmann::json events = WaitUploadEvents(1);
  ASSERT_FALSE(events.empty());
  const nlohmann::json& event = events.back();
  EXPECT_EQ(event["kind"], 2);
  EXPECT_EQ(event["fields"]["progress"], "100");
  EXPECT_EQ(event["fields"]["filesize"], "5");
  EXPECT_EQ(event["fields"]["filename"], "录播 4");
  EXPECT_EQ(event["fields"]["cdn"], row.UploadURL);

  // The writes are posted, so the file is read after CloseDatabase has let them run.
  CloseDatabase();
  auto rows = orvelle_test::ReadUploadRows(profile_dir());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].TransmittedChunks, 3);
  EXPECT_TRUE(rows[0].Completed);
}

// In the chunk faults, chunk 1 of 2 meets trouble after chunk 0 went through. A chunk is posted at
// most three times: two bad replies and a good one still succeed, three bad ones fail without
// being fatal. A refusal ends the task at once, after one post, and is fatal.
TEST_F(VideoUploadSiteTest, RepliesDecideRetriesAndFailures) {
  struct Case {
    const char* name;
    nlohmann::json chunk_fault;  // for chunk 1 of 2
    nlohmann::json site_fault;   // for every chunk post
    bool succeeds;
    bool fatal;
    int event_kind;  // 0: none besides the success
    nlohmann::json posts;
  } cases[] = {
      {"OK 0 thrice", {{"chunk", 1}, {"reply", "ok0"}, {"times", 3}}, nullptr, false, false, 1, {0, 1, 1, 1}},
      {"OK 0 twice", {{"chunk", 1}, {"reply", "ok0"}, {"times", 2}}, nullptr, true, false, 0, {0, 1, 1, 1}},
      {"refused", {{"chunk", 1}, {"reply", "fatal"}}, nullptr, false, true, 3, {0, 1}},
      {"HTTP 500", {{"chunk", 1}, {"reply", "http500"}, {"times", 3}}, nullptr, false, false, 1, {0, 1, 1, 1}},
      {"dropped once", {{"chunk", 1}, {"reply", "drop"}}, nullptr, true, false, 0, {0, 1, 1}},
      {"bad JSON", nullptr, {{"path", "/ugc/chunk"}, {"malformed", true}, {"times", 3}}, false, false, 1, nlohmann::json::array()},
      {"no OK", nullptr, {{"path", "/ugc/chunk"}, {"code", 7}, {"times", 3}}, false, false, 1, nlohmann::json::array()},
  };
  int task_id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t events_before = UploadEvents().size();
    recorder_ = Recorder();
    const auto video = MakeVideo("three.mp4", 3 * 1024 * 1024);
    VideoUploadTaskInfo row = MakeRow(++task_id, video, 0, 2);
    if (!c.chunk_fault.is_null())
      SetChunkFault(task_id, c.chunk_fault);
    if (!c.site_fault.is_null())
      site_->SetFault(c.site_fault);
    StartManager({row});
    ASSERT_TRUE(WaitEnded());
    site_->ClearFaults();
    EXPECT_EQ(recorder_.succeeded.size(), c.succeeds ? 1u : 0u);
    if (!c.succeeds) {
      ASSERT_EQ(recorder_.failed.size(), 1u);
      EXPECT_EQ(recorder_.failed[0].second, c.fatal);
    }
    nlohmann::json state = UploadState(task_id);
    // An empty list means the posts aren't compared, not that none are expected.
    if (!c.posts.empty()) {
      EXPECT_EQ(state["posts"], c.posts);
    }
    EXPECT_EQ(state["completed"], c.succeeds);
    nlohmann::json events = WaitUploadEvents(events_before + 1);
    ASSERT_EQ(events.size(), events_before + 1);
    EXPECT_EQ(events.back()["kind"], c.succeeds ? 2 : c.event_kind);
    // One of two chunks was taken when the task failed: 50.
    if (!c.chunk_fault.is_null() && !c.succeeds) {
      EXPECT_EQ(events.back()["fields"]["progress"], "50");
    }
    CloseDatabase();
    // A failed row isn't complete and would start again with the next case, so the profile goes
    // away once the database is closed.
    std::filesystem::remove_all(profile_dir());
  }
}

// The completion call comes after the last chunk. A refusal is final after one call and sends an
// event of kind 3; HTTP 500 is tried three times, and that failure is not fatal and sends no
// event.
TEST_F(VideoUploadSiteTest, CompletionRefusalIsFinalAndFailuresAreRetriedThrice) {
  struct Case {
    const char* name;
    nlohmann::json fault;
    bool fatal;
    int complete_calls;
    int event_kind;
  } cases[] = {
      {"refused", {{"complete", true}, {"reply", "fatal"}}, true, 1, 3},
      {"HTTP 500", {{"complete", true}, {"reply", "http500"}, {"times", -1}}, false, 3, 0},
  };
  int task_id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_ = Recorder();
    const size_t events_before = UploadEvents().size();
    VideoUploadTaskInfo row = MakeRow(++task_id, MakeVideo("one.mp4", 1000), 0, 1);
    SetChunkFault(task_id, c.fault);
    StartManager({row});
    ASSERT_TRUE(WaitEnded());
    ASSERT_EQ(recorder_.failed.size(), 1u);
    EXPECT_EQ(recorder_.failed[0].second, c.fatal);
    EXPECT_EQ(UploadState(task_id)["complete_calls"], c.complete_calls);
    // With no event expected there is nothing to wait for, so the list is read as it stands.
    nlohmann::json events = c.event_kind ? WaitUploadEvents(events_before + 1) : UploadEvents();
    if (c.event_kind) {
      ASSERT_EQ(events.size(), events_before + 1);
      EXPECT_EQ(events.back()["kind"], c.event_kind);
      // The one chunk was taken, so the event says 100 although the task failed.
      EXPECT_EQ(events.back()["fields"]["progress"], "100");
    } else {
      EXPECT_EQ(events.size(), events_before);
    }
    CloseDatabase();
    std::filesystem::remove_all(profile_dir());
  }
}

// A row that doesn't match its file ends in a failure before anything is sent. A 3 MiB file makes
// two chunks, so a total of 3 means its tail is gone, and a transmitted count of 3 can't fit a
// total of 2.
TEST_F(VideoUploadSiteTest, RowsThatDoNotFitTheirFileFailWithoutAPost) {
  const auto three_mib = MakeVideo("three.mp4", 3 * 1024 * 1024);
  struct Case {
    const char* name;
    std::filesystem::path video;
    int64_t transmitted;
    int64_t total;
  } cases[] = {
      {"total 0", three_mib, 0, 0},
      {"transmitted above total", three_mib, 3, 2},
      {"truncated file", three_mib, 0, 3},
      {"empty file", MakeVideo("empty.mp4", 0), 0, 0},
      {"missing file", dir_ / "gone.mp4", 0, 1},
  };
  std::vector<VideoUploadTaskInfo> rows;
  int task_id = 50;
  for (const Case& c : cases)
    rows.push_back(MakeRow(++task_id, c.video, c.transmitted, c.total));
  StartManager(rows);
  ASSERT_TRUE(WaitEnded(rows.size()));
  EXPECT_EQ(recorder_.failed.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    nlohmann::json state = UploadState(rows[i].TaskID);
    EXPECT_TRUE(state["posts"].empty());
    EXPECT_EQ(state["complete_calls"], 0);
  }
}

TEST_F(VideoUploadSiteTest, FileCutShortDuringTheUploadFailsWithoutAShortPost) {
  const auto video = MakeVideo("five.mp4", 5 * 1024 * 1024);
  VideoUploadTaskInfo row = MakeRow(70, video, 0, 3);
  // Chunk 1's first post is held, then refused for a retry; meanwhile the
  // file loses its tail, so the retry finds only part of chunk 1.
  SetChunkFault(70, {{"chunk", 1}, {"reply", "hold"}, {"delay_ms", 3000}});
  StartManager({row});
  // Once the site lists chunk 1, its first post was read from the whole file, so the cut below
  // touches the retry alone.
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil(
      [&] { return UploadState(70)["posts"] == nlohmann::json::array({0, 1}); }, kWaitMs));
  // Chunk 0 ends at 2 MiB exactly, so ten bytes of chunk 1 are left.
  std::filesystem::resize_file(video, 2 * 1024 * 1024 + 10);
  ASSERT_TRUE(WaitEnded());
  ASSERT_EQ(recorder_.failed.size(), 1u);
  EXPECT_FALSE(recorder_.failed[0].second);
  nlohmann::json state = UploadState(70);
  // No second 1: the task ends instead of posting the ten bytes, and the site holds chunk 0 alone.
  EXPECT_EQ(state["posts"], nlohmann::json::array({0, 1}));
  EXPECT_EQ(state["chunks"].size(), 1u);
}

TEST_F(VideoUploadSiteTest, InterruptedUploadResumesAtTheStoredChunk) {
  const auto video = MakeVideo("five.mp4", 5 * 1024 * 1024);
  VideoUploadTaskInfo row = MakeRow(7, video, 0, 3);
  // The refusal stands for the interruption: it leaves the row at one chunk taken and not
  // complete.
  SetChunkFault(7, {{"chunk", 1}, {"reply", "fatal"}});
  StartManager({row, MakeRow(3, MakeVideo("other.mp4", 10), 0, 1)});
  ASSERT_TRUE(WaitEnded(2));
  // One above the highest ID in the table, 7, though 3 was stored after it.
  EXPECT_EQ(manager_->next_task_id(), 8);
  CloseDatabase();
  auto rows = orvelle_test::ReadUploadRows(profile_dir());
  ASSERT_EQ(rows.size(), 2u);
  // The rows come back by task ID, 3 before 7, not in the order stored.
  EXPECT_EQ(rows[1].TaskID, 7);
  EXPECT_EQ(rows[1].TransmittedChunks, 1);
  EXPECT_FALSE(rows[1].Completed);

  // A later start reads the row back and goes on at chunk 1; the complete
  // row of task 3 does not start again.
  recorder_ = Recorder();
  OpenManager();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(recorder_.succeeded, std::vector<int>{7});
  EXPECT_EQ(recorder_.started, std::vector<int>{7});
  nlohmann::json state = UploadState(7);
  // Chunk 0 appears once, so the second run began at chunk 1, the one refused before.
  EXPECT_EQ(state["posts"], nlohmann::json::array({0, 1, 1, 2}));
  EXPECT_TRUE(state["completed"]);
}

TEST_F(VideoUploadSiteTest, StoppingARunningTaskReportsTheStop) {
  // Stopped while a chunk is on its way, and while the completion call
  // waits for the site: neither keeps the stop waiting.
  struct Case {
    const char* name;
    size_t size;
    int64_t total;
    nlohmann::json fault;
    const char* progress;
  } cases[] = {
      {"chunk in flight", 5 * 1024 * 1024, 3, {{"chunk", 0}, {"reply", "hold"}, {"delay_ms", 60000}}, "0"},
      {"completion waiting", 1000, 1, {{"complete", true}, {"reply", "hold"}, {"delay_ms", 60000}}, "100"},
  };
  int task_id = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_ = Recorder();
    VideoUploadTaskInfo row = MakeRow(++task_id, MakeVideo("video.mp4", c.size), 0, c.total);
    SetChunkFault(task_id, c.fault);
    const size_t events_before = UploadEvents().size();
    StartManager({row});
    ASSERT_TRUE(orvelle_test::RunMessageLoopUntil(
        [&] {
          // Either sign shows the task is busy at the site; a stop before that would find nothing
          // in flight.
          nlohmann::json state = UploadState(task_id);
          return !state["posts"].empty() || state["complete_calls"] > 0;
        },
        kWaitMs));
    // The small file's chunk post can end the first wait, so wait on for the completion call that
    // is to be held.
    if (c.total == 1) {
      ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return UploadState(task_id)["complete_calls"] == 1; },
                                                    kWaitMs));
    }
    // The stop returns with the task idle: its thread let go at once instead
    // of waiting for the held reply.
    manager_->FindTask(task_id)->Stop();
    EXPECT_TRUE(manager_->FindTask(task_id)->IsIdle());
    // The stop report comes through the message loop, so it may arrive after Stop has returned.
    ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !recorder_.stopped.empty(); }, kWaitMs));
    EXPECT_FALSE(recorder_.ended());
    ASSERT_EQ(WaitUploadEvents(events_before + 1).size(), events_before + 1);
    // Kind 4 is the event of a stop; its progress is 0 with no chunk taken and 100 with the single
    // one taken.
    EXPECT_EQ(UploadEvents().back()["kind"], 4);
    EXPECT_EQ(UploadEvents().back()["fields"]["progress"], c.progress);
    CloseDatabase();
    std::filesystem::remove_all(profile_dir());
  }
}

// The table is empty, so each lookup of task 99 misses: the observers hear of no progress or
// success, and no entry is made for it.
TEST_F(VideoUploadSiteTest, ReportsForUnknownTasksChangeNothing) {
  StartManager({});
  manager_->OnChunkUploaded(99, 1, 2);
  manager_->OnUploadSuccess(99);
  manager_->OnUploadInfoUpdated(99, "a", "b", "c");
  manager_->ReportStoredProgress(99);
  EXPECT_EQ(manager_->FindTaskInfo(99), nullptr);
  EXPECT_EQ(manager_->next_task_id(), 0);
  EXPECT_TRUE(recorder_.progress.empty());
  EXPECT_TRUE(recorder_.succeeded.empty());
}

}  // namespace
}  // namespace orvelle
