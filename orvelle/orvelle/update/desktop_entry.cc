/*
 * Puts the installed program into the desktop's menus by writing an entry and an icon below the
 * user's data folder. RegisterDesktopEntry finds the folders and hands them to WriteDesktopEntry,
 * which first turns the program's path into an Exec value and stops before touching a file when
 * that is impossible. Icon and entry are then written independently, so one can succeed without
 * the other.
 */
#include "orvelle/orvelle/update/desktop_entry.h"

#include <glib.h>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/base_paths.h"
#include "orvelle/orvelle/update/update_package.h"
#include "ui/views/widget/window_class_registrar.h"

namespace orvelle {
namespace {

constexpr char kCurrentLink[] = "current";
constexpr char kProgramName[] = "orvelle";
constexpr mode_t kReadable = 0644;

// |exec| goes in unchanged, so it must already be quoted and escaped by DesktopExecValue.
std::string EntryText(const std::string& exec) {
  return std::string("[Desktop Entry]\n"
                     "Type=Application\n"
                     "Version=1.4\n"
                     "Name=Orvelle\n"
                     "GenericName=Live Streaming\n"
                     "GenericName[zh_CN]=直播工具\n"
                     "Comment=Stream, record and run your Tarkami live room\n"
                     "Comment[zh_CN]=在 Tarkami 直播间直播、录制和管理\n"
                     "Exec=") +
         exec +
         "\n"
         "Icon=orvelle\n"
         "Terminal=false\n"
         "Categories=AudioVideo;Video;Recorder;\n"
         "StartupNotify=true\n"
         "StartupWMClass=" +
         views::WindowClassRegistrar::kWindowClass + "\n";
}

// Creates the parent folders first, since a new user may have neither an icon theme nor an
// applications folder.
bool WriteReadable(const base::FilePath& path, const std::string& data) {
  if (!base::CreateDirectory(path.DirName()) || !base::WriteFileAtomically(path, data, kReadable)) {
    PLOG(WARNING) << "Cannot write " << path.value();
    return false;
  }
  return true;
}

}  // namespace

std::string DesktopExecValue(const base::FilePath& program) {
  const std::string& path = program.value();
  if (!g_utf8_validate(path.data(), static_cast<gssize>(path.size()), nullptr))
    return std::string();
  // Two passes undo the escaping, first the string rules, then the quoting. A '$' is written with
  // two backslashes before it; the first pass leaves one, the second none. A backslash becomes
  // four, then two, then one.
  std::string value = "\"";
  for (char c : path) {
    // GIO looks the program up before it expands the field codes, so no
    // escape of '%' finds it again.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '%')
      return std::string();
    // Inside a quoted argument these four take a backslash; the string
    // escape that the format applies first doubles every backslash.
    if (c == '"' || c == '`' || c == '$')
      value += "\\\\";
    else if (c == '\\')
      value += "\\\\\\";
    value += c;
  }
  return value + "\"";
}

bool WriteDesktopEntry(const base::FilePath& install_root, const base::FilePath& data_home) {
  // The entry names the link and not a version folder, so it need not change when the link is
  // switched.
  const base::FilePath current = install_root.Append(kCurrentLink);
  const std::string exec = DesktopExecValue(current.Append(kProgramName));
  if (exec.empty()) {
    LOG(WARNING) << "The install's path cannot stand in a desktop entry: " << current.value();
    return false;
  }
  std::string icon;
  const base::FilePath icon_source = current.Append(kDesktopIconName);
  const bool icon_read = base::ReadFileToString(icon_source, &icon);
  LOG_IF(WARNING, !icon_read) << "The installed version has no icon at " << icon_source.value();
  // An unread icon is not written, as that would replace an existing icon with an empty file.
  const bool icon_written =
      icon_read && WriteReadable(data_home.Append("icons/hicolor/scalable/apps").Append(kDesktopIconName), icon);
  const bool entry_written = WriteReadable(data_home.Append("applications").Append(kDesktopEntryName), EntryText(exec));
  LOG_IF(INFO, entry_written) << "Desktop entry written for " << current.value();
  return icon_written && entry_written;
}

int RegisterDesktopEntry() {
  base::FilePath data_home;
  const base::FilePath install_root = GetInstallRoot();
  if (install_root.empty() || !base::PathProvider(base::DIR_LOCAL_APP_DATA, &data_home)) {
    LOG(WARNING) << "No data folder for a desktop entry";
    return 1;
  }
  return WriteDesktopEntry(install_root, data_home) ? 0 : 1;
}

}  // namespace orvelle
