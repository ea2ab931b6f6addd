#ifndef SQL_CONNECTION_H_
#define SQL_CONNECTION_H_

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "sql/statement_id.h"

struct sqlite3;

namespace sql {

class Statement;

namespace internal {
class StatementRef;
}

// One connection to an SQLite database file. Stands on the system SQLite 3.
//
// A connection is not thread safe: it may move between threads (opened on
// one, then used only on another), but only one thread may use it at a time.
// Every value reaches SQL through a bound parameter of a Statement; the
// script form (Execute) is for fixed schema text only.
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opening and closing -------------------------------------------------------

  // Opens (creating when missing) the database file at |path| (UTF-8) and
  // checks that it is a readable database. A file that is not a database or
  // is damaged fails with an error for which IsCorruptionError() is true;
  // the connection is closed again in every failure.
  bool Open(const std::string& path);
  bool OpenInMemory();
  bool is_open() const { return db_ != nullptr; }

  // Finalizes every statement handed out (they become invalid, so later use
  // fails cleanly) and closes the file.
  void Close();

  // Scripts and schema --------------------------------------------------------

  // Runs |sql|, which may hold several statements separated by ';'.
  bool Execute(const char* sql);
  // As Execute, answering SQLite's result code (SQLITE_OK on success).
  int ExecuteAndReturnErrorCode(const char* sql);
  // Whether |sql| (one statement) compiles against the current schema.
  bool IsSQLValid(const char* sql);

  bool DoesTableExist(const char* table_name);
  bool DoesIndexExist(const char* index_name);
  bool DoesColumnExist(const char* table_name, const char* column_name);

  // Statements ----------------------------------------------------------------

  // A statement kept compiled for the life of the connection, found again by
  // |id|; it comes back reset with its bindings cleared.
  Statement GetCachedStatement(StatementID id, const char* sql);
  bool HasCachedStatement(StatementID id) const;
  // A statement compiled for this use only.
  Statement GetUniqueStatement(const char* sql);

  // Transactions --------------------------------------------------------------

  // Transactions nest: only the outermost Begin and Commit reach SQLite, and
  // a rollback at any depth rolls the whole outermost transaction back.
  bool BeginTransaction();
  bool CommitTransaction();
  void RollbackTransaction();
  int transaction_nesting() const { return transaction_nesting_; }

  // Results and errors --------------------------------------------------------

  int64_t GetLastInsertRowId() const;
  int GetLastChangeCount() const;

  // The extended result code and text of the last failure on this connection
  // (SQLITE_OK and empty before any); kept after Close so that a failed Open
  // can be told apart.
  int GetErrorCode() const { return last_error_; }
  const char* GetErrorMessage() const { return last_error_message_.c_str(); }

  // Whether |error| says that the file is not a database or is damaged.
  static bool IsCorruptionError(int error);

 private:
  friend class Statement;
  friend class internal::StatementRef;

  bool OpenInternal(const std::string& path);
  std::shared_ptr<internal::StatementRef> Prepare(const char* sql);
  // Records a failure of the last call; returns |error|.
  int OnError(int error);
  void ClearError();
  bool QueryHasRow(const char* sql, const char* arg);

  void StatementRefCreated(internal::StatementRef* ref);
  void StatementRefDeleted(internal::StatementRef* ref);

  sqlite3* db_ = nullptr;
  int last_error_ = 0;
  std::string last_error_message_;
  int transaction_nesting_ = 0;
  bool needs_rollback_ = false;
  std::map<StatementID, std::shared_ptr<internal::StatementRef>> statement_cache_;
  std::set<internal::StatementRef*> open_statements_;
};

}  // namespace sql

#endif  // SQL_CONNECTION_H_
