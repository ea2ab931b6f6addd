#include "secret/login_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace secret {
namespace {

class LoginStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/login_store_XXXXXX";
    dir_ = mkdtemp(pattern);
    path_ = dir_ + "/" + LoginStore::kFileName;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  mode_t Mode() const {
    struct stat info {};
    stat(path_.c_str(), &info);
    return info.st_mode & 0777;
  }

  std::string dir_;
  std::string path_;
};

TEST_F(LoginStoreTest, RoundTripKeepsEveryFieldAndSixtyFourBitIds) {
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
  chmod(path_.c_str(), 0644);
  ASSERT_TRUE(LoginStore(path_).Save(LoginRecord{"demo", 1, "a", "r", 2, false, "", ""}));
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
}

TEST_F(LoginStoreTest, MissingCorruptOrMistypedFilesGiveAnEmptyRecord) {
  LoginStore store(path_);
  EXPECT_TRUE(store.Load().user_name.empty());
  for (const char* text : {"not json", "[1,2]", "{\"uid\":\"12\",\"user_name\":7}"}) {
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
  EXPECT_TRUE(store.Clear());
}

}  // namespace
}  // namespace secret
