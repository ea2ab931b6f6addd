/*
 * Answers preference reads from two sources, the user's store first and the registry's defaults
 * second, and sends changes to the store. Typed getters and setters pass CheckRegistered before
 * they use a value. The store reports a changed key back through OnPrefValueChanged, which tells
 * the observers of that key. Values can also be edited in place: GetMutableUserPref hands one out,
 * and ReportUserPrefChanged must follow the edit.
 */
#include "base/prefs/pref_service.h"

#include "base/logging.h"

PrefService::PrefService(scoped_refptr<PersistentPrefStore> user_prefs, scoped_refptr<PrefRegistry> registry)
    : user_prefs_(std::move(user_prefs)), registry_(std::move(registry)) {
  user_prefs_->AddObserver(this);
  // The read does not consult the registry, so a stored value of the wrong type is loaded and only
  // passed over on lookup.
  read_error_ = user_prefs_->ReadPrefs();
}

// The store is reference-counted and may outlive the service, so it must not keep this pointer.
PrefService::~PrefService() { user_prefs_->RemoveObserver(this); }

const PrefService::Preference* PrefService::FindPreference(const std::string& path) const {
  if (!IsPrefRegistered(path)) return nullptr;
  auto& preference = preferences_[path];
  if (!preference) preference = std::make_unique<Preference>(this, path);
  return preference.get();
}

bool PrefService::CheckRegistered(const std::string& path, base::Value::Type type) const {
  const base::Value* default_value = registry_->GetDefaultValue(path);
  if (!default_value) {
    DCHECK(false) << "Trying to use an unregistered pref: " << path;
    return false;
  }
  // The type must match exactly, with no conversion: GetDouble on a preference registered with the
  // integer 3 returns 0 in a release build, not 3.0.
  if (!default_value->IsType(type)) {
    DCHECK(false) << "Wrong type for pref " << path << ": " << type << " instead of " << default_value->GetType();
    return false;
  }
  return true;
}

const base::Value* PrefService::GetUserPrefValue(const std::string& path) const {
  const base::Value* default_value = registry_->GetDefaultValue(path);
  const base::Value* value = nullptr;
  if (!default_value || !user_prefs_->GetValue(path, &value)) return nullptr;
  // A stored string "5" for a preference whose default is the integer 0 gives null here, so
  // GetInteger answers 0 and HasPrefPath is false.
  return value->IsType(default_value->GetType()) ? value : nullptr;
}

const base::Value* PrefService::GetDefaultPrefValue(const std::string& path) const {
  return registry_->GetDefaultValue(path);
}

const base::Value* PrefService::GetPreferenceValue(const std::string& path) const {
  const base::Value* user_value = GetUserPrefValue(path);
  return user_value ? user_value : registry_->GetDefaultValue(path);
}

bool PrefService::GetBoolean(const std::string& path) const {
  bool result = false;
  if (CheckRegistered(path, base::Value::TYPE_BOOLEAN)) GetPreferenceValue(path)->GetAsBoolean(&result);
  return result;
}

int PrefService::GetInteger(const std::string& path) const {
  int result = 0;
  if (CheckRegistered(path, base::Value::TYPE_INTEGER)) GetPreferenceValue(path)->GetAsInteger(&result);
  return result;
}

double PrefService::GetDouble(const std::string& path) const {
  double result = 0;
  if (CheckRegistered(path, base::Value::TYPE_DOUBLE)) GetPreferenceValue(path)->GetAsDouble(&result);
  return result;
}

std::string PrefService::GetString(const std::string& path) const {
  std::string result;
  if (CheckRegistered(path, base::Value::TYPE_STRING)) GetPreferenceValue(path)->GetAsString(&result);
  return result;
}

base::FilePath PrefService::GetFilePath(const std::string& path) const { return base::FilePath(GetString(path)); }

// The list still belongs to the store or the registry, so the caller must not delete it or hold
// the pointer across a change of the preference.
const base::ListValue* PrefService::GetList(const std::string& path) const {
  const base::ListValue* result = nullptr;
  if (CheckRegistered(path, base::Value::TYPE_LIST)) GetPreferenceValue(path)->GetAsList(&result);
  return result;
}

const base::DictionaryValue* PrefService::GetDictionary(const std::string& path) const {
  const base::DictionaryValue* result = nullptr;
  if (CheckRegistered(path, base::Value::TYPE_DICTIONARY)) GetPreferenceValue(path)->GetAsDictionary(&result);
  return result;
}

void PrefService::Set(const std::string& path, const base::Value& value) { SetUserPrefValue(path, value.DeepCopy()); }

void PrefService::SetBoolean(const std::string& path, bool value) {
  SetUserPrefValue(path, base::Value::CreateBooleanValue(value));
}

void PrefService::SetInteger(const std::string& path, int value) {
  SetUserPrefValue(path, base::Value::CreateIntegerValue(value));
}

void PrefService::SetDouble(const std::string& path, double value) {
  SetUserPrefValue(path, base::Value::CreateDoubleValue(value));
}

void PrefService::SetString(const std::string& path, const std::string& value) {
  SetUserPrefValue(path, base::Value::CreateStringValue(value));
}

void PrefService::SetFilePath(const std::string& path, const base::FilePath& value) {
  SetUserPrefValue(path, base::Value::CreateStringValue(value.value()));
}

void PrefService::SetUserPrefValue(const std::string& path, std::unique_ptr<base::Value> new_value) {
  if (!CheckRegistered(path, new_value->GetType())) return;
  // With a default of 0 and a stored 1, setting 0 erases the entry; with nothing stored,
  // JsonPrefStore finds nothing to remove and notifies nobody.
  if (new_value->Equals(registry_->GetDefaultValue(path)))
    user_prefs_->RemoveValue(path);
  else
    user_prefs_->SetValue(path, std::move(new_value));
}

void PrefService::ClearPref(const std::string& path) {
  if (!IsPrefRegistered(path)) {
    DCHECK(false) << "Trying to clear an unregistered pref: " << path;
    return;
  }
  user_prefs_->RemoveValue(path);
}

bool PrefService::HasPrefPath(const std::string& path) const { return GetUserPrefValue(path) != nullptr; }

base::Value* PrefService::GetMutableUserPref(const std::string& path, base::Value::Type type) {
  if (!CheckRegistered(path, type)) return nullptr;
  base::Value* value = nullptr;
  if (user_prefs_->GetMutableValue(path, &value) && value->IsType(type)) return value;
  // Replaces a missing or wrongly typed value with a copy of the default, since an edit must not
  // reach the registry's own. The silent call leaves the notice to ReportUserPrefChanged, after
  // the edit.
  user_prefs_->SetValueSilently(path, registry_->GetDefaultValue(path)->DeepCopy());
  user_prefs_->GetMutableValue(path, &value);
  return value;
}

void PrefService::ReportUserPrefChanged(const std::string& path) {
  const base::Value* value = GetUserPrefValue(path);
  // An edit can end where it began: an item added to an empty default list and taken out again
  // makes the value equal the default, so the entry is dropped.
  if (value && value->Equals(registry_->GetDefaultValue(path)))
    user_prefs_->RemoveValue(path);
  else
    user_prefs_->ReportValueChanged(path);
}

void PrefService::AddPrefObserver(const std::string& path, PrefObserver* observer) {
  auto& list = observers_[path];
  if (!list) list = std::make_unique<base::ObserverList<PrefObserver>>();
  list->AddObserver(observer);
}

void PrefService::RemovePrefObserver(const std::string& path, PrefObserver* observer) {
  auto it = observers_.find(path);
  // The list stays in the map even when its last observer goes, so an observer may remove itself
  // while OnPrefValueChanged is walking the list.
  if (it != observers_.end()) it->second->RemoveObserver(observer);
}

void PrefService::OnPrefValueChanged(const std::string& key) {
  // Keys match exactly: a change reported for "a.b" does not reach an observer of "a".
  auto it = observers_.find(key);
  if (it == observers_.end()) return;
  FOR_EACH_OBSERVER(PrefObserver, *it->second, OnPreferenceChanged(this, key));
}

PrefService::PrefInitializationStatus PrefService::GetInitializationStatus() const {
  switch (read_error_) {
    case PersistentPrefStore::PREF_READ_ERROR_NONE:
      return INITIALIZATION_STATUS_SUCCESS;
    case PersistentPrefStore::PREF_READ_ERROR_NO_FILE:
      return INITIALIZATION_STATUS_CREATED_NEW_PREF_STORE;
    // Covers every other read error, though the service still runs, on the defaults.
    default:
      return INITIALIZATION_STATUS_ERROR;
  }
}

void PrefService::CommitPendingWrite() { user_prefs_->CommitPendingWrite(); }
