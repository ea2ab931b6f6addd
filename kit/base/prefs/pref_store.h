// PrefStore and PersistentPrefStore: where preference values live. The
// keys are dotted paths ("application.last_login_date").
#pragma once

#include <memory>
#include <string>

#include "base/memory/ref_counted.h"
#include "base/observer_list.h"
#include "base/values.h"

class PrefStore : public base::RefCounted<PrefStore> {
 public:
  class Observer {
   public:
    virtual void OnPrefValueChanged(const std::string& key) = 0;
    virtual void OnInitializationCompleted(bool succeeded) = 0;

   protected:
    virtual ~Observer() = default;
  };

  void AddObserver(Observer* observer) { observers_.AddObserver(observer); }
  void RemoveObserver(Observer* observer) { observers_.RemoveObserver(observer); }

  // False when the store holds no value for `key`.
  virtual bool GetValue(const std::string& key, const base::Value** result) const = 0;
  virtual bool IsInitializationComplete() const { return true; }

 protected:
  friend class base::RefCounted<PrefStore>;
  virtual ~PrefStore() = default;

  base::ObserverList<Observer> observers_;
};

class PersistentPrefStore : public PrefStore {
 public:
  enum PrefReadError {
    PREF_READ_ERROR_NONE = 0,
    PREF_READ_ERROR_JSON_PARSE = 1,
    PREF_READ_ERROR_JSON_TYPE = 2,
    PREF_READ_ERROR_ACCESS_DENIED = 3,
    PREF_READ_ERROR_FILE_OTHER = 4,
    PREF_READ_ERROR_FILE_LOCKED = 5,
    PREF_READ_ERROR_NO_FILE = 6,
    PREF_READ_ERROR_JSON_REPEAT = 7,
    PREF_READ_ERROR_OTHER = 8,
    PREF_READ_ERROR_FILE_NOT_SPECIFIED = 9,
  };

  virtual bool GetMutableValue(const std::string& key, base::Value** result) = 0;
  // Sets and tells the observers (when the value changed).
  virtual void SetValue(const std::string& key, std::unique_ptr<base::Value> value) = 0;
  // Sets without telling anyone.
  virtual void SetValueSilently(const std::string& key, std::unique_ptr<base::Value> value) = 0;
  virtual void RemoveValue(const std::string& key) = 0;
  // After changing a value through GetMutableValue.
  virtual void ReportValueChanged(const std::string& key) = 0;

  virtual bool ReadOnly() const = 0;
  virtual PrefReadError GetReadError() const = 0;
  virtual PrefReadError ReadPrefs() = 0;
  // Writes pending changes now (the write itself may still be in flight).
  virtual void CommitPendingWrite() = 0;

 protected:
  ~PersistentPrefStore() override = default;
};
