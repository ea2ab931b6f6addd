/*
 * Finds and removes the mark file of an updated run, and queues that run's one-time tasks. The
 * mark and the lock are separate signals: the mark is a file that stays until RemoveUpdatedRunMark
 * is called, while the lock is held only by a live process and can be probed from others. Running
 * the tasks neither checks nor removes the mark; both are left to the caller.
 */
#include "orvelle/orvelle/update/updated_run.h"

#include <memory>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/prefs/pref_service.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/instance_lock.h"
#include "orvelle/orvelle/startup_task_runner.h"
#include "orvelle/orvelle/system_info.h"
#include "orvelle/orvelle/update/client_updater.h"
#include "orvelle/orvelle/user_runtime_dir.h"

namespace orvelle {
namespace {

constexpr char kGlobalFolder[] = "Global";
constexpr char kMarkName[] = "Updated Run";
constexpr int kLowestAudioBitRate = 128;

std::string UpgradeLockPath() {
  const std::string runtime_dir = GetUserRuntimeDir();
  return runtime_dir.empty() ? runtime_dir : runtime_dir + "/" + kUpgradeSourceDataLockName;
}

int DeleteDownloadedInstaller() {
  ClientUpdater::GetInstance().DeleteInstaller();
  return 0;
}

// The lock object is never deleted, as deleting it could give up the lock early. A second call
// finds it held and does not acquire it again. The task returns 0 even when the lock was not
// obtained.
int MarkUpgradeSourceData() {
  // Held until the process ends.
  static InstanceLock* mark = new InstanceLock(UpgradeLockPath());
  const bool held = mark->held() || mark->TryAcquire() == InstanceLock::Result::kAcquired;
  DCHECK(held);
  return 0;
}

int EnableDanmakuHardwareAcceleration(PrefService* prefs) {
  if (IsWindows10Build10240Or10586() && !prefs->GetBoolean("danmakuqina.enable_hwa")) {
    prefs->SetBoolean("danmakuqina.enable_hwa", true);
    prefs->CommitPendingWrite();
  }
  return 0;
}

// Only raises the value: 96 becomes 128, while 128 and 192 stay as they are and cause no write.
int RaiseAudioBitRate(PrefService* prefs) {
  if (prefs->GetInteger("core.audio.bit_rate") < kLowestAudioBitRate) {
    prefs->SetInteger("core.audio.bit_rate", kLowestAudioBitRate);
    prefs->CommitPendingWrite();
  }
  return 0;
}

}  // namespace

base::FilePath GetUpdatedRunMarkPath() {
  base::FilePath user_data;
  if (!base::PathService::Get(DIR_USER_DATA, &user_data)) {
    DCHECK(false) << "Failed to acquire user data directory";
    return base::FilePath();
  }
  return user_data.Append(kGlobalFolder).Append(kMarkName);
}

// Only the file's existence counts; its content is not read.
bool IsUpdatedRun() {
  const base::FilePath mark = GetUpdatedRunMarkPath();
  return !mark.empty() && base::PathExists(mark);
}

void RemoveUpdatedRunMark() {
  const base::FilePath mark = GetUpdatedRunMarkPath();
  if (!mark.empty())
    base::DeleteFile(mark, false);
}

// |prefs| is bound unretained, so it must outlive the queued tasks. The first call fixes the
// thread the runner uses, and it needs a task runner there. A further call would add the same four
// tasks to the same runner again.
void RunUpdatedRunTasks(PrefService* prefs) {
  LOG(INFO) << "First run after an update: running its tasks";
  // One list per process; it lives as long as the process.
  static StartupTaskRunner* runner =
      new StartupTaskRunner(true, base::Callback<void(int)>(), base::ThreadTaskRunnerHandle::Get());
  runner->AddTask(base::Bind(&DeleteDownloadedInstaller));
  runner->AddTask(base::Bind(&MarkUpgradeSourceData));
  runner->AddTask(base::Bind(&EnableDanmakuHardwareAcceleration, base::Unretained(prefs)));
  runner->AddTask(base::Bind(&RaiseAudioBitRate, base::Unretained(prefs)));
  runner->StartRunningTasks();
}

bool IsUpgradeSourceDataMarked() {
  const std::string path = UpgradeLockPath();
  return !path.empty() && InstanceLock::IsHeldExclusively(path);
}

}  // namespace orvelle
