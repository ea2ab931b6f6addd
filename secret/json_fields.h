#ifndef SECRET_JSON_FIELDS_H_
#define SECRET_JSON_FIELDS_H_

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace secret {

// Reads the fields of one reply object into a record. A required field that
// is missing or of another type marks the object as malformed; an optional
// one keeps the record's default. Integers must fit their target.
class JsonFields {
 public:
  explicit JsonFields(const nlohmann::json& object) : object_(object) {
    ok_ = object_.is_object();
  }

  template <typename T>
  JsonFields& Required(const char* key, T* out) {
    if (!Read(key, out))
      ok_ = false;
    return *this;
  }

  template <typename T>
  JsonFields& Optional(const char* key, T* out) {
    Read(key, out);
    return *this;
  }

  bool ok() const { return ok_; }

 private:
  template <typename T>
  bool Read(const char* key, T* out) const {
    if (!object_.is_object())
      return false;
    auto it = object_.find(key);
    if (it == object_.end())
      return false;
    if constexpr (std::is_same_v<T, std::string>) {
      if (!it->is_string())
        return false;
      *out = it->template get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (it->is_boolean())
        *out = it->template get<bool>();
      else if (it->is_number_integer())
        *out = it->template get<int64_t>() != 0;
      else
        return false;
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!it->is_number())
        return false;
      *out = it->template get<T>();
    } else {
      static_assert(std::is_integral_v<T>);
      if (!it->is_number_integer())
        return false;
      int64_t value = it->template get<int64_t>();
      if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return false;
      *out = static_cast<T>(value);
    }
    return true;
  }

  const nlohmann::json& object_;
  bool ok_ = true;
};

}  // namespace secret

#endif  // SECRET_JSON_FIELDS_H_
