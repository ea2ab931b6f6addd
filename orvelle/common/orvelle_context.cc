/*
 * Works out where the launcher lies, which version it has and which folder holds the main library.
 * Init gathers the launcher's path and version and passes both to InitForTesting, which fills the
 * fields for real runs as well as tests. The getters only hand out those fields, so initialization
 * has to come first.
 */
#include "orvelle/common/orvelle_context.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/base_paths.h"
#include "base/file_util.h"
#include "base/json/json_reader.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/values.h"
#include "base/version.h"
#include "orvelle_version.h"

namespace {

const char kMainLibraryName[] = "liborvelle.so";

bool CanOpenForReading(const base::FilePath& path) {
  int fd = open(path.value().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// The version an update package recorded in the manifest beside the
// program when it installed it; empty for a program run from its build.
std::string InstalledManifestVersion(const base::FilePath& exe_dir) {
  std::string text;
  // A manifest larger than 1 << 20 bytes (1 MiB) fails the read and counts as no recorded version.
  if (!base::ReadFileToString(exe_dir.Append("manifest.json"), &text, 1 << 20))
    return std::string();
  std::unique_ptr<base::Value> root = base::JSONReader::Read(text);
  const base::DictionaryValue* manifest = nullptr;
  std::string version;
  // The manifest pointer refers into root and is valid only while root lives. A missing "version"
  // leaves the string empty, and Init then uses the build's version.
  if (root && root->GetAsDictionary(&manifest))
    manifest->GetString("version", &version);
  return version;
}

}  // namespace

OrvelleContext* OrvelleContext::Current() {
  static OrvelleContext context;
  return &context;
}

void OrvelleContext::Init() {
  base::FilePath exe_path;
  base::PathService::Get(base::FILE_EXE, &exe_path);
  // The launcher is built with the program, so its version is the build's,
  // unless the package it was installed from gave it another.
  const std::string installed = InstalledManifestVersion(exe_path.DirName());
  InitForTesting(exe_path, base::Version(installed).IsValid() ? installed : std::string(ORVELLE_VERSION));
}

void OrvelleContext::InitForTesting(const base::FilePath& exe_path, const std::string& exe_version) {
  DCHECK(!inited_) << "OrvelleContext can't be initialized twice!";
  exe_dir_ = exe_path.DirName();
  exe_ver_ = base::Version(exe_version).IsValid() ? exe_version : std::string();
  main_dll_path_ = exe_dir_.Append(kMainLibraryName);
  if (!CanOpenForReading(main_dll_path_) && !exe_ver_.empty()) {
    main_dll_path_ = exe_dir_.Append(exe_ver_).Append(kMainLibraryName);
    DCHECK(CanOpenForReading(main_dll_path_)) << main_dll_path_.value();
  }
  main_dir_ = main_dll_path_.DirName();
  mode_ = ApplicationMode::OrvelleKessamo;
  inited_ = true;
}

string16 OrvelleContext::GetExecutableVersion() const { return base::UTF8ToUTF16(GetExecutableVersionASCII()); }

std::string OrvelleContext::GetExecutableVersionASCII() const {
  DCHECK(!exe_ver_.empty());
  return exe_ver_;
}

const base::FilePath& OrvelleContext::GetMainDirectory() const {
  DCHECK(!main_dir_.empty());
  return main_dir_;
}
