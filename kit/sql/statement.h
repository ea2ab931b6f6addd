#ifndef SQL_STATEMENT_H_
#define SQL_STATEMENT_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace sql {

class Connection;

enum class ColType { kInteger = 1, kFloat = 2, kText = 3, kBlob = 4, kNull = 5 };

namespace internal {

// The compiled statement shared by the Statement objects that use it (the
// connection's cache holds one too). Closed when its connection closes.
class StatementRef {
 public:
  StatementRef(Connection* connection, sqlite3_stmt* stmt);
  ~StatementRef();
  StatementRef(const StatementRef&) = delete;
  StatementRef& operator=(const StatementRef&) = delete;

  bool is_valid() const { return stmt_ != nullptr; }
  Connection* connection() const { return connection_; }
  sqlite3_stmt* stmt() const { return stmt_; }

  // Finalizes the statement and drops the link to the connection.
  void Close();

 private:
  Connection* connection_;
  sqlite3_stmt* stmt_;
};

}  // namespace internal

// One use of a compiled statement: bind parameters, step through rows, read
// columns. Parameter and column indexes are 0-based. A failed bind fails the
// statement: it will not run until Reset(true) clears its bindings.
class Statement {
 public:
  Statement();
  explicit Statement(std::shared_ptr<internal::StatementRef> ref);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Replaces the statement used by this object (resetting the previous one).
  void Assign(std::shared_ptr<internal::StatementRef> ref);

  // False when the SQL did not compile or the connection has closed; every
  // operation then fails.
  bool is_valid() const;

  // Running -------------------------------------------------------------------

  // Runs a statement that returns no rows; true when it ran to completion.
  bool Run();
  // Moves to the next row; false at the end or on an error (see Succeeded).
  bool Step();
  // Makes the statement ready to run again, optionally clearing bindings.
  void Reset(bool clear_bound_vars);
  // Whether the last run or step went well and no bind failed.
  bool Succeeded() const;

  // Binding -------------------------------------------------------------------

  bool BindNull(int param_index);
  bool BindBool(int param_index, bool value);
  bool BindInt(int param_index, int value);
  bool BindInt64(int param_index, int64_t value);
  bool BindDouble(int param_index, double value);
  bool BindCString(int param_index, const char* value);
  bool BindString(int param_index, std::string_view value);
  bool BindString16(int param_index, std::u16string_view value);
  bool BindBlob(int param_index, const void* data, int length);

  // Reading columns of the current row -----------------------------------------

  int ColumnCount() const;
  ColType ColumnType(int column) const;
  bool ColumnBool(int column) const;
  int ColumnInt(int column) const;
  int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  std::string ColumnString(int column) const;
  std::u16string ColumnString16(int column) const;
  std::string ColumnBlobAsString(int column) const;
  int ColumnByteLength(int column) const;

  // The SQL text, for diagnostics.
  std::string GetSQLStatement() const;

 private:
  // Records the outcome of a call; answers whether it succeeded.
  bool CheckOk(int error);
  int CheckError(int error);
  bool CanReadColumn(int column) const;

  std::shared_ptr<internal::StatementRef> ref_;
  bool succeeded_ = false;
  bool bind_failed_ = false;
};

}  // namespace sql

#endif  // SQL_STATEMENT_H_
