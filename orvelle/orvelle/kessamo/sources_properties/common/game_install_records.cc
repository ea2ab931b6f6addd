/*
 * Reads the platform's records and desktop entries into a map from app id to location, then adds
 * the map to the table loaded from the JSON file. Each root leads to its library folders and each
 * library to its manifests; desktop entries come last. The map keeps the first location found for
 * an id, and the table keeps keys it already has, so the order of precedence is table file,
 * manifests, desktop entries. A record that is missing or unreadable adds nothing and does not
 * stop the rest.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_records.h"

#include <glib.h>

#include <cctype>
#include <map>

#include "base/file_util.h"
#include "base/files/file_enumerator.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_table.h"

namespace {

// The app id is appended directly, so the trailing space is part of the key name: "Steam App 570".
constexpr char kUninstallPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App ";
constexpr char kLaunchAddress[] = "steam://rungameid/";
// Records and desktop entries are a few kilobytes; anything larger is not one.
constexpr size_t kMaxRecordSize = 1 << 20;

// Accepts 1 to 12 digits, since the text becomes part of a key path: "570" passes, while "" and
// "57a" do not.
bool IsAppId(const std::string& text) {
  if (text.empty() || text.size() > 12)
    return false;
  for (char c : text) {
    if (!isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  return true;
}

// A file above the limit fails to read like a missing one and gives an empty text, so a cut-off
// record is never parsed.
std::string ReadRecord(const base::FilePath& file) {
  std::string text;
  if (!base::ReadFileToString(file, &text, kMaxRecordSize))
    return std::string();
  return text;
}

// A quoted string at |*pos| (escapes as the platform writes them), else false.
bool ReadQuoted(const std::string& text, size_t* pos, std::string* out) {
  // |*pos| stands on the opening quote, so reading begins one further on. On success it moves past
  // the closing quote; on failure it stays where it was, so a caller must stop and not try again.
  out->clear();
  for (size_t i = *pos + 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      *pos = i + 1;
      return true;
    }
    if (text[i] == '\\' && i + 1 < text.size())
      ++i;
    out->push_back(text[i]);
  }
  return false;
}

// The library folders one platform root knows: itself, and every "path" (or,
// in the older form, numbered entry) of its "libraryfolders.vdf".
std::vector<std::string> LibraryFolders(const base::FilePath& root) {
  // The root comes first even without a record. If the record names it again, its manifests are
  // read twice, which changes nothing because the map keeps the first entry.
  std::vector<std::string> folders = {root.value()};
  const base::FilePath record = root.Append("steamapps").Append("libraryfolders.vdf");
  for (const VdfEntry& entry : ParseVdf(ReadRecord(record))) {
    // In the newer form the path lies under "libraryfolders" and a number, hence two parents; in
    // the older form the number is itself the key, hence one.
    const bool new_form = entry.key == "path" && entry.parents.size() == 2;
    const bool old_form = IsAppId(entry.key) && entry.parents.size() == 1;
    if ((new_form || old_form) && !entry.value.empty() && entry.value[0] == '/')
      folders.push_back(entry.value);
  }
  return folders;
}

// App id to install folder of every manifest in |library|.
void ReadManifests(const std::string& library, std::map<std::string, std::string>* apps) {
  const base::FilePath apps_folder = base::FilePath(library).Append("steamapps");
  base::FileEnumerator manifests(apps_folder, false, base::FileEnumerator::FILES, "appmanifest_*.acf");
  for (base::FilePath manifest = manifests.Next(); !manifest.empty(); manifest = manifests.Next()) {
    std::string app_id, install_dir;
    for (const VdfEntry& entry : ParseVdf(ReadRecord(manifest))) {
      // Only pairs directly inside the outer block count; a deeper block may use the same key
      // names for something else.
      if (entry.parents.size() != 1)
        continue;
      if (entry.key == "appid")
        app_id = entry.value;
      else if (entry.key == "installdir")
        install_dir = entry.value;
    }
    // The folder is a name inside "common"; anything else is not a manifest we trust.
    if (!IsAppId(app_id) || install_dir.empty() || install_dir.find('/') != std::string::npos || install_dir == "..")
      continue;
    // For library "/games" and folder "dota 2 beta" this gives "/games/steamapps/common/dota 2
    // beta". An id already found in an earlier library keeps its location.
    apps->emplace(app_id, apps_folder.value() + "/common/" + install_dir);
  }
}

// App id to the entry's file for every desktop entry that starts an app by its address.
void ReadDesktopEntries(const base::FilePath& folder, std::map<std::string, std::string>* apps) {
  base::FileEnumerator entries(folder, false, base::FileEnumerator::FILES, "*.desktop");
  for (base::FilePath file = entries.Next(); !file.empty(); file = entries.Next()) {
    GKeyFile* key_file = g_key_file_new();
    gchar* exec = nullptr;
    // If the file does not load or has no Exec line, exec stays null, the command becomes empty,
    // and the entry is skipped below.
    if (g_key_file_load_from_file(key_file, file.value().c_str(), G_KEY_FILE_NONE, nullptr))
      exec = g_key_file_get_string(key_file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    const std::string command = exec ? exec : "";
    g_free(exec);
    g_key_file_free(key_file);
    const size_t at = command.find(kLaunchAddress);
    if (at == std::string::npos)
      continue;
    const size_t start = at + sizeof(kLaunchAddress) - 1;
    size_t end = start;
    while (end < command.size() && isdigit(static_cast<unsigned char>(command[end])))
      ++end;
    const std::string app_id = command.substr(start, end - start);
    if (IsAppId(app_id))
      apps->emplace(app_id, file.value());
  }
}

}  // namespace

GameInstallPlaces GameInstallPlaces::ForCurrentUser() {
  GameInstallPlaces places;
  base::FilePath home;
  base::GetHomeDir(&home);
  const base::FilePath data_home(g_get_user_data_dir());
  places.platform_roots = {home.Append(".steam").Append("steam"), data_home.Append("Steam"),
                           home.Append(".var/app/com.valvesoftware.Steam/.local/share/Steam")};
  places.desktop_entry_folders.push_back(data_home.Append("applications"));
  // GLib owns this null-terminated list, so it is not freed. The user's folder was added before it
  // and therefore wins when both hold an entry for the same app.
  for (const gchar* const* dir = g_get_system_data_dirs(); *dir; ++dir)
    places.desktop_entry_folders.push_back(base::FilePath(*dir).Append("applications"));
  return places;
}

// A string is held as a pending key until the next token decides its role: another string makes it
// a pair, an opening brace makes it a parent. For "a" { "b" "1" }, a is pushed as a parent and b=1
// is stored with the path {a}.
std::vector<VdfEntry> ParseVdf(const std::string& text) {
  std::vector<VdfEntry> entries;
  std::vector<std::string> parents;
  std::string pending_key;
  bool have_key = false;
  for (size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (c == '"') {
      std::string token;
      if (!ReadQuoted(text, &pos, &token))
        break;
      if (!have_key) {
        pending_key = token;
        have_key = true;
      } else {
        entries.push_back({parents, pending_key, token});
        have_key = false;
      }
    } else if (c == '{') {
      if (!have_key)
        break;
      parents.push_back(pending_key);
      have_key = false;
      ++pos;
    } else if (c == '}') {
      if (parents.empty())
        break;
      parents.pop_back();
      // A key still waiting for its value when the block closes is dropped, so it cannot pair with
      // a string outside the block.
      have_key = false;
      ++pos;
    } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
      // Without a further line end, find returns npos, which ends the loop. Slashes inside quotes
      // never get here, because ReadQuoted takes the whole string.
      pos = text.find('\n', pos);
    } else {
      ++pos;
    }
  }
  return entries;
}

GameInstallTable CollectGameInstalls(const base::FilePath& table_file, const GameInstallPlaces& places) {
  GameInstallTable table = GameInstallTable::Load(table_file);
  std::map<std::string, std::string> apps;
  for (const base::FilePath& root : places.platform_roots) {
    for (const std::string& library : LibraryFolders(root))
      ReadManifests(library, &apps);
  }
  for (const base::FilePath& folder : places.desktop_entry_folders)
    ReadDesktopEntries(folder, &apps);
  for (const auto& [app_id, location] : apps) {
    // Some lookups ask only one view, so both are filled. Each is checked separately: a key the
    // table file holds in one view does not keep the other from being added.
    for (GameInstallTable::View view : {GameInstallTable::View::k32, GameInstallTable::View::k64})
      table.AddValueIfKeyAbsent(GameInstallTable::Hive::kLocalMachine, view, kUninstallPrefix + app_id,
                                "InstallLocation", location);
  }
  return table;
}
