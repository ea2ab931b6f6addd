#ifndef SQL_STATEMENT_ID_H_
#define SQL_STATEMENT_ID_H_

#include <compare>
#include <string_view>

namespace sql {

// Names one cached statement by the place in the source that prepares it,
// so that the same SQL text is compiled once per connection.
class StatementID {
 public:
  constexpr StatementID(const char* file, int line) : file_(file), line_(line) {}

  friend bool operator==(const StatementID& a, const StatementID& b) {
    return a.line_ == b.line_ && std::string_view(a.file_) == b.file_;
  }
  friend std::strong_ordering operator<=>(const StatementID& a, const StatementID& b) {
    if (auto c = std::string_view(a.file_) <=> std::string_view(b.file_); c != 0) return c;
    return a.line_ <=> b.line_;
  }

 private:
  const char* file_;
  int line_;
};

}  // namespace sql

#define SQL_FROM_HERE ::sql::StatementID(__FILE__, __LINE__)

#endif  // SQL_STATEMENT_ID_H_
