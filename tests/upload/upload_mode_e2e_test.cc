// The real program in the upload mode: two stored rows upload their files
// to the local site; the program is killed in the middle of one file and
// started again, and the upload goes on at the stored chunk and completes.
// Meanwhile it holds logind's sleep lock (a stand-in on a private bus).

#include <gtest/gtest.h>
#include <signal.h>

#include "orvelle/orvelle/ugc/testing/fake_logind.h"
#include "orvelle/orvelle/ugc/testing/upload_rows.h"
#include "tests/support/program_test.h"

namespace orvelle_test {
namespace {

using std::chrono::seconds;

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
};

TEST_F(UploadModeTest, StoredUploadsResumeAfterAKillAndComplete) {
  ASSERT_TRUE(logind_.ready());
  const auto [five, five_md5] = MakeVideo("five.mp4", 5 * 1024 * 1024);
  const auto [three, three_md5] = MakeVideo("three.mp4", 3 * 1024 * 1024);
  int64_t five_id = 0;
  int64_t three_id = 0;
  std::string error;
  ASSERT_TRUE(InsertUploadRows(profile_dir(), {MakeRow(1, five, 3, &five_id), MakeRow(2, three, 2, &three_id)},
                               &error))
      << error;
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
  // own until it shuts down.
  EXPECT_TRUE(logind_.LockReleased(0));
  ASSERT_EQ(logind_.calls().size(), 2u);
  EXPECT_FALSE(logind_.LockReleased(1));

  second->Signal(SIGTERM);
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

}  // namespace
}  // namespace orvelle_test
