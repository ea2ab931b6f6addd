// PrefChangeRegistrar: callbacks for changes of chosen preferences,
// removed when the registrar dies.
//
//   registrar_.Init(prefs);
//   registrar_.Add("danmaku.font_size", base::Bind(&Tab::OnFontChanged, base::Unretained(this)));
#pragma once

#include <map>
#include <string>

#include "base/callback.h"
#include "base/prefs/pref_service.h"

class PrefChangeRegistrar : public PrefObserver {
 public:
  typedef base::Callback<void(const std::string&)> NamedChangeCallback;

  PrefChangeRegistrar() = default;
  PrefChangeRegistrar(const PrefChangeRegistrar&) = delete;
  PrefChangeRegistrar& operator=(const PrefChangeRegistrar&) = delete;
  ~PrefChangeRegistrar() override { RemoveAll(); }

  // Must be called once before Add.
  void Init(PrefService* service);
  // Observing a path twice is a debug error.
  void Add(const std::string& path, const base::Closure& obs);
  void Add(const std::string& path, const NamedChangeCallback& obs);
  void Remove(const std::string& path);
  void RemoveAll();
  bool IsEmpty() const { return observers_.empty(); }
  bool IsObserved(const std::string& path) const { return observers_.count(path) != 0; }
  PrefService* prefs() { return service_; }

 private:
  // PrefObserver:
  void OnPreferenceChanged(PrefService* service, const std::string& pref_name) override;

  PrefService* service_ = nullptr;
  std::map<std::string, NamedChangeCallback> observers_;
};
