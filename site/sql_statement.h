// A prepared SQLite statement that binds by position and finalizes itself.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace site {

// A failed prepare leaves stmt_ null: ok() is then false, and Step and Run return false without
// calling SQLite. The connection is borrowed and must outlive the statement. Positions for Bind
// count from 1, columns for Int and Text from 0.
class SqlStatement {
 public:
  SqlStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      stmt_ = nullptr;
  }
  ~SqlStatement() { sqlite3_finalize(stmt_); }
  SqlStatement(const SqlStatement&) = delete;
  SqlStatement& operator=(const SqlStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }

  SqlStatement& Bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  SqlStatement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  SqlStatement& Bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be bound.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // Needed because a literal converts equally well to std::string_view and std::string, which
  // would be ambiguous.
  SqlStatement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
  SqlStatement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }

  // True while a row is available.
  bool Step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  // Runs a statement that returns no rows; true on success.
  bool Run() {
    if (!stmt_)
      return false;
    int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  int changes() const { return sqlite3_changes(db_); }

  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    // A NULL column gives a null pointer and becomes an empty string; the byte count keeps text
    // with embedded zeros whole.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, sqlite3_column_bytes(stmt_, column)) : std::string();
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace site
