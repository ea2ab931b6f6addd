// Balloons of the tray icons as notifications of the desktop's
// notification service (org.freedesktop.Notifications on the session
// bus). Without a session bus or a service nothing is shown and a line is
// logged. The bus is reached asynchronously: the UI thread never waits.
// UI thread only.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <map>
#include <vector>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"

class DesktopNotifier {
 public:
  DesktopNotifier();
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  // Shows one notification; |clicked| runs when the user clicks it.
  void Show(const gfx::ImageSkia& icon, const base::string16& title, const base::string16& body,
            const base::Closure& clicked);

 private:
  struct PendingNotice;

  static void OnBusReady(GObject* source, GAsyncResult* result, gpointer data);
  static void OnNotified(GObject* source, GAsyncResult* result, gpointer data);
  static void OnActionInvoked(GDBusConnection* connection, const gchar* sender, const gchar* path,
                              const gchar* interface_name, const gchar* signal, GVariant* parameters, gpointer data);
  void Send(const gfx::ImageSkia& icon, const base::string16& title, const base::string16& body,
            const base::Closure& clicked);

  GCancellable* cancellable_;
  GDBusConnection* connection_ = nullptr;
  bool bus_failed_ = false;
  guint action_subscription_ = 0;
  // Notices asked for before the bus was there.
  std::vector<PendingNotice> waiting_;
  // Click handlers by notification id.
  std::map<uint32_t, base::Closure> clicked_;
  base::WeakPtrFactory<DesktopNotifier> weak_factory_{this};
};
