// The bridge wrapper against a stand-in for the bridge library's exports,
// called back from a thread of its own as the bridge does: what waits while
// the bridge loads, what runs once it is up, how the cookie task's end is
// read, and that the bridge's lent arguments are copied before they reach
// the UI thread.

#include "orvelle/orvelle/kessamo/cef/velum_wrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "tests/support/message_loop_waiting.h"

namespace {

constexpr int kWaitMs = 5000;

// What the stand-in bridge was asked.
struct Bridge {
  VelumCallbacks callbacks{};
  int inits = 0;
  std::vector<int32_t> cookie_tasks;
  std::vector<std::pair<std::string, std::string>> cookie_texts;
  std::vector<std::string> loaded_urls;
  // The page functions called: the browser's id and the function's name.
  std::vector<std::pair<int64_t, std::string>> page_calls;
  bool refuse_cookies = false;
};
Bridge g_bridge;

void FakeInit() {
  ++g_bridge.inits;
}
void FakeShutdown() {}
void FakeRegister(const VelumCallbacks* callbacks) {
  g_bridge.callbacks = *callbacks;
}
bool FakeSetCookie(int32_t task_id, const std::string* cookies, const std::string* domains) {
  g_bridge.cookie_tasks.push_back(task_id);
  g_bridge.cookie_texts.emplace_back(*cookies, *domains);
  return !g_bridge.refuse_cookies;
}
bool FakeLoadUrl(const VelumBrowserKey*, const std::string* url) {
  g_bridge.loaded_urls.push_back(*url);
  return true;
}
bool FakeExecuteJsFunction(const VelumBrowserKey* key, const std::string* name, const VelumValueList* args) {
  if (args)
    return false;
  g_bridge.page_calls.emplace_back(key->id, *name);
  return true;
}

// Runs |call| on a thread of its own, as the bridge raises its events.
template <typename Call>
void FromBridgeThread(Call call) {
  std::thread(call).join();
}

class Recorder : public VelumWrapperObserver {
 public:
  void OnVelumInitStatus(bool success) override { statuses.push_back(success); }
  void OnTokenCookiesSet(bool all_success) override { cookie_results.push_back(all_success); }
  void OnVelumBrowserMessage(const VelumBrowserKey& key, const std::string& name, const VelumValueMap* args) override {
    messages.push_back({key, name, args != nullptr, args ? *args : VelumValueMap()});
  }

  struct Message {
    VelumBrowserKey key;
    std::string name;
    bool has_map;
    VelumValueMap map;
  };
  std::vector<bool> statuses;
  std::vector<bool> cookie_results;
  std::vector<Message> messages;
};

}  // namespace

// One wrapper serves the process: each test puts it back to "loading" with
// the stand-in's exports in place of a loaded library and the account the
// test names.
class VelumWrapperTestAccess {
 public:
  static void StartLoading(VelumWrapper* wrapper, const secret::AccountInfo& account) {
    wrapper->weak_factory_.InvalidateWeakPtrs();
    wrapper->pending_tasks_.clear();
    wrapper->valid_ = false;
    wrapper->token_cookies_set_ = false;
    wrapper->set_tarkami_token_cookie_task_id_ = -1;
    wrapper->account_info_ = [account] { return std::optional<secret::AccountInfo>(account); };
    VelumWrapper::Exports exports;
    exports.init_module = &FakeInit;
    exports.shutdown_module = &FakeShutdown;
    exports.register_callback = &FakeRegister;
    exports.set_cookie = &FakeSetCookie;
    exports.load_url = &FakeLoadUrl;
    exports.execute_js_function = &FakeExecuteJsFunction;
    *wrapper->exports_ = exports;
    wrapper->library_ = &g_bridge;
    wrapper->loading_ = true;
  }

  // The library "loaded": registered and started on the UI thread.
  static void Start(VelumWrapper* wrapper) { wrapper->StartOnUIThread(); }
};

namespace {

class VelumWrapperTest : public testing::Test {
 protected:
  void SetUp() override {
    g_bridge = Bridge();
    account_.cookies = R"([{"name":"orvelle_session","value":"s","http_only":1,"expires":0}])";
    account_.cookie_urls = R"(["127.0.0.1"])";
    VelumWrapperTestAccess::StartLoading(wrapper(), account_);
    wrapper()->AddObserver(&recorder_);
  }

  void TearDown() override { wrapper()->RemoveObserver(&recorder_); }

  static VelumWrapper* wrapper() { return VelumWrapper::GetInstance(); }

  // The bridge starts and reports |success| from its own thread.
  void BridgeStarts(bool success) {
    VelumWrapperTestAccess::Start(wrapper());
    ASSERT_EQ(g_bridge.inits, 1);
    ASSERT_TRUE(g_bridge.callbacks.init_status);
    FromBridgeThread([success] { g_bridge.callbacks.init_status(success); });
    ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !recorder_.statuses.empty(); }, kWaitMs));
    // Whatever the status let run has run.
    orvelle_test::RunMessageLoopUntil([] { return false; }, 100);
  }

  // The bridge reports the end of cookie task |task_id|.
  void CookieTaskEnds(int32_t task_id, bool all_success) {
    const size_t heard = recorder_.cookie_results.size();
    FromBridgeThread([task_id, all_success] {
      const std::string name = "kessamo_cef_set_cookie_task_completed";
      VelumValueMap args{{"task_id", VelumValue::Int(task_id)}, {"all_success", VelumValue::Bool(all_success)}};
      g_bridge.callbacks.common_event(&name, &args);
    });
    orvelle_test::RunMessageLoopUntil([&] { return recorder_.cookie_results.size() > heard; }, 300);
  }

  base::MessageLoopForUI loop_;
  OrvelleThreadImpl ui_thread_{OrvelleThread::UI, &loop_};
  secret::AccountInfo account_;
  Recorder recorder_;
};

// Three login stores while the bridge loads make one write once it is up,
// even when the bridge refuses it (each refusal would otherwise be tried
// again at once); a refused write leaves nothing pending.
TEST_F(VelumWrapperTest, CookiesAskedForWhileTheBridgeLoadsAreTriedOnceWhenItIsUp) {
  g_bridge.refuse_cookies = true;
  for (int i = 0; i < 3; ++i)
    wrapper()->SetTarkamiTokenCookies();
  EXPECT_TRUE(g_bridge.cookie_tasks.empty()) << "nothing is sent before the bridge is up";
  ASSERT_NO_FATAL_FAILURE(BridgeStarts(true));
  EXPECT_EQ(recorder_.statuses, std::vector<bool>{true});
  EXPECT_TRUE(wrapper()->IsValid());
  ASSERT_EQ(g_bridge.cookie_tasks.size(), 1u) << "the three requests are one";
  EXPECT_EQ(g_bridge.cookie_texts[0], std::make_pair(account_.cookies, account_.cookie_urls));

  g_bridge.refuse_cookies = false;
  wrapper()->SetTarkamiTokenCookies();
  EXPECT_EQ(g_bridge.cookie_tasks.size(), 2u) << "the refused write left nothing pending";
  wrapper()->SetTarkamiTokenCookies();
  EXPECT_EQ(g_bridge.cookie_tasks.size(), 2u) << "nothing more while the write is under way";
}

TEST_F(VelumWrapperTest, TheCookieTasksEndDecidesWhetherTheCookiesAreWrittenAgain) {
  ASSERT_NO_FATAL_FAILURE(BridgeStarts(true));
  wrapper()->SetTarkamiTokenCookies();
  ASSERT_EQ(g_bridge.cookie_tasks.size(), 1u);
  const int32_t first = g_bridge.cookie_tasks[0];

  // Another task's end is not this one's.
  CookieTaskEnds(first + 1000, true);
  EXPECT_TRUE(recorder_.cookie_results.empty());
  EXPECT_FALSE(wrapper()->token_cookies_set());
  wrapper()->SetTarkamiTokenCookies();
  EXPECT_EQ(g_bridge.cookie_tasks.size(), 1u) << "its own task is still under way";

  // A partial failure: the next login store writes them again.
  CookieTaskEnds(first, false);
  EXPECT_EQ(recorder_.cookie_results, std::vector<bool>{false});
  EXPECT_FALSE(wrapper()->token_cookies_set());
  wrapper()->SetTarkamiTokenCookies();
  ASSERT_EQ(g_bridge.cookie_tasks.size(), 2u);
  EXPECT_NE(g_bridge.cookie_tasks[1], first) << "a new task id";

  // Written: never again in this process.
  CookieTaskEnds(g_bridge.cookie_tasks[1], true);
  EXPECT_EQ(recorder_.cookie_results, (std::vector<bool>{false, true}));
  EXPECT_TRUE(wrapper()->token_cookies_set());
  wrapper()->SetTarkamiTokenCookies();
  EXPECT_EQ(g_bridge.cookie_tasks.size(), 2u);
}

TEST_F(VelumWrapperTest, AFailedStartRunsNothingThatWaitedAndForwardsNothing) {
  wrapper()->SetTarkamiTokenCookies();
  ASSERT_NO_FATAL_FAILURE(BridgeStarts(false));
  EXPECT_EQ(recorder_.statuses, std::vector<bool>{false});
  EXPECT_FALSE(wrapper()->IsValid());
  EXPECT_TRUE(g_bridge.cookie_tasks.empty());
  EXPECT_FALSE(wrapper()->LoadUrl(VelumBrowserKey{1, 0, 1}, "http://127.0.0.1/"));
  EXPECT_TRUE(g_bridge.loaded_urls.empty());
}

TEST_F(VelumWrapperTest, BrowserMessagesReachTheObserversAfterTheBridgeTookItsArgumentsBack) {
  ASSERT_NO_FATAL_FAILURE(BridgeStarts(true));
  EXPECT_TRUE(wrapper()->LoadUrl(VelumBrowserKey{1, 0, 1}, "http://127.0.0.1/page"));
  EXPECT_EQ(g_bridge.loaded_urls, std::vector<std::string>{"http://127.0.0.1/page"});
  FromBridgeThread([] {
    // Lent for the call only: gone before the UI thread runs.
    VelumBrowserKey key{BROWSER_KIND_LUCKY_GIFT_AWARD, 0x7f7f7f7f, 42};
    std::string name = "kessamo_cef_on_load_error";
    VelumValueMap args{{"error_code", VelumValue::Int(-105)}, {"url", VelumValue::String("http://127.0.0.1/x")}};
    g_bridge.callbacks.browser_message(&key, &name, &args);
    args.clear();
    name = "LuckyGiftAwardClosed";
    g_bridge.callbacks.browser_message(&key, &name, nullptr);
    name.assign(64, 'x');
  });
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return recorder_.messages.size() == 2; }, kWaitMs));
  const Recorder::Message& error = recorder_.messages[0];
  EXPECT_EQ(error.key, (VelumBrowserKey{BROWSER_KIND_LUCKY_GIFT_AWARD, 0, 42}));
  EXPECT_EQ(error.name, "kessamo_cef_on_load_error");
  ASSERT_TRUE(error.has_map);
  EXPECT_EQ(VelumMapInt(&error.map, "error_code"), -105);
  EXPECT_EQ(VelumMapString(&error.map, "url"), "http://127.0.0.1/x");
  EXPECT_EQ(recorder_.messages[1].name, "LuckyGiftAwardClosed");
  EXPECT_FALSE(recorder_.messages[1].has_map) << "an event without arguments stays without a map";
}

// A page's test call comes back to the page that made it, without
// arguments; the same call as a common event names no page and calls none.
TEST_F(VelumWrapperTest, APagesTestCallIsAnsweredInThatPage) {
  ASSERT_NO_FATAL_FAILURE(BridgeStarts(true));
  FromBridgeThread([] {
    const std::string name = "kessamo_cef_js_msg_for_test";
    VelumBrowserKey key{BROWSER_KIND_DEFAULT, 0, 7};
    g_bridge.callbacks.browser_message(&key, &name, nullptr);
    g_bridge.callbacks.common_event(&name, nullptr);
  });
  ASSERT_TRUE(orvelle_test::RunMessageLoopUntil([&] { return !recorder_.messages.empty(); }, kWaitMs));
  orvelle_test::RunMessageLoopUntil([] { return false; }, 100);
  EXPECT_EQ(g_bridge.page_calls, (std::vector<std::pair<int64_t, std::string>>{{7, "JsFuncForNativeInvoke"}}));
  EXPECT_EQ(recorder_.messages[0].name, "kessamo_cef_js_msg_for_test") << "the views still hear it";
}

}  // namespace
