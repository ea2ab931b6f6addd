/*
 * Runs the dispatcher against GLib's default main context, and also checks the value layout and
 * the packing of script-call arguments. The test callbacks copy what they are given into g_seen,
 * because the pointers they get are good only during the call. A test registers callbacks, sends
 * events, lets RunPending deliver them and then reads g_seen. The dispatcher is one object for the
 * whole process, so the fixture resets the record before a test and the registration after it.
 */
#include "velum/kessamo/velum_events_dispatcher.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "velum/kessamo/velum_script_call.h"

namespace velum {
namespace {

// OnCommon appends to events, had_map and maps together, so one index describes one event in all
// three. keys grows for browser messages alone, and its index agrees with the others only while no
// common event is mixed in.
struct Seen {
  std::vector<bool> init;
  std::vector<std::string> events;
  std::vector<bool> had_map;
  std::vector<VelumValueMap> maps;
  std::vector<VelumBrowserKey> keys;
};
Seen g_seen;

void OnInit(bool success) {
  g_seen.init.push_back(success);
}
void OnCommon(const std::string* name, VelumValueMap* args) {
  g_seen.events.push_back(*name);
  g_seen.had_map.push_back(args != nullptr);
  g_seen.maps.push_back(args ? *args : VelumValueMap());
}
void OnBrowser(const VelumBrowserKey* key, const std::string* name, VelumValueMap* args) {
  g_seen.keys.push_back(*key);
  OnCommon(name, args);
}

void RunPending() {
  // FALSE keeps an iteration from blocking, so the loop ends as soon as no source is ready.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

class DispatcherTest : public testing::Test {
 protected:
  void SetUp() override { g_seen = Seen(); }
  void TearDown() override {
    VelumCallbacks none;
    dispatcher()->Register(&none);
    // Queued events carry their own callback pointer and outlive the change of registration;
    // running them here keeps them out of the next test's record.
    RunPending();
  }
  KessamoVelumEventsDispatcher* dispatcher() { return KessamoVelumEventsDispatcher::GetInstance(); }
};

TEST_F(DispatcherTest, EventsRaisedBeforeRegistrationAreLostAndLaterOnesArriveAfterTheSenderReturned) {
  // This event is dropped when it is sent, not held for later: after the registration below,
  // g_seen.init holds one entry, from the second send.
  dispatcher()->SendInitStatus(true);
  RunPending();
  EXPECT_TRUE(g_seen.init.empty());

  VelumCallbacks callbacks{&OnInit, &OnCommon, &OnBrowser};
  dispatcher()->Register(&callbacks);
  dispatcher()->SendInitStatus(true);
  EXPECT_TRUE(g_seen.init.empty()) << "delivered inside the sender";
  RunPending();
  EXPECT_EQ(g_seen.init, std::vector<bool>{true});
}

// OnBrowser would also append to events through OnCommon, so a list with just "common" in it shows
// that the browser message was dropped.
TEST_F(DispatcherTest, ANullBrowserMessagePointerDropsOnlyBrowserMessages) {
  VelumCallbacks callbacks{&OnInit, &OnCommon, nullptr};
  dispatcher()->Register(&callbacks);
  dispatcher()->SendInitStatus(false);
  dispatcher()->SendCommonEvent("common", nullptr);
  dispatcher()->SendBrowserMessage(VelumBrowserKey{1, 0, 5}, "TarkamiPageFinished", nullptr);
  RunPending();
  EXPECT_EQ(g_seen.init, std::vector<bool>{false});
  EXPECT_EQ(g_seen.events, std::vector<std::string>{"common"});
}

TEST_F(DispatcherTest, EventsWithoutArgumentsPassNoMapAndMapsArriveIntact) {
  VelumCallbacks callbacks{&OnInit, &OnCommon, &OnBrowser};
  dispatcher()->Register(&callbacks);
  // had_map is what tells a null map from an empty one here, since OnCommon stores both as an
  // empty map.
  dispatcher()->SendBrowserMessage(VelumBrowserKey{1, 0, 9}, "TarkamiPageClosed", nullptr);
  auto args = std::make_unique<VelumValueMap>();
  (*args)["error_code"] = VelumValue::Int(-102);
  (*args)["url"] = VelumValue::String("http://127.0.0.1/");
  dispatcher()->SendBrowserMessage(VelumBrowserKey{7, 0, 10}, "kessamo_cef_on_load_error", std::move(args));
  RunPending();
  // Both idle sources have the same priority and so run in the order they were added: index 0 is
  // the message without a map, index 1 the load error.
  ASSERT_EQ(g_seen.events.size(), 2u);
  EXPECT_FALSE(g_seen.had_map[0]);
  EXPECT_TRUE(g_seen.had_map[1]);
  EXPECT_EQ(VelumMapInt(&g_seen.maps[1], "error_code"), -102);
  EXPECT_EQ(VelumMapString(&g_seen.maps[1], "url"), "http://127.0.0.1/");
  EXPECT_EQ(g_seen.keys[1].id, 10);
}

// Null pointers in the second registration must overwrite the first one's, not leave them in
// force, so neither event below arrives.
TEST_F(DispatcherTest, ARegistrationReplacesAllThreePointers) {
  VelumCallbacks first{&OnInit, &OnCommon, &OnBrowser};
  dispatcher()->Register(&first);
  VelumCallbacks second{nullptr, nullptr, &OnBrowser};
  dispatcher()->Register(&second);
  dispatcher()->SendInitStatus(true);
  dispatcher()->SendCommonEvent("common", nullptr);
  RunPending();
  EXPECT_TRUE(g_seen.init.empty());
  EXPECT_TRUE(g_seen.events.empty());
}

TEST(VelumValueTest, LayoutAndReadingRulesMatchTheBoundary) {
  // The exports take these structs by pointer from the calling library, so a moved field would
  // break the caller with no error from the compiler.
  EXPECT_EQ(offsetof(VelumBrowserKey, kind), 0u);
  EXPECT_EQ(offsetof(VelumBrowserKey, id), 8u);
  EXPECT_EQ(offsetof(VelumValue, number), 8u);
  VelumValue value;
  EXPECT_EQ(value.type, 0);
  EXPECT_EQ(value.number.bits, 0u);
  VelumValue negative = VelumValue::Int(-3);
  // The integer fills four of the eight bytes. A sign-extended -3 would leave ones in the upper
  // half; here the shift by 32 gives 0, on a little-endian machine.
  EXPECT_EQ(negative.number.bits >> 32, 0u) << "the other four bytes stay zero";
  EXPECT_EQ(negative.number.integer, -3);

  // Kind 7 and the reserved word do not make a different browser.
  EXPECT_EQ(VelumBrowserKindOf(7), BROWSER_KIND_DEFAULT);
  EXPECT_EQ(VelumBrowserKindOf(-1), BROWSER_KIND_DEFAULT);
  EXPECT_EQ(VelumBrowserKindOf(3), BROWSER_KIND_SEC_SIGN_IN_VERIFY);
  EXPECT_TRUE((VelumBrowserKey{7, 1, 4} == VelumBrowserKey{7, 99, 4}));
  EXPECT_FALSE((VelumBrowserKey{7, 0, 4} == VelumBrowserKey{7, 0, 5}));

  VelumValueMap map{{"n", VelumValue::Int(4)}, {"s", VelumValue::String("x")}};
  EXPECT_EQ(VelumMapString(&map, "n"), "") << "another type reads as empty";
  EXPECT_EQ(VelumMapInt(&map, "missing"), 0);
  EXPECT_EQ(VelumMapString(nullptr, "s"), "");
}

TEST(ScriptCallTest, ArgumentsKeepTheirPositionsAndTypesAndOthersAreSkipped) {
  // Seven values go in and six follow the name in the tuple: the key event is left out, so 'a'
  // comes right after 5. The binary text is given its length of 2, as its first byte is zero and
  // would end a C string.
  VelumValueList args{VelumValue::Int(5), VelumValue::KeyEvent(VelumKeyEvent()), VelumValue::String("a"),
                      VelumValue::Null(), VelumValue::Bool(true), VelumValue::Double(1.5),
                      VelumValue::Binary(std::string("\0\xff", 2))};
  GVariant* tuple = g_variant_ref_sink(ScriptCallArguments("f", &args));
  // TRUE asks for type annotations, which is why the null value prints as "@mv nothing" and not as
  // a bare "nothing".
  gchar* text = g_variant_print(tuple, TRUE);
  EXPECT_STREQ(text, "('f', 5, 'a', @mv nothing, true, 1.5, [byte 0x00, 0xff])");
  g_free(text);
  g_variant_unref(tuple);

  // A null argument list is allowed and gives a tuple with the function name alone.
  GVariant* bare = g_variant_ref_sink(ScriptCallArguments("g", nullptr));
  EXPECT_STREQ(g_variant_get_type_string(bare), "(s)");
  g_variant_unref(bare);
}

}  // namespace
}  // namespace velum
