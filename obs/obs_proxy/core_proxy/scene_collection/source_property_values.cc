/*
 * Wraps libobs settings objects and arrays in values that each own one reference and give it back
 * when they are destroyed. Reads try the user value first, then the default, and leave the output
 * argument alone when the key has neither. Nested objects and arrays come out in wrappers of their
 * own around the reference libobs hands back. They go in by move, which leaves the wrapper passed
 * in empty, while the parent keeps a reference it took itself.
 */
#include "obs/obs_proxy/public/proxy/source_property_values.h"

#include <obs-data.h>

#include "base/logging.h"
#include "obs/obs_proxy/public/proxy/source_names.h"

namespace obs_proxy {

// Takes over the caller's reference without adding one, so a pointer given to a Holder must not be
// released again elsewhere. Null is accepted, as obs_data_release ignores it.
struct SourcePropertyValues::Holder {
  explicit Holder(obs_data_t *d) : data(d) {}
  ~Holder() { obs_data_release(data); }
  obs_data_t *data;
};

struct SourcePropertyValueList::Holder {
  explicit Holder(obs_data_array_t *a) : array(a) {}
  ~Holder() { obs_data_array_release(array); }
  obs_data_array_t *array;
};

SourcePropertyValues::SourcePropertyValues() : holder_(std::make_unique<Holder>(obs_data_create())) {}

// Adopts |data| rather than sharing it: a caller that wants to go on using its own reference has
// to add one first.
SourcePropertyValues::SourcePropertyValues(obs_data *data) : holder_(std::make_unique<Holder>(data)) {}

SourcePropertyValues::~SourcePropertyValues() = default;
SourcePropertyValues::SourcePropertyValues(SourcePropertyValues &&other) noexcept = default;
SourcePropertyValues &SourcePropertyValues::operator=(SourcePropertyValues &&other) noexcept = default;

// Lends the pointer without adding a reference, so it is good only as long as some reference
// lives. Null means the wrapper was moved from (no holder) or was built on null.
obs_data *SourcePropertyValues::data() const {
  return holder_ ? holder_->data : nullptr;
}

// The nested object is shared, not copied: writing through |out| changes what this object holds
// under |key|. What |out| owned before is released by the assignment.
bool SourcePropertyValues::GetObject(const std::string &key, SourcePropertyValues &out) const {
  obs_data_t *sub = nullptr;
  if (obs_data_has_user_value(data(), key.c_str()))
    sub = obs_data_get_obj(data(), key.c_str());
  else if (obs_data_has_default_value(data(), key.c_str()))
    sub = obs_data_get_default_obj(data(), key.c_str());
  else
    return false;
  DCHECK(sub != nullptr);
  out = SourcePropertyValues(sub);
  return true;
}

bool SourcePropertyValues::GetArray(const std::string &key, SourcePropertyValueList &out) const {
  obs_data_array_t *sub = nullptr;
  if (obs_data_has_user_value(data(), key.c_str()))
    sub = obs_data_get_array(data(), key.c_str());
  else if (obs_data_has_default_value(data(), key.c_str()))
    sub = obs_data_get_default_array(data(), key.c_str());
  else
    return false;
  DCHECK(sub != nullptr);
  out = SourcePropertyValueList(sub);
  return true;
}

// Each getter writes |out| only when it returns true, so a caller can preload a fallback and
// ignore the result, as VolumeControllerImpl::GetVolumeDb does with 0.0. With default 32 and user
// value 48 the result is 48; once the user value is unset it is 32 again.
#define OBS_PROXY_GETTER(Name, Type, get, get_default)                         \
  bool SourcePropertyValues::Name(const std::string &key, Type &out) const {   \
    if (obs_data_has_user_value(data(), key.c_str())) {                        \
      out = get(data(), key.c_str());                                          \
      return true;                                                             \
    }                                                                          \
    if (obs_data_has_default_value(data(), key.c_str())) {                     \
      out = get_default(data(), key.c_str());                                  \
      return true;                                                             \
    }                                                                          \
    return false;                                                              \
  }

// GetString copies the text libobs owns into |out|, so the result outlives later changes to the
// key.
OBS_PROXY_GETTER(GetDouble, double, obs_data_get_double, obs_data_get_default_double)
OBS_PROXY_GETTER(GetString, std::string, obs_data_get_string, obs_data_get_default_string)
OBS_PROXY_GETTER(GetInt, int64_t, obs_data_get_int, obs_data_get_default_int)
OBS_PROXY_GETTER(GetBool, bool, obs_data_get_bool, obs_data_get_default_bool)

#undef OBS_PROXY_GETTER

bool HasUserValue(const SourcePropertyValues &values, const std::string &key) {
  // An emptied wrapper has no user values. A key with nothing but a default gives false here,
  // although the getters would succeed on it.
  return values.data() && obs_data_has_user_value(values.data(), key.c_str());
}

void SourcePropertyValues::UnsetUserValue(const std::string &key) {
  obs_data_unset_user_value(data(), key.c_str());
}

void SourcePropertyValues::SetObject(const std::string &key, SourcePropertyValues &&value) {
  // libobs adds its own reference, so the count goes from 1 to 2 here and back to 1 at the reset.
  // The reset has to come second, because data() is null after it.
  obs_data_set_obj(data(), key.c_str(), value.data());
  value.holder_.reset();
}

void SourcePropertyValues::SetArray(const std::string &key, SourcePropertyValueList &&list) {
  obs_data_set_array(data(), key.c_str(), list.array());
  // Drops the wrapper's reference, leaving the one the settings object took; array() is null from
  // here on.
  list = SourcePropertyValueList(nullptr);
}

void SourcePropertyValues::SetString(const std::string &key, const std::string &value) {
  obs_data_set_string(data(), key.c_str(), value.c_str());
}

void SourcePropertyValues::SetString(const std::string &key, const char *value) {
  DCHECK(value != nullptr);
  // The explicit std::string selects the other overload; passing the bare pointer would call this
  // one again without end. Where DCHECK is compiled out, null is stored as "".
  SetString(key, std::string(value ? value : ""));
}

void SourcePropertyValues::SetDouble(const std::string &key, double value) {
  obs_data_set_double(data(), key.c_str(), value);
}

void SourcePropertyValues::SetInt(const std::string &key, int64_t value) {
  obs_data_set_int(data(), key.c_str(), value);
}

void SourcePropertyValues::SetBool(const std::string &key, bool value) {
  obs_data_set_bool(data(), key.c_str(), value);
}

SourcePropertyValueList::SourcePropertyValueList() : holder_(std::make_unique<Holder>(obs_data_array_create())) {}

SourcePropertyValueList::SourcePropertyValueList(obs_data_array *array) : holder_(std::make_unique<Holder>(array)) {}

SourcePropertyValueList::~SourcePropertyValueList() = default;
SourcePropertyValueList::SourcePropertyValueList(SourcePropertyValueList &&other) noexcept = default;
SourcePropertyValueList &SourcePropertyValueList::operator=(SourcePropertyValueList &&other) noexcept = default;

obs_data_array *SourcePropertyValueList::array() const {
  return holder_ ? holder_->array : nullptr;
}

void SourcePropertyValueList::Append(SourcePropertyValues &&item) {
  obs_data_array_push_back(array(), item.data());
  // The array took its own reference in the push, so only the wrapper's is dropped here.
  item = SourcePropertyValues(nullptr);
}

bool SourcePropertyValueList::GetAt(size_t index, SourcePropertyValues &out) const {
  // libobs returns an added reference, which |out| adopts, or null past the end. With two items,
  // index 1 is the last that succeeds; index 2 gives false and leaves |out| as it was.
  obs_data_t *item = obs_data_array_item(array(), index);
  if (!item)
    return false;
  out = SourcePropertyValues(item);
  return true;
}

size_t SourcePropertyValueList::Count() const {
  return obs_data_array_count(array());
}

}  // namespace obs_proxy
