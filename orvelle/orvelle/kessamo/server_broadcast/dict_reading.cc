/*
 * Reads numbers out of parsed JSON values for the command parsers. Both GetInt64 overloads only
 * look up the value, by path or list index, and leave the conversion to GetInt64FromValue.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/dict_reading.h"

#include <cmath>

#include "base/strings/string_number_conversions.h"
#include "base/values.h"

int GetIntegerFromDict(const base::DictionaryValue& dict, const std::string& path) {
  const base::Value* value = nullptr;
  if (!dict.Get(path, &value))
    return 0;
  int result = 0;
  if (value->GetAsInteger(&result))
    return result;
  std::string text;
  if (value->GetAsString(&text))
    base::StringToInt(text, &result);  // a partial number is still used
  return result;
}

bool GetInt64FromValue(const base::Value* value, int64_t* out) {
  if (!value)
    return false;
  int small = 0;
  if (value->GetAsInteger(&small)) {
    *out = small;
    return true;
  }
  if (!value->IsType(base::Value::TYPE_DOUBLE))
    return false;
  double number = 0;
  value->GetAsDouble(&number);
  // 2^63 is exactly representable; everything below it converts safely.
  constexpr double kLimit = 9223372036854775808.0;
  // The upper test is >= because 2^63 is one past the largest int64_t, while -2^63 is its smallest
  // value and passes. 5000000000 passes; 2.5 fails the trunc test. Infinity equals its own trunc,
  // so isfinite must reject it.
  if (!std::isfinite(number) || number != std::trunc(number) || number >= kLimit || number < -kLimit)
    return false;
  *out = static_cast<int64_t>(number);
  return true;
}

bool GetInt64(const base::DictionaryValue& dict, const std::string& path, int64_t* out) {
  const base::Value* value = nullptr;
  return dict.Get(path, &value) && GetInt64FromValue(value, out);
}

bool GetInt64(const base::ListValue& list, size_t index, int64_t* out) {
  const base::Value* value = nullptr;
  return list.Get(index, &value) && GetInt64FromValue(value, out);
}
