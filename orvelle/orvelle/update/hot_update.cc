/*
 * Installs a downloaded package from a separate process and then starts the new version.
 * LaunchHotUpdate starts that process with the package, its digest and a process id as switches,
 * and RunHotUpdate reads them back there. Under the installer lock, InstallPackage checks the
 * digest, unpacks into a staging folder, compares the files with the manifest, moves them to their
 * version's folder and switches the link "current" to it. The new program starts after the wait
 * for the old one.
 */
#include "orvelle/orvelle/update/hot_update.h"

#include <fcntl.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <memory>

#include "base/base_paths.h"
#include "base/command_line.h"
#include "base/file_util.h"
#include "base/json/json_reader.h"
#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "base/values.h"
#include "base/version.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/instance_lock.h"
#include "orvelle/orvelle/update/client_updater.h"
#include "orvelle/orvelle/update/desktop_entry.h"
#include "orvelle/orvelle/update/update_package.h"
#include "orvelle/orvelle/update/updated_run.h"
#include "orvelle/orvelle/user_runtime_dir.h"

namespace orvelle {
namespace {

constexpr char kPackageSwitch[] = "package";
constexpr char kMd5Switch[] = "md5";
constexpr char kWaitPidSwitch[] = "wait-pid";
// The lock the program checks at start-up: it refuses to start meanwhile.
constexpr char kInstallerLockName[] = "{915299E6-E1EF-4328-B0C3-0A58D8F54AC7}.lock";
constexpr char kVersionsFolder[] = "versions";
constexpr char kCurrentLink[] = "current";
constexpr char kProgramName[] = "orvelle";
// After two minutes the install step goes on even if the old program still runs.
constexpr int kWaitForProgramMs = 120 * 1000;

// Loads the whole file into memory; an unreadable file gives an empty string instead of a digest.
std::string FileSha256(const base::FilePath& path) {
  std::string contents;
  if (!base::ReadFileToString(path, &contents))
    return std::string();
  gchar* digest = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(contents.data()),
                                              contents.size());
  std::string text = digest;
  // GLib allocated the digest, so it is freed with g_free once the string holds its own copy.
  g_free(digest);
  return text;
}

// Whether every file the manifest lists is in |folder| with its digest.
bool VerifyUnpackedFiles(const base::FilePath& folder) {
  std::string text;
  // Reads at most 16 MiB (16 << 20 bytes) of manifest.
  if (!base::ReadFileToString(folder.Append(kManifestName), &text, 16 << 20))
    return false;
  std::unique_ptr<base::Value> root = base::JSONReader::Read(text);
  const base::DictionaryValue* manifest = nullptr;
  const base::DictionaryValue* files = nullptr;
  // An empty file list is refused too, because the loop below would then check nothing and report
  // success.
  if (!root || !root->GetAsDictionary(&manifest) || !manifest->GetDictionary("files", &files) || files->empty())
    return false;
  for (base::DictionaryValue::Iterator it(*files); !it.IsAtEnd(); it.Advance()) {
    std::string expected;
    const base::FilePath file = folder.Append(it.key());
    // Names that are empty, absolute or climb through a parent folder are turned away before the
    // digest is computed, so no file outside the folder is read for them.
    if (it.key().empty() || it.key()[0] == '/' || file.ReferencesParent() || !it.value().GetAsString(&expected) ||
        !DigestsMatch(FileSha256(file), expected)) {
      LOG(WARNING) << "The package's file " << it.key() << " does not match its manifest";
      return false;
    }
  }
  return true;
}

// syncfs writes out the whole file system that holds the folder, which includes the contents of
// all files just unpacked and not only the folder's own entry.
bool SyncFolder(const base::FilePath& folder) {
  const int fd = open(folder.value().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool synced = syncfs(fd) == 0;
  close(fd);
  return synced;
}

// Points the link "current" at |version_folder| in one rename.
bool SwitchCurrent(const base::FilePath& install_root, const std::string& version) {
  const base::FilePath link = install_root.Append(kCurrentLink);
  // symlink cannot replace an existing name, so the new link is made beside the old one and
  // renamed over it. "current" thus leads to either the old or the new version at every moment.
  const base::FilePath staged = install_root.Append(std::string(kCurrentLink) + ".new");
  // A link left by an interrupted run would make symlink fail.
  unlink(staged.value().c_str());
  const std::string target = std::string(kVersionsFolder) + "/" + version;
  if (symlink(target.c_str(), staged.value().c_str()) != 0)
    return false;
  if (rename(staged.value().c_str(), link.value().c_str()) != 0) {
    unlink(staged.value().c_str());
    return false;
  }
  return true;
}

// Returns at once for 0 or a negative id, which kill would take for a group of processes.
void WaitForProcessEnd(pid_t pid) {
  if (pid <= 0)
    return;
  // The descriptor becomes readable when the process ends. Opening it fails on kernels without the
  // call and also when the process is already gone; the loop below covers both.
  const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd >= 0) {
    struct pollfd ended = {fd, POLLIN, 0};
    poll(&ended, 1, kWaitForProgramMs);
    close(fd);
    return;
  }
  // Signal 0 only tests whether the process exists. With steps of 50 ms the limit is reached after
  // 2400 rounds.
  for (int waited = 0; kill(pid, 0) == 0 && waited < kWaitForProgramMs; waited += 50)
    usleep(50 * 1000);
}

}  // namespace

// The result tells only whether the process started; how the install went shows in that process's
// exit code and log.
bool LaunchHotUpdate(const std::string& program, const base::FilePath& package, const std::string& md5,
                     pid_t waited_pid) {
  const bool started =
      StartDetachedProgram({program, std::string("--") + kHotUpdateSwitch, std::string("--") + kPackageSwitch + "=" + package.value(),
             std::string("--") + kMd5Switch + "=" + md5, std::string("--") + kWaitPidSwitch + "=" + std::to_string(waited_pid)});
  if (!started)
    PLOG(WARNING) << "Failed to start the install step " << program;
  return started;
}

// Returns the installed version, or an empty string when the package was not switched to. Once the
// link is switched, a failure to write the version record or the desktop entry no longer changes
// the result.
std::string InstallPackage(const base::FilePath& package, const std::string& md5,
                           const base::FilePath& install_root) {
  // Checked in this process as well, since the file lay on disk between the caller's check and
  // now.
  if (!VerifyInstallerMd5(package, md5)) {
    LOG(WARNING) << "The package failed its digest check; deleted";
    base::DeleteFile(package, false);
    return std::string();
  }
  const std::string version = ReadPackageVersion(package);
  // The version becomes a folder name below, so it has to parse as a version before it is used in
  // a path.
  if (!base::Version(version).IsValid()) {
    LOG(WARNING) << "The package has no version; not installed";
    return std::string();
  }
  const base::FilePath versions = install_root.Append(kVersionsFolder);
  // Lies beside the target so that the later move stays within one folder, and no unfinished
  // unpacking carries a version's plain name.
  const base::FilePath staging = versions.Append(version + ".partial");
  const base::FilePath target = versions.Append(version);
  // Files left by an interrupted attempt would otherwise mix with the new ones.
  base::DeleteFile(staging, true);
  if (!base::CreateDirectory(staging)) {
    PLOG(WARNING) << "Cannot create " << staging.value();
    return std::string();
  }
  // Shared ending for the steps while the staging folder exists: it logs, removes the folder and
  // yields the empty result.
  auto fail = [&staging](const char* what) {
    LOG(WARNING) << what << "; the installed version stays";
    base::DeleteFile(staging, true);
    return std::string();
  };
  if (RunProgram({"tar", "-xzf", package.value(), "-C", staging.value(), "--no-same-owner"}) != 0)
    return fail("The package could not be unpacked");
  // The unpacked manifest must name the same version that was read from the archive and gave the
  // folders their names. An unreadable manifest leaves the text empty.
  if (ManifestVersion([&] {
        std::string text;
        base::ReadFileToString(staging.Append(kManifestName), &text, 16 << 20);
        return text;
      }()) != version ||
      !VerifyUnpackedFiles(staging)) {
    return fail("The unpacked files do not match the package's manifest");
  }
  // Has to come before the move and the switch, so that after a power loss "current" does not lead
  // to files whose contents never reached the disk.
  if (!SyncFolder(staging))
    return fail("The unpacked files could not be written out");
  // Installing the same version again finds its folder in place, and a rename cannot replace a
  // folder that still has files in it.
  if (base::DirectoryExists(target) && !base::DeleteFile(target, true))
    return fail("An earlier copy of this version could not be replaced");
  if (!base::Move(staging, target))
    return fail("The unpacked version could not be put in place");
  if (!SwitchCurrent(install_root, version)) {
    PLOG(WARNING) << "Cannot switch to " << target.value();
    return std::string();
  }
  if (!WriteInstalledVersion(install_root, version))
    PLOG(WARNING) << "Cannot record the installed version " << version;
  base::FilePath data_home;
  if (base::PathProvider(base::DIR_LOCAL_APP_DATA, &data_home))
    WriteDesktopEntry(install_root, data_home);
  return version;
}

// Returns the exit code of the install step, 0 only when the package is installed and the updated
// program has been started.
int RunHotUpdate(const base::CommandLine& command_line) {
  RegisterPathProvider();
  LOG(INFO) << "--- Install step ---";
  const std::string runtime_dir = GetUserRuntimeDir();
  InstanceLock lock(runtime_dir + "/" + kInstallerLockName);
  // Without a runtime folder the lock's path would lie in the root folder, so the empty case ends
  // here before the lock is tried.
  if (runtime_dir.empty() || lock.TryAcquire() != InstanceLock::Result::kAcquired) {
    LOG(WARNING) << "Another install step runs; this one ends";
    return 1;
  }
  const base::FilePath install_root = GetInstallRoot();
  if (install_root.empty() || (!base::DirectoryExists(install_root) && !base::CreateDirectory(install_root))) {
    LOG(WARNING) << "No install folder";
    return 1;
  }
  const std::string version = InstallPackage(command_line.GetSwitchValuePath(kPackageSwitch),
                                             command_line.GetSwitchValueASCII(kMd5Switch), install_root);
  if (version.empty())
    return 1;
  const base::FilePath mark = GetUpdatedRunMarkPath();
  // Left before the updated program starts, so that it can find the mark. Writing no bytes gives 0
  // on success, and a failure is only logged because the install itself is done.
  if (mark.empty() || !base::CreateDirectory(mark.DirName()) || base::WriteFile(mark, "", 0) != 0)
    PLOG(WARNING) << "Cannot leave the updated-run mark";
  LOG(INFO) << "Installed version " << version << "; waiting for the running program to end";
  // Stays 0 when the switch is missing, and then nothing is waited for.
  int pid = 0;
  base::StringToInt(command_line.GetSwitchValueASCII(kWaitPidSwitch), &pid);
  WaitForProcessEnd(pid);
  // The program refuses to start while this lock is held, so it must be released before the start
  // below.
  lock.Release();
  // Goes through the link, which by now leads to the version just installed.
  const base::FilePath program = install_root.Append(kCurrentLink).Append(kProgramName);
  if (!StartDetachedProgram({program.value()})) {
    PLOG(WARNING) << "Cannot start the updated program " << program.value();
    return 1;
  }
  LOG(INFO) << "Started the updated program " << version;
  return 0;
}

}  // namespace orvelle
