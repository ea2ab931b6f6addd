/*
 * Detects a first start by a missing marker file and runs the startup checks for the current mode.
 * Detection and marking are separate steps: testing for the marker does not create it, so every
 * start counts as the first until CreateSentinel succeeds.
 */
#include "orvelle/orvelle/first_run.h"

#include "base/bind.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/common/orvelle_context.h"
#include "orvelle/orvelle/critical_message_box.h"
#include "orvelle/orvelle/graphics_probe.h"
#include "orvelle/orvelle/startup_task_runner.h"

namespace first_run {

namespace {

constexpr char kSentinelFile[] = "First Run";

// Texts of the missing-graphics box: the caption, then the texts for "not
// found" and "found but not loadable".
constexpr char kGraphicsCaption[] = "提示";
constexpr char kGraphicsNotFound[] = "未找到直播所需的图形组件（OpenGL/EGL），请先安装显卡驱动。";
constexpr char kGraphicsNotLoaded[] = "直播所需的图形组件（OpenGL/EGL）无法加载，请检查显卡驱动。";

base::FilePath SentinelPath(const base::FilePath& user_data_dir) {
  return user_data_dir.Append("Global").Append(kSentinelFile);
}

}  // namespace

bool IsFirstRun(const base::FilePath& user_data_dir) {
  // Without a folder there is nowhere to look, so the start is treated as a first one.
  if (user_data_dir.empty()) {
    DLOG(ERROR) << "Failed to acquire user data directory";
    return true;
  }
  return !base::PathExists(SentinelPath(user_data_dir));
}

bool CreateSentinel(const base::FilePath& user_data_dir) {
  // WriteFile returns the number of bytes written, or -1 on failure, so 0 is success for an empty
  // file.
  return base::WriteFile(SentinelPath(user_data_dir), "", 0) == 0;
}

bool DoFirstRunTasks() {
  // Starts as success, so a mode that adds no task has no failing result to report.
  int last_result = 0;
  StartupTaskRunner runner(false, base::Bind([](int* out, int result) { *out = result; }, &last_result),
                           base::MessageLoop::current()->task_runner());
  if (OrvelleContext::Current()->InApplicationMode(ApplicationMode::OrvelleKessamo))
    runner.AddTask(base::Bind(&ValidateGraphicsComponents));
  runner.StartRunningTasks();
  return last_result == 0;
}

int ValidateGraphicsComponents() {
  const orvelle::GraphicsProbeResult result =
      orvelle::ProbeGraphicsLibraries(orvelle::GraphicsLibraryFolders(), orvelle::RequiredGraphicsLibraries());
  if (result == orvelle::GRAPHICS_PROBE_OK)
    return 0;
  // OK has already returned, so the only result left besides NOT_LOADED is NOT_FOUND.
  const char* text = result == orvelle::GRAPHICS_PROBE_NOT_LOADED ? kGraphicsNotLoaded : kGraphicsNotFound;
  LOG(ERROR) << text << "; error code: " << result;
  orvelle::ShowWarningMessageBox(text, kGraphicsCaption);
  return result;
}

}  // namespace first_run
