// The site's HTTP operations over loopback against a real orvelle-site.
#include <gtest/gtest.h>

#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

using json = nlohmann::json;

// Runs the site's passport, room, live, battle, danmaku, avatar and upload calls over HTTP and
// checks reply codes, data fields and HTTP status. One server process serves the whole suite
// through a static pointer, so accounts, room settings and the log carry over from test to test.
// Admin calls put the server into the state a test needs, and the public calls then show what a
// client would see. SetUp clears faults and the login challenge, but not room settings, so a test
// that locks the demo room or alters its entrances has to put them back itself.
class SiteApiTest : public testing::Test {
 protected:
  // A failed ASSERT here only leaves this function, with site_ still allocated but not ok. SetUp
  // therefore checks both the pointer and ok() again before it sends any request.
  static void SetUpTestSuite() {
    site_ = new SiteProcess();
    ASSERT_TRUE(site_->ok()) << site_->error();
  }
  static void TearDownTestSuite() {
    delete site_;
    site_ = nullptr;
  }
  // The captcha and verify tests leave their challenge mode switched on. Without this reset a
  // later password login would get -105, or a status of 1 with an empty token, instead of the
  // result its test expects.
  void SetUp() override {
    ASSERT_TRUE(site_ && site_->ok());
    site_->Admin("DELETE", "/admin/faults");
    site_->Admin("POST", "/admin/login-challenge", {{"mode", "none"}});
  }

  // Logs in with two requests: prepare hands out a hash and key, and the login sends both back
  // with the name and password. A pair works once, so a new one is fetched per call. The fields of
  // extra are merged last and replace body fields of the same name; the captcha test adds its
  // challenge and validate values this way.
  SiteProcess::Response LoginWith(const std::string& user, const std::string& password, json extra = json::object()) {
    auto prepared = site_->Call("GET", "/api/passport/prepare");
    EXPECT_EQ(prepared.code(), 0);
    json body = {{"username", user},
                 {"password", password},
                 {"hash", prepared.data()["hash"]},
                 {"key", prepared.data()["key"]}};
    body.update(extra);
    return site_->Call("POST", "/api/passport/login", body);
  }
  // A fresh account for tests that change account state.
  std::pair<int64_t, int64_t> NewUser(const std::string& name) {
    // The password is derived from the name, so a test can log in without being handed it:
    // "guesser" gets "pw-guesser". The pair returned is uid first, then room id; both are int64_t,
    // so swapping them would still compile.
    auto created = site_->Admin("POST", "/admin/users", {{"username", name}, {"password", "pw-" + name}});
    EXPECT_EQ(created.code(), 0) << created.body;
    return {created.data()["uid"], created.data()["room_id"]};
  }
  // Only formats a number for a path or query. Tests also pass uids through it to build
  // /admin/users/ paths.
  std::string Room(int64_t id) { return std::to_string(id); }

  static SiteProcess* site_;
};

SiteProcess* SiteApiTest::site_ = nullptr;

TEST_F(SiteApiTest, PasswordLoginGivesTokensCookiesAnd64BitUid) {
  auto login = LoginWith(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
  ASSERT_EQ(login.code(), 0) << login.body;
  const json& data = login.data();
  EXPECT_EQ(data["status"], 0);
  EXPECT_EQ(data["uid"].get<int64_t>(), site_->demo_uid());
  // The demo uid lies above the 32-bit range on purpose of this check: a server or client step
  // that cut it to an int would change the value, which a small uid would not reveal.
  EXPECT_GT(data["uid"].get<int64_t>(), int64_t{INT32_MAX});
  EXPECT_EQ(data["access_token"].get<std::string>().size(), 43u);
  EXPECT_NE(data["access_token"], data["refresh_token"]);
  // 2592000 is 30 × 86400.
  EXPECT_EQ(data["expires_in"], 2592000);
  // The cookies field is a string that itself holds JSON, so it has to be parsed a second time
  // before its entries can be read.
  auto cookies = json::parse(data["cookies"].get<std::string>());
  ASSERT_TRUE(cookies.is_array());
  ASSERT_FALSE(cookies.empty());
  for (const json& cookie : cookies) {
    for (const char* key : {"name", "value", "http_only", "expires"})
      EXPECT_TRUE(cookie.contains(key)) << key;
    // http_only must be a number. The JSON library does not count true or false as an integer, so
    // a boolean here fails.
    EXPECT_TRUE(cookie["http_only"].is_number_integer());
  }
  // Also JSON inside a string. The entry is the bare host, without scheme or port.
  EXPECT_EQ(json::parse(data["cookie_urls"].get<std::string>()), json::array({"127.0.0.1"}));
}

TEST_F(SiteApiTest, LoginErrorsCarryTheirCodes) {
  // Locking or disabling the demo user would break the other tests that log in with it, so two
  // accounts are made just for this.
  auto [locked_uid, locked_room] = NewUser("to_lock");
  auto [disabled_uid, disabled_room] = NewUser("to_disable");
  ASSERT_EQ(site_->Admin("POST", "/admin/users/" + Room(locked_uid), {{"state", "locked"}}).code(), 0);
  ASSERT_EQ(site_->Admin("POST", "/admin/users/" + Room(disabled_uid), {{"state", "disabled"}}).code(), 0);
  struct Case {
    const char* user;
    std::string password;
    int code;
  };
  // An empty name or password gives -2. A wrong password and an unknown name share -629, so the
  // reply does not tell which of the two was wrong. The last two rows use the correct password,
  // which shows that their codes come from the account's state.
  const Case cases[] = {
      {"", "x", -2},
      {"demo", "", -2},
      {"demo", "wrong", -629},
      {"nobody", "x", -629},
      {"to_lock", "pw-to_lock", -628},
      {"to_disable", "pw-to_disable", -2100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoginWith(c.user, c.password).code(), c.code) << c.user << "/" << c.password;

  // The prepared pair is single-use and must match.
  auto prepared = site_->Call("GET", "/api/passport/prepare");
  // The hash is genuine and only the key is wrong. The second attempt below corrects the key and
  // is still refused with -902, because the failed attempt has already used up the pair.
  json body = {{"username", "demo"}, {"password", SiteProcess::kDemoPassword}, {"hash", prepared.data()["hash"]},
               {"key", "not-the-key"}};
  EXPECT_EQ(site_->Call("POST", "/api/passport/login", body).code(), -902);
  body["key"] = prepared.data()["key"];
  EXPECT_EQ(site_->Call("POST", "/api/passport/login", body).code(), -902) << "a pair is used once";
  // A body of the wrong shape is refused at the HTTP level, so the status is checked here and not
  // the reply's code.
  EXPECT_EQ(site_->Call("POST", "/api/passport/login", "not an object").status, 400);
}

TEST_F(SiteApiTest, FiveWrongPasswordsLockTheAccount) {
  NewUser("guesser");
  // The fifth wrong password still answers -629; the lock shows from the next attempt on. That
  // sixth login uses the right password, so its -628 can only come from the lock. The account is
  // the test's own, which keeps the demo user usable.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(LoginWith("guesser", "bad").code(), -629);
  EXPECT_EQ(LoginWith("guesser", "pw-guesser").code(), -628);
}

TEST_F(SiteApiTest, CaptchaChallengeIsAnsweredOnlyByItsPage) {
  // The mode stays on for the whole test, so a login without a valid answer gets -105 even with
  // the right password.
  ASSERT_EQ(site_->Admin("POST", "/admin/login-challenge", {{"mode", "captcha"}}).code(), 0);
  auto first = LoginWith(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
  ASSERT_EQ(first.code(), -105);
  std::string url = first.data()["url"];
  // rfind with position 0 can match only at the start, which makes this a prefix check. It also
  // ensures that the first '=' in the URL is the one before the challenge, which the next line
  // relies on.
  ASSERT_EQ(url.rfind(site_->base_url() + "/page/captcha?challenge=", 0), 0u) << url;
  std::string challenge = url.substr(url.find('=') + 1);

  // The page carries the values a real user's click hands back.
  auto page = site_->Call("GET", url.substr(site_->base_url().size()));
  ASSERT_EQ(page.status, 200);
  // Finds name=" in the page and returns the text up to the next quote. For validate the start
  // moves on by 8 + 2 characters, past the name, the equals sign and the opening quote.
  auto value = [&](const std::string& name) {
    auto at = page.body.find(name + "=\"");
    EXPECT_NE(at, std::string::npos) << name;
    at += name.size() + 2;
    return page.body.substr(at, page.body.find('"', at) - at);
  };
  std::string validate = value("validate");
  EXPECT_NE(page.body.find("global.getAllSupport"), std::string::npos) << "the page asks what the client takes";

  // A forged answer does not use up the challenge: the same challenge is accepted below with the
  // page's real value.
  EXPECT_EQ(LoginWith("demo", SiteProcess::kDemoPassword, {{"challenge", challenge}, {"validate", "forged"}}).code(),
            -105);
  // A -105 reply hands out a new challenge; the old one is still good once.
  auto ok = LoginWith("demo", SiteProcess::kDemoPassword, {{"challenge", challenge}, {"validate", validate}});
  EXPECT_EQ(ok.code(), 0) << ok.body;
  EXPECT_EQ(LoginWith("demo", SiteProcess::kDemoPassword, {{"challenge", challenge}, {"validate", validate}}).code(),
            -105)
      << "a captcha answer is used once";
}

TEST_F(SiteApiTest, SecondaryVerificationCompletesWithTheTicket) {
  ASSERT_EQ(site_->Admin("POST", "/admin/login-challenge", {{"mode", "verify"}}).code(), 0);
  auto login = LoginWith(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
  ASSERT_EQ(login.code(), 0);
  // A login that still needs verification is not an error: the code is 0, and only status 1 and
  // the empty access token show that it is unfinished. A client that looks at the code alone would
  // take it for a complete login.
  EXPECT_EQ(login.data()["status"], 1);
  EXPECT_EQ(login.data()["access_token"], "");
  std::string url = login.data()["url"];
  // Skips the 7 characters of "ticket=" and takes the rest of the URL, so the ticket has to be the
  // last query parameter.
  std::string ticket = url.substr(url.find("ticket=") + 7);
  auto page = site_->Call("GET", url.substr(site_->base_url().size()));
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("tarkapp.validateLogin"), std::string::npos);

  // An empty ticket counts as a missing argument, -2, while an unknown one gives -902. Neither
  // attempt spends the real ticket, which is used next.
  EXPECT_EQ(site_->Call("POST", "/api/passport/verify-login", {{"ticket", ""}}).code(), -2);
  EXPECT_EQ(site_->Call("POST", "/api/passport/verify-login", {{"ticket", "forged"}}).code(), -902);
  auto verified = site_->Call("POST", "/api/passport/verify-login",
                              {{"ticket", ticket}, {"target_url", ""}, {"callback_id", ""}});
  ASSERT_EQ(verified.code(), 0) << verified.body;
  EXPECT_EQ(verified.data()["status"], 0);
  std::string token = verified.data()["access_token"];
  // Proves that the token from the verification is accepted by an authenticated call. After that
  // the ticket is spent, and sending it again gives -902.
  EXPECT_EQ(site_->Call("GET", "/api/user/info", nullptr, token).code(), 0);
  EXPECT_EQ(site_->Call("POST", "/api/passport/verify-login", {{"ticket", ticket}}).code(), -902);
}

TEST_F(SiteApiTest, RefreshRotatesAndTokenLoginFollows) {
  auto login = LoginWith(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
  std::string access = login.data()["access_token"], refresh = login.data()["refresh_token"];
  auto token_login = site_->Call("POST", "/api/passport/token-login", {{"access_token", access}});
  ASSERT_EQ(token_login.code(), 0);
  EXPECT_EQ(token_login.data()["uid"].get<int64_t>(), site_->demo_uid());
  // This is the time left, not the full 2592000, so the bound leaves 1000 of slack for the time
  // since the login.
  EXPECT_GT(token_login.data()["expires_in"].get<int64_t>(), 2591000);

  // The refused request must leave the refresh token intact, since the next call uses it with its
  // proper partner.
  EXPECT_EQ(site_->Call("POST", "/api/passport/refresh", {{"access_token", "x"}, {"refresh_token", refresh}}).code(),
            -101)
      << "the refresh token belongs to its own access token";
  auto refreshed = site_->Call("POST", "/api/passport/refresh", {{"access_token", access}, {"refresh_token", refresh}});
  ASSERT_EQ(refreshed.code(), 0) << refreshed.body;
  std::string new_access = refreshed.data()["access_token"];
  EXPECT_NE(new_access, access);
  EXPECT_NE(refreshed.data()["refresh_token"], refresh);
  // Refreshing replaces both tokens at once. The old pair can't be refreshed again, and the old
  // access token stops working for token login and for ordinary calls. The new token is tried
  // after this replay, so the replay must not have ended the new session.
  EXPECT_EQ(site_->Call("POST", "/api/passport/refresh", {{"access_token", access}, {"refresh_token", refresh}}).code(),
            -101);
  EXPECT_EQ(site_->Call("POST", "/api/passport/token-login", {{"access_token", access}}).code(), -101);
  EXPECT_EQ(site_->Call("GET", "/api/user/info", nullptr, access).code(), -101);
  EXPECT_EQ(site_->Call("GET", "/api/user/info", nullptr, new_access).code(), 0);

  EXPECT_EQ(site_->Call("POST", "/api/passport/logout", json::object(), new_access).code(), 0);
  EXPECT_EQ(site_->Call("GET", "/api/user/info", nullptr, new_access).code(), -101);
}

TEST_F(SiteApiTest, ExpiredAccessTokenStillRefreshes) {
  auto [uid, room] = NewUser("expiring");
  auto login = LoginWith("expiring", "pw-expiring");
  std::string access = login.data()["access_token"], refresh = login.data()["refresh_token"];
  // Expires the tokens of this account only, so no other user's login is touched. The access token
  // is then refused with -101 in both places, yet the pair can still be exchanged for a new one.
  ASSERT_EQ(site_->Admin("POST", "/admin/users/" + Room(uid) + "/expire-tokens").code(), 0);
  EXPECT_EQ(site_->Call("GET", "/api/user/info", nullptr, access).code(), -101);
  EXPECT_EQ(site_->Call("POST", "/api/passport/token-login", {{"access_token", access}}).code(), -101);
  EXPECT_EQ(site_->Call("POST", "/api/passport/refresh", {{"access_token", access}, {"refresh_token", refresh}}).code(),
            0);
}

TEST_F(SiteApiTest, EveryAuthenticatedCallChecksItsToken) {
  const std::string room = Room(site_->demo_room_id());
  // Some of these requests would fail for other reasons with a good token: the battle panel names
  // uid 1, and the cdn-node call has no query. Getting -101 for them too shows that the token is
  // checked first. A new authenticated call should get a row here.
  const std::pair<const char*, std::string> calls[] = {
      {"GET", "/api/user/info"},
      {"GET", "/api/room/info?uid=" + std::to_string(site_->demo_uid())},
      {"GET", "/api/room/state?uid=" + std::to_string(site_->demo_uid())},
      {"POST", "/api/room/update"},
      {"GET", "/api/live/cdn-lines?room_id=" + room},
      {"POST", "/api/live/start"},
      {"POST", "/api/live/cdn-node"},
      {"POST", "/api/live/stop"},
      {"GET", "/api/room/colive-entrance?room_id=" + room},
      {"GET", "/api/room/battle-entrance?room_id=" + room},
      {"GET", "/api/room/lucky-gift?room_id=" + room},
      {"GET", "/api/room/activity?room_id=" + room},
      {"POST", "/api/battle/start"},
      {"GET", "/api/battle/panel?uid=1&room_id=" + room},
      {"GET", "/api/danmaku/config?room_id=" + room},
      {"POST", "/api/passport/logout"},
  };
  for (const auto& [method, path] : calls) {
    // POST rows send the demo user's own room id and GET rows send no body, so the refusal can't
    // be put down to a room that doesn't exist.
    json body = std::string(method) == "POST" ? json{{"room_id", site_->demo_room_id()}} : json(nullptr);
    EXPECT_EQ(site_->Call(method, path, body).code(), -101) << path << " without a token";
    EXPECT_EQ(site_->Call(method, path, body, "forged-token").code(), -101) << path << " with a forged token";
  }
  // Optional-auth calls work without a token but refuse a bad one.
  EXPECT_EQ(site_->Call("POST", "/api/app/event", {{"event_id", 0}, {"uid", 0}, {"text", "0"}}).code(), 0);
  EXPECT_EQ(site_->Call("POST", "/api/app/event", {{"event_id", 0}}, "forged").code(), -101);
}

TEST_F(SiteApiTest, UserInfoAndAvatarWithCacheTag) {
  std::string token = site_->Login();
  auto info = site_->Call("GET", "/api/user/info", nullptr, token);
  ASSERT_EQ(info.code(), 0);
  EXPECT_EQ(info.data()["uid"].get<int64_t>(), site_->demo_uid());
  std::string face = info.data()["face"];
  ASSERT_EQ(face.rfind(site_->base_url(), 0), 0u);
  // Replies carry absolute URLs while Call takes a path, so the base URL is cut off. The prefix
  // check above makes that cut valid.
  auto avatar = site_->Call("GET", face.substr(site_->base_url().size()));
  ASSERT_EQ(avatar.status, 200);
  ASSERT_GT(avatar.body.size(), 100u);
  // FF D8 are the first two bytes of a JPEG. The casts matter where char is signed: there the byte
  // FF would read as -1 and never equal 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(avatar.body[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(avatar.body[1]), 0xD8);
  EXPECT_EQ(avatar.headers["content-length"], std::to_string(avatar.body.size()));
  std::string tag = avatar.headers["etag"];
  ASSERT_FALSE(tag.empty());
  std::string path = face.substr(site_->base_url().size());
  // Sending the tag back must give 304 with no body, so a client can keep its cached picture. A
  // tag that doesn't match gets the full picture again with 200.
  auto unchanged = site_->CallRaw("GET", path, "", "", "", {{"If-None-Match", tag}});
  EXPECT_EQ(unchanged.status, 304);
  EXPECT_TRUE(unchanged.body.empty());
  EXPECT_EQ(site_->CallRaw("GET", path, "", "", "", {{"If-None-Match", "\"old\""}}).status, 200);
  // The second name is the demo uid followed by an x. A server that read the leading digits and
  // ignored the rest would serve the demo user's avatar for it.
  for (const std::string& bad : {std::string("12.jpg"), std::to_string(site_->demo_uid()) + "x.jpg", std::string(".jpg")})
    EXPECT_EQ(site_->Call("GET", "/static/avatar/" + bad).status, 404) << bad;
  // %2F is an encoded slash, so decoding it would lead out of the files folder to the database.
  // Only a status other than 200 is demanded, which leaves open how the server refuses.
  EXPECT_NE(site_->Call("GET", "/static/files/..%2Fsite.db").status, 200);
  EXPECT_EQ(site_->Call("GET", "/static/files/.site.db").status, 404);
}

TEST_F(SiteApiTest, RoomInfoAreasAndUpdates) {
  std::string token = site_->Login();
  const std::string uid = std::to_string(site_->demo_uid());
  auto info = site_->Call("GET", "/api/room/info?uid=" + uid, nullptr, token);
  ASSERT_EQ(info.code(), 0);
  EXPECT_EQ(info.data()["room_id"].get<int64_t>(), site_->demo_room_id());
  for (const char* key : {"title", "master_level", "fans_count", "guard_count", "area_id", "area_name",
                          "master_score", "master_next_score"})
    EXPECT_TRUE(info.data().contains(key)) << key;
  // An unknown uid is reported in the reply's code, a missing one as HTTP status 400.
  EXPECT_EQ(site_->Call("GET", "/api/room/info?uid=1", nullptr, token).code(), -404);
  EXPECT_EQ(site_->Call("GET", "/api/room/info", nullptr, token).status, 400);
  EXPECT_EQ(site_->Call("GET", "/api/room/state?uid=" + uid, nullptr, token).data()["state"], 0);

  auto areas = site_->Call("GET", "/api/room/areas");
  ASSERT_EQ(areas.code(), 0);
  bool radio_found = false;
  for (const json& parent : areas.data()["list"]) {
    for (const json& child : parent["list"]) {
      // The child's parent_id is a string while the parent's id is a number, so the number is
      // converted before comparing. For the same reason the next line compares with "5" and not 5.
      EXPECT_EQ(child["parent_id"].get<std::string>(), std::to_string(parent["id"].get<int>()));
      radio_found |= child["parent_id"] == "5";
    }
  }
  EXPECT_TRUE(radio_found) << "an area under parent 5 is seeded";

  const int64_t room = site_->demo_room_id();
  struct Case {
    json body;
    int code;
  };
  // Only the first row may change the room. Area 5 is a parent, not an area one can choose, and
  // 9999 isn't listed, so both give 60009. An empty title and one of 41 × 3 = 123 letters give 1,
  // and a room that isn't found gives -404. Reading the room back afterwards shows that the
  // refused rows left the title and area 501 alone.
  const Case cases[] = {
      {{{"room_id", room}, {"title", "新的标题"}, {"area_id", 501}}, 0},
      {{{"room_id", room}, {"title", "t"}, {"area_id", 5}}, 60009},
      {{{"room_id", room}, {"title", "t"}, {"area_id", 9999}}, 60009},
      {{{"room_id", room}, {"title", ""}, {"area_id", 101}}, 1},
      {{{"room_id", room}, {"title", std::string(41 * 3, 'a')}, {"area_id", 101}}, 1},
      {{{"room_id", room + 999}, {"title", "t"}, {"area_id", 101}}, -404},
  };
  for (const Case& c : cases)
    EXPECT_EQ(site_->Call("POST", "/api/room/update", c.body, token).code(), c.code) << c.body.dump();
  auto updated = site_->Call("GET", "/api/room/info?uid=" + uid, nullptr, token);
  EXPECT_EQ(updated.data()["title"], "新的标题");
  EXPECT_EQ(updated.data()["area_id"], 501);
  EXPECT_EQ(updated.data()["area_name"], "唱歌电台");
}

TEST_F(SiteApiTest, OtherUsersRoomIsRefused) {
  // The neighbour's room really exists, so -403 here means "not yours", unlike the -404 for a room
  // that isn't found.
  auto [uid, room] = NewUser("neighbour");
  std::string token = site_->Login();
  const std::string r = Room(room);
  EXPECT_EQ(site_->Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 101}}, token).code(), -403);
  EXPECT_EQ(site_->Call("POST", "/api/live/stop", {{"room_id", room}}, token).code(), -403);
  EXPECT_EQ(site_->Call("POST", "/api/room/update", {{"room_id", room}, {"area_id", 101}}, token).code(), -403);
  EXPECT_EQ(site_->Call("GET", "/api/room/lucky-gift?room_id=" + r, nullptr, token).code(), -403);
  // Anyone may listen to any room's comments.
  EXPECT_EQ(site_->Call("GET", "/api/danmaku/config?room_id=" + r, nullptr, token).code(), 0);
}

TEST_F(SiteApiTest, StartLiveCdnNodeAndClose) {
  std::string token = site_->Login();
  const int64_t room = site_->demo_room_id();
  ASSERT_TRUE(site_->SetRtmpUrl("rtmp://127.0.0.1:1999/live/"));
  auto started = site_->Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 101}, {"line", 2}, {"line_flag", 0}},
                             token);
  ASSERT_EQ(started.code(), 0) << started.body;
  EXPECT_EQ(started.data()["server_address"], "rtmp://127.0.0.1:1999/live/");
  // Kept for the CDN check below. The node URL there must contain this same key, so starting again
  // while live must not issue a new one.
  std::string key = started.data()["stream_key"];
  EXPECT_EQ(key.rfind("live_" + std::to_string(room) + "_", 0), 0u);
  EXPECT_EQ(started.data()["cdn_query"], "");
  EXPECT_EQ(started.data()["live_kind"], 0);
  EXPECT_EQ(site_->Admin("GET", "/admin/rooms/" + Room(room)).data()["live_status"], 1);
  auto lines = site_->Call("GET", "/api/live/cdn-lines?room_id=" + Room(room), nullptr, token);
  EXPECT_EQ(lines.data()["list"][1]["checked"], 1);

  // With cdn on, starting returns a query instead of the empty string seen above. The client
  // exchanges that query for the final stream URL through cdn-node, and any other query gives -2.
  ASSERT_EQ(site_->Admin("POST", "/admin/rooms/" + Room(room), {{"cdn", true}, {"live_kind", 5}}).code(), 0);
  auto with_cdn = site_->Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 101}}, token);
  std::string query = with_cdn.data()["cdn_query"];
  ASSERT_FALSE(query.empty());
  EXPECT_EQ(with_cdn.data()["live_kind"], 5);
  auto node = site_->Call("POST", "/api/live/cdn-node", {{"query", query}}, token);
  ASSERT_EQ(node.code(), 0);
  EXPECT_EQ(node.data()["url"], "rtmp://127.0.0.1:1999/live/" + key + "?node=cdn1");
  EXPECT_EQ(site_->Call("POST", "/api/live/cdn-node", {{"query", "other"}}, token).code(), -2);

  EXPECT_EQ(site_->Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 1}}, token).code(), 60009);
  ASSERT_EQ(site_->Call("POST", "/api/live/stop", {{"room_id", room}}, token).code(), 0);
  EXPECT_EQ(site_->Admin("GET", "/admin/rooms/" + Room(room)).data()["live_status"], 0);
  EXPECT_EQ(site_->Call("POST", "/api/live/cdn-node", {{"query", query}}, token).code(), -2)
      << "a closed room's CDN query is stale";
  EXPECT_EQ(site_->Call("POST", "/api/live/stop", {{"room_id", room}}, token).code(), 0) << "closing twice is fine";

  // Locking shows in two places: starting is refused with 60013, and the room's state reads 1
  // instead of 0.
  ASSERT_EQ(site_->Admin("POST", "/admin/rooms/" + Room(room), {{"locked", true}}).code(), 0);
  EXPECT_EQ(site_->Call("POST", "/api/live/start", {{"room_id", room}, {"area_id", 101}}, token).code(), 60013);
  EXPECT_EQ(site_->Call("GET", "/api/room/state?uid=" + std::to_string(site_->demo_uid()), nullptr, token)
                .data()["state"],
            1);
  // The demo room is shared by the suite; left locked, it would make later starts fail.
  site_->Admin("POST", "/admin/rooms/" + Room(room), {{"locked", false}, {"cdn", false}, {"live_kind", 0}});
}

TEST_F(SiteApiTest, RoomEntrancesFollowTheRoomSettings) {
  std::string token = site_->Login();
  const std::string r = Room(site_->demo_room_id());
  EXPECT_EQ(site_->Call("GET", "/api/room/colive-entrance?room_id=" + r, nullptr, token).data()["available"], true);
  auto lucky = site_->Call("GET", "/api/room/lucky-gift?room_id=" + r, nullptr, token);
  EXPECT_EQ(lucky.data()["status"], 1);
  EXPECT_EQ(site_->Call("GET", lucky.data()["url"].get<std::string>().substr(site_->base_url().size())).status, 200);
  EXPECT_EQ(site_->Call("GET", "/api/room/activity?room_id=" + r, nullptr, token).data()["status"], 0);

  // The battle switch closes only the entrance. The battle start call still answers, and its
  // signed_up value follows battle_signed_up.
  ASSERT_EQ(site_->Admin("POST", "/admin/rooms/" + r,
                         {{"battle", false}, {"battle_signed_up", 1}, {"activity", {{"status", 2}, {"title", "冬季活动"}}}})
                .code(),
            0);
  EXPECT_EQ(site_->Call("GET", "/api/room/battle-entrance?room_id=" + r, nullptr, token).data()["available"], false);
  EXPECT_EQ(site_->Call("POST", "/api/battle/start", {{"room_id", site_->demo_room_id()}}, token).data()["signed_up"], 1);
  auto activity = site_->Call("GET", "/api/room/activity?room_id=" + r, nullptr, token);
  EXPECT_EQ(activity.data()["status"], 2);
  EXPECT_EQ(activity.data()["title"], "冬季活动");
  const std::string uid = std::to_string(site_->demo_uid());
  EXPECT_EQ(site_->Call("GET", "/api/battle/panel?uid=1&room_id=" + r, nullptr, token).code(), -403)
      << "the panel is the caller's own";
  auto panel = site_->Call("GET", "/api/battle/panel?uid=" + uid + "&room_id=" + r, nullptr, token);
  ASSERT_EQ(panel.code(), 0);
  // Pins the number of fields, so adding or dropping one in the panel fails here even if no other
  // check reads it.
  EXPECT_EQ(panel.data().size(), 31u);
  EXPECT_LT(panel.data()["match_state"].get<int>(), 3);
  // An unknown setting is refused, so a misspelt key in a test's admin call can't pass as a change
  // that was made.
  EXPECT_EQ(site_->Admin("POST", "/admin/rooms/" + r, {{"bogus", 1}}).status, 400);
  site_->Admin("POST", "/admin/rooms/" + r, {{"battle", true}, {"battle_signed_up", 0}, {"activity", json::object()}});
}

// Every picture the site's replies name is served, as a PNG; other names
// under the static folder are not.
TEST_F(SiteApiTest, ThePicturesTheRepliesNameAreServed) {
  std::string token = site_->Login();
  const std::string r = Room(site_->demo_room_id());
  std::vector<std::string> urls = {
      site_->Call("GET", "/api/room/lucky-gift?room_id=" + r, nullptr, token).data()["icon"]};
  auto panel =
      site_->Call("GET", "/api/battle/panel?uid=" + std::to_string(site_->demo_uid()) + "&room_id=" + r, nullptr, token)
          .data();
  urls.push_back(panel["rank_icon"]);
  urls.push_back(panel["star_icon"]);
  auto areas = site_->Call("GET", "/api/room/areas");
  for (const auto& parent : areas.data()["list"]) {
    for (const auto& area : parent["list"])
      urls.push_back(area["pic"]);
  }
  // Three pictures come from the gift and the panel, so a fourth means that the area list added at
  // least one. With empty area lists the loop below would pass without testing any area picture.
  ASSERT_GT(urls.size(), 3u);
  for (const std::string& url : urls) {
    ASSERT_EQ(url.rfind(site_->base_url(), 0), 0u) << url;
    auto image = site_->Call("GET", url.substr(site_->base_url().size()));
    EXPECT_EQ(image.status, 200) << url;
    EXPECT_EQ(image.headers["content-type"], "image/png") << url;
    // These 8 bytes are the PNG signature, so the check covers the content itself and not just the
    // declared type.
    EXPECT_EQ(image.body.substr(0, 8), "\x89PNG\r\n\x1a\n") << url;
  }
  EXPECT_EQ(site_->Call("GET", "/static/files/area_x.png").status, 404);
  EXPECT_EQ(site_->Call("GET", "/static/files/other.png").status, 404);
}

TEST_F(SiteApiTest, UploadStoresTheBytes) {
  auto upload = [&](const std::string& bytes) {
    return site_->CallRaw("POST", "/api/app/upload?kind=dump&name=a.dmp", "application/octet-stream", bytes);
  };
  // Multiplying by 7 and keeping the low byte runs through all 256 values before repeating, since
  // 7 is odd. The data thus holds zero bytes and line breaks, which text handling could cut or
  // alter: i = 37 gives 259, stored as 3.
  std::string dump(70000, '\0');
  for (size_t i = 0; i < dump.size(); ++i)
    dump[i] = static_cast<char>(i * 7);
  auto stored = upload(dump);
  ASSERT_EQ(stored.code(), 0);
  EXPECT_EQ(stored.data()["size"], dump.size());
  std::string file_id = stored.data()["file_id"];
  // Compares with the file on the server's disk, so a right size in the reply is not enough.
  EXPECT_EQ(ReadFile(site_->data_dir() + "/uploads/" + file_id + ".bin"), dump);
  EXPECT_EQ(upload("").code(), -2);
  // 16 << 20 is 16777216, so this body is one byte more than 16 MiB and is refused by HTTP status.
  // An empty upload reaches the reply's code instead, as -2.
  EXPECT_EQ(upload(std::string((16 << 20) + 1, 'x')).status, 413);
}

TEST_F(SiteApiTest, TokensAndPasswordsNeverReachTheLog) {
  auto login = LoginWith(SiteProcess::kDemoUser, SiteProcess::kDemoPassword);
  std::string access = login.data()["access_token"], refresh = login.data()["refresh_token"];
  site_->Call("GET", "/api/user/info", nullptr, access);
  auto refreshed =
      site_->Call("POST", "/api/passport/refresh", {{"access_token", access}, {"refresh_token", refresh}});
  ASSERT_EQ(refreshed.code(), 0);
  std::string new_access = refreshed.data()["access_token"], new_refresh = refreshed.data()["refresh_token"];
  auto config = site_->Call("GET", "/api/danmaku/config?room_id=" + Room(site_->demo_room_id()), nullptr, new_access);
  ASSERT_EQ(config.code(), 0);
  std::string log = ReadFile(site_->log_path());
  // An empty or wrong log file would satisfy the absence checks below, so the log must first show
  // the refresh call made above.
  ASSERT_NE(log.find("/api/passport/refresh"), std::string::npos) << "the log is being written";
  for (const std::string& secret : {access, refresh, new_access, new_refresh})
    EXPECT_EQ(log.find(secret), std::string::npos);
  EXPECT_EQ(log.find(config.data()["token"].get<std::string>()), std::string::npos);
  EXPECT_EQ(log.find(SiteProcess::kDemoPassword), std::string::npos);
  // SQLite in WAL mode keeps recent writes in the -wal file until a checkpoint moves them, so
  // searching site.db alone could miss a token that was just stored.
  std::string db = ReadFile(site_->data_dir() + "/site.db") + ReadFile(site_->data_dir() + "/site.db-wal");
  EXPECT_EQ(db.find(access), std::string::npos) << "tokens are stored as digests";
  EXPECT_EQ(db.find(SiteProcess::kDemoPassword), std::string::npos);
}

TEST_F(SiteApiTest, UnknownPathsAndMethods) {
  EXPECT_EQ(site_->Call("GET", "/api/nothing").status, 404);
  // The path exists but takes POST, so the answer is 405 and not the 404 of an unknown path.
  EXPECT_EQ(site_->Call("GET", "/api/passport/login").status, 405);
  // Sent with a valid token, so the 400 comes from the body and not from the login check.
  EXPECT_EQ(site_->Call("POST", "/api/live/start", "[1]", site_->Login()).status, 400);
}

}  // namespace
}  // namespace orvelle_test
