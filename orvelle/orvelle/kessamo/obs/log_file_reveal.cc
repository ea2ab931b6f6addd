// On GIO: the session bus and the default handler of folder URIs.
#include "orvelle/orvelle/kessamo/obs/log_file_reveal.h"

#include <gio/gio.h>

#include "base/logging.h"
#include "base/path_service.h"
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

bool ShowItemWithFileManager(const std::string& uri) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus)
    return false;
  const char* uris[] = {uri.c_str(), nullptr};
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs,
      nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    g_error_free(error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

}  // namespace

void RevealFileInFileManager(const base::FilePath& file) {
  if (ShowItemWithFileManager(FileUri(file)))
    return;
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(FileUri(file.DirName()).c_str(), nullptr, &error)) {
    LOG(WARNING) << "Cannot show " << file.value() << ": " << (error ? error->message : "no handler");
    if (error)
      g_error_free(error);
  }
}

void RevealDebugLog() {
  base::FilePath logs;
  if (base::PathService::Get(orvelle::DIR_LOGS, &logs) && !logs.empty())
    RevealFileInFileManager(logs.Append(kDebugLogName));
}

}  // namespace orvelle
