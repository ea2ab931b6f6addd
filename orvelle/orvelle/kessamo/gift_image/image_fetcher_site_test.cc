// ImageFetcher and ImageFetcherAsync against a real orvelle-site on
// loopback: the three cache levels, refreshes on misses, the cache files,
// and that the UI thread's cache lookup never waits for a download.
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher_impl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher_async.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"
#include "secret/secret_core_impl.h"
#include "tests/support/message_loop_waiting.h"
#include "tests/support/site_process.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

using orvelle_test::SiteProcess;

// Read through TestCore at each request, so the getter bound into a fetcher follows whatever core
// the running test has set.
secret::SecretCore* g_core = nullptr;
secret::SecretCore* TestCore() {
  return g_core;
}

base::FilePath g_user_data_dir;
base::FilePath TestUserDataDir() {
  return g_user_data_dir;
}

// Runs |work| on a thread of its own (the blocking lookups refuse the UI
// thread) and waits for it.
void OnWorker(const std::function<void()>& work) {
  std::thread worker(work);
  worker.join();
}

// The fields follow from the id, so tests can work out what to expect: id 2 has type 3, value 200
// and silver, id 3 has type 1, value 300 and gold.
nlohmann::json Gift(int id, const std::string& suffix = ".jpg") {
  return {{"id", id}, {"name", "gift " + std::to_string(id)}, {"suffix", suffix}, {"type", 1 + id % 3},
          {"value", 100 * id}, {"coin_type", id % 2 ? "gold" : "silver"}};
}

// One site process serves the whole suite, while each test gets its own temporary folder,
// logged-in core and fetcher. Because the site and its log outlive a test, request counts are
// compared with a baseline taken in the same test.
class ImageFetcherSiteTest : public ResourcesTest {
 protected:
  static void SetUpTestSuite() { site_ = new SiteProcess(); }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    ResourcesTest::SetUp();
    ASSERT_TRUE(site_->ok()) << site_->error();
    // Faults set by an earlier test would otherwise still be in force on the shared site.
    site_->Admin("DELETE", "/admin/faults");
    char pattern[] = "/tmp/gift_image_XXXXXX";
    dir_ = base::FilePath(mkdtemp(pattern));
    // A subfolder of the test's folder, which leaves room above it for
    // SuffixesNeverLeaveTheCacheFolder to look for stray files.
    g_user_data_dir = dir_.Append("User Data");

    secret::SecretCoreImpl::Options options;
    options.site_url = site_->base_url();
    options.timeout_ms = 15000;
    core_ = base::MakeRefCounted<secret::SecretCoreImpl>(options);
    core_->Initialize(base::ThreadTaskRunnerHandle::Get(), dir_.value(), nullptr);
    std::string token = site_->Login();
    ASSERT_FALSE(token.empty());
    // The list and config requests send the account's access token, so the core needs the login
    // before a fetcher refreshes anything.
    core_->SetLoginInfo(false, site_->demo_uid(), SiteProcess::kDemoUser, token, "", time(nullptr) + 3600, "", "",
                        false);
    g_core = core_.get();
    fetcher_ = NewFetcher();
  }

  void TearDown() override {
    // The fetcher goes first because its provider reaches the core through |g_core|; the core is
    // shut down once nothing here points to it.
    fetcher_.reset();
    g_core = nullptr;
    core_->Shutdown();
    std::filesystem::remove_all(dir_.value());
    ResourcesTest::TearDown();
  }

  // Starts with an empty memory cache and empty lists but shares the folder and the core, so a
  // second one stands for a restarted program.
  std::unique_ptr<ImageFetcherImpl> NewFetcher() {
    return std::make_unique<ImageFetcherImpl>(std::make_unique<GiftDataProvider>(base::Bind(&TestCore)),
                                          base::Bind(&TestUserDataDir));
  }

  void SetGifts(const std::vector<nlohmann::json>& gifts) {
    nlohmann::json body = {{"gifts", nlohmann::json::array()}};
    for (const nlohmann::json& gift : gifts)
      body["gifts"].push_back(gift);
    auto reply = site_->Admin("POST", "/admin/gifts", body);
    ASSERT_EQ(reply.code(), 0) << reply.body;
  }

  // How often the site has answered |method| |path| so far.
  int SiteCount(const std::string& method, const std::string& path) {
    std::ifstream in(site_->log_path());
    std::stringstream text;
    text << in.rdbuf();
    // The leading space and the trailing arrow pin both ends, so a longer path that merely begins
    // with |path| is not counted.
    const std::string needle = " " + method + " " + path + " -> ";
    int count = 0;
    for (size_t at = text.str().find(needle); at != std::string::npos; at = text.str().find(needle, at + 1))
      ++count;
    return count;
  }

  std::string Fetch(int gift_id) {
    std::string bytes;
    // FetchImagePath checks that it is off the UI thread; the join makes |bytes| complete before
    // it is returned.
    OnWorker([&] { bytes = fetcher_->FetchImagePath(gift_id); });
    return bytes;
  }

  base::FilePath IconsDir() { return g_user_data_dir.Append("Cache").Append("Gift Icons"); }

  static SiteProcess* site_;
  // Declared before the core, so it is destroyed after it; SetUp hands the core this loop's task
  // runner.
  base::MessageLoop loop_;
  base::FilePath dir_;
  scoped_refptr<secret::SecretCoreImpl> core_;
  std::unique_ptr<ImageFetcherImpl> fetcher_;
};

SiteProcess* ImageFetcherSiteTest::site_ = nullptr;

TEST_F(ImageFetcherSiteTest, BuiltinImagesFollowTheTable) {
  ui::ResourceBundle& bundle = ui::ResourceBundle::GetSharedInstance();
  for (int key = 0; key < ImageFetcherImpl::kBuiltinImageCount; ++key) {
    const std::string bytes = fetcher_->GetBuiltinImageData(key);
    EXPECT_FALSE(bytes.empty()) << key;
    EXPECT_EQ(bytes, std::string(bundle.GetRawDataResource(ImageFetcherImpl::BuiltinResourceId(key)))) << key;
  }
  // Keys 2 and 7 lie in the part of the table that is out of order: counting up from 30369 would
  // give 30371 and 30376. Key 12 is back in step, 30369 + 12 = 30381.
  EXPECT_EQ(ImageFetcherImpl::BuiltinResourceId(2), 30375);
  EXPECT_EQ(ImageFetcherImpl::BuiltinResourceId(7), 30372);
  EXPECT_EQ(ImageFetcherImpl::BuiltinResourceId(12), 30381);
  // The nearest keys outside the range on either side, 24 and -1.
  EXPECT_TRUE(fetcher_->GetBuiltinImageData(24).empty());
  EXPECT_TRUE(fetcher_->GetBuiltinImageData(-1).empty());
}

TEST_F(ImageFetcherSiteTest, SixtyFiveIconsEvictTheFirstWhichComesBackFromItsFile) {
  std::vector<nlohmann::json> gifts;
  for (int id = 1; id <= 70; ++id)
    gifts.push_back(Gift(id));
  SetGifts(gifts);

  const int list_requests = SiteCount("GET", "/api/gift/list");
  const int first_downloads = SiteCount("GET", "/static/gift/1.jpg");
  const int second_downloads = SiteCount("GET", "/static/gift/2.jpg");
  // The memory cache holds 64 icons, so storing the 65th pushes out icon 1, the one unused for
  // longest.
  for (int id = 1; id <= 65; ++id)
    ASSERT_FALSE(Fetch(id).empty()) << id;
  // The first fetch finds an empty list and refreshes it; the other 64 find their rows in that
  // reply.
  EXPECT_EQ(SiteCount("GET", "/api/gift/list"), list_requests + 1) << "the list is asked for on the first miss only";
  EXPECT_EQ(SiteCount("GET", "/static/gift/1.jpg"), first_downloads + 1);
  EXPECT_TRUE(std::filesystem::exists(IconsDir().Append("1.tmp.jpg").value()));

  EXPECT_TRUE(fetcher_->GetCachedImagePath(1).empty()) << "the least recently used icon was dropped";
  EXPECT_FALSE(fetcher_->GetCachedImagePath(65).empty());
  // Icon 1 has left memory but its file remains, so this fetch reads the file and puts the icon
  // back in the cache.
  const std::string again = Fetch(1);
  EXPECT_FALSE(again.empty());
  EXPECT_EQ(SiteCount("GET", "/static/gift/1.jpg"), first_downloads + 1) << "read back from its file";
  EXPECT_EQ(fetcher_->GetCachedImagePath(1), again);

  // A new process reads the files too.
  fetcher_ = NewFetcher();
  EXPECT_EQ(Fetch(2).empty(), false);
  // The one download is the first fetcher's; the new one has nothing in memory and must have read
  // the file.
  EXPECT_EQ(SiteCount("GET", "/static/gift/2.jpg"), second_downloads + 1);
}

TEST_F(ImageFetcherSiteTest, MissesRefreshOncePerCall) {
  SetGifts({Gift(1), Gift(2)});
  const int config_requests = SiteCount("GET", "/api/gift/config");
  const int list_requests = SiteCount("GET", "/api/gift/list");
  OnWorker([&] {
    EXPECT_FALSE(fetcher_->IsGoldGift(9999));
    EXPECT_EQ(fetcher_->GetGiftType(9999), -1);
    EXPECT_EQ(fetcher_->GetGiftConfigValue(9999), -1);
    EXPECT_TRUE(fetcher_->FetchImagePath(9999).empty());
    EXPECT_TRUE(fetcher_->FetchImagePath(9999).empty());
  });
  // Three config lookups of an unknown id cost three refreshes, and two fetches cost two list
  // refreshes: a miss is not remembered between calls.
  EXPECT_EQ(SiteCount("GET", "/api/gift/config"), config_requests + 3);
  EXPECT_EQ(SiteCount("GET", "/api/gift/list"), list_requests + 2);

  // A gift the site adds later is found by the refresh of that same call.
  SetGifts({Gift(1), Gift(2), {{"id", 77}, {"type", 3}, {"value", 5000000000LL}, {"coin_type", "gold"}}});
  OnWorker([&] {
    EXPECT_EQ(fetcher_->GetGiftType(77), 3);
    // Five thousand million does not fit in 32 bits, so this also shows that the value stays 64
    // bits wide all the way.
    EXPECT_EQ(fetcher_->GetGiftConfigValue(77), 5000000000LL);
    EXPECT_TRUE(fetcher_->IsGoldGift(77));
  });
  // One more than the three above: the type lookup refreshes, and the two after it find gift 77 in
  // the new list.
  EXPECT_EQ(SiteCount("GET", "/api/gift/config"), config_requests + 4);
}

TEST_F(ImageFetcherSiteTest, GoldIsExactAndCaseSensitive) {
  SetGifts({{{"id", 1}, {"coin_type", "gold"}},
            {{"id", 2}, {"coin_type", "Gold"}},
            {{"id", 3}, {"coin_type", "gold "}},
            {{"id", 4}, {"coin_type", "silver"}}});
  // The comparison is of whole strings, so neither the capital letter nor the trailing space is
  // forgiven.
  OnWorker([&] {
    EXPECT_TRUE(fetcher_->IsGoldGift(1));
    EXPECT_FALSE(fetcher_->IsGoldGift(2));
    EXPECT_FALSE(fetcher_->IsGoldGift(3));
    EXPECT_FALSE(fetcher_->IsGoldGift(4));
  });
}

TEST_F(ImageFetcherSiteTest, SuffixesNeverLeaveTheCacheFolder) {
  SetGifts({Gift(5, "../x"), Gift(6, "p"), Gift(7, "/../../../escape"), Gift(8, std::string(40, 'a'))});
  for (int id : {5, 6, 7, 8})
    ASSERT_FALSE(Fetch(id).empty()) << id;
  // The slashes in the suffixes of 5 and 7 void them, and the 40 letters of 8 exceed the limit of
  // 16, so all three keep the bare name. The "p" of 6 is allowed and is appended without a dot.
  EXPECT_TRUE(std::filesystem::exists(IconsDir().Append("5.tmp").value()));
  EXPECT_TRUE(std::filesystem::exists(IconsDir().Append("6.tmpp").value()));
  EXPECT_TRUE(std::filesystem::exists(IconsDir().Append("7.tmp").value()));
  EXPECT_TRUE(std::filesystem::exists(IconsDir().Append("8.tmp").value()));
  int files = 0;
  // The walk starts at the test's top folder, above the user data folder, so a file that climbed
  // out of the icon folder but stayed below the top is found.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.value())) {
    if (entry.is_regular_file() && entry.path().string().find("Gift Icons") == std::string::npos &&
        entry.path().filename() != "Login Session")
      ADD_FAILURE() << "written outside the icon folder: " << entry.path();
    files += entry.is_regular_file();
  }
  // A lower bound, because the count takes in every regular file under the top folder and not just
  // the four icons.
  EXPECT_GE(files, 4);
}

TEST_F(ImageFetcherSiteTest, AnEmptyDownloadWritesNothingAndIsTriedAgain) {
  nlohmann::json empty = Gift(9);
  empty["empty_icon"] = true;
  SetGifts({empty});
  const int downloads = SiteCount("GET", "/static/gift/9.jpg");
  EXPECT_TRUE(Fetch(9).empty());
  EXPECT_FALSE(std::filesystem::exists(IconsDir().Append("9.tmp.jpg").value()));
  EXPECT_TRUE(Fetch(9).empty());
  // Both fetches reached the site, since an empty icon is kept neither in memory nor on disk.
  EXPECT_EQ(SiteCount("GET", "/static/gift/9.jpg"), downloads + 2);

  // A failed download likewise.
  SetGifts({Gift(9)});
  site_->Admin("POST", "/admin/faults", {{"path", "/static/gift/9.jpg"}, {"status", 500}, {"times", 1}});
  // The fault applies once: this fetch meets the 500 and comes back empty, and the next one
  // downloads and writes the file.
  EXPECT_TRUE(Fetch(9).empty());
  EXPECT_FALSE(Fetch(9).empty());
  EXPECT_TRUE(std::filesystem::exists(IconsDir().Append("9.tmp.jpg").value()));
}

TEST_F(ImageFetcherSiteTest, ACachedLookupDoesNotWaitForADownload) {
  SetGifts({Gift(1), Gift(3)});
  // Puts gift 1 in memory before the slow download starts, so the lookup below has something to
  // find.
  ASSERT_FALSE(Fetch(1).empty());
  const int downloads = SiteCount("GET", "/static/gift/3.jpg");
  // Five seconds hold the fetch of gift 3 open long enough for the checks made meanwhile.
  site_->Admin("POST", "/admin/faults", {{"path", "/static/gift/3.jpg"}, {"delay_ms", 5000}, {"times", 1}});

  std::atomic<bool> slow_done{false};
  std::string slow_bytes, second_bytes;
  std::thread slow([&] {
    slow_bytes = fetcher_->FetchImagePath(3);
    slow_done = true;
  });
  // Wait until the slow fetch has asked the site (its list is loaded).
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return fetcher_->IsFetchingForTesting(3); }, 15000));
  // Gift 3 is still loading here, and this succeeds at once because the fetch does not hold the
  // image lock while it loads.
  EXPECT_FALSE(fetcher_->GetCachedImagePath(1).empty());
  EXPECT_FALSE(slow_done) << "the cached lookup waited for the download";
  // A second fetch of the same gift waits for the first and downloads nothing.
  std::thread second([&] { second_bytes = fetcher_->FetchImagePath(3); });
  slow.join();
  second.join();
  EXPECT_FALSE(slow_bytes.empty());
  EXPECT_EQ(second_bytes, slow_bytes);
  // Holds whichever way the threads fall: the second fetch either waits for the first or starts
  // late and finds the icon in memory.
  EXPECT_EQ(SiteCount("GET", "/static/gift/3.jpg"), downloads + 1);
}

// ImageFetcherAsync on the program's UI and IO threads.
class Replies : public ImageFetcherAsync::Delegate {
 public:
  // Keeps a copy, because the result belongs to the reply callback and is deleted with it.
  void OnGiftInfoReady(const GiftInfoResult& result) override { results.push_back(result); }
  std::vector<GiftInfoResult> results;
};

TEST_F(ImageFetcherSiteTest, AsyncRepliesInOrderAndNotAfterCancel) {
  SetGifts({Gift(1), Gift(2), Gift(3)});
  // Makes the test's own loop the UI thread, so replies arrive while the test runs that loop.
  OrvelleThreadImpl ui(OrvelleThread::UI, &loop_);
  OrvelleProcessSubThread io(OrvelleThread::IO);
  ASSERT_TRUE(io.Start());

  Replies replies;
  auto async = std::make_unique<ImageFetcherAsync>(&replies, fetcher_.get());
  async->RequestGiftInfo(1);
  // The loop has not run since the request, so its reply cannot have been delivered yet, however
  // fast the lookup was.
  async->CancelRequests();
  async->RequestGiftInfo(2);
  async->RequestGiftInfo(3);
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return replies.results.size() >= 2; }, 15000));
  // Runs the loop a little longer, so that a stray third reply would have time to arrive before
  // the count is checked.
  orvelle_test::RunMessageLoopUntil([] { return false; }, 200);
  ASSERT_EQ(replies.results.size(), 2u) << "the cancelled request replied";
  // The first reply belongs to gift 2 (type 3, silver) and the second to gift 3 (type 1, gold),
  // which shows the order as well.
  EXPECT_EQ(replies.results[0].type, 1 + 2 % 3);
  EXPECT_FALSE(replies.results[0].is_gold);
  EXPECT_EQ(replies.results[1].type, 1 + 3 % 3);
  EXPECT_TRUE(replies.results[1].is_gold);
  EXPECT_FALSE(replies.results[1].image_data.empty());
  // The cancelled lookup still ran and filled the cache.
  EXPECT_FALSE(fetcher_->GetCachedImagePath(1).empty());

  // Destroyed before the reply: nothing arrives.
  async->RequestGiftInfo(2);
  // The reply is still outstanding, and destroying the handle voids the weak pointer it is bound
  // to.
  async.reset();
  orvelle_test::RunMessageLoopUntil([] { return false; }, 300);
  EXPECT_EQ(replies.results.size(), 2u);
  // Lookups on the IO thread use the fetcher by raw pointer, so the thread is stopped before
  // TearDown deletes it.
  io.Stop();
}

}  // namespace
