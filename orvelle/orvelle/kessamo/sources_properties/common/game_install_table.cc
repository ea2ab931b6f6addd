/*
 * Holds registry-like data as a JSON tree of hive, view, key path and values. Load and FromJson
 * fill the tree, OpenKey walks its first three levels, and the Key it returns reads the values;
 * AddValueIfKeyAbsent extends the tree. Names are matched without regard to case at each level. A
 * table without a root is valid and empty: every OpenKey on it fails, and the first added value
 * creates the root.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/game_install_table.h"

#include <strings.h>

#include "base/file_util.h"
#include "base/json/json_reader.h"
#include "base/path_service.h"
#include "base/values.h"
#include "orvelle/common/orvelle_paths.h"

namespace {

constexpr char kTableFileName[] = "game_installs.json";
// Installers write a few short strings; anything larger is not ours.
constexpr size_t kMaxTableSize = 1 << 20;

const char* HiveName(GameInstallTable::Hive hive) {
  return hive == GameInstallTable::Hive::kLocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

const char* ViewName(GameInstallTable::View view) {
  return view == GameInstallTable::View::k32 ? "32" : "64";
}

// The dictionary under |key| of |parent|, matched without regard to case.
const base::DictionaryValue* FindDictionary(const base::DictionaryValue* parent, const std::string& key) {
  // Accepting a null parent lets OpenKey nest its three searches without a check between them.
  if (!parent)
    return nullptr;
  for (base::DictionaryValue::Iterator it(*parent); !it.IsAtEnd(); it.Advance()) {
    const base::DictionaryValue* child = nullptr;
    // An entry with the right name that is not a dictionary is passed over, and the search goes
    // on.
    if (strcasecmp(it.key().c_str(), key.c_str()) == 0 && it.value().GetAsDictionary(&child))
      return child;
  }
  return nullptr;
}

// The dictionary under |key| of |parent| (any letter case), made when it is missing.
base::DictionaryValue* EnsureDictionary(base::DictionaryValue* parent, const std::string& key) {
  if (const base::DictionaryValue* found = FindDictionary(parent, key))
    return const_cast<base::DictionaryValue*>(found);
  // The plain setter splits a name at its dots into nested dictionaries, which would break up a
  // key path containing one.
  parent->SetWithoutPathExpansion(key, std::make_unique<base::DictionaryValue>());
  base::DictionaryValue* child = nullptr;
  parent->GetDictionaryWithoutPathExpansion(key, &child);
  return child;
}

}  // namespace

bool GameInstallTable::Key::ReadValue(const std::string& name, std::string* value) const {
  for (base::DictionaryValue::Iterator it(*values_); !it.IsAtEnd(); it.Advance()) {
    if (strcasecmp(it.key().c_str(), name.c_str()) != 0)
      continue;
    // The first name that matches decides. If its value is empty or not a string, the read fails
    // and |*value| keeps what it had.
    std::string text;
    if (!it.value().GetAsString(&text) || text.empty())
      return false;
    *value = text;
    return true;
  }
  return false;
}

GameInstallTable::GameInstallTable() = default;
GameInstallTable::~GameInstallTable() = default;
GameInstallTable::GameInstallTable(GameInstallTable&&) = default;
GameInstallTable& GameInstallTable::operator=(GameInstallTable&&) = default;

GameInstallTable GameInstallTable::FromJson(const std::string& json) {
  GameInstallTable table;
  std::unique_ptr<base::Value> root = base::JSONReader::Read(json);
  base::DictionaryValue* dictionary = nullptr;
  // The type is checked before ownership is released, so a root such as [1, 2] is freed here and
  // the table stays empty.
  if (root && root->GetAsDictionary(&dictionary))
    table.root_.reset(static_cast<base::DictionaryValue*>(root.release()));
  return table;
}

GameInstallTable GameInstallTable::Load(const base::FilePath& file) {
  std::string json;
  // DefaultFile gives an empty path when the user data folder is unknown, which is treated like a
  // missing file.
  if (file.empty() || !base::ReadFileToString(file, &json, kMaxTableSize))
    return GameInstallTable();
  return FromJson(json);
}

base::FilePath GameInstallTable::DefaultFile() {
  base::FilePath user_data;
  if (!base::PathService::Get(orvelle::DIR_USER_DATA, &user_data))
    return base::FilePath();
  return user_data.Append(kTableFileName);
}

bool GameInstallTable::OpenKey(Hive hive, const std::string& path, View view, std::unique_ptr<Key>* key) const {
  const base::DictionaryValue* values =
      FindDictionary(FindDictionary(FindDictionary(root_.get(), HiveName(hive)), ViewName(view)), path);
  if (!values)
    return false;
  *key = std::make_unique<Key>(values);
  return true;
}

void GameInstallTable::AddValueIfKeyAbsent(Hive hive, View view, const std::string& path, const std::string& name,
                                           const std::string& value) {
  std::unique_ptr<Key> existing;
  // An existing key blocks the addition even if it lacks |name|, so records are never mixed into a
  // key from the table file. For the same reason a second value cannot be added to a key made
  // here.
  if (OpenKey(hive, path, view, &existing))
    return;
  if (!root_)
    root_ = std::make_unique<base::DictionaryValue>();
  base::DictionaryValue* view_keys = EnsureDictionary(EnsureDictionary(root_.get(), HiveName(hive)), ViewName(view));
  EnsureDictionary(view_keys, path)->SetStringWithoutPathExpansion(name, value);
}
