/*
 * Tests SiteStore against a real database file in a temporary directory. Each test gets its own
 * directory and a freshly opened store, and Reopen closes and opens the same file again, which is
 * how persistence is checked. The tests go through accounts and their rooms, name search, the
 * login lock, sessions, room settings and areas. Times such as 1000 or 50 are plain numbers passed
 * in, so expiry and locking are checked without a clock.
 */
#include "site/site_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "site/crypto_util.h"

namespace site {
namespace {

class SiteStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep overlapping runs apart; a leftover directory of the same
    // name is removed first.
    dir_ = std::filesystem::temp_directory_path() /
           ("site_store_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Reopen();
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  void Reopen() {
    // Closes the old store before the same file is opened again.
    store_.reset();
    std::string error;
    store_ = SiteStore::Open((dir_ / "site.db").string(), &error);
    ASSERT_TRUE(store_) << error;
  }

  std::filesystem::path dir_;
  std::unique_ptr<SiteStore> store_;
};

TEST_F(SiteStoreTest, AccountsAndRoomsPersistWith64BitIds) {
  auto first = store_->CreateUser("alice", "hash-a", "Alice");
  auto second = store_->CreateUser("bob", "hash-b", "Bob");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, SiteStore::kFirstUid);
  // A uid beyond 32 bits makes any narrowing to int on the way show up.
  EXPECT_GT(*first, int64_t{INT32_MAX});
  EXPECT_EQ(*second, *first + 1);
  EXPECT_FALSE(store_->CreateUser("alice", "other", "Again"));

  Reopen();
  auto user = store_->FindUserByName("alice");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->uid, *first);
  EXPECT_EQ(user->state, "normal");
  auto room_a = store_->FindRoomByUid(*first);
  auto room_b = store_->FindRoomByUid(*second);
  ASSERT_TRUE(room_a && room_b);
  EXPECT_EQ(room_a->room_id, SiteStore::kFirstRoomId);
  EXPECT_NE(room_a->stream_key, room_b->stream_key);
  EXPECT_EQ(store_->FindRoomByStreamKey(room_b->stream_key)->room_id, room_b->room_id);
  EXPECT_FALSE(store_->FindRoomByStreamKey(""));
}

TEST_F(SiteStoreTest, NameSearchTakesTheTextLiterally) {
  // Name b holds % and _, the wildcards of SQL LIKE. Read as a pattern, "%" would match all four
  // names instead of one.
  for (auto [user, name] : {std::pair{"a", "晚风主播"}, {"b", "主播_100%"}, {"c", "晚风"}, {"d", "x主播y"}})
    ASSERT_TRUE(store_->CreateUser(user, "hash", name));
  // Expected names are in order of creation; limit 2 cuts off the third match, "x主播y".
  struct Case {
    const char* text;
    int limit;
    std::vector<std::string> names;
  } cases[] = {
      {"主播", 50, {"晚风主播", "主播_100%", "x主播y"}},
      {"主播", 2, {"晚风主播", "主播_100%"}},
      {"_100%", 50, {"主播_100%"}},
      {"%", 50, {"主播_100%"}},
      {"", 50, {}},
      {"无此人", 50, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const UserRecord& user : store_->SearchUsersByName(c.text, c.limit))
      names.push_back(user.uname);
    EXPECT_EQ(names, c.names) << c.text;
  }
}

TEST_F(SiteStoreTest, FifthWrongPasswordLocksTheAccount) {
  auto uid = *store_->CreateUser("carol", "h", "Carol");
  // One failure short of the limit must leave locked_until at 0, which means not locked.
  for (int i = 0; i < SiteStore::kMaxFailedLogins - 1; ++i)
    store_->RecordLoginFailure(uid, 1000);
  EXPECT_EQ(store_->FindUser(uid)->locked_until, 0);
  store_->ResetLoginFailures(uid);
  for (int i = 0; i < SiteStore::kMaxFailedLogins - 1; ++i)
    store_->RecordLoginFailure(uid, 1000);
  EXPECT_EQ(store_->FindUser(uid)->locked_until, 0) << "a success in between resets the count";
  store_->RecordLoginFailure(uid, 1000);
  EXPECT_EQ(store_->FindUser(uid)->locked_until, 1000 + SiteStore::kLockSeconds);
}

TEST_F(SiteStoreTest, RotatedSessionForgetsItsOldTokens) {
  auto uid = *store_->CreateUser("dave", "h", "Dave");
  int64_t id = store_->CreateSession(uid, TokenDigest("a1"), TokenDigest("r1"), 100, 200);
  ASSERT_GT(id, 0);
  EXPECT_EQ(store_->FindSessionByAccess(TokenDigest("a1"))->uid, uid);
  ASSERT_TRUE(store_->RotateSession(id, TokenDigest("a2"), TokenDigest("r2"), 300, 400));
  EXPECT_FALSE(store_->FindSessionByAccess(TokenDigest("a1")));
  EXPECT_FALSE(store_->FindSessionByRefresh(TokenDigest("r1")));
  auto session = store_->FindSessionByRefresh(TokenDigest("r2"));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->access_digest, TokenDigest("a2"));
  // Only the expiry moves, from 300 to 50; the session stays and can still be found by its token.
  EXPECT_EQ(store_->ExpireAccessTokens(uid, 50), 1);
  EXPECT_EQ(store_->FindSessionByAccess(TokenDigest("a2"))->access_expires, 50);
  store_->DeleteSession(id);
  EXPECT_FALSE(store_->FindSessionByRefresh(TokenDigest("r2")));
}

TEST_F(SiteStoreTest, RoomSettingsTakeOnlyKnownTypedKeys) {
  auto uid = *store_->CreateUser("erin", "h", "Erin");
  int64_t room_id = store_->FindRoomByUid(uid)->room_id;
  std::string error;
  EXPECT_TRUE(store_->UpdateRoomSettings(
      room_id, {{"locked", true}, {"live_kind", 5}, {"lucky_gift", {{"status", 2}}}}, &error));
  auto room = store_->FindRoom(room_id);
  EXPECT_TRUE(room->locked);
  EXPECT_EQ(room->live_kind, 5);
  EXPECT_EQ(room->lucky_gift["status"], 2);
  // In turn: a key that may not be set, an integer for a boolean, a key holding SQL text, and a
  // string for an object.
  for (const char* bad : {R"({"uid":1})", R"({"locked":1})", R"({"live_kind=0, uid":1})", R"({"lucky_gift":"x"})"}) {
    EXPECT_FALSE(store_->UpdateRoomSettings(room_id, nlohmann::json::parse(bad), &error)) << bad;
  }
  // The refused keys must not have changed the owner.
  EXPECT_EQ(store_->FindRoom(room_id)->uid, uid);
}

TEST_F(SiteStoreTest, SeededAreasHaveParentsBeforeChildren) {
  store_->SeedAreas();
  // Seeded twice, so the checks run on a table that was already filled.
  store_->SeedAreas();
  auto areas = store_->Areas();
  ASSERT_FALSE(areas.empty());
  // Once a child area has been seen, no top-level one may follow: 5, 501, 6 would fail at 6.
  bool children_started = false;
  for (const AreaRecord& area : areas) {
    if (area.parent_id != 0)
      children_started = true;
    else
      EXPECT_FALSE(children_started) << area.name;
  }
  EXPECT_EQ(store_->FindArea(501)->parent_id, 5);
  EXPECT_FALSE(store_->FindArea(999));
}

}  // namespace
}  // namespace site
