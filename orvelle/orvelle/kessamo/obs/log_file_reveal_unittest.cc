// Revealing a file through a file manager on a private session bus: the
// caller goes on while the file manager has not answered, and the folder's
// default handler (a stand-in script) opens the folder only when the file
// manager refuses.
#include "orvelle/orvelle/kessamo/obs/log_file_reveal.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "orvelle/orvelle/scratch_dir_for_testing.h"

namespace {

constexpr char kFileManagerXml[] =
    "<node><interface name='org.freedesktop.FileManager1'>"
    "<method name='ShowItems'><arg type='as' direction='in'/><arg type='s' direction='in'/></method>"
    "</interface></node>";

// Owns org.freedesktop.FileManager1 on its own connection and keeps each
// ShowItems call unanswered until the test answers it.
class FakeFileManager {
 public:
  explicit FakeFileManager(const char* address) {
    connection_ = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kFileManagerXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeFileManager::OnCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(connection_, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable,
                                      this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.FileManager1", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    if (reply)
      g_variant_unref(reply);
  }
  ~FakeFileManager() { g_object_unref(connection_); }

  bool connected() const { return connection_ != nullptr; }
  // The files of each call so far, unanswered ones included.
  const std::vector<std::string>& shown() const { return shown_; }
  GDBusMethodInvocation* TakePending() { return std::exchange(pending_, nullptr); }

 private:
  static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                     GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<FakeFileManager*>(data);
    const char** uris = nullptr;
    const char* startup_id = nullptr;
    g_variant_get(parameters, "(^a&s&s)", &uris, &startup_id);
    for (const char** uri = uris; uri && *uri; ++uri)
      self->shown_.push_back(*uri);
    g_free(uris);
    self->pending_ = invocation;
  }

  GDBusConnection* connection_ = nullptr;
  std::vector<std::string> shown_;
  GDBusMethodInvocation* pending_ = nullptr;
};

class LogFileRevealTest : public orvelle::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // The folder handler writes down each folder it is given.
    Write("show_folder.sh", "#!/bin/sh\necho \"$1\" >> " + (dir_ / "opened.txt").string() + "\n");
    std::filesystem::permissions(dir_ / "show_folder.sh", std::filesystem::perms::owner_all);
    Write("data/applications/show-folder.desktop",
          "[Desktop Entry]\nType=Application\nName=Show folder\nMimeType=inode/directory;\nExec=" +
              (dir_ / "show_folder.sh").string() + " %u\n");
    Write("config/mimeapps.list", "[Default Applications]\ninode/directory=show-folder.desktop\n");
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
  }
  void TearDown() override {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
    ScratchDirTest::TearDown();
  }

  // Runs the main loop until |done| holds, for at most ten seconds.
  static bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::string Opened() {
    std::ifstream in(dir_ / "opened.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  GTestDBus* bus_ = nullptr;
};

TEST_F(LogFileRevealTest, TheFileManagerIsAskedWithoutWaitingAndTheFolderOpensOnlyWhenItRefuses) {
  FakeFileManager file_manager(g_test_dbus_get_bus_address(bus_));
  ASSERT_TRUE(file_manager.connected());
  Write("logs/orvelle_debug.log", "");

  // The file manager takes its time: the loop keeps running meanwhile, and
  // its late answer opens nothing else.
  orvelle::RevealFileInFileManager(base::FilePath((dir_ / "logs" / "orvelle_debug.log").string()));
  ASSERT_TRUE(RunUntil([&] { return !file_manager.shown().empty(); }));
  EXPECT_EQ(file_manager.shown(), std::vector<std::string>{"file://" + (dir_ / "logs" / "orvelle_debug.log").string()});
  GDBusMethodInvocation* late = file_manager.TakePending();
  ASSERT_NE(late, nullptr);
  g_dbus_method_invocation_return_value(late, nullptr);

  // Refused: the folder goes to its default handler, once.
  orvelle::RevealFileInFileManager(base::FilePath((dir_ / "logs" / "orvelle_debug.log").string()));
  ASSERT_TRUE(RunUntil([&] { return file_manager.shown().size() == 2; }));
  g_dbus_method_invocation_return_dbus_error(file_manager.TakePending(), "org.freedesktop.DBus.Error.Failed",
                                             "no window");
  ASSERT_TRUE(RunUntil([&] { return !Opened().empty(); }));
  EXPECT_EQ(Opened(), (dir_ / "logs").string() + "\n");
}

}  // namespace
