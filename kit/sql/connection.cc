/*
 * Wraps one SQLite handle together with the statements compiled on it, a transaction depth and the
 * last error. Statements come from one compile step and are tracked in a set, so that closing can
 * finalize them before the handle goes. Failures are recorded with SQLite's own code and text and
 * stay readable until a later failure or a new Open. Nested transactions are only counted here;
 * SQLite sees the outermost one.
 */
#include "sql/connection.h"

#include <sqlite3.h>

#include "sql/statement.h"

namespace sql {

namespace {

// How long a statement waits for another process's lock before it fails.
constexpr int kBusyTimeoutMs = 5000;

}  // namespace

Connection::Connection() = default;

Connection::~Connection() {
  Close();
}

bool Connection::Open(const std::string& path) {
  return OpenInternal(path);
}

bool Connection::OpenInMemory() {
  return OpenInternal(":memory:");
}

// On an open connection this fails with SQLITE_MISUSE and leaves that connection open.
bool Connection::OpenInternal(const std::string& path) {
  if (is_open()) {
    last_error_ = SQLITE_MISUSE;
    last_error_message_ = "connection is already open";
    return false;
  }
  ClearError();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  int error = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (error != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. It must still be closed, but only
    // after OnError has read the message from it.
    if (db_) {
      OnError(error);
      sqlite3_close(db_);
      db_ = nullptr;
    } else {
      last_error_ = error;
      last_error_message_ = sqlite3_errstr(error);
    }
    return false;
  }
  // Error codes now carry detail in their higher bits, so comparisons with a primary code need the
  // & 0xff mask.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // SQLite reads the file lazily, so a file that is not a database (or whose
  // header is damaged) only shows itself at the first read: do it now.
  if (ExecuteAndReturnErrorCode("SELECT count(*) FROM sqlite_master") != SQLITE_OK) {
    // Saved around Close so that the caller can still see why Open failed.
    int saved_error = last_error_;
    std::string saved_message = last_error_message_;
    Close();
    last_error_ = saved_error;
    last_error_message_ = saved_message;
    return false;
  }
  return true;
}

// The order matters: sqlite3_close refuses to close a handle that still has unfinalized
// statements, so each tracked statement is closed first. A transaction still open is rolled back
// by SQLite, which is why the depth returns to 0.
void Connection::Close() {
  statement_cache_.clear();
  // Close() removes the ref from the set through StatementRefDeleted only on
  // destruction, so copy first.
  std::set<internal::StatementRef*> open = open_statements_;
  for (internal::StatementRef* ref : open)
    ref->Close();
  open_statements_.clear();
  if (db_) {
    sqlite3_close(db_);
    db_ = nullptr;
  }
  transaction_nesting_ = 0;
  needs_rollback_ = false;
}

int Connection::ExecuteAndReturnErrorCode(const char* sql) {
  if (!db_)
    return OnError(SQLITE_MISUSE);
  // Run the script statement by statement so that a failure keeps SQLite's
  // own message and code.
  const char* rest = sql;
  while (rest && *rest) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Each statement is compiled only after the previous one has run, so an INSERT can use a table
    // created earlier in the same script. Statements that ran before a failure keep their effect,
    // as no transaction is added here.
    int error = sqlite3_prepare_v2(db_, rest, -1, &stmt, &tail);
    if (error != SQLITE_OK)
      return OnError(error);
    if (!stmt) {  // Only blanks or a comment were left.
      rest = tail;
      continue;
    }
    // Rows are discarded; the loop only drives the statement to its end.
    while ((error = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (error != SQLITE_DONE) {
      OnError(error);
      sqlite3_finalize(stmt);
      return error;
    }
    sqlite3_finalize(stmt);
    rest = tail;
  }
  return SQLITE_OK;
}

bool Connection::Execute(const char* sql) {
  return ExecuteAndReturnErrorCode(sql) == SQLITE_OK;
}

// Compiles only the first statement and leaves the recorded error untouched. Blank text compiles
// without error but yields no statement, so it counts as invalid.
bool Connection::IsSQLValid(const char* sql) {
  if (!db_)
    return false;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
    return false;
  sqlite3_finalize(stmt);
  return stmt != nullptr;
}

// A query that fails to compile also answers false, just like one without rows.
bool Connection::QueryHasRow(const char* sql, const char* arg) {
  Statement statement = GetUniqueStatement(sql);
  statement.BindString(0, arg);
  return statement.Step();
}

// The name must match in exact case, unlike in DoesColumnExist.
bool Connection::DoesTableExist(const char* table_name) {
  return QueryHasRow("SELECT name FROM sqlite_master WHERE type='table' AND name=?", table_name);
}

bool Connection::DoesIndexExist(const char* index_name) {
  return QueryHasRow("SELECT name FROM sqlite_master WHERE type='index' AND name=?", index_name);
}

bool Connection::DoesColumnExist(const char* table_name, const char* column_name) {
  // pragma_table_info() takes the table name as a bound value, so no name is
  // ever pasted into SQL.
  Statement statement = GetUniqueStatement("SELECT 1 FROM pragma_table_info(?) WHERE name=? COLLATE NOCASE");
  statement.BindString(0, table_name);
  statement.BindString(1, column_name);
  return statement.Step();
}

// On a hit |sql| is ignored, so one id must stand for one SQL text. The returned handle shares the
// compiled statement with earlier handles of that id, and resetting it here affects them too.
Statement Connection::GetCachedStatement(StatementID id, const char* sql) {
  auto it = statement_cache_.find(id);
  if (it != statement_cache_.end() && it->second->is_valid()) {
    sqlite3_reset(it->second->stmt());
    sqlite3_clear_bindings(it->second->stmt());
    return Statement(it->second);
  }
  std::shared_ptr<internal::StatementRef> ref = Prepare(sql);
  // A failed compile is not cached, so the next call tries again.
  if (ref->is_valid())
    statement_cache_[id] = ref;
  return Statement(ref);
}

bool Connection::HasCachedStatement(StatementID id) const {
  return statement_cache_.count(id) != 0;
}

Statement Connection::GetUniqueStatement(const char* sql) {
  return Statement(Prepare(sql));
}

// The result is never a null pointer: failures give a ref without a statement, whose is_valid() is
// false. Blank SQL is reported as SQLITE_MISUSE.
std::shared_ptr<internal::StatementRef> Connection::Prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (!db_) {
    OnError(SQLITE_MISUSE);
    return std::make_shared<internal::StatementRef>(nullptr, nullptr);
  }
  int error = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
  if (error != SQLITE_OK || !stmt) {
    OnError(error != SQLITE_OK ? error : SQLITE_MISUSE);
    sqlite3_finalize(stmt);
    return std::make_shared<internal::StatementRef>(nullptr, nullptr);
  }
  return std::make_shared<internal::StatementRef>(this, stmt);
}

bool Connection::BeginTransaction() {
  if (needs_rollback_) {
    // A nested transaction rolled back: the outer one can only fail now.
    ++transaction_nesting_;
    return false;
  }
  // If BEGIN fails the depth stays 0, and a following CommitTransaction returns false without
  // reaching SQLite.
  if (transaction_nesting_ == 0) {
    if (!Execute("BEGIN TRANSACTION"))
      return false;
  }
  ++transaction_nesting_;
  return true;
}

// For Begin, Begin, Rollback, Commit the depth goes 1, 2, 1, 0. The inner rollback only sets
// |needs_rollback_|, so the final Commit issues ROLLBACK and returns false.
bool Connection::CommitTransaction() {
  if (transaction_nesting_ == 0)
    return false;
  --transaction_nesting_;
  if (transaction_nesting_ > 0)
    return !needs_rollback_;
  if (needs_rollback_) {
    Execute("ROLLBACK");
    needs_rollback_ = false;
    return false;
  }
  return Execute("COMMIT");
}

void Connection::RollbackTransaction() {
  if (transaction_nesting_ == 0)
    return;
  --transaction_nesting_;
  if (transaction_nesting_ > 0) {
    needs_rollback_ = true;
    return;
  }
  Execute("ROLLBACK");
  needs_rollback_ = false;
}

int64_t Connection::GetLastInsertRowId() const {
  return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int Connection::GetLastChangeCount() const {
  return db_ ? sqlite3_changes(db_) : 0;
}

// SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, which is SQLITE_CORRUPT.
bool Connection::IsCorruptionError(int error) {
  int primary = error & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLITE_MISUSE is often raised by this class itself, when the handle may hold no error or an
// unrelated one, so its text comes from the code instead.
int Connection::OnError(int error) {
  last_error_ = db_ ? sqlite3_extended_errcode(db_) : error;
  if (last_error_ == SQLITE_OK)
    last_error_ = error;
  last_error_message_ = db_ && error != SQLITE_MISUSE ? sqlite3_errmsg(db_) : sqlite3_errstr(error);
  return error;
}

void Connection::ClearError() {
  last_error_ = SQLITE_OK;
  last_error_message_.clear();
}

// The set does not own its pointers; a ref has to leave it before it dies, or Close would follow a
// dangling pointer.
void Connection::StatementRefCreated(internal::StatementRef* ref) {
  open_statements_.insert(ref);
}

void Connection::StatementRefDeleted(internal::StatementRef* ref) {
  open_statements_.erase(ref);
}

}  // namespace sql
