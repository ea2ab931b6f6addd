/*
 * Passes preference changes on to one callback per path. Add stores the callback and registers
 * this object with the service, which calls OnPreferenceChanged with the path to look up; Init
 * must have set the service first.
 */
#include "base/prefs/pref_change_registrar.h"

#include "base/bind.h"
#include "base/logging.h"

namespace {

void InvokeUnnamed(const base::Closure& callback, const std::string&) { callback.Run(); }

}  // namespace

void PrefChangeRegistrar::Init(PrefService* service) {
  DCHECK(IsEmpty() || service_ == service);
  service_ = service;
}

void PrefChangeRegistrar::Add(const std::string& path, const base::Closure& obs) {
  Add(path, base::Bind(&InvokeUnnamed, obs));
}

void PrefChangeRegistrar::Add(const std::string& path, const NamedChangeCallback& obs) {
  DCHECK(service_) << "PrefChangeRegistrar::Init was not called";
  if (IsObserved(path)) {
    DCHECK(false) << "Already registered: " << path;
    return;
  }
  observers_[path] = obs;
  service_->AddPrefObserver(path, this);
}

void PrefChangeRegistrar::Remove(const std::string& path) {
  // The service is called only for a path that was in the map, so removing an unknown one does
  // nothing, even before Init.
  if (observers_.erase(path)) service_->RemovePrefObserver(path, this);
}

void PrefChangeRegistrar::RemoveAll() {
  for (const auto& entry : observers_) service_->RemovePrefObserver(entry.first, this);
  observers_.clear();
}

void PrefChangeRegistrar::OnPreferenceChanged(PrefService* service, const std::string& pref_name) {
  auto it = observers_.find(pref_name);
  if (it != observers_.end()) it->second.Run(pref_name);
}
