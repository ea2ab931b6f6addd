// Every JSON body the site reads, with one field at a time of the wrong
// type, missing, or a number no field can hold: each is refused with the
// 400 envelope, never taken as success, and the site stays up.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/site_process.h"

namespace orvelle_test {
namespace {

using json = nlohmann::json;

// What a field expects, which drives both halves of the test: WrongValues() skips the value that
// would fit the kind, and GoodBody() picks one that does. A new kind needs a branch in both.
enum class Kind { kInt, kText, kObject, kArray };

struct Field {
  const char* name;
  Kind kind;
  // A missing required field is refused with 400 too; the login calls
  // answer a missing text with their own codes instead.
  bool required;
};

// One POST call and the fields it reads. The path is a borrowed pointer, so a path built at run
// time needs a string that outlives the Route.
struct Route {
  const char* path;
  // Whether ExpectRefused() sends the login token along; with it, a refusal can be put down to the
  // body and not to a missing login.
  bool auth;
  std::vector<Field> fields;
};

// Values of every JSON type but |kind|, and numbers no whole-number field
// can hold.
std::vector<json> WrongValues(Kind kind) {
  // Null and true fit none of the four kinds. Null is tried on optional fields too, so a field
  // that is present but null must be refused even where leaving it out is allowed.
  std::vector<json> values = {nullptr, true};
  if (kind != Kind::kText)
    values.push_back("12");
  if (kind != Kind::kInt)
    values.push_back(12);
  if (kind != Kind::kArray)
    values.push_back(json::array({1}));
  if (kind != Kind::kObject)
    values.push_back(json::object({{"a", 1}}));
  // A whole-number field gets four more values on top of the five common ones, nine in total; the
  // other kinds get five each.
  if (kind == Kind::kInt) {
    values.push_back(1.5);
    values.push_back(18446744073709551615ull);  // -1 once taken as signed
    // Parsed as a double, far beyond the range of a 64-bit integer.
    values.push_back(json::parse("1e300"));
    // Thirty digits: too long for the library's integer types, so the parser falls back to a
    // double.
    values.push_back(json::parse("123456789012345678901234567890"));
  }
  return values;
}

class SiteBodiesTest : public testing::Test {
 protected:
  // A fatal failure in here keeps the test body from running, so the tests can rely on a started
  // site and a token that is not empty.
  void SetUp() override {
    ASSERT_TRUE(site_.ok()) << site_.error();
    token_ = site_.Login();
    ASSERT_FALSE(token_.empty());
  }

  // A body every field of which has its right type and a plausible value.
  json GoodBody(const Route& route) const {
    json body = json::object();
    for (const Field& field : route.fields) {
      switch (field.kind) {
        case Kind::kInt:
          // The choice goes by the field's name: "room_id", "room_a" and "room_b" contain "room"
          // and get a room that exists, while "uid" or "minute" gets 1.
          body[field.name] = std::string(field.name).find("room") != std::string::npos ? site_.demo_room_id() : 1;
          break;
        case Kind::kText:
          body[field.name] = "x";
          break;
        case Kind::kObject:
          body[field.name] = json::object();
          break;
        case Kind::kArray:
          body[field.name] = json::array();
          break;
      }
    }
    return body;
  }

  // |body| is the raw text, as a JSON string.
  void ExpectRefused(const Route& route, const json& body) {
    SiteProcess::Response reply = site_.Call("POST", route.path, body, route.auth ? token_ : "");
    // A non-fatal check, so one accepted body is reported and the remaining combinations still
    // run.
    EXPECT_EQ(reply.status, 400) << route.path << " " << body.dump() << " -> " << reply.body;
    // The code inside the envelope is checked apart from the HTTP status, since either could be
    // right without the other.
    EXPECT_EQ(reply.code(), -400) << route.path << " " << body.dump() << " -> " << reply.body;
  }

  SiteProcess site_;
  std::string token_;
};

TEST_F(SiteBodiesTest, WrongTypedFieldsAreRefusedWithTheEnvelope) {
  const std::vector<Route> kRoutes = {
      {"/api/passport/login",
       false,
       {{"username", Kind::kText, false},
        {"password", Kind::kText, false},
        {"hash", Kind::kText, false},
        {"key", Kind::kText, false},
        {"captcha", Kind::kText, false}}},
      {"/api/passport/verify-login", false, {{"ticket", Kind::kText, false}, {"callback_id", Kind::kText, false}}},
      {"/api/passport/refresh", false, {{"access_token", Kind::kText, false}, {"refresh_token", Kind::kText, false}}},
      {"/api/passport/token-login", false, {{"access_token", Kind::kText, false}}},
      {"/api/room/update",
       true,
       {{"room_id", Kind::kInt, true}, {"area_id", Kind::kInt, true}, {"title", Kind::kText, false}}},
      {"/api/live/start",
       true,
       {{"room_id", Kind::kInt, true}, {"area_id", Kind::kInt, true}, {"line", Kind::kInt, false}}},
      {"/api/live/cdn-node", true, {{"query", Kind::kText, true}}},
      {"/api/live/stop", true, {{"room_id", Kind::kInt, true}}},
      {"/api/battle/start", true, {{"room_id", Kind::kInt, true}}},
      {"/api/room/banned",
       true,
       {{"room_id", Kind::kInt, true},
        {"type", Kind::kText, true},
        {"minute", Kind::kInt, true},
        {"level", Kind::kInt, false}}},
      {"/api/room/blacklist/add",
       true,
       {{"room_id", Kind::kInt, true}, {"uname", Kind::kText, true}, {"hours", Kind::kInt, true}}},
      {"/api/room/blacklist/remove", true, {{"room_id", Kind::kInt, true}, {"id", Kind::kInt, true}}},
      {"/api/room/admins/appoint", true, {{"uid", Kind::kInt, true}}},
      {"/api/room/admins/dismiss", true, {{"uid", Kind::kInt, true}}},
      {"/api/danmaku/report",
       true,
       {{"room_id", Kind::kInt, true},
        {"uid", Kind::kInt, true},
        {"comment", Kind::kText, true},
        {"reason", Kind::kText, true}}},
      {"/api/app/event",
       false,
       {{"event_id", Kind::kInt, true}, {"uid", Kind::kInt, false}, {"text", Kind::kText, false}}},
      {"/api/app/upload-event", false, {{"kind", Kind::kInt, true}, {"fields", Kind::kObject, true}}},
      {"/api/app/startup", false, {{"kind", Kind::kInt, true}, {"text", Kind::kText, true}}},
      // The admin calls tests and demos make.
      {"/admin/login-challenge", false, {{"mode", Kind::kText, true}}},
      {"/admin/users",
       false,
       {{"username", Kind::kText, true}, {"password", Kind::kText, true}, {"uname", Kind::kText, false}}},
      {"/admin/settings", false, {{"rtmp_url", Kind::kText, false}, {"cdn_rtmp_url", Kind::kText, false}}},
      {"/admin/lucky-gift", false, {{"room_id", Kind::kInt, true}}},
      {"/admin/colive/channels",
       false,
       {{"room_a", Kind::kInt, true}, {"room_b", Kind::kInt, true}, {"channel", Kind::kText, false}}},
      {"/admin/gifts", false, {{"gifts", Kind::kArray, true}}},
      {"/admin/faults", false, {{"path", Kind::kText, true}}},
  };
  // These paths hold the room id, known only once the site runs, so they can't stand in the table
  // above as literals.
  const std::string room = "/admin/rooms/" + std::to_string(site_.demo_room_id());
  const std::vector<Route> kRoomRoutes = {
      {"/popularity", false, {{"popularity", Kind::kInt, true}}},
      {"/comment",
       false,
       {{"uid", Kind::kInt, true},
        {"uname", Kind::kText, true},
        {"text", Kind::kText, true},
        {"level", Kind::kInt, false},
        {"guard_level", Kind::kInt, false},
        {"timestamp", Kind::kInt, false}}},
      {"/burst",
       false,
       {{"rate", Kind::kInt, true}, {"seconds", Kind::kInt, true}, {"command", Kind::kObject, true}}},
  };
  // Filled completely before any c_str() is taken below: a later push_back could reallocate the
  // vector and leave the routes with dangling pointers. It must also outlive the routes.
  std::vector<std::string> room_paths;
  for (const Route& route : kRoomRoutes)
    room_paths.push_back(room + route.path);
  std::vector<Route> routes = kRoutes;
  for (size_t i = 0; i < kRoomRoutes.size(); ++i)
    routes.push_back({room_paths[i].c_str(), false, kRoomRoutes[i].fields});

  for (const Route& route : routes) {
    SCOPED_TRACE(route.path);
    // Four valid JSON texts that aren't objects and one object cut off in the middle.
    // json(not_an_object) wraps the text as a JSON string and doesn't parse it, so the broken one
    // gets through to the site as well.
    for (const char* not_an_object : {"[]", "\"x\"", "5", "null", "{\"room_id\":"})
      ExpectRefused(route, json(not_an_object));
    for (const Field& field : route.fields) {
      // For "/api/live/stop" with its one required number, this makes nine requests, after the
      // five above and before the one with the field erased: fifteen in all.
      for (const json& wrong : WrongValues(field.kind)) {
        // Built afresh for every value, so exactly one field is wrong at a time.
        json body = GoodBody(route);
        body[field.name] = wrong;
        ExpectRefused(route, body.dump());
      }
      // Optional fields aren't erased, because a body without them may be accepted or answered
      // with another code.
      if (field.required) {
        json body = GoodBody(route);
        body.erase(field.name);
        ExpectRefused(route, body.dump());
      }
    }
  }
  // Still up, and still reading good bodies.
  EXPECT_EQ(site_.Call("GET", "/api/room/areas").code(), 0);
  // Without a good body that succeeds, a site refusing everything would pass the loop above.
  EXPECT_EQ(site_.Call("POST", "/api/app/startup", json{{"kind", 1}, {"text", "ok"}}).code(), 0);
}

}  // namespace
}  // namespace orvelle_test
