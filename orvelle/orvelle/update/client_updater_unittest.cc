// The client updater against a real orvelle-site: downloads with every
// fault the site injects, the digest checks, stopping, and which packages on
// disk count as newer.

#include "orvelle/orvelle/update/client_updater.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/files/scoped_temp_dir.h"
#include "base/message_loop/message_loop.h"
#include "base/path_service.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/update/update_package.h"
#include "secret/testing/site_instance.h"
#include "tests/support/message_loop_waiting.h"

namespace orvelle {
namespace {

// The longest a wait may last before it counts as failed; a condition that comes true sooner ends
// the wait.
constexpr int kWaitMs = 20000;
// The cases in the newer-package test are built around this version, so a change here means
// changing them too.
constexpr char kRunningVersion[] = "1.0.0.1";

// Records what the updater's observers hear.
class Recorder : public ClientUpdater::Observer {
 public:
  void OnInstallerDownloaded() override { results.push_back(true); }
  void OnInstallerDownloadFailed() override { results.push_back(false); }
  void OnInstallerDownloadProgress(unsigned percent) override { progress.push_back(percent); }

  // One verdict per finished download, true for verified and false for failed. A stopped download
  // must add nothing.
  std::vector<bool> results;
  std::vector<unsigned> progress;
};

// Without the variable the packaging script is looked up from the working directory, so the tests
// then have to run from the source root.
std::string SourceDir() {
  const char* dir = std::getenv("ORVELLE_SOURCE_DIR");
  return dir ? dir : ".";
}

// A package as the build makes it, of |version| with |payload| bytes of
// noise; its MD5 digest.
std::string MakePackage(const base::FilePath& path, const std::string& version, size_t payload) {
  // Holds only the input of the package and goes away on return; the package itself is written to
  // the given path.
  base::ScopedTempDir folder;
  EXPECT_TRUE(folder.CreateUniqueTempDir());
  EXPECT_EQ(RunProgram({"sh", "-c", "head -c " + std::to_string(payload) + " /dev/urandom > '" +
                                        folder.path().Append("orvelle").value() + "'"}),
            0);
  std::string digest;
  EXPECT_EQ(RunProgram({SourceDir() + "/scripts/make-update-package", folder.path().value(), version, path.value()},
                       &digest),
            0);
  // The digest is taken from the script's printed output, and a trailing newline would keep it
  // from equalling a computed digest.
  while (!digest.empty() && digest.back() == '\n')
    digest.pop_back();
  return digest;
}

// One site serves the whole suite, while every test gets its own temporary updates and data
// folders. The test body runs on the UI thread, so observer calls arrive only while a test runs
// the message loop; downloads need the FILE thread that SetUp starts.
class ClientUpdaterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = new secret::testing::SiteInstance();
    // The suite can be set up more than once in a process, for instance with gtest's repeat
    // option; the context is still initialised only once.
    static bool context_ready = false;
    if (!context_ready)
      OrvelleContext::Current()->InitForTesting(base::FilePath("/nonexistent/orvelle"), kRunningVersion);
    context_ready = true;
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(site_->running());
    ASSERT_TRUE(file_thread_.Start());
    ASSERT_TRUE(home_.CreateUniqueTempDir());
    updates_ = home_.path().Append("updates");
    ASSERT_TRUE(base::CreateDirectory(updates_));
    // From here on GetInstallerPath and the part file beside it resolve into this test's temporary
    // folder.
    ASSERT_TRUE(base::PathService::Override(DIR_UPDATES, updates_));
    setenv("XDG_DATA_HOME", home_.path().Append("data").value().c_str(), 1);
    // The site outlives each test, so faults set by an earlier one have to be cleared.
    site_->Call("POST", "/admin/update/faults", nlohmann::json::object());
    updater().AddObserver(&recorder_);
  }

  // The updater is a singleton and outlives the recorder, so the observer must be removed here.
  // StopDownload comes before the FILE thread is stopped because the download is ended on that
  // thread.
  void TearDown() override {
    updater().RemoveObserver(&recorder_);
    updater().StopDownload();
    file_thread_.Stop();
    base::PathService::RemoveOverride(DIR_UPDATES);
    unsetenv("XDG_DATA_HOME");
  }

  static ClientUpdater& updater() { return ClientUpdater::GetInstance(); }

  // Publishes a package of |size| bytes of noise; its digest.
  std::string Publish(size_t size) {
    // Noise is enough here: the download tests look only at bytes and digest and never unpack the
    // file.
    const base::FilePath file = home_.path().Append("offered.pkg");
    EXPECT_EQ(RunProgram({"sh", "-c", "head -c " + std::to_string(size) + " /dev/urandom > '" + file.value() + "'"}), 0);
    nlohmann::json reply =
        site_->Call("POST", "/admin/update/package", {{"file", file.value()}, {"version", "1.0.0.2"}, {"build", 2}});
    EXPECT_EQ(reply.value("code", -1), 0);
    // Kept for Download, which therefore needs a Publish before it.
    url_ = reply["data"]["url"];
    return reply["data"]["md5"];
  }

  // An empty object takes the site back to faultless replies.
  void SetFaults(const nlohmann::json& faults) { site_->Call("POST", "/admin/update/faults", faults); }

  // Downloads the published package; the observers' verdict.
  bool Download(int size, const std::string& md5) {
    // An older verdict would end the wait below before this download has finished.
    recorder_.results.clear();
    updater().DownloadInstaller(GURL(url_), size, md5);
    EXPECT_TRUE(orvelle_test::RunMessageLoopUntil([this] { return !recorder_.results.empty(); }, kWaitMs));
    // The updater must already be idle when observers hear the verdict, so that one of them could
    // start another download.
    EXPECT_FALSE(updater().IsDownloading());
    return !recorder_.results.empty() && recorder_.results.back();
  }

  nlohmann::json Requests() { return site_->Call("GET", "/admin/update/requests")["data"]["requests"]; }

  // A result of -1 means that there is no part file; 0 would be an empty one.
  int64_t PartSize() {
    int64_t size = -1;
    base::GetFileSize(ClientUpdater::GetInstallerPath().AddExtension("part"), &size);
    return size;
  }

  static secret::testing::SiteInstance* site_;
  // Must stay declared before the UI thread object that is built on it, so that it is created
  // first and destroyed last.
  base::MessageLoopForUI loop_;
  OrvelleThreadImpl ui_thread_{OrvelleThread::UI, &loop_};
  OrvelleProcessSubThread file_thread_{OrvelleThread::FILE};
  base::ScopedTempDir home_;
  base::FilePath updates_;
  Recorder recorder_;
  std::string url_;
};

secret::testing::SiteInstance* ClientUpdaterTest::site_ = nullptr;

TEST_F(ClientUpdaterTest, ACutDownloadResumesFromItsLastWrittenBlock) {
  // Two full blocks of 4 MiB and a rest of 2 MiB. The end of the second block is 8 of 10 MiB,
  // which gives the 80 % expected further down.
  constexpr int kSize = 10 * 1024 * 1024;
  const std::string md5 = Publish(kSize);
  // The connection breaks inside the second block: the first 4 MiB are written by then, and the
  // remaining 1 MiB and 100 bytes are only partly or not at all on disk.
  SetFaults({{"drop_after", 5 * 1024 * 1024 + 100}});
  EXPECT_FALSE(Download(kSize, md5));
  // Only whole blocks of 4 MiB (and the last read that filled them) reach
  // the disk before a failure.
  const int64_t kept_bytes = PartSize();
  EXPECT_GE(kept_bytes, 4 * 1024 * 1024);
  EXPECT_LT(kept_bytes, 4 * 1024 * 1024 + 16 * 1024);
  // An unfinished download may exist only under its part name.
  EXPECT_FALSE(base::PathExists(ClientUpdater::GetInstallerPath()));

  SetFaults(nlohmann::json::object());
  // Drops the steps of the broken attempt, so the list compared below belongs to the resumed one
  // alone.
  recorder_.progress.clear();
  EXPECT_TRUE(Download(kSize, md5));
  nlohmann::json requests = Requests();
  ASSERT_GE(requests.size(), 2u);
  // The range starts at the part's exact size: a part of 4194304 bytes asks for bytes=4194304-.
  // One byte off either way would damage the joined file.
  EXPECT_EQ(requests.back()["range"], "bytes=" + std::to_string(kept_bytes) + "-");
  EXPECT_EQ(requests.back()["status"], 206);
  EXPECT_EQ(ComputeFileMd5(ClientUpdater::GetInstallerPath()), md5);
  std::string kept;
  ASSERT_TRUE(base::ReadFileToString(ClientUpdater::GetInstallerDigestPath(), &kept));
  EXPECT_EQ(kept, md5);
  // Counted from what the part held: one more block (80 %), then the end.
  EXPECT_EQ(recorder_.progress, (std::vector<unsigned>{80, 100}));
  EXPECT_EQ(PartSize(), -1);
}

TEST_F(ClientUpdaterTest, TheReplyStatusDecidesWhatHappensToThePart) {
  constexpr int kSize = 300 * 1024;
  const std::string md5 = Publish(kSize);
  // Each case sets up a part file, site faults and an expected digest, then checks the verdict,
  // the status of the last reply and whether a package is left.
  struct Case {
    const char* name;
    nlohmann::json faults;
    // With 1000 bytes and an ignored range, appending the full 200 reply would give a file 1000
    // bytes too long. With all 307200 bytes present nothing is left to ask for, so the site
    // answers 416 and the digest alone decides.
    int64_t part_bytes;  // left by an earlier attempt; -1 none
    // Null means the published digest, "upper" means that digest in capitals, and other text is
    // passed on as it stands.
    const char* expected_md5;
    bool success;
    int status;
  } cases[] = {
      {"a 200 to a Range starts the file again", {{"ignore_range", true}}, 1000, nullptr, true, 200},
      {"a 416 with a complete part finishes", nlohmann::json::object(), kSize, nullptr, true, 416},
      {"a digest in capitals still matches", nlohmann::json::object(), -1, "upper", true, 200},
      {"a wrong digest deletes the package", nlohmann::json::object(), -1, "0123456789abcdef0123456789abcdef", false,
       200},
  };
  for (const Case& c : cases) {
    // Package and part are both removed, so that no case passes or resumes on what the previous
    // one left.
    updater().DeleteInstaller();
    const base::FilePath part = ClientUpdater::GetInstallerPath().AddExtension("part");
    base::DeleteFile(part, false);
    if (c.part_bytes >= 0) {
      // The right leading bytes: a resumption would append to them.
      std::string offered;
      ASSERT_TRUE(base::ReadFileToString(home_.path().Append("offered.pkg"), &offered));
      ASSERT_TRUE(base::WriteFile(part, offered.substr(0, c.part_bytes)));
    }
    SetFaults(c.faults);
    std::string expected = md5;
    if (c.expected_md5 && std::string(c.expected_md5) == "upper")
      std::transform(expected.begin(), expected.end(), expected.begin(), ::toupper);
    else if (c.expected_md5)
      expected = c.expected_md5;
    EXPECT_EQ(Download(kSize, expected), c.success) << c.name;
    EXPECT_EQ(Requests().back()["status"], c.status) << c.name;
    EXPECT_EQ(base::PathExists(ClientUpdater::GetInstallerPath()), c.success) << c.name;
    // Compared with the published digest, not the one handed to the updater, so the contents are
    // proved as well as the check.
    if (c.success)
      EXPECT_EQ(ComputeFileMd5(ClientUpdater::GetInstallerPath()), md5) << c.name;
  }
}

TEST_F(ClientUpdaterTest, FailuresLeaveNoPackageAndStoppingTellsNobody) {
  // More than one block of 4 MiB, so that the body stalled at 1 MiB below ends before a block is
  // full.
  constexpr int kSize = 6 * 1024 * 1024;
  const std::string md5 = Publish(kSize);

  // A 416 for a part longer than the file: the part goes, so the next try starts over.
  ASSERT_TRUE(base::WriteFile(ClientUpdater::GetInstallerPath().AddExtension("part"), std::string(kSize + 10, 'x')));
  EXPECT_FALSE(Download(kSize, md5));
  EXPECT_EQ(PartSize(), -1);

  // An updates folder that cannot be written.
  ASSERT_EQ(chmod(updates_.value().c_str(), 0500), 0);
  // Root may write whatever the mode says, so the expectation holds only where the folder really
  // refuses writing.
  if (access(updates_.value().c_str(), W_OK) != 0)
    EXPECT_FALSE(Download(kSize, md5)) << "unwritable folder";
  // The rest of the test and the removal of the temporary folder need to write here again.
  ASSERT_EQ(chmod(updates_.value().c_str(), 0700), 0);

  // Idle: nothing is posted, nobody hears anything.
  recorder_.results.clear();
  updater().StopDownload();
  // Passes when the 200 ms run out without any verdict.
  EXPECT_FALSE(orvelle_test::RunMessageLoopUntil([this] { return !recorder_.results.empty(); }, 200));

  // A body that stalls after 1 MiB: stopping writes what was buffered.
  SetFaults({{"stall_after", 1024 * 1024}});
  recorder_.progress.clear();
  // The site keeps earlier requests in its list, so a new one shows only as growth.
  const size_t requests_before = Requests().size();
  updater().DownloadInstaller(GURL(url_), kSize, md5);
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return Requests().size() > requests_before; }, kWaitMs));
  // Give the stalled body time to arrive in the buffer.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 500);
  // Called without running the loop first, so the flag checked next must change within the call
  // itself.
  updater().StopDownload();
  EXPECT_FALSE(updater().IsDownloading());
  // The buffered bytes are written on the FILE thread after StopDownload has returned, hence the
  // wait. The part must hold exactly the 1048576 bytes sent before the stall.
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return PartSize() == 1024 * 1024; }, kWaitMs));
  // Leaves time for a late notification to arrive before the recorder is checked.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 200);
  EXPECT_TRUE(recorder_.results.empty());
  // Steps are reported as blocks reach the disk, and 1 MiB does not fill one.
  EXPECT_TRUE(recorder_.progress.empty());
}

// Received bytes beyond the size are held at 100, so 150 of 100 gives 100, and a size of 0 or -1
// gives 0 where a plain division would fail or go negative. The last case, 5 and 10 times 2^32,
// gives 50 only if the sum is done in 64 bits.
TEST(ClientUpdaterProgressTest, PercentIsHeldWithinItsRange) {
  struct Case {
    int64_t received;
    int64_t size;
    unsigned percent;
  } cases[] = {{0, 100, 0},   {37, 100, 37},  {100, 100, 100}, {150, 100, 100}, {5, 0, 0}, {5, -1, 0},
               {int64_t{5} << 32, int64_t{10} << 32, 50}};
  for (const Case& c : cases)
    EXPECT_EQ(ClientUpdater::ProgressPercent(c.received, c.size), c.percent) << c.received << "/" << c.size;
}

TEST_F(ClientUpdaterTest, OnlyAPackageNewerThanTheRunningAndTheInstalledVersionIsKept) {
  // Read after SetUp has pointed XDG_DATA_HOME into the temporary folder; the loop below deletes
  // this folder with all it holds.
  const base::FilePath root = GetInstallRoot();
  struct Case {
    const char* name;
    const char* package_version;  // nullptr: not a package
    const char* installed;        // nullptr: no install record
    bool newer;
  } cases[] = {
      {"the running version", "1.0.0.1", "1.0.0.1", false},
      {"older than the running one", "1.0.0.0", nullptr, false},
      {"newer, but installed meanwhile", "1.0.0.2", "1.0.0.2", false},
      {"newer, installed is newer still", "1.0.0.2", "1.0.1", false},
      {"newer than both", "1.0.0.2", "1.0.0.1", true},
      {"newer, nothing installed", "1.0.0.2", nullptr, true},
      {"1.0.0.1.0 equals the running one", "1.0.0.1.0", nullptr, false},
      {"not a package", nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // Removes the previous case's record, which would otherwise stand in for a case that has none.
    base::DeleteFile(root, true);
    if (c.installed) {
      ASSERT_TRUE(base::CreateDirectory(root));
      ASSERT_TRUE(WriteInstalledVersion(root, c.installed));
    }
    const base::FilePath package = ClientUpdater::GetInstallerPath();
    if (c.package_version)
      MakePackage(package, c.package_version, 64);
    else
      ASSERT_TRUE(base::WriteFile(package, std::string("not an archive")));
    EXPECT_EQ(updater().HasNewerInstaller(), c.newer) << c.name;
    // A package that is not newer must be gone afterwards, a newer one must stay.
    EXPECT_EQ(base::PathExists(package), c.newer) << c.name;
  }
  // The last case's file was deleted as no package, so the folder is empty here.
  EXPECT_FALSE(updater().HasNewerInstaller()) << "no package at all";
}

// The log handler below captures nothing, so it needs a collection it can reach without a pointer
// to the test.
std::vector<std::string>& WarningLines() {
  static std::vector<std::string> lines;
  return lines;
}

TEST_F(ClientUpdaterTest, AnUnreadableInstallIsToldInTheWordsOfItsFolderAndRecord) {
  const base::FilePath root = GetInstallRoot();
  // |start| is where the message begins after the log prefix. Returning false lets the line go on
  // to the normal log.
  logging::SetLogMessageHandler([](int severity, const char*, int, size_t start, const std::string& line) {
    if (severity == logging::LOG_WARNING)
      WarningLines().push_back(line.substr(start));
    return false;
  });
  struct Case {
    const char* name;
    bool folder;
    // The start of the expected warning; the install root's path must follow it directly.
    const char* expected;
  } cases[] = {
      {"no install folder", false, "No installation record: the install folder "},
      {"a folder without a record", true, "No installed version in the installation record under "},
  };
  for (const Case& c : cases) {
    WarningLines().clear();
    base::DeleteFile(root, true);
    if (c.folder)
      ASSERT_TRUE(base::CreateDirectory(root));
    MakePackage(ClientUpdater::GetInstallerPath(), "1.0.0.2", 64);
    EXPECT_TRUE(updater().HasNewerInstaller()) << c.name << ": an unknown install is older than any package";
    std::string said;
    // Joined because the wording may stand in any of the warnings logged during the call.
    for (const std::string& line : WarningLines())
      said += line;
    EXPECT_NE(said.find(c.expected + root.value()), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(said.find("registry"), std::string::npos) << c.name << ": " << said;
  }
  // The handler is set for the whole process and would go on collecting in later tests.
  logging::SetLogMessageHandler(nullptr);
}

}  // namespace
}  // namespace orvelle
