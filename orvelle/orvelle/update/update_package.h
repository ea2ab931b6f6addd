// The update package and the per-user install it goes into.
//
// A package is a gzip-compressed tar archive of the program's folder (the
// launcher, its libraries, plug-ins and resources) whose first member is
// "manifest.json": {"version": "1.0.0.2", "files": {"<relative path>":
// "<sha256>", ...}}. The install lives under the XDG data home:
//   orvelle/Application/versions/<version>/   one folder per installed version
//   orvelle/Application/current               link to the running version's folder
//   orvelle/Application/installation.json     {"DisplayVersion": "<version>"}
#pragma once

#include <string>
#include <vector>

#include "base/files/file_path.h"

namespace orvelle {

inline constexpr char kManifestName[] = "manifest.json";

// orvelle/Application under the XDG data home; empty when that is unknown.
base::FilePath GetInstallRoot();

// The version the install under |install_root| records; empty when none.
std::string ReadInstalledVersion(const base::FilePath& install_root);
bool WriteInstalledVersion(const base::FilePath& install_root, const std::string& version);

// The manifest's version text of a package; empty when the package or its
// manifest cannot be read.
std::string ReadPackageVersion(const base::FilePath& package);

// The version in a manifest text; empty when it has none.
std::string ManifestVersion(const std::string& manifest);

// The file's MD5 digest as 32 lower-case hexadecimal digits, read in 4 MiB
// blocks; empty when the file cannot be read.
std::string ComputeFileMd5(const base::FilePath& path);

// Whether two hexadecimal digests are the same, whatever their case.
bool DigestsMatch(const std::string& computed, const std::string& expected);

// Runs |argv| (no shell) to its end with its standard output in |output|
// (at most |max_output| bytes kept); its exit status, -1 when it could not
// run or was killed.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               size_t max_output = 1 << 20);

// Starts |argv| (no shell) in a session of its own, so that it outlives
// this process, and does not wait for it. False, with errno, when it could
// not start.
bool StartDetachedProgram(const std::vector<std::string>& argv);

}  // namespace orvelle
