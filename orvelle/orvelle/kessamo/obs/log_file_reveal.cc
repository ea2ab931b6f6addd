// On GIO: the session bus and the default handler of folder URIs.
#include "orvelle/orvelle/kessamo/obs/log_file_reveal.h"

#include <gio/gio.h>

#include <memory>
#include <string>

#include "base/logging.h"
#include "base/path_service.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/orvelle_paths.h"

namespace orvelle {

namespace {

constexpr int kFileManagerTimeoutMs = 2000;
constexpr char kDebugLogName[] = "orvelle_debug.log";

std::string FileUri(const base::FilePath& path) {
  GFile* file = g_file_new_for_path(path.value().c_str());
  char* uri = g_file_get_uri(file);
  std::string result = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return result;
}

// What a reveal needs once the file manager has answered, or has not.
struct RevealRequest {
  base::FilePath file;
};

void OpenFolderOf(const base::FilePath& file) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(FileUri(file.DirName()).c_str(), nullptr, &error))
    return;
  ReportDesktopOpenFailed(DesktopOpenKind::kFolder, file.value(), error ? error->message : "no handler");
  if (error)
    g_error_free(error);
}

void OnShowItemsAnswered(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealRequest> request(static_cast<RevealRequest*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply) {
    g_variant_unref(reply);
    return;
  }
  g_error_free(error);
  OpenFolderOf(request->file);
}

void OnSessionBus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<RevealRequest> request(static_cast<RevealRequest*>(data));
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) {
    OpenFolderOf(request->file);
    return;
  }
  const std::string uri = FileUri(request->file);
  const char* uris[] = {uri.c_str(), nullptr};
  // The call keeps its own reference on the bus.
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, &OnShowItemsAnswered,
                         request.release());
  g_object_unref(bus);
}

}  // namespace

void RevealFileInFileManager(const base::FilePath& file) {
  // Asked from the UI thread: a file manager that hangs must not freeze the
  // window, so the bus and the call both answer through the main loop.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, &OnSessionBus, new RevealRequest{file});
}

void RevealDebugLog() {
  base::FilePath logs;
  if (base::PathService::Get(orvelle::DIR_LOGS, &logs) && !logs.empty())
    RevealFileInFileManager(logs.Append(kDebugLogName));
}

}  // namespace orvelle
