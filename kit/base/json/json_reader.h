// base::JSONReader: JSON text to base::Value.
//
//   std::unique_ptr<base::Value> root = base::JSONReader::Read(text);
//   if (!root) ...   // not JSON: never throws
//
// Numbers: an integer that fits int32 becomes an integer value, every other
// number a double (so 64-bit ids must be read with care). Strings must be
// valid UTF-8. Nesting deeper than 100 levels is refused.
// JSON_ALLOW_TRAILING_COMMAS accepts [1,2,] and {"a":1,}.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/values.h"

namespace base {

enum JSONParserOptions {
  JSON_PARSE_RFC = 0,
  JSON_ALLOW_TRAILING_COMMAS = 1 << 0,
};

class JSONReader {
 public:
  enum JsonParseError {
    JSON_NO_ERROR = 0,
    JSON_SYNTAX_ERROR,
    JSON_TOO_MUCH_NESTING,
  };

  static std::unique_ptr<Value> Read(std::string_view json, int options = JSON_PARSE_RFC);
  // As Read; on failure fills the code and a message naming the position.
  static std::unique_ptr<Value> ReadAndReturnError(std::string_view json, int options, int* error_code_out,
                                                   std::string* error_msg_out);
};

}  // namespace base
