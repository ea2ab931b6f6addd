// Changes a list or dictionary preference in place; observers hear once,
// when the update goes out of scope.
//
//   {
//     ListPrefUpdate update(prefs, "kessamo.roominfo.title_history");
//     update->AppendString(title);
//   }
#pragma once

#include <string>

#include "base/prefs/pref_service.h"
#include "base/values.h"

class ScopedUserPrefUpdateBase {
 public:
  ScopedUserPrefUpdateBase(const ScopedUserPrefUpdateBase&) = delete;
  ScopedUserPrefUpdateBase& operator=(const ScopedUserPrefUpdateBase&) = delete;

 protected:
  ScopedUserPrefUpdateBase(PrefService* service, const std::string& path) : service_(service), path_(path) {}
  ~ScopedUserPrefUpdateBase();

  base::Value* GetValueOfType(base::Value::Type type);

 private:
  PrefService* service_;
  std::string path_;
  base::Value* value_ = nullptr;
};

template <typename T, base::Value::Type type_enum_value>
class ScopedUserPrefUpdate : public ScopedUserPrefUpdateBase {
 public:
  ScopedUserPrefUpdate(PrefService* service, const std::string& path) : ScopedUserPrefUpdateBase(service, path) {}

  // The user's value, made from the default on first use.
  T* Get() { return static_cast<T*>(GetValueOfType(type_enum_value)); }
  T& operator*() { return *Get(); }
  T* operator->() { return Get(); }
};

typedef ScopedUserPrefUpdate<base::DictionaryValue, base::Value::TYPE_DICTIONARY> DictionaryPrefUpdate;
typedef ScopedUserPrefUpdate<base::ListValue, base::Value::TYPE_LIST> ListPrefUpdate;
