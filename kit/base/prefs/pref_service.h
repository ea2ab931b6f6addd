// PrefService: typed access to a profile's preferences.
//
//   scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
//   registry->RegisterIntegerPref("application.program_exit_mode", 0);
//   PrefService prefs(new JsonPrefStore(dir.Append("Preferences"), runner), registry);
//   prefs.SetInteger("application.program_exit_mode", 1);
//
// Getters answer the user's value, else the registered default; a stored
// value of the wrong type counts as absent. Reading or setting an
// unregistered key is a debug error (the getter then returns a zero value).
// Setting a value equal to the default removes the user's value, so it
// leaves the file. Observers hear of every change of a user value.
// Construction reads the store synchronously. Use on one thread (UI).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/callback.h"
#include "base/files/file_path.h"
#include "base/observer_list.h"
#include "base/prefs/pref_registry.h"
#include "base/prefs/pref_store.h"
#include "base/values.h"

class PrefService;

class PrefObserver {
 public:
  virtual void OnPreferenceChanged(PrefService* service, const std::string& pref_name) = 0;

 protected:
  virtual ~PrefObserver() = default;
};

class PrefService : public PrefStore::Observer {
 public:
  enum PrefInitializationStatus {
    INITIALIZATION_STATUS_WAITING,
    INITIALIZATION_STATUS_SUCCESS,
    INITIALIZATION_STATUS_CREATED_NEW_PREF_STORE,
    INITIALIZATION_STATUS_ERROR,
  };

  // One registered preference.
  class Preference {
   public:
    Preference(const PrefService* service, const std::string& name) : service_(service), name_(name) {}
    const std::string& name() const { return name_; }
    base::Value::Type GetType() const { return service_->registry_->GetDefaultValue(name_)->GetType(); }
    // The user's value or the default.
    const base::Value* GetValue() const { return service_->GetPreferenceValue(name_); }
    bool IsDefaultValue() const { return !HasUserSetting(); }
    bool HasUserSetting() const { return service_->GetUserPrefValue(name_) != nullptr; }
    bool IsUserModifiable() const { return true; }

   private:
    const PrefService* service_;
    std::string name_;
  };

  // Reads `user_prefs` now; a read error is kept (GetReadError) and the
  // service starts from the defaults.
  PrefService(scoped_refptr<PersistentPrefStore> user_prefs, scoped_refptr<PrefRegistry> registry);
  PrefService(const PrefService&) = delete;
  PrefService& operator=(const PrefService&) = delete;
  ~PrefService() override;

  // Null for an unregistered key.
  const Preference* FindPreference(const std::string& path) const;
  bool IsPrefRegistered(const std::string& path) const { return registry_->GetDefaultValue(path) != nullptr; }

  bool GetBoolean(const std::string& path) const;
  int GetInteger(const std::string& path) const;
  double GetDouble(const std::string& path) const;
  std::string GetString(const std::string& path) const;
  base::FilePath GetFilePath(const std::string& path) const;
  const base::ListValue* GetList(const std::string& path) const;
  const base::DictionaryValue* GetDictionary(const std::string& path) const;

  void Set(const std::string& path, const base::Value& value);
  void SetBoolean(const std::string& path, bool value);
  void SetInteger(const std::string& path, int value);
  void SetDouble(const std::string& path, double value);
  void SetString(const std::string& path, const std::string& value);
  void SetFilePath(const std::string& path, const base::FilePath& value);
  // Back to the default (the user's value is removed).
  void ClearPref(const std::string& path);
  // True when the user has a value of the registered type.
  bool HasPrefPath(const std::string& path) const;

  const base::Value* GetUserPrefValue(const std::string& path) const;
  const base::Value* GetDefaultPrefValue(const std::string& path) const;

  void AddPrefObserver(const std::string& path, PrefObserver* observer);
  void RemovePrefObserver(const std::string& path, PrefObserver* observer);

  PersistentPrefStore::PrefReadError GetReadError() const { return read_error_; }
  PrefInitializationStatus GetInitializationStatus() const;
  bool ReadOnly() const { return user_prefs_->ReadOnly(); }
  // Writes pending changes to the file now.
  void CommitPendingWrite();

 private:
  friend class ScopedUserPrefUpdateBase;

  const base::Value* GetPreferenceValue(const std::string& path) const;
  // The user's value to change in place (made from the default when there
  // is none); only for lists and dictionaries.
  base::Value* GetMutableUserPref(const std::string& path, base::Value::Type type);
  // After a change in place: drops a value back at its default, notifies.
  void ReportUserPrefChanged(const std::string& path);
  void SetUserPrefValue(const std::string& path, std::unique_ptr<base::Value> new_value);
  bool CheckRegistered(const std::string& path, base::Value::Type type) const;

  // PrefStore::Observer:
  void OnPrefValueChanged(const std::string& key) override;
  void OnInitializationCompleted(bool succeeded) override {}

  scoped_refptr<PersistentPrefStore> user_prefs_;
  scoped_refptr<PrefRegistry> registry_;
  PersistentPrefStore::PrefReadError read_error_ = PersistentPrefStore::PREF_READ_ERROR_NONE;
  mutable std::map<std::string, std::unique_ptr<Preference>> preferences_;
  std::map<std::string, std::unique_ptr<base::ObserverList<PrefObserver>>> observers_;
};
