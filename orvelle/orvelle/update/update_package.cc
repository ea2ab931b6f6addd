/*
 * Reads version strings from package manifests and the install record, computes and compares MD5
 * digests, and starts other programs without a shell. Manifest and record share one JSON field
 * reader; a package's version comes from tar's output, captured by RunProgram. No state is kept
 * between calls, and failures come back as an empty string, false or -1.
 */
#include "orvelle/orvelle/update/update_package.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "base/file_util.h"
#include "base/files/file.h"
#include "base/json/json_reader.h"
#include "base/json/json_writer.h"
#include "base/logging.h"
#include "base/values.h"
#include "orvelle/common/orvelle_paths.h"

extern char** environ;

namespace orvelle {
namespace {

constexpr char kInstallFolder[] = "Application";
constexpr char kInstallationRecord[] = "installation.json";
constexpr char kInstalledVersionKey[] = "DisplayVersion";
constexpr size_t kMd5BlockSize = 0x400000;

// |dictionary| points into |root|, so the value is copied out before |root| goes. Text that does
// not parse, a root that is not an object and an absent key all give an empty string.
std::string StringField(const std::string& json, const char* key) {
  std::unique_ptr<base::Value> root = base::JSONReader::Read(json);
  const base::DictionaryValue* dictionary = nullptr;
  std::string value;
  if (root && root->GetAsDictionary(&dictionary))
    dictionary->GetString(key, &value);
  return value;
}

}  // namespace

base::FilePath GetInstallRoot() {
  base::FilePath product = GetLocalAppDataProductDir();
  return product.empty() ? product : product.Append(kInstallFolder);
}

std::string ReadInstalledVersion(const base::FilePath& install_root) {
  std::string record;
  if (install_root.empty() || !base::ReadFileToString(install_root.Append(kInstallationRecord), &record, 1 << 16))
    return std::string();
  return StringField(record, kInstalledVersionKey);
}

// Replaces the whole record with an object of one key, so other keys in an earlier file are lost.
// The atomic write keeps a reader from finding half a record.
bool WriteInstalledVersion(const base::FilePath& install_root, const std::string& version) {
  base::DictionaryValue record;
  record.SetString(kInstalledVersionKey, version);
  std::string text;
  base::JSONWriter::Write(record, &text);
  return base::WriteFileAtomically(install_root.Append(kInstallationRecord), text, 0600);
}

std::string ManifestVersion(const std::string& manifest) {
  return StringField(manifest, "version");
}

std::string ReadPackageVersion(const base::FilePath& package) {
  std::string manifest;
  // The manifest is the first member, so tar stops right after it.
  if (RunProgram({"tar", "-xzOf", package.value(), "--occurrence=1", kManifestName}, &manifest) != 0)
    return std::string();
  return ManifestVersion(manifest);
}

std::string ComputeFileMd5(const base::FilePath& path) {
  base::File file(path, base::File::FLAG_OPEN | base::File::FLAG_READ);
  if (!file.IsValid())
    return std::string();
  GChecksum* checksum = g_checksum_new(G_CHECKSUM_MD5);
  std::unique_ptr<char[]> block(new char[kMd5BlockSize]);
  int64_t offset = 0;
  bool ok = true;
  while (true) {
    const int read = file.Read(offset, block.get(), static_cast<int>(kMd5BlockSize));
    if (read < 0)
      ok = false;
    if (read <= 0)
      break;
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(block.get()), read);
    offset += read;
  }
  // A read error gives an empty result, not the digest of a part of the file. The checksum owns
  // the string it returns, so it is copied before the free.
  std::string digest = ok ? g_checksum_get_string(checksum) : "";
  g_checksum_free(checksum);
  return digest;
}

// An empty |computed| is ComputeFileMd5's failure value, so it matches nothing, not even an empty
// |expected|.
bool DigestsMatch(const std::string& computed, const std::string& expected) {
  return !computed.empty() && computed.size() == expected.size() &&
         strncasecmp(computed.c_str(), expected.c_str(), computed.size()) == 0;
}

namespace {

// The pointers borrow the strings in |arguments|, which must stay alive and unchanged until the
// spawn call returns.
std::vector<char*> ArgvOf(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

}  // namespace

bool StartDetachedProgram(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = ArgvOf(arguments);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // No PATH search here, unlike posix_spawnp in RunProgram: the first argument must be a path.
  const int result = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (result != 0) {
    errno = result;
    return false;
  }
  return true;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output, size_t max_output) {
  int pipe_fds[2] = {-1, -1};
  if (pipe2(pipe_fds, O_CLOEXEC) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  if (!output)
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args = ArgvOf(argv);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must close before the loop below; while it stays open, read would wait
  // for more data and never return 0.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    return -1;
  }
  char buffer[16384];
  ssize_t count = 0;
  while ((count = read(pipe_fds[0], buffer, sizeof(buffer))) != 0) {
    if (count < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    // Past the limit the loop still reads, and discards, because a child writing to a full pipe
    // would block. With 1048000 bytes kept of 1048576 and 16384 just read, 576 are appended.
    if (output && output->size() < max_output)
      output->append(buffer, std::min(static_cast<size_t>(count), max_output - output->size()));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orvelle
