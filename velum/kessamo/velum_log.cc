/*
 * Appends stamped lines to one file through a process-wide descriptor, where -1 means closed and
 * turns VelumLogInfo into a no-op.
 */
#include "velum/kessamo/velum_log.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <cstdio>

namespace velum {
namespace {

int g_log_fd = -1;

}  // namespace

void OpenVelumLog(const std::string& path) {
  // Lets a second open switch files without leaking the first descriptor.
  CloseVelumLog();
  // A failed open gives -1, so logging simply stays off.
  g_log_fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void CloseVelumLog() {
  if (g_log_fd >= 0)
    close(g_log_fd);
  g_log_fd = -1;
}

void VelumLogInfo(const std::string& text) {
  if (g_log_fd < 0)
    return;
  GDateTime* now = g_date_time_new_now_local();
  gchar* stamp = g_date_time_format(now, "%m%d/%H%M%S");
  const std::string line = "[" + std::to_string(getpid()) + ":" + stamp + ":INFO] " + text + "\n";
  g_free(stamp);
  g_date_time_unref(now);
  ssize_t ignored = write(g_log_fd, line.data(), line.size());
  (void)ignored;
}

}  // namespace velum
