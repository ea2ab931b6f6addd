// Where the games' installers recorded themselves, in the shape of the
// Windows registry the launch lookups were made for: a JSON file in the
// user data folder with the two hives, the 32-bit and 64-bit views of each,
// and under them the keys with their string values (the default value of a
// key has the empty name):
//
//   {"HKEY_LOCAL_MACHINE": {"64": {
//      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 570":
//          {"InstallLocation": "/games/dota 2"}}},
//    "HKEY_CURRENT_USER": {"32": {"Software\\Tencent\\DNF": {"setup": "/games/dnf/start"}}}}
//
// Key paths and value names match without regard to case, as the
// registry's do. Any thread.
#pragma once

#include <memory>
#include <string>

#include "base/files/file_path.h"

namespace base {
class DictionaryValue;
}

class GameInstallTable {
 public:
  enum class Hive { kLocalMachine, kCurrentUser };
  enum class View { k32, k64 };

  // One opened key.
  class Key {
   public:
    explicit Key(const base::DictionaryValue* values) : values_(values) {}
    // The string value |name| when it reads and is not empty.
    bool ReadValue(const std::string& name, std::string* value) const;

   private:
    const base::DictionaryValue* values_;
  };

  GameInstallTable();
  ~GameInstallTable();
  GameInstallTable(GameInstallTable&&);
  GameInstallTable& operator=(GameInstallTable&&);

  // An unreadable or malformed text gives a table in which no key opens.
  static GameInstallTable FromJson(const std::string& json);
  static GameInstallTable Load(const base::FilePath& file);
  // "game_installs.json" in the user data folder; empty when unknown.
  static base::FilePath DefaultFile();

  // Whether |path| opens in |hive| and |view|; *key then reads it.
  bool OpenKey(Hive hive, const std::string& path, View view, std::unique_ptr<Key>* key) const;

  // Adds the key |path| with the one value |name| = |value|, unless the key
  // is there already (what the table file says wins).
  void AddValueIfKeyAbsent(Hive hive, View view, const std::string& path, const std::string& name,
                           const std::string& value);

 private:
  std::unique_ptr<base::DictionaryValue> root_;
};
