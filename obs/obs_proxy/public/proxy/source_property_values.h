// Settings of engine sources and filters, without engine types: a string-
// keyed tree of typed values with user values over defaults. Getters answer
// the user value, else the default value, else return false and leave the
// output untouched. UI thread only.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_PROPERTY_VALUES_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_PROPERTY_VALUES_H_

#include <cstdint>
#include <memory>
#include <string>

struct obs_data;
struct obs_data_array;

namespace obs_proxy {

class SourcePropertyValueList;

class SourcePropertyValues {
 public:
  // A new, empty settings object.
  SourcePropertyValues();
  // Takes over one reference of |data| (may be null: holds nothing).
  explicit SourcePropertyValues(obs_data *data);
  ~SourcePropertyValues();
  SourcePropertyValues(SourcePropertyValues &&other) noexcept;
  SourcePropertyValues &operator=(SourcePropertyValues &&other) noexcept;
  SourcePropertyValues(const SourcePropertyValues &) = delete;
  SourcePropertyValues &operator=(const SourcePropertyValues &) = delete;

  // Getters --------------------------------------------------------------
  bool GetObject(const std::string &key, SourcePropertyValues &out) const;
  bool GetArray(const std::string &key, SourcePropertyValueList &out) const;
  bool GetDouble(const std::string &key, double &out) const;
  bool GetString(const std::string &key, std::string &out) const;
  bool GetInt(const std::string &key, int64_t &out) const;
  bool GetBool(const std::string &key, bool &out) const;

  // Setters --------------------------------------------------------------
  void UnsetUserValue(const std::string &key);
  // Both store the value's data and empty |value|.
  void SetObject(const std::string &key, SourcePropertyValues &&value);
  void SetArray(const std::string &key, SourcePropertyValueList &&list);
  void SetString(const std::string &key, const std::string &value);
  void SetString(const std::string &key, const char *value);
  void SetDouble(const std::string &key, double value);
  void SetInt(const std::string &key, int64_t value);
  void SetBool(const std::string &key, bool value);

  // The engine object, for the layer's own use; null once emptied.
  obs_data *data() const;

 private:
  struct Holder;
  std::unique_ptr<Holder> holder_;
};

class SourcePropertyValueList {
 public:
  // A new, empty array.
  SourcePropertyValueList();
  // Takes over one reference of |array| (may be null).
  explicit SourcePropertyValueList(obs_data_array *array);
  ~SourcePropertyValueList();
  SourcePropertyValueList(SourcePropertyValueList &&other) noexcept;
  SourcePropertyValueList &operator=(SourcePropertyValueList &&other) noexcept;
  SourcePropertyValueList(const SourcePropertyValueList &) = delete;
  SourcePropertyValueList &operator=(const SourcePropertyValueList &) = delete;

  // Stores the item's data and empties |item|.
  void Append(SourcePropertyValues &&item);
  // False when |index| is out of range.
  bool GetAt(size_t index, SourcePropertyValues &out) const;
  size_t Count() const;

  obs_data_array *array() const;

 private:
  struct Holder;
  std::unique_ptr<Holder> holder_;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_PROPERTY_VALUES_H_
