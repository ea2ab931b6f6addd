// The tray icon under the test display: shown once a tray host (trayer)
// runs, absent without one and without an error, clicked for real, and
// balloons that reach a notification service on a private session bus and
// report their click.
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "base/message_loop/message_loop.h"
#include "base/bind.h"
#include "base/memory/weak_ptr.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/status_icons/status_icon.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_gtk.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_observer.h"
#include "orvelle/orvelle/ui/status_icons/status_tray.h"
#include "tests/sources/tray_test_support.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_tools.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_item_view.h"

namespace {

using orvelle_test::ChildProcess;
using orvelle_test::BlueSquare;
using orvelle_test::ClickCounter;
using orvelle_test::MenuWatcher;
using orvelle_test::RunUntil;

// Icons and trays live in the test bodies, so they are gone before TearDown reads the recorded
// faults, while the loop and the tray host last until the fixture itself is destroyed.
class TrayIconTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (orvelle_test::InWaylandSession())
      ASSERT_NE(geteuid(), 0u) << "a Wayland session's copy runs on the test user's account (scripts/as-test-user)";
    // The log writer goes in before GTK starts, so a fault during the start is recorded too and
    // fails the first test's TearDown.
    orvelle_test::WatchToolkitFaults();
    ASSERT_TRUE(orvelle_test::InitX11Toolkit()) << "no X display";
  }

  void SetUp() override { dir_ = orvelle_test::MakeTempDir("tray"); }
  // Icons, menus and balloons made and dropped draw no fault from the
  // toolkit.
  void TearDown() override {
    // Taking the faults also empties the record, so each test answers for its own and passes none
    // on to the next.
    EXPECT_EQ(orvelle_test::TakeToolkitFaults(), std::vector<std::string>());
  }

  // True means only that the process was forked. The host takes over the tray some time later,
  // which is why the tests go on to wait for IsShownInTray.
  bool StartTrayHost() { return orvelle_test::StartTrayer(&trayer_, dir_); }

  // RunUntil and MenuWatcher need a message loop on this thread. Declared first, it is destroyed
  // last, after the tray host has been stopped.
  base::MessageLoop loop_{base::MessageLoop::TYPE_UI};
  std::string dir_;
  ChildProcess trayer_;
};

// The two OTHER_ICON calls must give different ids, 7 and then 8, while the three named kinds give
// 2, 3 and 4.
TEST_F(TrayIconTest, IconIdsFollowTheirKind) {
  std::unique_ptr<StatusTray> tray = StatusTray::Create();
  EXPECT_EQ(tray->NextIconId(StatusTray::NOTIFICATION_TRAY_ICON), 2u);
  EXPECT_EQ(tray->NextIconId(StatusTray::MEDIA_STREAM_CAPTURE_ICON), 3u);
  EXPECT_EQ(tray->NextIconId(StatusTray::BACKGROUND_MODE_ICON), 4u);
  EXPECT_EQ(tray->NextIconId(StatusTray::OTHER_ICON), 7u);
  EXPECT_EQ(tray->NextIconId(StatusTray::OTHER_ICON), 8u);
}

TEST_F(TrayIconTest, WithoutATrayHostTheIconIsMadeButNotShown) {
  std::unique_ptr<StatusTray> tray = StatusTray::Create();
  StatusIcon* icon = tray->CreateStatusIcon(StatusTray::NOTIFICATION_TRAY_ICON, BlueSquare(), u"Orvelle");
  ASSERT_NE(icon, nullptr);
  // A predicate that is never true makes RunUntil pump both loops for the whole time, here 1500 /
  // 20 = 75 rounds. That gives the icon time to show up wrongly before the check below.
  RunUntil([] { return false; }, 1500);
  EXPECT_FALSE(icon->IsShownInTray());
  // No notification service either: the balloon is dropped quietly.
  icon->DisplayBalloon(gfx::ImageSkia(), u"标题", u"内容");
  // Keeps the loops running after the balloon, so that a late fault from the toolkit is recorded
  // before TearDown looks.
  RunUntil([] { return false; }, 300);
}

TEST_F(TrayIconTest, TrayHostShowsTheIconAndAClickReachesTheObserver) {
  ASSERT_TRUE(StartTrayHost());
  std::unique_ptr<StatusTray> tray = StatusTray::Create();
  // GetGeometry is called through the GTK type. The cast leaves a null pointer null, so the
  // assertion after it still holds.
  auto* icon = static_cast<StatusIconGtk*>(
      tray->CreateStatusIcon(StatusTray::NOTIFICATION_TRAY_ICON, BlueSquare(), u"Orvelle 直播"));
  ASSERT_NE(icon, nullptr);
  // The host starts in its own time, hence the long wait. On failure the message carries what
  // trayer wrote to stderr.
  ASSERT_TRUE(RunUntil([icon] { return icon->IsShownInTray(); }, 8000)) << orvelle_test::ReadFile(dir_ + "/trayer.err");
  EXPECT_EQ(icon->tool_tip(), u"Orvelle 直播");

  ClickCounter counter;
  icon->AddObserver(&counter);
  GdkRectangle area{};
  // Asked for only once the icon is shown, since the click is aimed at the middle of this area: x
  // 100 and width 22 give 111.
  ASSERT_TRUE(icon->GetGeometry(&area));
  const std::string click = "xdotool mousemove " + std::to_string(area.x + area.width / 2) + " " +
                            std::to_string(area.y + area.height / 2) + " click 1";
  // Blocks until xdotool has exited. The click is handled only when RunUntil pumps the loops
  // afterwards.
  ASSERT_EQ(std::system(click.c_str()), 0);
  EXPECT_TRUE(RunUntil([&] { return counter.clicks == 1; }));
  // The counter is declared after the tray and so dies first; the icon must not keep a pointer to
  // it.
  icon->RemoveObserver(&counter);
}

TEST_F(TrayIconTest, ClicksOpenTheContextMenuUnlessAnObserverTakesTheLeftOne) {
  ASSERT_TRUE(StartTrayHost());
  std::unique_ptr<StatusTray> tray = StatusTray::Create();
  auto* icon = static_cast<StatusIconGtk*>(
      tray->CreateStatusIcon(StatusTray::NOTIFICATION_TRAY_ICON, BlueSquare(), u"Orvelle"));
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(RunUntil([icon] { return icon->IsShownInTray(); }, 8000)) << orvelle_test::ReadFile(dir_ + "/trayer.err");
  GdkRectangle area{};
  ASSERT_TRUE(icon->GetGeometry(&area));
  // Button 1 is the left one and 3 the right. A failed assertion in here leaves only the lambda,
  // not the test.
  auto click = [&](int button) {
    const std::string command = "xdotool mousemove " + std::to_string(area.x + area.width / 2) + " " +
                                std::to_string(area.y + area.height / 2) + " click " + std::to_string(button);
    ASSERT_EQ(std::system(command.c_str()), 0);
  };

  // Watching starts before the first click because an open menu runs a nested loop, and RunUntil
  // cannot look at its predicate until that ends. The watcher's repeated task runs inside the
  // nested loop, where it counts the menu and closes it.
  MenuWatcher watcher(icon);
  watcher.Watch();
  // Without a menu a right click does nothing.
  click(3);
  // Long enough for several of the watcher's checks, which come 50 ms apart.
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(watcher.opened(), 0);

  views::MenuDelegate delegate;
  // Serves the first opening only. To close it the watcher puts in a fresh menu with its own
  // delegate, so the next click again finds one to open.
  icon->SetContextMenu(MenuWatcher::MakeMenu(&delegate));
  click(3);
  EXPECT_TRUE(RunUntil([&] { return watcher.opened() == 1; }));
  // With no observer the left click opens the menu too.
  click(1);
  // The count is never reset: 1 from the right click, 2 with this left one.
  EXPECT_TRUE(RunUntil([&] { return watcher.opened() == 2; }));

  ClickCounter counter;
  icon->AddObserver(&counter);
  click(1);
  EXPECT_TRUE(RunUntil([&] { return counter.clicks == 1; }));
  // The observer has its click by now; the extra time lets the watcher notice a menu that opened
  // as well, which would make the count 3.
  RunUntil([] { return false; }, 300);
  EXPECT_EQ(watcher.opened(), 2);
  icon->RemoveObserver(&counter);
}

// A notification service of our own on a private session bus: it answers
// Notify with id 7 and reports a click on it at once.
class FakeNotificationService {
 public:
  // The object is registered before the name is requested, so whoever finds the name finds Notify
  // answering. Callbacks arrive through GLib's main context, which RunUntil iterates, so the
  // fields need no lock.
  explicit FakeNotificationService(GDBusConnection* connection) : connection_(connection) {
    static const char kXml[] =
        "<node><interface name='org.freedesktop.Notifications'>"
        "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
        "<arg type='u' direction='out'/></method>"
        "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
        "</interface></node>";
    info_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    // Only the method handler is filled in, as the interface declares no properties.
    static const GDBusInterfaceVTable vtable = {&FakeNotificationService::OnCall, nullptr, nullptr, {}};
    registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                                      info_->interfaces[0], &vtable, this, nullptr, nullptr);
    owner_ = g_bus_own_name_on_connection(connection_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                                          &FakeNotificationService::OnNameAcquired, nullptr, this, nullptr);
  }
  // Undoes the constructor in reverse order and still uses the connection, so the connection must
  // outlive this object.
  ~FakeNotificationService() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_node_info_unref(info_);
  }

  // Turns true once the bus has granted the name. The test waits for it, since a balloon sent
  // earlier could find no service.
  bool owned = false;
  std::string summary;
  std::string body;
  bool had_image = false;

 private:
  static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
    static_cast<FakeNotificationService*>(data)->owned = true;
  }
  // Notes the content, then replies, then emits the signal. The client thus learns id 7 before it
  // hears of a click on 7, and whoever has seen the click can rely on the noted content.
  static void OnCall(GDBusConnection* connection, const gchar*, const gchar* path, const gchar* interface_name,
                     const gchar*, GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeNotificationService*>(data);
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    GVariant* hints = nullptr;
    // The format mirrors the arguments in kXml. With & the strings are borrowed from the
    // parameters, so they are copied below; with @ the hints come as a reference of our own, which
    // has to be released.
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", nullptr, nullptr, nullptr, &summary, &body, nullptr, &hints,
                  nullptr);
    self->summary = summary;
    self->body = body;
    self->had_image = g_variant_lookup_value(hints, "image-data", nullptr) != nullptr;
    g_variant_unref(hints);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    // No destination is named, so the signal is broadcast. Its path and interface are those of the
    // call.
    g_dbus_connection_emit_signal(connection, nullptr, path, interface_name, "ActionInvoked",
                                  g_variant_new("(us)", 7u, "default"), nullptr);
  }

  GDBusConnection* connection_;
  GDBusNodeInfo* info_ = nullptr;
  guint registration_ = 0;
  guint owner_ = 0;
};

TEST_F(TrayIconTest, BalloonReachesTheNotificationServiceAndItsClickComesBack) {
  // Declared outside the block below, so the daemon is stopped only after the service and the
  // connection are gone.
  ChildProcess bus;
  GDBusConnection* service_connection = orvelle_test::StartSessionBus(&bus, dir_);
  ASSERT_NE(service_connection, nullptr);
  {
    FakeNotificationService service(service_connection);
    ASSERT_TRUE(RunUntil([&] { return service.owned; }));

    std::unique_ptr<StatusTray> tray = StatusTray::Create();
    StatusIcon* icon = tray->CreateStatusIcon(StatusTray::NOTIFICATION_TRAY_ICON, BlueSquare(), u"Orvelle");
    ASSERT_NE(icon, nullptr);
    ClickCounter counter;
    icon->AddObserver(&counter);
    icon->DisplayBalloon(BlueSquare(), u"直播已开始", u"观众可以看到你了");
    // When this returns true, the balloon has gone to the service and its click has come back, so
    // the content checked below has been stored.
    EXPECT_TRUE(RunUntil([&] { return counter.balloon_clicks == 1; }));
    EXPECT_EQ(service.summary, "直播已开始");
    EXPECT_EQ(service.body, "观众可以看到你了");
    EXPECT_TRUE(service.had_image);
    icon->RemoveObserver(&counter);
  }
  g_object_unref(service_connection);
  // StartSessionBus set this for the whole process; left in place, it would point later tests at a
  // stopped bus.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace
