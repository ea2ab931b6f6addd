// What the start-up log and the system information report say about the
// machine: the OS release and kernel, the architecture, the processor and
// the display adapters.
#pragma once

#include <string>
#include <vector>

namespace orvelle {

struct SystemInfo {
  std::string os_version;    // "Debian GNU/Linux 12 (bookworm)", from os-release.
  std::string kernel;        // uname release, "6.1.0-18-amd64".
  std::string architecture;  // "x86", "x86_64", or empty when unknown.
  std::string cpu_model;     // "model name" of /proc/cpuinfo.
  int cpu_count = 0;
  std::vector<std::string> gpus;  // One entry per DRM adapter: "driver vendor:device".
};

// Reads the facts from |root| ("/" normally; tests pass a fixture tree).
SystemInfo ReadSystemInfo(const std::string& root = "/");

// The start-up log block, each line ended by a newline, after a leading one:
// "------------SYS INFO------------", the application version, the OS, the
// executable's path, the closing rule.
std::string SystemInfoLogText(const SystemInfo& info, const std::string& app_version,
                              const std::string& exe_path);

// The text of the system information usage event; every item, the last one
// included, is followed by ";".
std::string SystemInfoEventText(const SystemInfo& info);

// Whether the system is the Windows 10 build 10240 or 10586 whose overlay
// needs hardware acceleration; never on Linux.
inline bool IsWindows10Build10240Or10586() {
  return false;
}

}  // namespace orvelle
