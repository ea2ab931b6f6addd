#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DICT_READING_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DICT_READING_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {
class DictionaryValue;
class ListValue;
class Value;
}

// The integer at `path`: a JSON integer as it is, a string through the
// kit's string-to-integer conversion (its leading number counts), anything
// else 0.
int GetIntegerFromDict(const base::DictionaryValue& dict, const std::string& path);

// A 64-bit id (uid, message time). The JSON reader keeps only numbers that
// fit 32 bits as integers, so a whole-numbered double within range counts
// too; fractions and anything else fail and leave `out` as it was.
bool GetInt64FromValue(const base::Value* value, int64_t* out);
bool GetInt64(const base::DictionaryValue& dict, const std::string& path, int64_t* out);
bool GetInt64(const base::ListValue& list, size_t index, int64_t* out);

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_DICT_READING_H_
