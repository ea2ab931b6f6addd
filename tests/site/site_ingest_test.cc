// The real ingest (nginx + RTMP module through scripts/ingest) with the
// site: ffmpeg publishes to the address StartLive hands out, the publish
// callback flips the room live, ffprobe sees the stream; wrong keys are
// refused. The scripts start both for a normal user too.
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/ingest_process.h"
#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

using json = nlohmann::json;

// Runs ffmpeg, ffprobe and the ingest and site scripts as child processes against a live site, and
// follows the room's live_status through the admin API. RunCommand is for programs that end by
// themselves and returns their exit code; a publisher that has to stay up is a ChildProcess of its
// own, started with the arguments from Publish. A room is started before anything is published,
// because the start reply carries what the publish URL is made from. WaitForLiveStatus then sees
// the room reach 2 while the stream runs.
int RunCommand(const std::vector<std::string>& argv, const std::string& dir, std::string* output = nullptr,
               const std::vector<std::pair<std::string, std::string>>& env = {}, int timeout_ms = 30000) {
  ChildProcess process;
  std::string out = dir + "/cmd.out", err = dir + "/cmd.err";
  // Several calls share one dir, so the old output goes first: what is read at the end has to come
  // from this run.
  std::filesystem::remove(out);
  if (!process.Start(argv, env, out, err))
    return -1;
  // On the steady clock, so a change of the system time neither shortens nor stretches the limit.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (process.IsRunning() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Called after a normal exit too, since this is where the wait status comes from; past the
  // deadline it also ends the child.
  int status = process.Stop();
  if (output)
    *output = ReadFile(out);
  // A child ended by a signal has no exit code and gives -1, the same as one that could not be
  // started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int LiveStatus(SiteProcess& site) {
  return site.Admin("GET", "/admin/rooms/" + std::to_string(site.demo_room_id())).data()["live_status"];
}

// The callback from the ingest arrives some time after ffmpeg connects, so the status is polled:
// 200 tries 50 ms apart, about 10 seconds plus the calls, ending at the first match.
bool WaitForLiveStatus(SiteProcess& site, int status) {
  for (int i = 0; i < 200; ++i) {
    if (LiveStatus(site) == status)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// Both inputs are generated, so no media file is needed. -re feeds them at their own rate; without
// it ffmpeg would push 20 seconds of stream as fast as it can encode and be gone before the
// checks. -g 15 at 15 frames a second gives a key frame every second, so a player that joins late
// soon has a picture to decode.
std::vector<std::string> Publish(const std::string& url, int seconds) {
  return {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
          "testsrc=size=320x240:rate=15", "-f", "lavfi", "-i", "sine=frequency=440", "-t", std::to_string(seconds),
          "-c:v", "libx264", "-preset", "ultrafast", "-g", "15", "-c:a", "aac", "-f", "flv", url};
}

TEST(SiteIngestTest, PublishToTheStartedRoomGoesLive) {
  SiteProcess site;
  ASSERT_TRUE(site.ok()) << site.error();
  IngestProcess ingest(site.base_url());
  ASSERT_TRUE(ingest.ok()) << ingest.error();
  // Comes before the start call, whose reply hands out the address to publish to.
  ASSERT_TRUE(site.SetRtmpUrl(ingest.rtmp_url()));
  std::string token = site.Login();
  const int64_t room = site.demo_room_id();
  auto started = site.Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 101}}, token);
  ASSERT_EQ(started.code(), 0);
  // Joined with nothing between, so server_address has to end in a slash already.
  std::string url = started.data()["server_address"].get<std::string>() + started.data()["stream_key"].get<std::string>();

  ChildProcess publisher;
  // The 20 seconds are an upper bound that keeps the stream up through the wait and the probe;
  // Stop below cuts it short.
  ASSERT_TRUE(publisher.Start(Publish(url, 20), {}, site.dir() + "/ffmpeg.out", site.dir() + "/ffmpeg.err"));
  ASSERT_TRUE(WaitForLiveStatus(site, 2)) << ReadFile(site.dir() + "/ffmpeg.err") << ReadFile(ingest.log_path());

  std::string probe;
  // Plays the same URL while the publisher is still running. -rw_timeout is in microseconds, so a
  // stalled read gives up after 10 seconds, well inside RunCommand's 30, and ffprobe can report
  // its own error.
  int rc = RunCommand({"/usr/bin/ffprobe", "-v", "error", "-rw_timeout", "10000000", "-show_entries",
                       "stream=codec_name", "-of", "csv=p=0", url},
                      site.dir(), &probe);
  EXPECT_EQ(rc, 0);
  EXPECT_NE(probe.find("h264"), std::string::npos) << probe;
  EXPECT_NE(probe.find("aac"), std::string::npos) << probe;

  publisher.Stop();
  ASSERT_TRUE(WaitForLiveStatus(site, 1)) << "the end of the publish leaves the room started";
  ASSERT_EQ(site.Call("POST", "/api/live/stop", {{"room_id", room}}, token).code(), 0);
  EXPECT_EQ(LiveStatus(site), 0);
  // One publish in all: ffprobe playing the stream did not count as another.
  EXPECT_EQ(site.Admin("GET", "/admin/rooms/" + std::to_string(room)).data()["publishes"], 1);

  // A closed room's key and an unknown key are refused by the ingest.
  for (const std::string& refused : {url, ingest.rtmp_url() + "live_1_forged"}) {
    // Had the ingest taken the stream, ffmpeg would send its one second and exit with 0.
    EXPECT_NE(RunCommand(Publish(refused, 1), site.dir()), 0) << refused;
  }
  EXPECT_EQ(LiveStatus(site), 0);
}

TEST(SiteIngestTest, PublishToTheRecommendedCdnNode) {
  SiteProcess site;
  ASSERT_TRUE(site.ok()) << site.error();
  IngestProcess ingest(site.base_url());
  ASSERT_TRUE(ingest.ok()) << ingest.error();
  ASSERT_TRUE(site.SetRtmpUrl(ingest.rtmp_url()));
  const int64_t room = site.demo_room_id();
  // Set before the room is started, because the cdn_query used below is read from the start reply.
  ASSERT_EQ(site.Admin("POST", "/admin/rooms/" + std::to_string(room), {{"cdn", true}}).code(), 0);
  std::string token = site.Login();
  auto started = site.Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 101}}, token);
  auto node = site.Call("POST", "/api/live/cdn-node", {{"query", started.data()["cdn_query"]}}, token);
  ASSERT_EQ(node.code(), 0);
  // The node's URL carries an argument after '?'; the stream name stays the key.
  std::string url = node.data()["url"];
  ASSERT_NE(url.find('?'), std::string::npos);
  ChildProcess publisher;
  ASSERT_TRUE(publisher.Start(Publish(url, 20), {}, site.dir() + "/ffmpeg.out", site.dir() + "/ffmpeg.err"));
  // Reaching 2 shows that the site matched the publish to the room in spite of the argument in the
  // URL.
  EXPECT_TRUE(WaitForLiveStatus(site, 2)) << ReadFile(site.dir() + "/ffmpeg.err") << ReadFile(ingest.log_path());
  publisher.Stop();
}

// Both scripts keep their state in the run folder they are given, so stop needs only that folder
// to find the process. Each half starts a server on a free port, checks what the script printed
// and that the port answers, then stops it and checks that the port is closed.
TEST(SiteIngestTest, ScriptsStartAndStopCleanly) {
  SiteProcess site;
  ASSERT_TRUE(site.ok()) << site.error();
  std::string run = MakeTempDir("ingest-script");
  std::string port = std::to_string(PickFreePort());
  std::string script = SourceDir() + "/scripts/ingest";
  std::string output;
  ASSERT_EQ(RunCommand({"/bin/bash", script, "start", run, port}, run, &output), 0) << ReadFile(run + "/cmd.err");
  EXPECT_NE(output.find("rtmp://127.0.0.1:" + port + "/live/"), std::string::npos) << output;
  std::string conf = ReadFile(run + "/nginx.conf");
  EXPECT_NE(conf.find("master_process off"), std::string::npos);
  EXPECT_NE(conf.find("listen 127.0.0.1:" + port), std::string::npos);
  pid_t pid = std::stoi(ReadFile(run + "/nginx.pid"));
  // Signal 0 delivers nothing; kill only reports whether the process exists.
  EXPECT_EQ(kill(pid, 0), 0);
  EXPECT_TRUE(PortAccepts(std::stoi(port)));
  EXPECT_EQ(RunCommand({"/bin/bash", script, "start", run, port}, run, &output), 0) << "a second start is a no-op";
  ASSERT_EQ(RunCommand({"/bin/bash", script, "stop", run}, run), 0);
  // Checked once, without polling, so the stop script may return only after nginx has gone.
  EXPECT_NE(kill(pid, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(run + "/nginx.pid"));
  EXPECT_FALSE(PortAccepts(std::stoi(port)));

  std::string site_run = MakeTempDir("site-script");
  std::string site_port = std::to_string(PickFreePort());
  const std::string password = "script-pass-4471";
  ASSERT_EQ(RunCommand({"/bin/bash", SourceDir() + "/scripts/site", "start", site_run, site_port}, site_run, &output,
                       {{"ORVELLE_SITE_WS_PORT", "0"}, {"ORVELLE_SITE_DEMO_PASSWORD", password}}),
            0)
      << ReadFile(site_run + "/cmd.err");
  EXPECT_NE(output.find("demo account: user \"demo\" password \"" + password + "\""), std::string::npos) << output;
  // The password reached the site, but not through its command line.
  std::string cmdline = ReadFile("/proc/" + std::to_string(std::stoi(ReadFile(site_run + "/site.pid"))) + "/cmdline");
  // Also guards the next check: an empty read of cmdline would not contain the password either.
  EXPECT_NE(cmdline.find("orvelle-site"), std::string::npos);
  EXPECT_EQ(cmdline.find(password), std::string::npos) << cmdline;
  EXPECT_NE(output.find("http://127.0.0.1:" + site_port), std::string::npos);
  EXPECT_TRUE(PortAccepts(std::stoi(site_port)));
  ASSERT_EQ(RunCommand({"/bin/bash", SourceDir() + "/scripts/site", "stop", site_run}, site_run), 0);
  EXPECT_FALSE(PortAccepts(std::stoi(site_port)));
  std::filesystem::remove_all(run);
  std::filesystem::remove_all(site_run);
}

// The user the scripts run as below: the tests' own user when that is not
// root; under root (as in CI) a system user made for them, who owns |dirs|.
// Empty, with |error| set, when there is none.
std::string NormalUser(const std::vector<std::string>& dirs, std::string* error) {
  constexpr char kUser[] = "orvelle-scripts";
  // The folders need no new owner here, as the tests' own user made them.
  if (getuid() != 0)
    return getpwuid(getuid())->pw_name;
  if (!getpwnam(kUser)) {
    // A second test that made the user at the same moment is as good.
    RunCommand({"/usr/sbin/useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser}, "/tmp");
  }
  // Looked up again instead of trusting useradd's exit code, so a user made by someone else in the
  // meantime counts as well.
  const passwd* user = getpwnam(kUser);
  if (!user) {
    *error = "cannot make the user " + std::string(kUser);
    return {};
  }
  // mkdtemp gives a folder mode 0700, so one made by root is closed to the user until its owner
  // changes.
  for (const std::string& dir : dirs) {
    if (chown(dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
      *error = "cannot hand " + dir + " to " + kUser;
      return {};
    }
  }
  return kUser;
}

TEST(SiteIngestTest, TheScriptsRunForANormalUserAndTheirIngestTakesAPublish) {
  SiteProcess site;
  ASSERT_TRUE(site.ok()) << site.error();
  // In /tmp: the tests' run folder is private to the user running them.
  char ingest_template[] = "/tmp/ingest-user.XXXXXX";
  char site_template[] = "/tmp/site-user.XXXXXX";
  // mkdtemp writes the final name over the X's, which is why the templates are writable arrays and
  // are copied into strings only afterwards.
  ASSERT_NE(mkdtemp(ingest_template), nullptr);
  ASSERT_NE(mkdtemp(site_template), nullptr);
  const std::string ingest_run = ingest_template;
  const std::string site_run = site_template;
  std::string error;
  const std::string user = NormalUser({ingest_run, site_run}, &error);
  ASSERT_FALSE(user.empty()) << error;
  // Under root, {"/bin/bash", script} becomes {"/usr/sbin/runuser", "-u", user, "--", "/bin/bash",
  // script}; for any other user the command is left as it is, since it already runs as that user.
  auto as_user = [&](std::vector<std::string> argv) {
    if (getuid() == 0)
      argv.insert(argv.begin(), {"/usr/sbin/runuser", "-u", user, "--"});
    return argv;
  };
  // Asked as the user, because root could read the tree whatever its permissions are.
  if (RunCommand(as_user({"/usr/bin/test", "-r", SourceDir() + "/scripts/ingest"}), ingest_run) != 0)
    GTEST_SKIP() << "the user " << user << " cannot read the source tree at " << SourceDir();
  const std::string port = std::to_string(PickFreePort());
  const std::string ingest = SourceDir() + "/scripts/ingest";
  std::string output;
  ASSERT_EQ(RunCommand(as_user({"/bin/bash", ingest, "start", ingest_run, port}), ingest_run, &output,
                       {{"ORVELLE_SITE_URL", site.base_url()}}),
            0)
      << output << ReadFile(ingest_run + "/cmd.err") << ReadFile(ingest_run + "/error.log");
  const int nginx = std::stoi(ReadFile(ingest_run + "/nginx.pid"));
  struct stat process {};
  // The owner of a /proc/<pid> folder is normally the user the process runs as, which is what
  // st_uid is compared with.
  ASSERT_EQ(stat(("/proc/" + std::to_string(nginx)).c_str(), &process), 0);
  EXPECT_EQ(process.st_uid, getpwnam(user.c_str())->pw_uid) << "nginx runs as the user";

  ASSERT_TRUE(site.SetRtmpUrl("rtmp://127.0.0.1:" + port + "/live/"));
  std::string token = site.Login();
  auto started = site.Call("POST", "/api/live/start", {{"room_id", site.demo_room_id()}, {"area_id", 101}}, token);
  ASSERT_EQ(started.code(), 0) << started.body;
  const std::string url =
      started.data()["server_address"].get<std::string>() + started.data()["stream_key"].get<std::string>();
  ChildProcess publisher;
  ASSERT_TRUE(publisher.Start(Publish(url, 20), {}, site.dir() + "/ffmpeg.out", site.dir() + "/ffmpeg.err"));
  EXPECT_TRUE(WaitForLiveStatus(site, 2)) << ReadFile(site.dir() + "/ffmpeg.err") << ReadFile(ingest_run + "/error.log");
  publisher.Stop();
  // The ingest logs each session into its own folder when it ends.
  for (int i = 0; i < 100 && ReadFile(ingest_run + "/access.log").find("PUBLISH") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Read afresh after the wait above, which lasts up to about 5 seconds (100 times 50 ms), so a
  // log that never gets the line fails here.
  EXPECT_NE(ReadFile(ingest_run + "/access.log").find("PUBLISH"), std::string::npos) << ReadFile(ingest_run + "/access.log");
  EXPECT_EQ(RunCommand(as_user({"/bin/bash", ingest, "stop", ingest_run}), ingest_run), 0);

  // The site's script too.
  const std::string site_port = std::to_string(PickFreePort());
  const std::string site_script = SourceDir() + "/scripts/site";
  ASSERT_EQ(RunCommand(as_user({"/bin/bash", site_script, "start", site_run, site_port}), site_run, &output,
                       {{"ORVELLE_SITE_WS_PORT", "0"}, {"ORVELLE_BUILD_DIR", BuildOutDir() + "/.."}}),
            0)
      << output << ReadFile(site_run + "/cmd.err") << ReadFile(site_run + "/site.log");
  EXPECT_NE(output.find("demo account: user \"demo\""), std::string::npos) << output;
  EXPECT_TRUE(PortAccepts(std::stoi(site_port)));
  EXPECT_EQ(RunCommand(as_user({"/bin/bash", site_script, "stop", site_run}), site_run), 0);
  EXPECT_FALSE(PortAccepts(std::stoi(site_port)));
  // Only after both stops, which still need the pid files kept in these folders.
  std::filesystem::remove_all(ingest_run);
  std::filesystem::remove_all(site_run);
}

}  // namespace
}  // namespace orvelle_test
