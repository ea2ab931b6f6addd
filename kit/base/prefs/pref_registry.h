// PrefRegistry: the preferences a profile knows, with their defaults, in
// registration order. Keys must be registered before they are read or set.
// PrefRegistrySimple adds the typed Register* calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "base/memory/ref_counted.h"
#include "base/values.h"

class PrefRegistry : public base::RefCounted<PrefRegistry> {
 public:
  PrefRegistry() = default;
  PrefRegistry(const PrefRegistry&) = delete;
  PrefRegistry& operator=(const PrefRegistry&) = delete;

  // Null for an unregistered key.
  const base::Value* GetDefaultValue(const std::string& path) const;
  // Keys in registration order.
  const std::vector<std::string>& keys() const { return keys_; }

 protected:
  friend class base::RefCounted<PrefRegistry>;
  virtual ~PrefRegistry() = default;

  // Registering a key twice is a debug error; the first default stays.
  void RegisterPreference(const std::string& path, std::unique_ptr<base::Value> default_value);

 private:
  std::map<std::string, std::unique_ptr<base::Value>> defaults_;
  std::vector<std::string> keys_;
};

class PrefRegistrySimple : public PrefRegistry {
 public:
  void RegisterBooleanPref(const std::string& path, bool default_value);
  void RegisterIntegerPref(const std::string& path, int default_value);
  void RegisterDoublePref(const std::string& path, double default_value);
  void RegisterStringPref(const std::string& path, const std::string& default_value);
  void RegisterFilePathPref(const std::string& path, const base::FilePath& default_value);
  void RegisterListPref(const std::string& path);
  void RegisterListPref(const std::string& path, std::unique_ptr<base::ListValue> default_value);
  void RegisterDictionaryPref(const std::string& path);
  void RegisterDictionaryPref(const std::string& path, std::unique_ptr<base::DictionaryValue> default_value);

 private:
  ~PrefRegistrySimple() override = default;
};
