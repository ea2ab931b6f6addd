// OrvelleContext: where the launcher and the main library lie, the
// launcher's version and the application mode. Init() runs once, first
// thing in OrvelleMain; everything else only reads it.
#pragma once

#include <string>

#include "base/files/file_path.h"
#include "base/strings/string16.h"

enum class ApplicationMode {
  OrvelleKessamo = 0,  // live streaming
  OrvelleUGC = 1,      // video upload
};

class OrvelleContext {
 public:
  // The process's context, made on first use.
  static OrvelleContext* Current();

  // Finds the launcher (the process image) and the main library: beside
  // the launcher, else in a folder named by the launcher's version.
  void Init();
  bool inited() const { return inited_; }

  // The launcher's dotted version (empty when it is not a valid version).
  string16 GetExecutableVersion() const;
  std::string GetExecutableVersionASCII() const;
  const base::FilePath& GetExecutableDirectory() const { return exe_dir_; }
  const base::FilePath& GetMainLibraryPath() const { return main_dll_path_; }
  const base::FilePath& GetMainDirectory() const;

  ApplicationMode GetApplicationMode() const { return mode_; }
  // The launcher's switch "upload-mode" enters the upload mode; Init always
  // starts in the live-streaming mode.
  void SetApplicationMode(ApplicationMode mode) { mode_ = mode; }
  bool InApplicationMode(ApplicationMode mode) const { return mode_ == mode; }

  // For tests: a context laid out as given, as Init would find it.
  void InitForTesting(const base::FilePath& exe_path, const std::string& exe_version);

 private:
  bool inited_ = false;
  ApplicationMode mode_ = ApplicationMode::OrvelleKessamo;
  base::FilePath exe_dir_;
  std::string exe_ver_;
  base::FilePath main_dll_path_;
  base::FilePath main_dir_;
};
