#include "orvelle/common/orvelle_context.h"

#include <fcntl.h>
#include <unistd.h>

#include "base/base_paths.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/strings/utf_string_conversions.h"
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

}  // namespace

OrvelleContext* OrvelleContext::Current() {
  static OrvelleContext context;
  return &context;
}

void OrvelleContext::Init() {
  base::FilePath exe_path;
  base::PathService::Get(base::FILE_EXE, &exe_path);
  // The launcher is built with the program, so its version is the build's.
  InitForTesting(exe_path, ORVELLE_VERSION);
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
