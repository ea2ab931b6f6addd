/*
 * Tests the graphics library probe, the system information reader and the relogin launcher against
 * files made in a scratch directory: library folders, a miniature root tree and a shell script to
 * launch. The exceptions are one probe test that uses the host's own libraries and the text
 * formatting test, which fills in a SystemInfo by hand.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "orvelle/orvelle/graphics_probe.h"
#include "orvelle/orvelle/relogin_launcher.h"
#include "orvelle/orvelle/scratch_dir_for_testing.h"
#include "orvelle/orvelle/system_info.h"

namespace orvelle {
namespace {

namespace fs = std::filesystem;

using GraphicsProbeTest = ScratchDirTest;

TEST_F(GraphicsProbeTest, ReportsMissingAndUnloadableLibraries) {
  const std::vector<std::string> folders = {(dir_ / "a").string(), (dir_ / "b").string()};
  EXPECT_EQ(ProbeGraphicsLibraries(folders, {"libEGL.so.1"}), GRAPHICS_PROBE_NOT_FOUND);
  // Placed in the second folder, so the changed result also shows that the search continues past a
  // folder without the library.
  Write("b/libEGL.so.1", "not an ELF file");
  EXPECT_EQ(ProbeGraphicsLibraries(folders, {"libEGL.so.1"}), GRAPHICS_PROBE_NOT_LOADED);
  // A missing library outweighs one that does not load.
  EXPECT_EQ(ProbeGraphicsLibraries(folders, {"libEGL.so.1", "libGL.so.1"}), GRAPHICS_PROBE_NOT_FOUND);
}

// Depends on the host: it passes only where the required graphics libraries are installed and
// load.
TEST_F(GraphicsProbeTest, TheMachinesOwnStackLoads) {
  EXPECT_EQ(ProbeGraphicsLibraries(GraphicsLibraryFolders(), RequiredGraphicsLibraries()),
            GRAPHICS_PROBE_OK);
}

using SystemInfoTest = ScratchDirTest;

TEST_F(SystemInfoTest, ReadsReleaseProcessorsAndAdapters) {
  Write("etc/os-release", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
  Write("proc/cpuinfo",
        "processor\t: 0\nmodel name\t: Test CPU @ 3.00GHz\n\nprocessor\t: 1\nmodel name\t: Test CPU @ 3.00GHz\n");
  Write("sys/class/drm/card0/device/vendor", "0x8086\n");
  Write("sys/class/drm/card0/device/device", "0x3e92\n");
  fs::create_directories(dir_ / "drivers/i915");
  // The expected driver name i915 comes from this link's target. The device folder must exist
  // before the link can be put in it, hence the order.
  fs::create_directory_symlink(dir_ / "drivers/i915", dir_ / "sys/class/drm/card0/device/driver");
  Write("sys/class/drm/card0-HDMI-A-1/status", "connected\n");

  const SystemInfo info = ReadSystemInfo(dir_.string());
  EXPECT_EQ(info.os_version, "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(info.cpu_model, "Test CPU @ 3.00GHz");
  EXPECT_EQ(info.cpu_count, 2);
  // Exactly one adapter: the card0-HDMI-A-1 connector folder must not count as a second card. The
  // 0x prefixes are dropped from the ids.
  EXPECT_EQ(info.gpus, std::vector<std::string>{"i915 8086:3e92"});
  EXPECT_EQ(info.architecture, "x86_64");
  EXPECT_FALSE(info.kernel.empty());
}

TEST(SystemInfoTextTest, LogBlockAndEventText) {
  SystemInfo info;
  info.os_version = "Debian GNU/Linux 12 (bookworm)";
  info.kernel = "6.1.0";
  info.architecture = "x86_64";
  info.cpu_model = "Test CPU";
  info.cpu_count = 8;
  // With no adapters the gpu field is still present, only empty. The kernel goes out under the key
  // "build".
  EXPECT_EQ(SystemInfoEventText(info),
            "windows:Debian GNU/Linux 12 (bookworm);architecture:x86_64;build:6.1.0;cpu:Test CPU;"
            "cpu_count:8;gpu:;");
  info.gpus = {"amdgpu 1002:73bf", "i915 8086:3e92"};
  EXPECT_NE(SystemInfoEventText(info).find(";gpu:amdgpu 1002:73bf,i915 8086:3e92;"), std::string::npos);
  EXPECT_EQ(SystemInfoLogText(info, "1.0.0.1", "/opt/orvelle/orvelle"),
            "\n------------SYS INFO------------\n"
            "Application Version: 1.0.0.1\n"
            "OS Version: Debian GNU/Linux 12 (bookworm) x86_64\n"
            "EXE Path: /opt/orvelle/orvelle\n"
            "------------SYS INFO------------");
}

using ReloginLauncherTest = ScratchDirTest;

TEST_F(ReloginLauncherTest, StartsOneProcessWithOnlyTheReloginSwitch) {
  const fs::path record = dir_ / "started";
  const fs::path program = dir_ / "program";
  Write("program", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" >> '" + record.string() + "'\necho >> '" +
                       record.string() + "'\n");
  fs::permissions(program, fs::perms::owner_all);

  ASSERT_TRUE(LaunchRelogin(program.string()));
  std::string lines;
  // The script runs in its own process, so this polls for up to 200 * 20 ms, or 4 seconds. A
  // separate echo writes the newline after the arguments, so once it is there the argument list is
  // complete.
  for (int i = 0; i < 200 && lines.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream file(record);
    lines.assign(std::istreambuf_iterator<char>(file), {});
  }
  EXPECT_EQ(lines, program.string() + "|--relogin|\n");
  EXPECT_FALSE(LaunchRelogin((dir_ / "missing").string()));
}

}  // namespace
}  // namespace orvelle
