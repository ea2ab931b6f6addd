// tracked_objects::Location: where a task was posted from. Only used for
// log lines and debugging: nothing depends on its value.
#pragma once

#include <string>

namespace tracked_objects {

class Location {
 public:
  Location(const char* function_name, const char* file_name, int line_number)
      : function_name_(function_name), file_name_(file_name), line_number_(line_number) {}
  Location() = default;

  const char* function_name() const { return function_name_; }
  const char* file_name() const { return file_name_; }
  int line_number() const { return line_number_; }

  // "Function@file.cc:12", the file without folders.
  std::string ToString() const;

 private:
  const char* function_name_ = "Unknown";
  const char* file_name_ = "Unknown";
  int line_number_ = -1;
};

}  // namespace tracked_objects

#define FROM_HERE ::tracked_objects::Location(__func__, __FILE__, __LINE__)
// A location with an explicit function name, for posts whose log text matters.
#define FROM_HERE_WITH_EXPLICIT_FUNCTION(function_name) \
  ::tracked_objects::Location(function_name, __FILE__, __LINE__)
