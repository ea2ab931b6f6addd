/*
 * Holds the process's single WebKit context and settings and controls when they exist. Start only
 * marks the library as started and queues the status report; the context is built by the first
 * call to Context after that. CookieManager and Settings never create anything, so both give null
 * until then. Shutdown closes the browsers, releases both objects and keeps Context from building
 * them again.
 */
#include "velum/kessamo/velum_browser_context.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <fstream>
#include <iterator>

#include "velum/kessamo/velum_browser_registry.h"
#include "velum/kessamo/velum_cookie_setting.h"
#include "velum/kessamo/velum_events_dispatcher.h"
#include "velum/kessamo/velum_log.h"
#include "velum/kessamo/velum_origins.h"

namespace velum {
namespace {

constexpr char kEnableGpuSwitch[] = "enable-gpu";

// Atomic so that Start can test and set it in one step; the other globals are plain variables.
std::atomic<bool> g_started{false};
bool g_shut_down = false;
guint g_start_source = 0;
WebKitWebContext* g_context = nullptr;
WebKitSettings* g_settings = nullptr;

// Whether the program's own command line carries --enable-gpu.
bool StartedWithGpu() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  size_t start = 0;
  // Arguments in this file each end with a NUL. For app and --enable-gpu the first end is 3, the
  // search resumes at 4, and the second end is 16. Only the exact text matches, so --enable-gpu=1
  // does not, and an unreadable file reads as no switch.
  for (size_t end = all.find('\0'); end != std::string::npos; end = all.find('\0', start)) {
    const std::string argument = all.substr(start, end - start);
    if (argument == std::string("--") + kEnableGpuSwitch)
      return true;
    start = end + 1;
  }
  return false;
}

// The folder of this library: the web-process extension lies beside it.
std::string OwnFolder() {
  Dl_info info;
  // The address of a function in this library leads to the file it was loaded from. On failure the
  // empty result makes CreateContext leave the extensions directory unset.
  if (!dladdr(reinterpret_cast<void*>(&OwnFolder), &info) || !info.dli_fname)
    return std::string();
  gchar* folder = g_path_get_dirname(info.dli_fname);
  // The loader may report a relative path, which is resolved against the current directory.
  gchar* absolute = g_canonicalize_filename(folder, nullptr);
  std::string out(absolute);
  g_free(absolute);
  g_free(folder);
  return out;
}

// The port is written out even when it is the scheme's default, and an invalid URL gives an empty
// text.
std::string OriginText(const ParsedUrl& url) {
  return url.valid ? url.scheme + "://" + url.host + ":" + std::to_string(url.port) : std::string();
}

// The cookie file is made before WebKit opens it, readable by the user only.
void PrepareCookieFile(const std::string& path) {
  // Without O_TRUNC an existing file keeps its cookies.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0)
    close(fd);
  // The mode passed to open counts only when the file is created, so this also narrows a file that
  // was already there.
  chmod(path.c_str(), 0600);
}

void CreateContext() {
  const std::string user_data = VelumBrowserContext::UserDataFolder();
  WebKitWebsiteDataManager* manager = nullptr;
  // Without a data folder the session lives in memory: no log file is opened here and no cookie
  // file is set below.
  if (user_data.empty()) {
    manager = webkit_website_data_manager_new_ephemeral();
  } else {
    const std::string cache = user_data + "/Browser Cache";
    // Must come before PrepareCookieFile, which creates a file in this folder but not the folder
    // itself.
    g_mkdir_with_parents(cache.c_str(), 0700);
    OpenVelumLog(user_data + "/orvelle_browser_debug.log");
    manager = webkit_website_data_manager_new("base-data-directory", cache.c_str(), "base-cache-directory",
                                              cache.c_str(), nullptr);
  }
  g_context = webkit_web_context_new_with_website_data_manager(manager);
  webkit_web_context_set_preferred_languages(g_context, std::array<const gchar*, 2>{"zh-CN", nullptr}.data());
  gchar* bwrap = g_find_program_in_path("bwrap");
  // WebKit's sandbox starts web processes through bwrap, so it is switched on only when that
  // program is on the path.
  if (bwrap) {
    webkit_web_context_set_sandbox_enabled(g_context, TRUE);
  } else {
    VelumLogInfo("bubblewrap is missing: web processes run without their sandbox");
  }
  g_free(bwrap);
  webkit_website_data_manager_set_tls_errors_policy(manager, WEBKIT_TLS_ERRORS_POLICY_FAIL);
  const std::string extensions = OwnFolder();
  if (!extensions.empty())
    webkit_web_context_set_web_extensions_directory(g_context, extensions.c_str());
  // What the web-process extension needs: whom to watch and which origins
  // are the site's.
  const VelumOrigins& origins = VelumOrigins::Get();
  const std::string parent = std::to_string(getpid());
  webkit_web_context_set_web_extensions_initialization_user_data(
      g_context, g_variant_new("(sssb)", parent.c_str(), OriginText(origins.site()).c_str(),
                               OriginText(origins.account()).c_str(), FALSE));

  WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
  webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
  if (!user_data.empty()) {
    const std::string cookie_file = user_data + "/Browser Cache/Cookies";
    PrepareCookieFile(cookie_file);
    webkit_cookie_manager_set_persistent_storage(cookies, cookie_file.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  // The context holds its own reference, so the manager and its cookie manager stay alive;
  // CookieManager later reaches them through the context.
  g_object_unref(manager);

  g_settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(
      g_settings, StartedWithGpu() ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                   : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_media_playback_requires_user_gesture(g_settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(g_settings, FALSE);
  VelumLogInfo("Browser context ready; site " + VelumOrigins::Get().site_host());
}

}  // namespace

void VelumBrowserContext::Start() {
  // The exchange returns the previous value, so only the first call goes on to queue a report.
  if (g_started.exchange(true))
    return;
  // The outcome arrives after the export returned.
  g_start_source = g_idle_add(
      [](gpointer) -> gboolean {
        // Cleared first, so a later Shutdown does not try to remove a source that has already run.
        g_start_source = 0;
        KessamoVelumEventsDispatcher::GetInstance()->SendInitStatus(true);
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

void VelumBrowserContext::Shutdown() {
  // Set before the browsers close, so a call to Context made meanwhile cannot build a new one.
  g_shut_down = true;
  if (g_start_source) {
    g_source_remove(g_start_source);
    g_start_source = 0;
  }
  // Browsers go before the settings and context are released, and the log closes last so that the
  // steps before it can still write to it.
  VelumBrowserRegistry::CloseAll();
  if (g_settings)
    g_object_unref(g_settings);
  g_settings = nullptr;
  if (g_context)
    g_object_unref(g_context);
  g_context = nullptr;
  CloseVelumLog();
}

WebKitWebContext* VelumBrowserContext::Context() {
  // An existing context is returned as it is. Otherwise the result is null before Start and after
  // Shutdown, and callers must allow for that.
  if (g_context || !g_started || g_shut_down)
    return g_context;
  CreateContext();
  // Cookies set before any page was needed go in before the first page.
  WriteKeptCookies();
  return g_context;
}

WebKitCookieManager* VelumBrowserContext::CookieManager() {
  if (!g_context)
    return nullptr;
  // Both objects are borrowed from the context, so the caller must not release the result or use
  // it after Shutdown.
  return webkit_website_data_manager_get_cookie_manager(webkit_web_context_get_website_data_manager(g_context));
}

WebKitSettings* VelumBrowserContext::Settings() {
  return g_settings;
}

std::string VelumBrowserContext::UserDataFolder() {
  const char* data_home = g_get_user_data_dir();
  if (!data_home || !*data_home)
    return std::string();
  const std::string folder = std::string(data_home) + "/orvelle/User Data";
  // An already existing folder also counts as success. The empty text returned on failure is what
  // sends CreateContext to its in-memory branch.
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
    return std::string();
  return folder;
}

}  // namespace velum
