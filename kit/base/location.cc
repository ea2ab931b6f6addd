/*
 * Builds a Location's log text, cutting the file path after its last slash, if any.
 */
#include "base/location.h"

#include <cstring>

namespace tracked_objects {

std::string Location::ToString() const {
  const char* slash = std::strrchr(file_name_, '/');
  return std::string(function_name_) + "@" + (slash ? slash + 1 : file_name_) + ":" +
         std::to_string(line_number_);
}

}  // namespace tracked_objects
