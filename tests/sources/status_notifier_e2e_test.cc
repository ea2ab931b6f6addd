// The tray icon where the session bus has a StatusNotifierWatcher: a
// watcher of our own on a private bus takes the icon as an item, reads its
// picture, tooltip and menu (over dbusmenu) and clicks them as a tray host
// does; without a watcher
// the icon goes to an XEmbed tray (trayer), and it moves between the two as
// a watcher comes and goes.
#include <gtest/gtest.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/ui/status_icons/status_icon.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_gtk.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_observer.h"
#include "orvelle/orvelle/ui/status_icons/status_tray.h"
#include "tests/sources/tray_test_support.h"
#include "tests/support/child_process.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_item_view.h"

namespace {

using orvelle_test::ChildProcess;
using orvelle_test::BlueSquare;
using orvelle_test::ClickCounter;
using orvelle_test::MenuWatcher;
using orvelle_test::RunUntil;

// Plays the desktop's side of the tray on a private session bus and checks how the icon answers.
// FakeWatcher owns the watcher's name on host_connection_, notes the service that registers, and
// then calls that service back as a tray host would. The watcher and the icon sit in one process
// and are both served by the main loop, so every wait has to go through RunUntil; a blocking call
// would keep the other end from answering. The tests cover a watcher with a host, one whose host
// comes later, and an XEmbed tray before and after a watcher.
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";

// A StatusNotifierWatcher of our own, as a desktop's tray runs one: it owns
// the watcher's name on its own connection, notes the item that registers
// and says whether a host shows items.
class FakeWatcher {
 public:
  FakeWatcher(GDBusConnection* connection, bool host) : connection_(connection), host_(host) {
    static const char kXml[] =
        "<node><interface name='org.kde.StatusNotifierWatcher'>"
        "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
        "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
        "<signal name='StatusNotifierHostRegistered'/>"
        "</interface></node>";
    info_ = g_dbus_node_info_new_for_xml(kXml, nullptr);
    // The third entry, the setter, stays null because the only property is declared read-only.
    static const GDBusInterfaceVTable vtable = {&FakeWatcher::OnCall, &FakeWatcher::OnGetProperty, nullptr, {}};
    // Exported before the name is asked for, so whoever sees the name appear finds the object
    // already there.
    registration_ = g_dbus_connection_register_object(connection_, "/StatusNotifierWatcher", info_->interfaces[0],
                                                      &vtable, this, nullptr, nullptr);
    // Returns before the name is held. OnNameAcquired sets owned later from the main loop, which
    // is what the tests wait for.
    owner_ = g_bus_own_name_on_connection(connection_, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE,
                                          &FakeWatcher::OnNameAcquired, nullptr, this, nullptr);
  }
  // Giving up the name is how the icon learns that the watcher has gone. The object is withdrawn
  // as well because its callbacks hold this pointer. The connection is borrowed and stays open for
  // the next watcher.
  ~FakeWatcher() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_node_info_unref(info_);
  }

  void AddHost() {
    // Set before the signal, so a listener that reads the property in answer to it already gets
    // true.
    host_ = true;
    g_dbus_connection_emit_signal(connection_, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierHostRegistered", nullptr, nullptr);
  }

  // Calls the registered item as a host does; the reply, or null.
  GVariant* CallItem(const char* interface_name, const char* method, GVariant* parameters) {
    return Call("/StatusNotifierItem", interface_name, method, parameters);
  }

  // Calls the item's object at |path|, its menu's say.
  GVariant* Call(const char* path, const char* interface_name, const char* method, GVariant* parameters) {
    // Needs a registered item, since its service name is the destination. A failed call leaves the
    // reply null with the error dropped; otherwise the caller owns the reply and has to unref it.
    GVariant* reply = nullptr;
    bool done = false;
    struct Call {
      GVariant** reply;
      bool* done;
    };
    g_dbus_connection_call(
        connection_, item.c_str(), path, interface_name, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // GLib takes a plain function pointer, so the lambda cannot capture; the addresses of
          // the two locals travel in this heap struct, which is freed here once used.
          auto* call = static_cast<Call*>(data);
          *call->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
          *call->done = true;
          delete call;
        },
        new Call{&reply, &done});
    // The item answers from this same loop, so a synchronous call would block the very code that
    // has to reply.
    RunUntil([&] { return done; });
    return reply;
  }

  GVariant* ItemProperty(const char* name) {
    GVariant* reply = CallItem("org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", kItemInterface, name));
    if (!reply)
      return nullptr;
    GVariant* value = nullptr;
    // Get answers with the value boxed in a variant. Unpacking with "v" gives a reference of its
    // own, so the value outlives the reply, and the caller unrefs it.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  bool owned = false;
  // The service name the item registered.
  std::string item;

 private:
  static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data) {
    static_cast<FakeWatcher*>(data)->owned = true;
  }
  // The interface has one method, so the method's name is not looked at. "&s" only borrows the
  // text from the parameters; assigning it to item makes the copy that lasts. The empty reply is
  // still needed, or the registering call would wait until it times out.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     GDBusMethodInvocation* invocation, gpointer data) {
    const gchar* service = nullptr;
    g_variant_get(parameters, "(&s)", &service);
    static_cast<FakeWatcher*>(data)->item = service;
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                                 gpointer data) {
    // The one property declared, so its name needs no check; host_ is read at each request and
    // AddHost takes effect at once.
    return g_variant_new_boolean(static_cast<FakeWatcher*>(data)->host_);
  }

  GDBusConnection* connection_;
  bool host_;
  GDBusNodeInfo* info_ = nullptr;
  guint registration_ = 0;
  guint owner_ = 0;
};

// Every test of the suite shares one private session bus: the program's
// connection to the session bus is made once for the process.
class StatusNotifierTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    orvelle_test::WatchToolkitFaults();
    ASSERT_TRUE(orvelle_test::InitX11Toolkit()) << "no X display";
    dir_ = orvelle_test::MakeTempDir("sni");
    bus_ = new ChildProcess;
    host_connection_ = orvelle_test::StartSessionBus(bus_, dir_);
    ASSERT_NE(host_connection_, nullptr) << orvelle_test::ReadFile(dir_ + "/bus.err");
  }
  // Items exported and dropped draw no fault from the toolkit.
  void TearDown() override {
    // The tray goes first, so that faults raised while the icon is taken down are counted in the
    // check below.
    tray_.reset();
    EXPECT_EQ(orvelle_test::TakeToolkitFaults(), std::vector<std::string>());
  }
  static void TearDownTestSuite() {
    // Null when the suite's setup failed. The connection is let go before the bus process behind
    // it.
    if (host_connection_)
      g_object_unref(host_connection_);
    delete bus_;
  }

  // The fixture's tray owns the icon, so the pointer holds only until tray_ is reset or replaced
  // by another call.
  StatusIconGtk* MakeIcon(const base::string16& tool_tip) {
    tray_ = StatusTray::Create();
    return static_cast<StatusIconGtk*>(
        tray_->CreateStatusIcon(StatusTray::NOTIFICATION_TRAY_ICON, BlueSquare(), tool_tip));
  }

  bool StartTrayHost() { return orvelle_test::StartTrayer(&trayer_, dir_); }

  static std::string dir_;
  static ChildProcess* bus_;
  static GDBusConnection* host_connection_;
  // Declared before tray_, so it is destroyed after it and the tray has its loop to the end.
  base::MessageLoop loop_{base::MessageLoop::TYPE_UI};
  std::unique_ptr<StatusTray> tray_;
  ChildProcess trayer_;
};

std::string StatusNotifierTest::dir_;
ChildProcess* StatusNotifierTest::bus_ = nullptr;
GDBusConnection* StatusNotifierTest::host_connection_ = nullptr;

TEST_F(StatusNotifierTest, AWatcherWithAHostTakesTheIconAsAnItemAndDrivesIt) {
  FakeWatcher watcher(host_connection_, true);
  // The name must be held before the icon is made, so that the icon meets a watcher from the start
  // instead of none.
  ASSERT_TRUE(RunUntil([&] { return watcher.owned; }));
  StatusIconGtk* icon = MakeIcon(u"Orvelle 直播");
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(RunUntil([&] { return icon->IsShownInTray(); }));
  EXPECT_TRUE(icon->IsStatusNotifierItem());
  ASSERT_FALSE(watcher.item.empty());
  GdkRectangle area{};
  EXPECT_FALSE(icon->GetGeometry(&area)) << "an XEmbed icon stands beside the item";

  // What the host draws: the picture in ARGB (network order) and the tooltip.
  GVariant* pixmaps = watcher.ItemProperty("IconPixmap");
  ASSERT_NE(pixmaps, nullptr);
  ASSERT_EQ(g_variant_n_children(pixmaps), 1u);
  gint32 width = 0;
  gint32 height = 0;
  GVariant* bytes = nullptr;
  g_variant_get_child(pixmaps, 0, "(ii@ay)", &width, &height, &bytes);
  EXPECT_EQ(width, 22);
  EXPECT_EQ(height, 22);
  gsize size = 0;
  const auto* argb = static_cast<const guint8*>(g_variant_get_fixed_array(bytes, &size, 1));
  // 22 by 22 pixels of 4 bytes each, 1936 bytes, with no padding at the row ends.
  ASSERT_EQ(size, 22u * 22u * 4u);
  EXPECT_EQ(argb[0], 0xFF);
  // The first pixel is FF 0E BE FF, alpha first. Written as a little-endian word it would read FF
  // BE 0E FF, so the two middle bytes are the ones that tell the orders apart.
  EXPECT_EQ(argb[1], 0x0E);
  EXPECT_EQ(argb[2], 0xBE);
  EXPECT_EQ(argb[3], 0xFF);
  g_variant_unref(bytes);
  g_variant_unref(pixmaps);
  GVariant* tool_tip = watcher.ItemProperty("ToolTip");
  ASSERT_NE(tool_tip, nullptr);
  const gchar* title = nullptr;
  // The nulls skip the fields not needed. title points into tool_tip, so it is compared before the
  // unref.
  g_variant_get(tool_tip, "(&s@a(iiay)&s&s)", nullptr, nullptr, &title, nullptr);
  EXPECT_STREQ(title, "Orvelle 直播");
  g_variant_unref(tool_tip);
  GVariant* status = watcher.ItemProperty("Status");
  ASSERT_NE(status, nullptr);
  EXPECT_STREQ(g_variant_get_string(status, nullptr), "Active");
  g_variant_unref(status);

  // The host's clicks: Activate goes to the observer, ContextMenu opens the menu.
  ClickCounter counter;
  icon->AddObserver(&counter);
  GVariant* reply = watcher.CallItem(kItemInterface, "Activate", g_variant_new("(ii)", 10, 10));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  EXPECT_TRUE(RunUntil([&] { return counter.clicks == 1; }));
  // The counter is a local, so it is taken off the icon before it goes out of scope.
  icon->RemoveObserver(&counter);

  MenuWatcher menus(icon);
  menus.Watch();
  views::MenuDelegate delegate;
  icon->SetContextMenu(MenuWatcher::MakeMenu(&delegate));
  reply = watcher.CallItem(kItemInterface, "ContextMenu", g_variant_new("(ii)", 10, 10));
  ASSERT_NE(reply, nullptr);
  g_variant_unref(reply);
  EXPECT_TRUE(RunUntil([&] { return menus.opened() == 1; }));

  // Hosts that draw the item's menu themselves read it over dbusmenu: the
  // labels in order (a mnemonic's '&' as '_'), the separator, the greyed
  // item, and a click that reaches the menu's delegate.
  struct Commands : views::MenuDelegate {
    bool IsCommandEnabled(int id) const override { return id != 4; }
    void ExecuteCommand(int id) override { executed.push_back(id); }
    std::vector<int> executed;
  } commands;
  auto menu = std::make_unique<views::MenuItemView>(&commands);
  menu->AppendMenuItemWithLabel(1, u"显示主窗口");
  menu->AppendSeparator();
  menu->AppendMenuItemWithLabel(4, u"弹幕窗(&D)");
  menu->AppendMenuItemWithLabel(3, u"退出");
  icon->SetContextMenu(std::move(menu));
  GVariant* path = watcher.ItemProperty("Menu");
  ASSERT_NE(path, nullptr);
  EXPECT_STREQ(g_variant_get_string(path, nullptr), "/MenuBar");
  g_variant_unref(path);
  // Parent 0 is the root, depth -1 asks for the whole tree and the empty list of names asks for
  // every property.
  reply = watcher.Call("/MenuBar", "com.canonical.dbusmenu", "GetLayout",
                       g_variant_new("(ii@as)", 0, -1, g_variant_new_strv(nullptr, 0)));
  ASSERT_NE(reply, nullptr);
  // The reply is a revision number followed by the root; the root is its id, its properties and
  // its children.
  GVariant* root = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(root, 2);
  struct Shown {
    int id;
    std::string label, type;
    bool enabled;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    // The children come as an array of variants, so each one is unboxed before its fields can be
    // read.
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    gint32 id = 0;
    GVariant* properties = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &id, &properties, nullptr);
    const gchar* label = "";
    const gchar* type = "";
    // A lookup that finds nothing leaves its variable alone, so a property the item does not send
    // keeps the default set here: no label, no type, enabled.
    gboolean enabled = TRUE;
    g_variant_lookup(properties, "label", "&s", &label);
    g_variant_lookup(properties, "type", "&s", &type);
    g_variant_lookup(properties, "enabled", "b", &enabled);
    shown.push_back({id, label, type, enabled != FALSE});
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(reply);
  // The ids count positions, separator included, and are not the command ids: command 4 is the
  // third entry and has id 3, command 3 is the fourth and has id 4.
  const std::vector<Shown> expected = {{1, "显示主窗口", "", true}, {2, "", "separator", true},
                                       {3, "弹幕窗(_D)", "", false}, {4, "退出", "", true}};
  EXPECT_TRUE(shown == expected) << shown.size() << " items";
  // Clicks the greyed entry (id 3, command 4), then the last one (id 4, command 3), then the
  // separator. Only command 3 may run, so executed ends as {3}. The greyed entry comes first, so a
  // run of it would show up ahead of the 3.
  for (int id : {3, 4, 2}) {
    reply = watcher.Call("/MenuBar", "com.canonical.dbusmenu", "Event",
                         g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u));
    ASSERT_NE(reply, nullptr) << id;
    g_variant_unref(reply);
  }
  // Neither the greyed item nor the separator runs anything.
  EXPECT_TRUE(RunUntil([&] { return commands.executed == std::vector<int>{3}; }));
}

TEST_F(StatusNotifierTest, AnItemIsShownOnlyOnceTheWatcherHasAHost) {
  FakeWatcher watcher(host_connection_, false);
  ASSERT_TRUE(RunUntil([&] { return watcher.owned; }));
  StatusIconGtk* icon = MakeIcon(u"Orvelle");
  ASSERT_NE(icon, nullptr);
  ASSERT_TRUE(RunUntil([&] { return icon->IsStatusNotifierItem(); }));
  // A condition that is never true keeps the loop turning for 300 ms, giving a wrong change the
  // time to show.
  RunUntil([] { return false; }, 300);
  EXPECT_FALSE(icon->IsShownInTray());
  watcher.AddHost();
  EXPECT_TRUE(RunUntil([&] { return icon->IsShownInTray(); }));
}

TEST_F(StatusNotifierTest, TheIconMovesBetweenXEmbedAndTheWatcherAsOneComesAndGoes) {
  ASSERT_TRUE(StartTrayHost());
  StatusIconGtk* icon = MakeIcon(u"Orvelle");
  ASSERT_NE(icon, nullptr);
  // trayer is a separate process that has to start and take the icon in, hence the longer limit.
  ASSERT_TRUE(RunUntil([&] { return icon->IsShownInTray(); }, 8000)) << orvelle_test::ReadFile(dir_ + "/trayer.err");
  EXPECT_FALSE(icon->IsStatusNotifierItem());
  GdkRectangle area{};
  EXPECT_TRUE(icon->GetGeometry(&area));
  {
    // The scope stands for the watcher's life: it appears while the icon sits in trayer, and the
    // closing brace takes its name off the bus.
    FakeWatcher watcher(host_connection_, true);
    ASSERT_TRUE(RunUntil([&] { return icon->IsStatusNotifierItem() && icon->IsShownInTray(); }));
    EXPECT_FALSE(icon->GetGeometry(&area)) << "the XEmbed icon stayed beside the item";
  }
  ASSERT_TRUE(RunUntil([&] { return !icon->IsStatusNotifierItem(); }));
  // trayer has been running all along, so the icon has a tray to go back to.
  EXPECT_TRUE(RunUntil([&] { return icon->IsShownInTray(); }, 8000));
}

}  // namespace
