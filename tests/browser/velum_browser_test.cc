// The bridge library as the program uses it: loaded with dlopen, driven
// through its exports on GTK's main thread, its pages served by the local
// site. One library start serves every test of this binary.

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/browser/process_tree.h"
#include "tests/browser/web_view_testing.h"
#include "tests/support/child_process.h"
#include "tests/support/site_process.h"
#include "velum/kessamo/velum_types.h"

namespace {

using std::chrono::seconds;

// One callback from the library, copied so that it outlives the call. The callbacks append these
// to g_events while the GTK loop runs, and WaitEvent searches them by key and name. has_map keeps
// a null map apart from an empty one, which map alone could not show.
struct Event {
  VelumBrowserKey key;
  std::string name;
  bool has_map = false;
  VelumValueMap map;
};

// One entry for each status callback, so its size tells how often the library reported a start.
// SetUp demands exactly one true entry. Neither this list nor g_events has a lock, so the
// callbacks must arrive on the thread that runs the GTK loop.
std::vector<bool> g_init_statuses;
std::vector<Event> g_events;

void OnInitStatus(bool success) {
  g_init_statuses.push_back(success);
}
// These events name no browser, so they are stored under a default key; a test waits for them with
// VelumBrowserKey{}. Null args become an empty map with has_map false.
void OnCommonEvent(const std::string* name, VelumValueMap* args) {
  g_events.push_back({VelumBrowserKey{}, *name, args != nullptr, args ? *args : VelumValueMap()});
}
void OnBrowserMessage(const VelumBrowserKey* key, const std::string* name, VelumValueMap* args) {
  g_events.push_back({*key, *name, args != nullptr, args ? *args : VelumValueMap()});
}

using orvelle_test::RunGtkFor;
using orvelle_test::RunGtkUntil;

// The library's exports, looked up by name. A pointer stays null when the library did not load or
// lacks that export, which is why the suite's teardown tests shutdown before calling it.
struct Library {
  void* handle = nullptr;
  velum_init_module_fn init = nullptr;
  velum_shutdown_module_fn shutdown = nullptr;
  velum_register_callback_fn register_callback = nullptr;
  velum_create_embedded_browser_fn create_embedded = nullptr;
  velum_create_popup_browser_fn create_popup = nullptr;
  velum_close_browser_fn close = nullptr;
  velum_load_url_fn load_url = nullptr;
  velum_execute_js_function_fn execute = nullptr;
  velum_execute_js_function_with_kv_fn execute_with_kv = nullptr;
  velum_set_cookie_fn set_cookie = nullptr;
};

class VelumBrowserTest : public testing::Test {
 protected:
  // Starts the site, loads the library and waits for its first status, once for the whole suite. A
  // step that fails returns early without reporting; SetUp then finds the missing display, site,
  // handle or status and skips or fails each test.
  static void SetUpTestSuite() {
    if (!getenv("DISPLAY"))
      return;
    site_ = new orvelle_test::SiteProcess;
    if (!site_->ok())
      return;
    home_ = orvelle_test::MakeTempDir("velum-home");
    // Both variables are set before the library is loaded and started, so it can see them from its
    // first line on. The debug log that a later test reads lies under this temporary directory.
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    setenv("ORVELLE_SITE_URL", site_->base_url().c_str(), 1);
    gtk_init(nullptr, nullptr);
    const std::string path = orvelle_test::BuildOutDir() + "/plugins/libvelum.so";
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load
    // instead of a later call. RTLD_LOCAL keeps its symbols out of the global scope; the tests
    // reach them through dlsym alone.
    lib_.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_.handle)
      return;
    // The field's own type gives the cast its target: for a velum_close_browser_fn* slot,
    // remove_pointer_t yields velum_close_browser_fn. A name that dlsym cannot find stores null.
    auto bind = [](auto* slot, const char* name) {
      *slot = reinterpret_cast<std::remove_pointer_t<decltype(slot)>>(dlsym(lib_.handle, name));
    };
    bind(&lib_.init, "velum_init_module");
    bind(&lib_.shutdown, "velum_shutdown_module");
    bind(&lib_.register_callback, "velum_register_callback");
    bind(&lib_.create_embedded, "velum_create_embedded_browser");
    bind(&lib_.create_popup, "velum_create_popup_browser");
    bind(&lib_.close, "velum_close_browser");
    bind(&lib_.load_url, "velum_load_url");
    bind(&lib_.execute, "velum_execute_js_function");
    bind(&lib_.execute_with_kv, "velum_execute_js_function_with_kv");
    bind(&lib_.set_cookie, "velum_set_cookie");
    VelumCallbacks callbacks{&OnInitStatus, &OnCommonEvent, &OnBrowserMessage};
    // Registered before init, so that the start's status has somewhere to go.
    lib_.register_callback(&callbacks);
    lib_.init();
    // Read before the GTK loop runs again: a status already present here was sent from within the
    // export, not afterwards from the loop.
    started_inside_export_ = !g_init_statuses.empty();
    // The result is dropped on purpose of the later check: after a timeout the list is still empty
    // and SetUp's comparison with {true} fails.
    RunGtkUntil([] { return !g_init_statuses.empty(); });
  }

  // The library shuts down while the site still runs, so pages open until then keep their server.
  // Deleting site_ is also fine when setup returned before creating it, as it is null then.
  static void TearDownTestSuite() {
    if (lib_.shutdown)
      lib_.shutdown();
    delete site_;
    site_ = nullptr;
  }

  void SetUp() override {
    if (!getenv("DISPLAY"))
      GTEST_SKIP() << "needs the test display";
    ASSERT_TRUE(site_ && site_->ok()) << (site_ ? site_->error() : "");
    ASSERT_TRUE(lib_.handle) << dlerror();
    // Compares the whole list, so a failed start, a missing status and a second status each fail
    // here.
    ASSERT_EQ(g_init_statuses, std::vector<bool>{true});
    // Events of earlier tests would otherwise satisfy a WaitEvent or break the loops that check
    // every recorded event.
    g_events.clear();
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 640, 480);
    box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(window_), box_);
    gtk_widget_show_all(window_);
  }

  // Runs even when SetUp skipped or failed, hence the null test. Destroying the window destroys
  // the box and the views in it; the short loop run lets work queued by that finish before the
  // next test.
  void TearDown() override {
    if (window_)
      gtk_widget_destroy(window_);
    RunGtkFor(std::chrono::milliseconds(50));
  }

  // Embeds a page in the box under a fresh key. The id comes from a counter shared by the whole
  // suite, so a late event of an earlier test's browser cannot match this key. A refused creation
  // is recorded as a failure, but the key is still returned.
  VelumBrowserKey Create(int32_t kind, const std::string& url) {
    VelumBrowserKey key{kind, 0, next_id_++};
    VelumRect rect{0, 0, 640, 480};
    EXPECT_TRUE(lib_.create_embedded(&key, box_, &rect, &url));
    return key;
  }

  std::string Url(const std::string& path) const { return site_->base_url() + path; }

  // The first event |name| of |key| that arrived, waiting for it.
  const Event* WaitEvent(const VelumBrowserKey& key, const std::string& name,
                         const std::function<bool(const Event&)>& match = nullptr, seconds limit = seconds(20)) {
    // Stays null when the limit passes without a match. Otherwise it points into g_events, not at
    // a copy.
    const Event* found = nullptr;
    RunGtkUntil(
        [&] {
          // Each pass starts from the oldest event, so one that arrived before the call counts
          // too, and the oldest match wins. A test that loads a second page under the same key
          // therefore needs |match| or a cleared list to get past the first page's events.
          for (const Event& event : g_events) {
            if (event.key == key && event.name == name && (!match || match(event))) {
              found = &event;
              return true;
            }
          }
          return false;
        },
        limit);
    return found;
  }

  static std::string Text(const Event& event, const char* key) { return VelumMapString(&event.map, key); }

  std::string PageText() { return Evaluate("document.documentElement.outerHTML"); }

  // |script|'s value in the page, as text, read from the page view in the box.
  std::string Evaluate(const std::string& script) {
    // Takes the first child only; with two pages in the box the second is not seen. The list is
    // the caller's to free, the widgets in it are not. An empty box gives an empty string.
    GList* children = gtk_container_get_children(GTK_CONTAINER(box_));
    WebKitWebView* view = children ? WEBKIT_WEB_VIEW(children->data) : nullptr;
    g_list_free(children);
    return view ? orvelle_test::EvaluateInView(view, script) : "";
  }

  static orvelle_test::SiteProcess* site_;
  static std::string home_;
  static Library lib_;
  static bool started_inside_export_;
  // Used by Create and by the popup test, which builds its keys by hand.
  static int64_t next_id_;
  GtkWidget* window_ = nullptr;
  GtkWidget* box_ = nullptr;
};

orvelle_test::SiteProcess* VelumBrowserTest::site_ = nullptr;
std::string VelumBrowserTest::home_;
Library VelumBrowserTest::lib_;
bool VelumBrowserTest::started_inside_export_ = false;
int64_t VelumBrowserTest::next_id_ = 1;

TEST_F(VelumBrowserTest, TheLibraryStartsOnceAndReportsAfterItsExportReturned) {
  EXPECT_FALSE(started_inside_export_);
  // The suite setup already started the library, so this is the second start. The 200 ms give a
  // wrongly sent status time to arrive before the count is checked.
  lib_.init();
  RunGtkFor(std::chrono::milliseconds(200));
  EXPECT_EQ(g_init_statuses.size(), 1u) << "a second start sends no second status";
}

TEST_F(VelumBrowserTest, LoadsReportTheirStartEndAndStatus) {
  const VelumBrowserKey key = Create(BROWSER_KIND_TARKAMI_PAGE, Url("/page/test/inner"));
  const Event* end = WaitEvent(key, "kessamo_cef_on_load_end");
  ASSERT_TRUE(end);
  EXPECT_EQ(Text(*end, "url"), Url("/page/test/inner"));
  EXPECT_EQ(VelumMapInt(&end->map, "http_status_code"), 200);
  // Found among the events already recorded, so asking after the end event works; the order of the
  // two is not checked.
  EXPECT_TRUE(WaitEvent(key, "kessamo_cef_on_load_start"));

  const std::string missing = Url("/page/test/missing?token=secret");
  std::string url = missing;
  EXPECT_TRUE(lib_.load_url(&key, &url));
  // The first page's end event, with status 200, is still in the list under the same key. Matching
  // on "not 200" steps over it, and the exact 404 is then checked on its own, so another status
  // shows up as a clear mismatch.
  const Event* not_found =
      WaitEvent(key, "kessamo_cef_on_load_end", [](const Event& e) { return VelumMapInt(&e.map, "http_status_code") != 200; });
  ASSERT_TRUE(not_found);
  EXPECT_EQ(VelumMapInt(&not_found->map, "http_status_code"), 404);
  const std::string log = orvelle_test::ReadFile(home_ + "/orvelle/User Data/orvelle_browser_debug.log");
  // The closing quote directly after the path is part of the expected text, so the line matches
  // only if the query was cut off.
  EXPECT_NE(log.find("Load url failed, http status code=404, \n\tfailedUrl='" + Url("/page/test/missing") + "'"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("secret"), std::string::npos) << "logged URLs lose their query";

  // Ids count up from 1, so 99999 belongs to no browser and the call must refuse it.
  VelumBrowserKey unknown{BROWSER_KIND_TARKAMI_PAGE, 0, 99999};
  EXPECT_FALSE(lib_.load_url(&unknown, &url));
}

TEST_F(VelumBrowserTest, AnInnerFrameReportsItsLoadsWithItsOwnAddress) {
  const std::string outer = Url("/page/test/frame");
  const VelumBrowserKey key = Create(BROWSER_KIND_TARKAMI_PAGE, outer);
  const std::string inner = Url("/page/test/inner");
  // Both frames report under the one browser key; only the url in the map tells them apart.
  auto of_inner = [&](const Event& e) { return Text(e, "url") == inner; };
  EXPECT_TRUE(WaitEvent(key, "kessamo_cef_on_load_start", of_inner));
  const Event* inner_end = WaitEvent(key, "kessamo_cef_on_load_end", of_inner);
  ASSERT_TRUE(inner_end);
  EXPECT_EQ(VelumMapInt(&inner_end->map, "http_status_code"), 200);
  EXPECT_TRUE(WaitEvent(key, "kessamo_cef_on_load_end", [&](const Event& e) { return Text(e, "url") == outer; }));
}

TEST_F(VelumBrowserTest, AFailedLoadOfADefaultPageShowsAnEscapedErrorPage) {
  orvelle_test::RefusedPort refused;
  // The path carries markup on purpose, to see whether the error page turns it into elements.
  const std::string url = "http://127.0.0.1:" + std::to_string(refused.port()) + "/<b>x</b>";
  const VelumBrowserKey key = Create(7, url);
  const Event* error = WaitEvent(key, "kessamo_cef_on_load_error");
  ASSERT_TRUE(error);
  EXPECT_LT(VelumMapInt(&error->map, "error_code"), 0);
  EXPECT_FALSE(Text(*error, "error_text").empty());
  // The error event does not promise that the error page is already shown, so its text is polled
  // for.
  ASSERT_TRUE(RunGtkUntil([&] { return PageText().find("Failed to load URL") != std::string::npos; }));
  const std::string page = PageText();
  EXPECT_NE(page.find("(" + std::to_string(VelumMapInt(&error->map, "error_code")) + ")"), std::string::npos) << page;
  // Unescaped, the URL would be parsed into a real b element, and outerHTML would write it back as
  // exactly this text.
  EXPECT_EQ(page.find("<b>x</b>"), std::string::npos) << "the URL is escaped: " << page;
}

// The top-level windows on the screen other than |own|: any popup or menu
// a page made.
std::vector<GtkWindow*> OtherMappedWindows(GtkWidget* own) {
  // Hidden top-level windows are left out by the mapped check. Freeing the list leaves the windows
  // alone, so the returned pointers are borrowed and hold only while those windows exist.
  std::vector<GtkWindow*> windows;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* it = toplevels; it; it = it->next) {
    if (it->data != own && gtk_widget_get_mapped(GTK_WIDGET(it->data)))
      windows.push_back(GTK_WINDOW(it->data));
  }
  g_list_free(toplevels);
  return windows;
}

std::string TitleOf(GtkWindow* window) {
  const char* title = gtk_window_get_title(window);
  return title ? title : "";
}

// A popup is a window of its own, owned by the given one and first titled
// with the site's host; a page of the default kind gives it its title,
// other kinds never change it. Closing by key takes the window away; a
// popup the user closed keeps its key, without a page, until closed by key.
TEST_F(VelumBrowserTest, APopupOpensOwnedByItsWindowAndOnlyADefaultPageRetitlesIt) {
  const std::string host = "127.0.0.1";
  const std::string url = Url("/page/test/title?title=Hello");
  struct Case {
    int32_t kind;
    std::string caption;
  };
  // The same page, titled Hello, is opened with both kinds: the first must end up as "Hello", the
  // second must keep the host.
  for (const Case& c : {Case{BROWSER_KIND_DEFAULT, "Hello"}, Case{BROWSER_KIND_TARKAMI_PAGE, host}}) {
    SCOPED_TRACE(c.kind);
    const VelumBrowserKey key{c.kind, 0, next_id_++};
    ASSERT_TRUE(lib_.create_popup(&key, window_, &url));
    // Exactly one other window is expected, which relies on the previous round having waited until
    // its popup was gone.
    ASSERT_TRUE(RunGtkUntil([&] { return OtherMappedWindows(window_).size() == 1; }));
    GtkWindow* popup = OtherMappedWindows(window_)[0];
    EXPECT_EQ(gtk_window_get_transient_for(popup), GTK_WINDOW(window_));
    EXPECT_EQ(TitleOf(popup), host);
    const Event* end = WaitEvent(key, "kessamo_cef_on_load_end");
    ASSERT_TRUE(end);
    EXPECT_EQ(VelumMapInt(&end->map, "http_status_code"), 200);
    // The result is ignored because the check below decides. In the second case the title matches
    // at once, so the extra 300 ms are what would expose a late change of title.
    RunGtkUntil([&] { return TitleOf(popup) == c.caption; }, seconds(5));
    RunGtkFor(std::chrono::milliseconds(300));
    EXPECT_EQ(TitleOf(popup), c.caption);
    lib_.close(&key);
    EXPECT_TRUE(RunGtkUntil([&] { return OtherMappedWindows(window_).empty(); })) << "closed by key";
  }

  const VelumBrowserKey key{BROWSER_KIND_DEFAULT, 0, next_id_++};
  ASSERT_TRUE(lib_.create_popup(&key, nullptr, &url)) << "a popup needs no owner";
  ASSERT_TRUE(RunGtkUntil([&] { return OtherMappedWindows(window_).size() == 1; }));
  GtkWindow* popup = OtherMappedWindows(window_)[0];
  EXPECT_EQ(gtk_window_get_transient_for(popup), nullptr);
  ASSERT_TRUE(WaitEvent(key, "kessamo_cef_on_load_end"));
  // Asks for the closing as the window's close button would, and it takes effect in a later turn
  // of the loop, hence the wait.
  gtk_window_close(popup);
  ASSERT_TRUE(RunGtkUntil([&] { return OtherMappedWindows(window_).empty(); })) << "the user closed it";
  std::string again = Url("/page/test/inner");
  EXPECT_FALSE(lib_.load_url(&key, &again)) << "its page went with its window";
  // The window is already gone, so this only gives up the key; the load after it must still be
  // refused.
  lib_.close(&key);
  EXPECT_FALSE(lib_.load_url(&key, &again));
}

TEST_F(VelumBrowserTest, ACrashedWebProcessIsReportedAsAFailedLoadAndTheErrorPageRecovers) {
  const std::string url = Url("/page/test/title");
  const VelumBrowserKey key = Create(BROWSER_KIND_DEFAULT, url);
  ASSERT_TRUE(WaitEvent(key, "kessamo_cef_on_load_end"));
  // The web processes are descendants of this test process. Their names do not tell which one
  // serves this page, so every one found is killed.
  const auto processes = orvelle_test::DescendantsNamed(getpid(), orvelle_test::kWebProcessName);
  ASSERT_FALSE(processes.empty());
  for (const auto& [pid, start] : processes)
    kill(pid, SIGKILL);
  const Event* error = WaitEvent(key, "kessamo_cef_on_load_error");
  ASSERT_TRUE(error) << "the crash went unnoticed";
  EXPECT_EQ(VelumMapInt(&error->map, "error_code"), -2);
  EXPECT_EQ(Text(*error, "url"), url);
  EXPECT_NE(Text(*error, "error_text").find("crashed"), std::string::npos) << Text(*error, "error_text");
  // Evaluate needs a living web process, so finding the text also shows that the view got a new
  // one.
  EXPECT_TRUE(RunGtkUntil([&] { return PageText().find("Failed to load URL") != std::string::npos; }))
      << "a new web process shows the error page";
}

TEST_F(VelumBrowserTest, PagesOpenNoWindowsAndShowNoContextMenu) {
  GList* before = gtk_window_list_toplevels();
  // Counts hidden windows too, and is taken before the page exists, so a window created but not
  // yet shown would also change the number.
  const guint windows = g_list_length(before);
  g_list_free(before);
  const VelumBrowserKey key = Create(BROWSER_KIND_TARKAMI_PAGE, Url("/page/test/popup"));
  ASSERT_TRUE(WaitEvent(key, "kessamo_cef_on_load_end"));
  // Leaves the page time to try its popups after loading; without it the count could be read too
  // early.
  RunGtkFor(std::chrono::milliseconds(800));
  GList* after = gtk_window_list_toplevels();
  EXPECT_EQ(g_list_length(after), windows) << "window.open and target=_blank open nothing";
  g_list_free(after);
  // The list was cleared in SetUp, so it holds this page's events alone. An event with another
  // address would mean that a refused popup had loaded in the page's own view instead.
  for (const Event& event : g_events) {
    EXPECT_TRUE(event.name == "kessamo_cef_on_load_start" || event.name == "kessamo_cef_on_load_end") << event.name;
    EXPECT_EQ(Text(event, "url"), Url("/page/test/popup"));
  }

  // A right click in the page.
  gint x = 0, y = 0;
  // xdotool wants screen coordinates, so the window's origin is added; 200 pixels in from it lies
  // well inside the 640 by 480 window.
  gdk_window_get_origin(gtk_widget_get_window(window_), &x, &y);
  orvelle_test::ChildProcess xdotool;
  ASSERT_TRUE(xdotool.Start({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x + 200),
                             std::to_string(y + 200), "click", "3"},
                            {}, "/dev/null", "/dev/null"));
  // The click is handled by this process's GTK loop, so the loop must keep running while xdotool
  // does; a blocking wait would stall it.
  RunGtkUntil([&] { return !xdotool.IsRunning(); }, seconds(10));
  xdotool.Stop();
  RunGtkFor(std::chrono::milliseconds(500));
  EXPECT_TRUE(OtherMappedWindows(window_).empty()) << "no context menu";
}

TEST_F(VelumBrowserTest, AVerificationPageReportsTitlesAccountPagesAndGoesHomeFromABlankPage) {
  const std::string home = Url("/page/test/title?title=Hello");
  const VelumBrowserKey key = Create(BROWSER_KIND_SEC_SIGN_IN_VERIFY, home);
  const Event* title = WaitEvent(key, "kessamo_cef_on_title_changed", [](const Event& e) { return Text(e, "title") == "Hello"; });
  EXPECT_TRUE(title);

  std::string url = Url("/page/test/title?title=about:blank");
  lib_.load_url(&key, &url);
  ASSERT_TRUE(WaitEvent(key, "kessamo_cef_on_load_end", [&](const Event& e) { return Text(e, "url") == url; }));
  // A title event may follow the end of the load, so the loop below waits for stragglers before it
  // looks for a forbidden title.
  RunGtkFor(std::chrono::milliseconds(300));
  for (const Event& event : g_events) {
    if (event.name == "kessamo_cef_on_title_changed") {
      EXPECT_NE(Text(event, "title"), "about:blank") << "a title of about:blank is reported empty";
    }
  }

  url = Url("/login?from=verify");
  lib_.load_url(&key, &url);
  EXPECT_TRUE(WaitEvent(key, "ChangePasswordReLogin", [](const Event& e) { return !e.has_map; }));
  url = Url("/account/mobile/security/setpassword/phone/result");
  lib_.load_url(&key, &url);
  EXPECT_TRUE(WaitEvent(key, "ChangePasswordCompleted"));

  // The first load of the home address is still recorded and would satisfy the wait below at once.
  // After clearing, only a fresh load can.
  g_events.clear();
  url = "about:blank";
  lib_.load_url(&key, &url);
  const Event* back = WaitEvent(key, "kessamo_cef_on_load_end", [&](const Event& e) { return Text(e, "url") == home; });
  EXPECT_TRUE(back) << "the blank page goes back to the first address";
}

TEST_F(VelumBrowserTest, TheSessionCookieReachesTheSiteButNotThePage) {
  const std::string token = site_->Login();
  ASSERT_FALSE(token.empty());
  // One cookie is hidden from scripts and one is readable, so the probe page can show the
  // difference. The second has a fractional expiry, so the library must take more than whole
  // numbers there.
  const nlohmann::json cookies = nlohmann::json::array(
      {{{"name", "orvelle_session"}, {"value", token}, {"http_only", 1}, {"expires", 0}},
       {{"name", "orvelle_uid"}, {"value", std::to_string(site_->demo_uid())}, {"http_only", 0}, {"expires", 4102444800.25}}});
  const std::string cookie_text = cookies.dump();
  const std::string domains = "[\"127.0.0.1\"]";
  ASSERT_TRUE(lib_.set_cookie(7, &cookie_text, &domains));
  const Event* done = WaitEvent(VelumBrowserKey{}, "kessamo_cef_set_cookie_task_completed");
  ASSERT_TRUE(done);
  EXPECT_EQ(VelumMapInt(&done->map, "task_id"), 7);
  EXPECT_TRUE(VelumMapBool(&done->map, "all_success"));
  const std::string empty = "[]";
  // With no domain there is nothing to write, and the call says so by returning false. Its task id
  // differs from the first call's so that a stray event can be told apart at the end.
  EXPECT_FALSE(lib_.set_cookie(8, &cookie_text, &empty));

  const VelumBrowserKey key = Create(BROWSER_KIND_TARKAMI_PAGE, Url("/page/test/cookie-probe"));
  ASSERT_TRUE(WaitEvent(key, "kessamo_cef_on_load_end"));
  nlohmann::json report;
  // The page's report reaches the site some time after the load ends, so the site's request list
  // is asked again until it shows up. report is null until then, which is_object() tells from a
  // found entry.
  ASSERT_TRUE(RunGtkUntil([&] {
    auto reply = site_->Admin("GET", "/admin/page-requests");
    for (const nlohmann::json& request : reply.data()["requests"]) {
      if (request["path"] == "/page/test/cookie-report")
        report = request;
    }
    return report.is_object();
  }));
  EXPECT_EQ(report["uid"], site_->demo_uid()) << "the site saw the session";
  const std::string seen = report["cookie_seen"];
  EXPECT_NE(seen.find("orvelle_uid=" + std::to_string(site_->demo_uid())), std::string::npos) << seen;
  EXPECT_EQ(seen.find("orvelle_session"), std::string::npos) << "HttpOnly: " << seen;
  // Counted last, after a whole page load, so that a late event for task 8 had time to arrive.
  // Each event adds 1 only if both name and id match.
  int later_tasks = 0;
  for (const Event& event : g_events)
    later_tasks += event.name == "kessamo_cef_set_cookie_task_completed" && VelumMapInt(&event.map, "task_id") == 8;
  EXPECT_EQ(later_tasks, 0) << "a call that wrote nothing raises no event";
}

TEST_F(VelumBrowserTest, SitePagesGetTheirBridgesAndPageCallsKeepTheirArguments) {
  const VelumBrowserKey key = Create(BROWSER_KIND_TARKAMI_PAGE, Url("/page/test/bridge"));
  EXPECT_TRUE(WaitEvent(key, "TarkamiPageFinished", [](const Event& e) { return !e.has_map; }))
      << "the page's call reaches the main library through the site bridge";
  EXPECT_EQ(Evaluate("typeof kessamo_tarkami + typeof kessamo_geetest + typeof tarkapp + typeof kessamo_lucky_gift"),
            "objectobjectobjectobject");
  // If the page could close itself, its view would no longer answer; the text after the call shows
  // that it does.
  EXPECT_EQ(Evaluate("window.close(); 'still here'"), "still here");

  const std::string function = "f";
  // The binary value is built with an explicit length of 3, because its middle byte is zero and
  // would otherwise end the string after one byte.
  VelumValueList args{VelumValue::Int(1), VelumValue::Bool(true), VelumValue::String("a"),
                      VelumValue::KeyEvent(VelumKeyEvent()), VelumValue::Binary(std::string("\x01\x00\xff", 3))};
  ASSERT_TRUE(lib_.execute(&key, &function, &args));
  // Until the page has stored its arguments, JSON.stringify yields undefined, which Evaluate
  // returns as that word.
  ASSERT_TRUE(RunGtkUntil([&] { return Evaluate("JSON.stringify(window.__args)") != "undefined"; }));
  // Five arguments go in and four come out: the key event leaves no entry, not even null, and the
  // bytes 01 00 ff arrive as the text "bytes:1,0,255".
  EXPECT_EQ(Evaluate("JSON.stringify(window.__args)"), R"([1,true,"a","bytes:1,0,255"])");
  const std::string unknown = "no_such_function";
  // True means only that the call was handed to the page; whether the function exists there is not
  // reported back. Null stands for no arguments.
  EXPECT_TRUE(lib_.execute(&key, &unknown, nullptr)) << "sent; the page has nothing to call";

  // Another site's page gets none of them.
  const VelumBrowserKey foreign = Create(BROWSER_KIND_TARKAMI_PAGE, "data:text/html,<p>foreign</p>");
  ASSERT_TRUE(WaitEvent(foreign, "kessamo_cef_on_load_end"));
  // Evaluate reads the first view in the box, which is still the bridge page's. Removing it leaves
  // the foreign page as the one asked below.
  GList* children = gtk_container_get_children(GTK_CONTAINER(box_));
  gtk_container_remove(GTK_CONTAINER(box_), GTK_WIDGET(children->data));
  g_list_free(children);
  EXPECT_EQ(Evaluate("typeof kessamo_tarkami"), "undefined");
}

}  // namespace
