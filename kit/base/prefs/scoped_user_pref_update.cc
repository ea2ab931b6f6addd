/*
 * Reports a preference change once, on destruction, and only if a value was ever fetched.
 */
#include "base/prefs/scoped_user_pref_update.h"

ScopedUserPrefUpdateBase::~ScopedUserPrefUpdateBase() {
  if (value_) service_->ReportUserPrefChanged(path_);
}

base::Value* ScopedUserPrefUpdateBase::GetValueOfType(base::Value::Type type) {
  if (!value_) value_ = service_->GetMutableUserPref(path_, type);
  return value_;
}
