/*
 * Records a default value for each preference path, and with it the preference's type, since
 * PrefService checks typed reads and writes against the type of the default. The typed calls wrap
 * their argument in a base::Value where needed and go through RegisterPreference, which fills both
 * the map and the ordered key list.
 */
#include "base/prefs/pref_registry.h"

#include "base/logging.h"

const base::Value* PrefRegistry::GetDefaultValue(const std::string& path) const {
  auto it = defaults_.find(path);
  return it == defaults_.end() ? nullptr : it->second.get();
}

void PrefRegistry::RegisterPreference(const std::string& path, std::unique_ptr<base::Value> default_value) {
  // Checked before either container changes, so keys_ lists a path once and the two stay in step.
  if (defaults_.count(path)) {
    DCHECK(false) << "Trying to register a previously registered pref: " << path;
    return;
  }
  defaults_[path] = std::move(default_value);
  keys_.push_back(path);
}

void PrefRegistrySimple::RegisterBooleanPref(const std::string& path, bool default_value) {
  RegisterPreference(path, base::Value::CreateBooleanValue(default_value));
}

void PrefRegistrySimple::RegisterIntegerPref(const std::string& path, int default_value) {
  RegisterPreference(path, base::Value::CreateIntegerValue(default_value));
}

void PrefRegistrySimple::RegisterDoublePref(const std::string& path, double default_value) {
  RegisterPreference(path, base::Value::CreateDoubleValue(default_value));
}

void PrefRegistrySimple::RegisterStringPref(const std::string& path, const std::string& default_value) {
  RegisterPreference(path, base::Value::CreateStringValue(default_value));
}

// Kept as a string value, so the path is read back through GetFilePath or GetString.
void PrefRegistrySimple::RegisterFilePathPref(const std::string& path, const base::FilePath& default_value) {
  RegisterPreference(path, base::Value::CreateStringValue(default_value.value()));
}

void PrefRegistrySimple::RegisterListPref(const std::string& path) {
  RegisterPreference(path, std::make_unique<base::ListValue>());
}

// default_value must not be null: GetDefaultValue would then answer null for the path, which
// PrefService takes as unregistered.
void PrefRegistrySimple::RegisterListPref(const std::string& path, std::unique_ptr<base::ListValue> default_value) {
  RegisterPreference(path, std::move(default_value));
}

void PrefRegistrySimple::RegisterDictionaryPref(const std::string& path) {
  RegisterPreference(path, std::make_unique<base::DictionaryValue>());
}

void PrefRegistrySimple::RegisterDictionaryPref(const std::string& path,
                                                std::unique_ptr<base::DictionaryValue> default_value) {
  RegisterPreference(path, std::move(default_value));
}
