/*
 * Gathers facts about the machine from os-release, procfs, sysfs and uname, and formats them as a
 * log block or as usage event text. ReadSystemInfo fills a SystemInfo through one helper per
 * source, and the two text functions only read that struct. A source that can't be opened leaves
 * its field empty or zero, except the OS version, which falls back to "Linux".
 */
#include "orvelle/orvelle/system_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "orvelle/orvelle/usage_event_text.h"

namespace orvelle {

namespace {

namespace fs = std::filesystem;

constexpr char kRule[] = "------------SYS INFO------------";

// Gives an empty string when the file is missing or empty; ReadGpus relies on that to skip
// entries.
std::string ReadFirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// Strips one pair of matching quotes: "Debian" in quotes becomes Debian, while a lone quote
// character is shorter than 2 and stays as it is.
std::string Unquote(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

std::string ReadOsVersion(const fs::path& root) {
  // The names are relative on purpose: an absolute right-hand path would replace root in the join.
  // The second file is also tried when the first has no PRETTY_NAME line.
  for (const char* name : {"etc/os-release", "usr/lib/os-release"}) {
    std::ifstream file(root / name);
    std::string line;
    while (std::getline(file, line)) {
      // The prefix is 12 characters long, hence the substr(12) below.
      if (line.rfind("PRETTY_NAME=", 0) == 0)
        return Unquote(line.substr(12));
    }
  }
  return "Linux";
}

void ReadCpu(const fs::path& root, SystemInfo* info) {
  std::ifstream file(root / "proc/cpuinfo");
  std::string line;
  while (std::getline(file, line)) {
    // There is one such line for each logical processor, so cores with two threads count twice.
    if (line.rfind("processor", 0) == 0) {
      ++info->cpu_count;
    } else if (info->cpu_model.empty() && line.rfind("model name", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos)
        info->cpu_model = line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  }
}

// Hex ids in sysfs read "0x8086"; the report wants "8086".
std::string PciId(const fs::path& path) {
  std::string id = ReadFirstLine(path);
  return id.rfind("0x", 0) == 0 ? id.substr(2) : id;
}

std::vector<std::string> ReadGpus(const fs::path& root) {
  std::vector<std::string> gpus;
  std::error_code error;
  const fs::path drm = root / "sys/class/drm";
  // With the error code, a missing directory yields an empty range instead of an exception, and
  // the list stays empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(drm, error)) {
    const std::string name = entry.path().filename().string();
    // card0, card1 ...: the adapters; card0-HDMI-A-1 and the like are their outputs.
    if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos)
      continue;
    const fs::path device = entry.path() / "device";
    const std::string vendor = PciId(device / "vendor");
    if (vendor.empty())
      continue;
    // The driver entry is a link whose last component is the driver's name; a failed read gives an
    // empty path and so no prefix. A link ending in i915 with ids 0x8086 and 0x3e92 becomes "i915
    // 8086:3e92".
    const std::string driver = fs::read_symlink(device / "driver", error).filename().string();
    std::string text = driver.empty() ? std::string() : driver + " ";
    gpus.push_back(text + vendor + ":" + PciId(device / "device"));
  }
  // Directory order is unspecified; sorting makes the report the same from run to run.
  std::sort(gpus.begin(), gpus.end());
  return gpus;
}

// Accepts i386 to i686 by pattern, whatever the second character is; a machine such as aarch64
// gives an empty string.
std::string NormalizedArchitecture(const std::string& machine) {
  if (machine == "x86_64" || machine == "amd64")
    return "x86_64";
  if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86")
    return "x86";
  return std::string();
}

}  // namespace

SystemInfo ReadSystemInfo(const std::string& root_path) {
  const fs::path root(root_path);
  SystemInfo info;
  info.os_version = ReadOsVersion(root);
  utsname names;
  // This asks the running kernel, not the tree under root, so a fixture has no influence on these
  // two fields. Both stay empty if the call fails.
  if (uname(&names) == 0) {
    info.kernel = names.release;
    info.architecture = NormalizedArchitecture(names.machine);
  }
  ReadCpu(root, &info);
  info.gpus = ReadGpus(root);
  return info;
}

std::string SystemInfoLogText(const SystemInfo& info, const std::string& app_version,
                              const std::string& exe_path) {
  std::ostringstream text;
  text << "\n" << kRule << "\n"
       << "Application Version: " << app_version << "\n"
       << "OS Version: " << info.os_version << " " << info.architecture << "\n"
       << "EXE Path: " << exe_path << "\n"
       << kRule;
  return text.str();
}

std::string SystemInfoEventText(const SystemInfo& info) {
  std::string gpus;
  // The comma goes before each entry but the first, so two adapters read "a,b" and none gives an
  // empty item.
  for (const std::string& gpu : info.gpus)
    gpus += (gpus.empty() ? "" : ",") + gpu;
  return UsageEventText(true)
      .Add("windows", info.os_version)
      .Add("architecture", info.architecture)
      .Add("build", info.kernel)
      .Add("cpu", info.cpu_model)
      .Add("cpu_count", info.cpu_count)
      .Add("gpu", gpus)
      .text();
}

}  // namespace orvelle
