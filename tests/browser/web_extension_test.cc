// The web-process extension (plugins/liborvelle_browser.so) seen from the
// browser side, with this test in the place of the browser source: real
// WebKit views of one web context that loads the extension for browser
// sources, whose pages' queries reach the test and whose answers, hooks
// and events the test sends. The last test starts a host program that
// shows a page through the bridge library and kills it: its web processes
// must end with it.

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/browser/process_tree.h"
#include "tests/browser/web_view_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/site_process.h"

namespace {

using orvelle_test::EvaluateInView;
using orvelle_test::RunGtkUntil;
using std::chrono::seconds;

// A query the page sent: its name and callback id.
struct Query {
  std::string name;
  int id = 0;
  bool operator==(const Query& other) const { return name == other.name && id == other.id; }
};

std::ostream& operator<<(std::ostream& out, const Query& query) {
  return out << query.name << "(" << query.id << ")";
}

// Main frame and one inner frame, each with obsstudio, recording what they
// get into their own window.
constexpr char kPage[] = R"(<!doctype html><html><body><script>
window.got = [];
window.record = function(tag) { return function(v) { got.push({tag: tag, value: v, own: v instanceof Object}); }; };
window.hooks = [];
obsstudio.onVisibilityChange = function(v) { hooks.push('visibility:' + v); };
obsstudio.onActiveChange = function(v) { hooks.push('active:' + v); };
window.events = [];
['scene', 'bare', 'broken', "it's"].forEach(function(name) {
  addEventListener(name, function(e) { events.push({type: e.type, detail: e.detail}); });
});
</script><iframe srcdoc="<script>
window.got = [];
window.inner = function(v) { got.push({value: v, own: v instanceof Object}); };
window.hooks = [];
obsstudio.onVisibilityChange = function(v) { hooks.push('visibility:' + v); };
window.events = 0;
addEventListener('scene', function() { events++; });
</script>"></iframe></body></html>)";

class WebExtensionTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!getenv("DISPLAY"))
      return;
    gtk_init(nullptr, nullptr);
    context_ = webkit_web_context_new();
    const std::string plugins = orvelle_test::BuildOutDir() + "/plugins";
    webkit_web_context_set_web_extensions_directory(context_, plugins.c_str());
    const std::string parent = std::to_string(getpid());
    webkit_web_context_set_web_extensions_initialization_user_data(
        context_, g_variant_new("(sssb)", parent.c_str(), "", "", TRUE));
  }

  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    window_ = gtk_offscreen_window_new();
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    g_signal_connect(view_, "user-message-received", G_CALLBACK(OnMessage), &queries_);
    Load();
  }

  void TearDown() override {
    if (window_)
      gtk_widget_destroy(window_);
  }

  static gboolean OnMessage(WebKitWebView*, WebKitUserMessage* message, gpointer data) {
    GVariant* args = webkit_user_message_get_parameters(message);
    Query query{webkit_user_message_get_name(message), -1};
    if (query.name != "getStatus" && query.name != "getCurrentScene")
      return FALSE;
    if (args && g_variant_is_of_type(args, G_VARIANT_TYPE("(i)")))
      g_variant_get(args, "(i)", &query.id);
    static_cast<std::vector<Query>*>(data)->push_back(query);
    return TRUE;
  }

  void Load() {
    webkit_web_view_load_html(view_, kPage, "http://127.0.0.1/");
    ASSERT_TRUE(RunGtkUntil([&] { return Evaluate("typeof frames[0].inner") == "function"; }))
        << "the test page did not load";
  }

  std::string Evaluate(const std::string& script) { return EvaluateInView(view_, script); }

  // Sends the source's message |name| with |args| to the page.
  void Send(const char* name, GVariant* args) {
    webkit_web_view_send_message_to_page(view_, webkit_user_message_new(name, args), nullptr, nullptr, nullptr);
  }

  // The page's queries once |count| have arrived.
  std::vector<Query> WaitQueries(size_t count) {
    RunGtkUntil([&] { return queries_.size() >= count; });
    return queries_;
  }

  // |script| once it reads |expected| (or what it read last).
  std::string WaitFor(const std::string& script, const std::string& expected) {
    std::string text;
    RunGtkUntil([&] { return (text = Evaluate(script)) == expected; }, seconds(10));
    return text;
  }

  static WebKitWebContext* context_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  std::vector<Query> queries_;
};

WebKitWebContext* WebExtensionTest::context_ = nullptr;

TEST_F(WebExtensionTest, EachAnswerReachesItsCallbackOnceInTheFrameThatAsked) {
  EXPECT_EQ(Evaluate("obsstudio.pluginVersion + '/' + frames[0].obsstudio.pluginVersion"), "2.1.5/2.1.5");
  Evaluate("obsstudio.getStatus(record('f1')); frames[0].eval('obsstudio.getStatus(inner)');"
           "obsstudio.getCurrentScene(); obsstudio.getStatus(record('f3')); 'asked'");
  const std::vector<Query> asked = WaitQueries(4);
  EXPECT_EQ(asked, (std::vector<Query>{{"getStatus", 1}, {"getStatus", 2}, {"getCurrentScene", 2}, {"getStatus", 3}}))
      << "ids rise per callback; a query without one names the last id";

  // Answered out of order: 2 goes to the inner frame, parsed in its realm.
  Send("executeCallback", g_variant_new("(is)", 2, R"({"streaming":true})"));
  EXPECT_EQ(WaitFor("JSON.stringify(frames[0].got)", R"([{"value":{"streaming":true},"own":true}])"),
            R"([{"value":{"streaming":true},"own":true}])");
  Send("executeCallback", g_variant_new("(is)", 1, "[1,2]"));
  EXPECT_EQ(WaitFor("JSON.stringify(got)", R"([{"tag":"f1","value":[1,2],"own":true}])"),
            R"([{"tag":"f1","value":[1,2],"own":true}])");

  // Repeated, unknown and unparsable answers call nothing; a bad answer
  // still uses up its id.
  Send("executeCallback", g_variant_new("(is)", 2, R"({"again":1})"));
  Send("executeCallback", g_variant_new("(is)", 99, R"({"unknown":1})"));
  Send("executeCallback", g_variant_new("(is)", 3, "{not json"));
  Send("executeCallback", g_variant_new("(is)", 3, R"({"late":1})"));
  Send("executeCallback", g_variant_new("(s)", "no id"));
  Evaluate("obsstudio.getStatus(record('f4'))");
  ASSERT_EQ(WaitQueries(5).back(), (Query{"getStatus", 4}));
  Send("executeCallback", g_variant_new("(is)", 4, R"({"last":1})"));
  WaitFor("got.length", "2");
  EXPECT_EQ(Evaluate("JSON.stringify(got.map(function(g) { return g.tag; }))"), R"(["f1","f4"])");
  EXPECT_EQ(Evaluate("frames[0].got.length"), "1");

  // The table belongs to the web process: a new page's ids go on rising.
  Load();
  Evaluate("obsstudio.getStatus(record('next'))");
  EXPECT_EQ(WaitQueries(6).back(), (Query{"getStatus", 5}));
}

TEST_F(WebExtensionTest, HooksAndEventsReachTheMainFrameWithTheirValuesAsSent) {
  Send("Visibility", g_variant_new("(b)", TRUE));
  Send("Active", g_variant_new("(b)", FALSE));
  Send("Visibility", g_variant_new("(s)", "not a flag"));
  EXPECT_EQ(WaitFor("JSON.stringify(hooks)", R"(["visibility:true","active:false"])"),
            R"(["visibility:true","active:false"])");
  EXPECT_EQ(Evaluate("frames[0].hooks.length"), "0") << "hooks are the main frame's";

  // Name and detail go in as values: an apostrophe or script in them is text.
  const std::vector<std::pair<std::string, std::string>> sent = {
      {"scene", R"({"name":"Scene 2","items":[1,2]})"},
      {"bare", ""},
      {"broken", "{not json"},
      {"it's", R"("');window.hacked=1;('")"},
  };
  for (const auto& [name, detail] : sent) {
    Send("DispatchJSEvent", detail.empty() ? g_variant_new("(s)", name.c_str())
                                           : g_variant_new("(ss)", name.c_str(), detail.c_str()));
  }
  const std::string expected =
      R"([{"type":"scene","detail":{"name":"Scene 2","items":[1,2]}},{"type":"bare","detail":null},)"
      R"({"type":"broken","detail":null},{"type":"it's","detail":"');window.hacked=1;('"}])";
  EXPECT_EQ(WaitFor("JSON.stringify(events)", expected), expected);
  EXPECT_EQ(Evaluate("typeof window.hacked"), "undefined");
  EXPECT_EQ(Evaluate("frames[0].events"), "0") << "events are dispatched on the main window";
}

TEST_F(WebExtensionTest, KillingTheHostProgramEndsItsWebProcesses) {
  const std::string dir = orvelle_test::MakeTempDir("velum-host");
  const std::string out = dir + "/out.txt";
  orvelle_test::ChildProcess host;
  ASSERT_TRUE(host.Start({orvelle_test::BuildOutDir() + "/../tests/velum_host_for_test",
                          "data:text/html,<p>host page</p>"},
                         {{"XDG_DATA_HOME", dir}}, out, dir + "/err.txt"));
  ASSERT_TRUE(RunGtkUntil([&] { return orvelle_test::ReadFile(out).find("loaded") != std::string::npos; },
                          seconds(60)))
      << orvelle_test::ReadFile(dir + "/err.txt");
  const std::map<pid_t, std::string> below = orvelle_test::Descendants(host.pid());
  ASSERT_FALSE(orvelle_test::DescendantsNamed(host.pid(), orvelle_test::kWebProcessName).empty())
      << "the host shows its page in a web process of its own";

  kill(host.pid(), SIGKILL);
  host.Stop();
  std::vector<pid_t> left;
  RunGtkUntil(
      [&] {
        left.clear();
        for (const auto& [pid, start] : below) {
          if (orvelle_test::StillRuns(pid, start))
            left.push_back(pid);
        }
        return left.empty();
      },
      seconds(30));
  for (pid_t pid : left)
    ADD_FAILURE() << "still running after the host was killed: " << pid << " " << orvelle_test::ProcessName(pid);
}

// Hosts started one after another on one display, each in a home of its
// own that goes when it ends, as the program walks start the program. The
// program asks for the session bus (its tray balloons), which X starts for
// the display on first use; the bus then starts the accessibility bus
// with the runtime folder of the home that asked first. A later host's web
// processes were sent to that folder and ended at once when that home had
// gone. The test display's programs get no session bus.
TEST_F(WebExtensionTest, HostsInHomesOfTheirOwnOneAfterTheOtherEachShowTheirPage) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const std::string dir = orvelle_test::MakeTempDir("velum-home");
    const std::vector<std::pair<std::string, std::string>> env = {
        {"HOME", dir}, {"XDG_RUNTIME_DIR", dir}, {"XDG_DATA_HOME", dir}};
    orvelle_test::ChildProcess bus_user;
    ASSERT_TRUE(bus_user.Start({"/usr/bin/gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                                "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"},
                               env, dir + "/bus.txt", dir + "/bus.err"));
    RunGtkUntil([&] { return !bus_user.IsRunning(); }, seconds(20));
    const std::string out = dir + "/out.txt";
    orvelle_test::ChildProcess host;
    ASSERT_TRUE(host.Start({orvelle_test::BuildOutDir() + "/../tests/velum_host_for_test",
                            "data:text/html,<p>host page</p>"},
                           env, out, dir + "/err.txt"));
    EXPECT_TRUE(RunGtkUntil([&] { return orvelle_test::ReadFile(out).find("loaded") != std::string::npos; },
                            seconds(60)))
        << orvelle_test::ReadFile(dir + "/err.txt");
    host.Stop();
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
