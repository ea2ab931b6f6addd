// What the tray tests share: the toolkit's start, an icon's picture, an observer that counts
// clicks, a wait that runs the loops, an XEmbed tray host, a watcher of
// the context menu, and a record of the toolkit's faults.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/memory/weak_ptr.h"
#include "base/run_loop.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_gtk.h"
#include "orvelle/orvelle/ui/status_icons/status_icon_observer.h"
#include "tests/support/child_process.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_item_view.h"

namespace orvelle_test {

inline gfx::ImageSkia BlueSquare() {
  gfx::Canvas canvas(gfx::Size(22, 22), 1.0f, false);
  canvas.FillRect(gfx::Rect(0, 0, 22, 22), 0xFF0EBEFF);
  return gfx::ImageSkia(canvas.ExtractImageRep());
}

inline std::vector<std::string>& RecordedToolkitFaults() {
  static std::vector<std::string> faults;
  return faults;
}

// GDK says this while it translates trayer's X events for an embedded
// icon, with none of our code on the stack: GTK's own, not a call of ours.
constexpr char kTrayerThawFault[] = "gdk_window_thaw_toplevel_updates";

inline GLogWriterOutput RecordToolkitFault(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if (level & (G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) {
    std::string domain;
    std::string message;
    for (gsize i = 0; i < count; ++i) {
      const char* value = static_cast<const char*>(fields[i].value);
      if (!value)
        continue;
      std::string text = fields[i].length < 0 ? std::string(value) : std::string(value, fields[i].length);
      if (!std::strcmp(fields[i].key, "GLIB_DOMAIN"))
        domain = std::move(text);
      else if (!std::strcmp(fields[i].key, "MESSAGE"))
        message = std::move(text);
    }
    const bool toolkit = domain.rfind("Gtk", 0) == 0 || domain.rfind("Gdk", 0) == 0 || domain.rfind("GLib", 0) == 0;
    if (toolkit && message.find(kTrayerThawFault) == std::string::npos)
      RecordedToolkitFaults().push_back(domain + ": " + message);
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

// Records the critical and warning messages of GTK, GDK and GLib in this
// process from now on, still writing them out. Once a process: GLib takes
// one writer.
inline void WatchToolkitFaults() {
  static const bool watching = (g_log_set_writer_func(RecordToolkitFault, nullptr, nullptr), true);
  (void)watching;
}

// The faults recorded since the last call.
inline std::vector<std::string> TakeToolkitFaults() {
  std::vector<std::string> faults;
  faults.swap(RecordedToolkitFaults());
  return faults;
}

// Starts the toolkit on X11 as the program does (in a Wayland session too,
// on its Xwayland): the icons are X11's. False without an X display.
inline bool InitX11Toolkit() {
  gdk_set_allowed_backends("x11");
  return gtk_init_check(nullptr, nullptr);
}

struct ClickCounter : StatusIconObserver {
  void OnStatusIconClicked() override { ++clicks; }
  void OnBalloonClicked() override { ++balloon_clicks; }
  int clicks = 0;
  int balloon_clicks = 0;
};

// Runs the message loop and GLib's until |done| (at most |timeout_ms|).
inline bool RunUntil(const std::function<bool()>& done, int timeout_ms = 5000) {
  for (int waited = 0; waited < timeout_ms; waited += 20) {
    if (done())
      return true;
    base::RunLoop().RunUntilIdle();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(20000);
  }
  return done();
}

// An XEmbed tray host along the bottom of the display, its output in |dir|.
inline bool StartTrayer(ChildProcess* trayer, const std::string& dir) {
  return trayer->Start({"/usr/bin/trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width",
                        "120", "--height", "32"},
                       {}, dir + "/trayer.out", dir + "/trayer.err");
}

// Starts a session bus of its own (its output in |dir|), makes it this
// process's session bus, and connects to it as another client would; that
// connection, or null when the bus did not start.
inline GDBusConnection* StartSessionBus(ChildProcess* bus, const std::string& dir) {
  const std::string address_file = dir + "/bus.address";
  if (!bus->Start({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address"}, {}, address_file,
                  dir + "/bus.err")) {
    return nullptr;
  }
  for (int i = 0; i < 250 && ReadFile(address_file).find('\n') == std::string::npos; ++i)
    g_usleep(20000);
  std::string address = ReadFile(address_file);
  if (address.find('\n') == std::string::npos)
    return nullptr;
  address.erase(address.find('\n'));
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  return g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
}

// The icon's context menu runs in a nested loop; a task inside that loop
// notes it and closes it by giving the icon a new menu (which drops the
// runner).
class MenuWatcher {
 public:
  explicit MenuWatcher(StatusIconGtk* icon) : icon_(icon) {}

  void Watch() {
    base::ThreadTaskRunnerHandle::Get()->PostDelayedTask(
        FROM_HERE, base::Bind(&MenuWatcher::Check, weak_factory_.GetWeakPtr()), base::TimeDelta::FromMilliseconds(50));
  }
  int opened() const { return opened_; }

  static std::unique_ptr<views::MenuItemView> MakeMenu(views::MenuDelegate* delegate) {
    auto menu = std::make_unique<views::MenuItemView>(delegate);
    menu->AppendMenuItemWithLabel(1, u"显示主窗口");
    return menu;
  }

 private:
  void Check() {
    if (icon_->IsContextMenuRunning()) {
      ++opened_;
      icon_->SetContextMenu(MakeMenu(&delegate_));
    }
    Watch();
  }

  StatusIconGtk* icon_;
  views::MenuDelegate delegate_;
  int opened_ = 0;
  base::WeakPtrFactory<MenuWatcher> weak_factory_{this};
};

}  // namespace orvelle_test
