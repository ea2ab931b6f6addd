// base::JSONWriter: base::Value to JSON text. Dictionary keys come out in
// sorted order. Binary values are refused unless omitted by option.
//
//   std::string json;
//   base::JSONWriter::Write(dict, &json);        // {"a":1,"b":[true]}
//
// Doubles keep a fractional part (2.0, not 2) so they read back as doubles,
// unless OPTIONS_OMIT_DOUBLE_TYPE_PRESERVATION. Non-finite doubles, which
// JSON cannot hold, are written as null.
#pragma once

#include <string>

#include "base/values.h"

namespace base {

class JSONWriter {
 public:
  enum Options {
    OPTIONS_OMIT_BINARY_VALUES = 1 << 0,
    OPTIONS_OMIT_DOUBLE_TYPE_PRESERVATION = 1 << 1,
    // Three-space indents and a line per item.
    OPTIONS_PRETTY_PRINT = 1 << 2,
  };

  // False (json holds a partial text) when the value holds binary data.
  static bool Write(const Value& node, std::string* json);
  static bool WriteWithOptions(const Value& node, int options, std::string* json);
};

// Appends `str` as a JSON string literal, with quotes when asked.
void EscapeJSONString(const std::string& str, bool put_in_quotes, std::string* dest);

}  // namespace base
