/*
 * Exercises LoginStore against real files in a temporary folder made for each test and removed
 * afterwards. The tests cover a full round trip, file permissions, concurrent saves with a reader,
 * unusable input and clearing. Leftovers checks that saving leaves no temporary files behind.
 */
#include "secret/login_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

namespace secret {
namespace {

class LoginStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X characters in place, so this must be a writable array, not a pointer
    // to a literal.
    char pattern[] = "/tmp/login_store_XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/" + LoginStore::kFileName;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  mode_t Mode() const {
    struct stat info {};
    stat(path_.c_str(), &info);
    return info.st_mode & 0777;
  }

  // Every file in the folder but the saved login itself.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      if (entry.path() != path_)
        names.push_back(entry.path().filename());
    }
    return names;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(LoginStoreTest, RoundTripKeepsEveryFieldAndSixtyFourBitIds) {
  // The uid is 2^53 + 1, which a double would round to 9007199254740992, and the expiry exceeds
  // the signed 32-bit maximum of 2147483647. Either would expose a narrowing step.
  LoginRecord record{"演示主播", int64_t{9007199254740993}, "access", "refresh",
                     int64_t{4102444800}, true, "[{\"name\":\"a\"}]", "[\"http://x/\"]"};
  LoginStore store(path_);
  ASSERT_TRUE(store.Save(record));
  LoginRecord loaded = store.Load();
  EXPECT_EQ(loaded.user_name, record.user_name);
  EXPECT_EQ(loaded.uid, record.uid);
  EXPECT_EQ(loaded.access_token, record.access_token);
  EXPECT_EQ(loaded.refresh_token, record.refresh_token);
  EXPECT_EQ(loaded.expires_at, record.expires_at);
  EXPECT_TRUE(loaded.auto_login);
  EXPECT_EQ(loaded.cookies, record.cookies);
  EXPECT_EQ(loaded.cookie_urls, record.cookie_urls);
}

TEST_F(LoginStoreTest, FileIsUserOnlyEvenWhenItWasWiderBefore) {
  {
    std::ofstream old(path_);
    old << "{}";
  }
  // Sets the wider mode explicitly so the starting point does not depend on the umask.
  chmod(path_.c_str(), 0644);
  ASSERT_TRUE(LoginStore(path_).Save(LoginRecord{"demo", 1, "a", "r", 2, false, "", ""}));
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_TRUE(Leftovers().empty());
}

// Each writer saves a record of its own, large enough to take several
// writes; a reader that ever opened a file in the middle of one would find
// text that does not parse or a record mixed from two writers.
TEST_F(LoginStoreTest, ReadersNeverSeeAPartialFileWhileWritersRace) {
  constexpr int kWriters = 4;
  constexpr int kSavesEach = 60;
  auto record_of = [](int writer) {
    // Length and fill letter both depend on the writer: writer 0 stores 300000 'a' characters,
    // writer 3 stores 303000 'd'. Mixed content therefore cannot match any single record.
    return LoginRecord{"writer " + std::to_string(writer), writer, "access", "refresh",
                       int64_t{4102444800}, true,
                       std::string(300000 + writer * 1000, static_cast<char>('a' + writer)), ""};
  };
  LoginStore store(path_);
  ASSERT_TRUE(store.Save(record_of(0)));

  std::atomic<int> writers_left{kWriters};
  std::atomic<int> failed_saves{0};
  std::vector<std::thread> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    writers.emplace_back([&, writer] {
      // Each thread has its own store on the same path, so the saves are serialised only if the
      // lock is shared between objects.
      LoginStore own(path_);
      for (int i = 0; i < kSavesEach; ++i)
        failed_saves += own.Save(record_of(writer)) ? 0 : 1;
      --writers_left;
    });
  }
  int reads = 0;
  std::vector<std::string> bad;
  std::vector<mode_t> wrong_modes;
  // Reads until the last writer finishes, or stops early once three bad samples are collected.
  while (writers_left > 0 && bad.size() < 3) {
    std::ifstream file(path_, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    // Text that does not parse, or has no uid, gives -1 and so counts as a bad read.
    int writer = json.is_object() ? json.value("uid", -1) : -1;
    bool whole = writer >= 0 && writer < kWriters &&
                 json.value("user_name", "") == record_of(writer).user_name &&
                 json.value("cookies", "") == record_of(writer).cookies;
    if (!whole)
      bad.push_back(text.str().substr(0, 40) + "... (" + std::to_string(text.str().size()) + ")");
    if (Mode() != 0600u)
      wrong_modes.push_back(Mode());
    ++reads;
  }
  // Joined before the checks, because the threads use counters and a lambda that live on this
  // stack frame.
  for (std::thread& writer : writers)
    writer.join();
  EXPECT_EQ(failed_saves, 0);
  EXPECT_GT(reads, 0);
  // The streamed message is evaluated only on failure, so bad[0] is not touched when the vector is
  // empty.
  EXPECT_TRUE(bad.empty()) << bad.size() << " torn reads in " << reads << ", e.g. " << bad[0];
  EXPECT_TRUE(wrong_modes.empty());
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(store.Load().refresh_token, "refresh");
}

TEST_F(LoginStoreTest, MissingCorruptOrMistypedFilesGiveAnEmptyRecord) {
  LoginStore store(path_);
  EXPECT_TRUE(store.Load().user_name.empty());
  // One input per rejection path: a parse failure, valid JSON that is not an object, and an object
  // whose fields have the wrong types.
  for (const char* text : {"not json", "[1,2]", "{\"uid\":\"12\",\"user_name\":7}"}) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Load opens it.
    std::ofstream(path_, std::ios::trunc) << text;
    LoginRecord loaded = store.Load();
    EXPECT_EQ(loaded.uid, 0) << text;
    EXPECT_TRUE(loaded.user_name.empty()) << text;
  }
}

TEST_F(LoginStoreTest, ClearRemovesTheFileAndToleratesItsAbsence) {
  LoginStore store(path_);
  ASSERT_TRUE(store.Save(LoginRecord{"demo", 1, "a", "r", 2, false, "", ""}));
  EXPECT_TRUE(store.Clear());
  EXPECT_FALSE(std::filesystem::exists(path_));
  // The second call finds no file and must still report success.
  EXPECT_TRUE(store.Clear());
}

}  // namespace
}  // namespace secret
