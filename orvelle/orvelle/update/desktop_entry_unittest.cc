#include "orvelle/orvelle/update/desktop_entry.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ui/views/widget/window_class_registrar.h"

namespace orvelle {
namespace {

namespace fs = std::filesystem;

constexpr char kIcon[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\"/>\n";

// A missing file reads as empty, which the wait for the started program relies on.
std::string ReadAll(const fs::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An install under |root| as the update step leaves it, whose program is a
// script that writes the path it was started by to $ENTRY_STARTED.
fs::path MakeInstall(const fs::path& root) {
  const fs::path install_root = root / "orvelle" / "Application";
  const fs::path version = install_root / "versions" / "1.0.0.1";
  fs::create_directories(version);
  // $0 is the path used to start the script, so the file shows which path the entry led to.
  std::ofstream(version / "orvelle") << "#!/bin/sh\nprintf %s \"$0\" >\"$ENTRY_STARTED\"\n";
  // Without the execute permission the launcher would not find a program to start.
  fs::permissions(version / "orvelle", fs::perms::owner_all);
  std::ofstream(version / kDesktopIconName) << kIcon;
  // The target is relative to the folder that holds the link, not to the working directory.
  fs::create_directory_symlink("versions/1.0.0.1", install_root / "current");
  return install_root;
}

// The parameter is the name of a folder on the path to both the install and the data folder.
class DesktopEntryTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/orvelle-desktop-entry-XXXXXX";
    // mkdtemp replaces the X characters in the array itself, so it has to be writable.
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// Whatever the path of the user's folders holds, the entry is valid, names
// the program's window class and icon, and the desktop's own launcher
// starts the installed program from it.
TEST_P(DesktopEntryTest, TheEntryIsValidAndStartsTheInstalledProgram) {
  const fs::path home = dir_ / GetParam();
  const fs::path install_root = MakeInstall(home);
  const fs::path data_home = home / "data";
  ASSERT_TRUE(WriteDesktopEntry(base::FilePath(install_root.string()), base::FilePath(data_home.string())));

  const fs::path entry = data_home / "applications" / kDesktopEntryName;
  // The path stands in single quotes for the shell, so no parameter may contain one.
  const std::string validate = "desktop-file-validate '" + entry.string() + "' >'" + (dir_ / "validate.out").string() +
                               "' 2>&1";
  EXPECT_EQ(std::system(validate.c_str()), 0) << ReadAll(dir_ / "validate.out");
  // The validator can print warnings and still exit with 0, so its output must be empty too.
  EXPECT_EQ(ReadAll(dir_ / "validate.out"), "");
  EXPECT_EQ(ReadAll(data_home / "icons/hicolor/scalable/apps" / kDesktopIconName), kIcon);

  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  ASSERT_NE(info, nullptr) << ReadAll(entry);
  gchar* wm_class = g_desktop_app_info_get_string(info, "StartupWMClass");
  EXPECT_STREQ(wm_class, views::WindowClassRegistrar::kWindowClass);
  g_free(wm_class);
  gchar* icon = g_desktop_app_info_get_string(info, "Icon");
  EXPECT_STREQ(icon, "orvelle");
  g_free(icon);
  const fs::path started = dir_ / "started";
  // Set before the launch because the script inherits its environment from this process.
  setenv("ENTRY_STARTED", started.c_str(), 1);
  GError* error = nullptr;
  EXPECT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error)) << (error ? error->message : "");
  g_clear_error(&error);
  g_object_unref(info);
  // The launch returns without waiting for the script, so its file is polled for up to 250 times
  // 20 ms, 5 seconds.
  for (int i = 0; i < 250 && ReadAll(started).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ReadAll(started), (install_root / "current" / "orvelle").string()) << ReadAll(entry);
}

INSTANTIATE_TEST_SUITE_P(Paths, DesktopEntryTest,
                         testing::Values("plain", "with space", "quote\"dollar$back`tick", "back\\slash", "中文 文件夹"));

TEST(DesktopExecValueTest, APathThatNoEntryCanHoldIsRefused) {
  // A control character, a byte that is not valid UTF-8 and a percent sign: each alone is enough
  // for an empty result.
  EXPECT_EQ(DesktopExecValue(base::FilePath("/home/a\nb/orvelle")), "");
  EXPECT_EQ(DesktopExecValue(base::FilePath("/home/\xff/orvelle")), "");
  EXPECT_EQ(DesktopExecValue(base::FilePath("/home/per%cent %U/orvelle")), "");
}

TEST(DesktopEntryWriteTest, AVersionWithoutItsIconStillGetsItsEntryAndSaysSo) {
  char dir_template[] = "/tmp/orvelle-desktop-entry-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  const fs::path install_root = MakeInstall(dir);
  // Goes through the link, so the icon disappears from the version folder itself.
  fs::remove(install_root / "current" / kDesktopIconName);
  // False reports the missing icon even though the entry is written.
  EXPECT_FALSE(WriteDesktopEntry(base::FilePath(install_root.string()), base::FilePath((dir / "data").string())));
  EXPECT_TRUE(fs::exists(dir / "data/applications" / kDesktopEntryName));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orvelle
