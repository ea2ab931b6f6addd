// The real program in the upload mode: two stored rows upload their files
// to the local site; the program is killed in the middle of one file and
// started again, and the upload goes on at the stored chunk and completes.
// Meanwhile it holds logind's sleep lock (a stand-in on a private bus), and
// it ends by itself once every upload ended. A row whose file is gone is
// named in a box on the screen, and the mode ends once the box was closed.

#include <gtest/gtest.h>
#include <signal.h>

#include <tuple>

#include "orvelle/orvelle/ugc/testing/fake_logind.h"
#include "orvelle/orvelle/ugc/testing/upload_rows.h"
#include "tests/support/program_test.h"

namespace orvelle_test {
namespace {

using std::chrono::seconds;

// The size of the chunks the program uploads a file in.
constexpr int64_t kChunkBytes = 2 * 1024 * 1024;

class UploadModeTest : public ProgramTest {
 protected:
  std::unique_ptr<ProgramProcess> StartUploadMode() {
    return std::make_unique<ProgramProcess>(
        home_, std::vector<std::string>{"--v=1", "--upload-mode"}, std::filesystem::path(),
        std::vector<std::string>{"ORVELLE_SITE_URL=" + site_.base_url(),
                                 "DBUS_SYSTEM_BUS_ADDRESS=" + logind_.address()});
  }

  FakeLogind logind_;

  // A file of |size| random bytes and its MD5.
  std::pair<std::filesystem::path, std::string> MakeVideo(const std::string& name, size_t size) {
    const std::filesystem::path path = home_.root() / name;
    return {path, WriteRandomVideo(path, size)};
  }

  VideoUploadTaskInfo MakeRow(int task_id, const std::filesystem::path& video, int64_t total, int64_t* upload_id) {
    auto upload = site_.Admin("POST", "/admin/uploads", {{"filename", video.filename().string()}});
    VideoUploadTaskInfo row;
    row.TaskID = task_id;
    row.VideoPath = base::FilePath(video.string());
    row.UploadURL = upload.data()["upload_url"];
    row.CompleteURL = upload.data()["complete_url"];
    row.Filename = video.filename().string();
    row.TotalChunks = total;
    row.Title = u"录播";
    *upload_id = upload.data()["upload_id"];
    return row;
  }

  nlohmann::json Upload(int64_t id) { return site_.Admin("GET", "/admin/uploads/" + std::to_string(id)).data(); }

  struct StoredVideo {
    std::filesystem::path path;
    std::string md5;
    int64_t upload_id = 0;
  };
  // Videos of the named sizes (MiB), stored as rows 1, 2, ... as a previous
  // run would have left them.
  std::vector<StoredVideo> StoreUploads(const std::vector<std::pair<std::string, int>>& videos) {
    std::vector<StoredVideo> stored;
    std::vector<VideoUploadTaskInfo> rows;
    for (const auto& [name, mib] : videos) {
      const size_t size = static_cast<size_t>(mib) * 1024 * 1024;
      StoredVideo video;
      std::tie(video.path, video.md5) = MakeVideo(name, size);
      const int64_t chunks = (static_cast<int64_t>(size) + kChunkBytes - 1) / kChunkBytes;
      rows.push_back(MakeRow(static_cast<int>(rows.size()) + 1, video.path, chunks, &video.upload_id));
      stored.push_back(std::move(video));
    }
    std::string error;
    EXPECT_TRUE(InsertUploadRows(profile_dir(), rows, &error)) << error;
    return stored;
  }
};

TEST_F(UploadModeTest, StoredUploadsResumeAfterAKillAndComplete) {
  ASSERT_TRUE(logind_.ready());
  const std::vector<StoredVideo> videos = StoreUploads({{"five.mp4", 5}, {"three.mp4", 3}});
  ASSERT_EQ(videos.size(), 2u);
  const auto& [five, five_md5, five_id] = videos[0];
  const auto& [three, three_md5, three_id] = videos[1];
  // The first run stops for good while chunk 1 of the first file is on its way.
  ASSERT_EQ(site_.Admin("POST", "/admin/uploads/" + std::to_string(five_id) + "/faults",
                        {{"chunk", 1}, {"reply", "hold"}, {"delay_ms", 120000}})
                .code(),
            0);

  auto first = StartUploadMode();
  auto row_of = [&](int task_id) {
    for (const VideoUploadTaskInfo& row : ReadUploadRows(profile_dir())) {
      if (row.TaskID == task_id)
        return row;
    }
    return VideoUploadTaskInfo();
  };
  ASSERT_TRUE(WaitFor(
      [&] {
        nlohmann::json state = Upload(five_id);
        return state["posts"] == nlohmann::json::array({0, 1}) && row_of(1).TransmittedChunks == 1 &&
               row_of(2).Completed;
      },
      std::chrono::seconds(60)))
      << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*first, "Sleep is inhibited")) << home_.ReadLog();
  ASSERT_EQ(logind_.calls().size(), 1u);
  EXPECT_EQ(logind_.calls()[0][0], "sleep:idle");
  EXPECT_EQ(logind_.calls()[0][3], "block");
  EXPECT_FALSE(logind_.LockReleased(0));
  first->Signal(SIGKILL);
  first->Wait(std::chrono::seconds(30));
  EXPECT_FALSE(Upload(five_id)["completed"]);

  auto second = StartUploadMode();
  ASSERT_TRUE(WaitFor([&] { return Upload(five_id)["completed"] == true && Upload(three_id)["completed"] == true; },
                      std::chrono::seconds(90)))
      << home_.ReadLog();
  // Chunk 0 was taken before the kill and is not sent again.
  EXPECT_EQ(Upload(five_id)["posts"], nlohmann::json::array({0, 1, 1, 2}));
  EXPECT_EQ(Upload(five_id)["md5"], five_md5);
  EXPECT_EQ(Upload(three_id)["md5"], three_md5);
  ASSERT_TRUE(WaitLogged(*second, "Task 1 upload success!")) << home_.ReadLog();
  ASSERT_TRUE(WaitLogged(*second, "Sleep is inhibited")) << home_.ReadLog();
  // The killed run's lock went with its process; the second run holds its
  // own until it ends, by itself once both uploads are done.
  EXPECT_TRUE(logind_.LockReleased(0));
  ASSERT_EQ(logind_.calls().size(), 2u);
  EXPECT_EQ(second->Wait(std::chrono::seconds(60)), 0) << home_.ReadLog();
  EXPECT_TRUE(logind_.LockReleased(1));
  for (int task_id : {1, 2}) {
    const VideoUploadTaskInfo row = row_of(task_id);
    EXPECT_TRUE(row.Completed) << task_id;
    EXPECT_EQ(row.TransmittedChunks, row.TotalChunks) << task_id;
  }
  nlohmann::json events = site_.Admin("GET", "/admin/upload-events").data();
  int completions = 0;
  for (const auto& event : events["events"])
    completions += event["kind"] == 2 ? 1 : 0;
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(events["startups"].size(), 2u);
}

TEST_F(UploadModeTest, AMissingFileIsToldOnScreenAndTheModeEndsOnceEveryUploadEnded) {
  ASSERT_TRUE(logind_.ready());
  const std::vector<StoredVideo> videos = StoreUploads({{"kept.mp4", 3}, {"gone.mp4", 3}});
  ASSERT_EQ(videos.size(), 2u);
  const auto& [kept, kept_md5, kept_id] = videos[0];
  const auto& [gone, gone_md5, gone_id] = videos[1];
  std::filesystem::remove(gone);

  auto program = StartUploadMode();
  ASSERT_TRUE(WaitLogged(*program, "Every upload ended, 1 of them unfinished")) << home_.ReadLog();
  EXPECT_TRUE(Upload(kept_id)["completed"]);
  EXPECT_EQ(Upload(kept_id)["md5"], kept_md5);
  EXPECT_TRUE(WaitLogged(*program, "Unfinished upload: " + gone.string())) << home_.ReadLog();
  // The box waits for the streamer; the program with it.
  EXPECT_FALSE(program->Wait(std::chrono::milliseconds(1500)).has_value()) << "ended before the box was read";
  ASSERT_TRUE(DismissWindow("视频上传")) << "no box named the missing file";
  EXPECT_EQ(program->Wait(std::chrono::seconds(60)), 0) << home_.ReadLog();
  EXPECT_TRUE(logind_.LockReleased(0));
  EXPECT_FALSE(Upload(gone_id)["completed"]);
  for (const VideoUploadTaskInfo& row : ReadUploadRows(profile_dir()))
    EXPECT_EQ(row.Completed, row.TaskID == 1) << row.TaskID;
}

}  // namespace
}  // namespace orvelle_test
