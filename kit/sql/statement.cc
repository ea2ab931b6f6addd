/*
 * Runs SQLite prepared statements through a shared handle that can outlive its connection. A
 * caller binds parameters, calls Run or Step, then reads columns; each stage first checks that the
 * handle still holds a statement. Two flags carry the outcome between calls: a failed bind blocks
 * later runs, and the last step decides what Succeeded reports. Reset returns the statement to its
 * starting state before it is bound again.
 */
#include "sql/statement.h"

#include <sqlite3.h>

#include <utility>

#include "sql/connection.h"

namespace sql {

namespace internal {

StatementRef::StatementRef(Connection* connection, sqlite3_stmt* stmt)
    : connection_(connection), stmt_(stmt) {
  if (connection_)
    connection_->StatementRefCreated(this);
}

StatementRef::~StatementRef() {
  // Has to precede Close, which clears connection_. After an earlier Close the pointer is null and
  // the connection isn't called.
  if (connection_)
    connection_->StatementRefDeleted(this);
  Close();
}

void StatementRef::Close() {
  if (stmt_) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  connection_ = nullptr;
}

}  // namespace internal

Statement::Statement() : ref_(std::make_shared<internal::StatementRef>(nullptr, nullptr)) {}

Statement::Statement(std::shared_ptr<internal::StatementRef> ref) : ref_(std::move(ref)) {}

Statement::~Statement() {
  // A cached statement must come back to the cache ready for its next use.
  Reset(true);
}

// The source gets an empty StatementRef, so its destructor won't reset the statement that has
// moved here.
Statement::Statement(Statement&& other) noexcept
    : ref_(std::exchange(other.ref_, std::make_shared<internal::StatementRef>(nullptr, nullptr))),
      succeeded_(other.succeeded_),
      bind_failed_(other.bind_failed_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The old statement may still be cached, so it is reset before this object lets go of it.
    Reset(true);
    ref_ = std::exchange(other.ref_, std::make_shared<internal::StatementRef>(nullptr, nullptr));
    succeeded_ = other.succeeded_;
    bind_failed_ = other.bind_failed_;
  }
  return *this;
}

void Statement::Assign(std::shared_ptr<internal::StatementRef> ref) {
  Reset(true);
  ref_ = std::move(ref);
}

bool Statement::is_valid() const {
  return ref_ && ref_->is_valid();
}

bool Statement::Run() {
  if (!is_valid() || bind_failed_)
    return succeeded_ = false;
  // A statement that yields a row gives false here although Succeeded is true, because only
  // SQLITE_DONE counts.
  return CheckError(sqlite3_step(ref_->stmt())) == SQLITE_DONE;
}

bool Statement::Step() {
  if (!is_valid() || bind_failed_)
    return succeeded_ = false;
  // At the end of the rows SQLITE_DONE gives false but leaves succeeded_ true; an error makes both
  // false.
  return CheckError(sqlite3_step(ref_->stmt())) == SQLITE_ROW;
}

void Statement::Reset(bool clear_bound_vars) {
  if (is_valid()) {
    sqlite3_reset(ref_->stmt());
    if (clear_bound_vars)
      sqlite3_clear_bindings(ref_->stmt());
  }
  // Reset(false) keeps the bindings, so a failed bind goes on blocking Run and Step.
  if (clear_bound_vars)
    bind_failed_ = false;
  succeeded_ = false;
}

bool Statement::Succeeded() const {
  return is_valid() && succeeded_ && !bind_failed_;
}

bool Statement::CheckOk(int error) {
  if (error != SQLITE_OK) {
    // Stays set through later good binds, so the statement can't run with one parameter left out.
    bind_failed_ = true;
    succeeded_ = false;
    if (ref_->connection())
      ref_->connection()->OnError(error);
    return false;
  }
  return true;
}

int Statement::CheckError(int error) {
  succeeded_ = error == SQLITE_OK || error == SQLITE_ROW || error == SQLITE_DONE;
  if (!succeeded_ && ref_->connection())
    ref_->connection()->OnError(error);
  return error;
}

// SQLite numbers parameters from 1; the kit numbers them from 0.

bool Statement::BindNull(int param_index) {
  if (!is_valid())
    return false;
  // Index 0 becomes SQLite's parameter 1. SQLite refuses a bind on a statement that has been
  // stepped and not reset.
  return CheckOk(sqlite3_bind_null(ref_->stmt(), param_index + 1));
}

bool Statement::BindBool(int param_index, bool value) {
  return BindInt(param_index, value ? 1 : 0);
}

bool Statement::BindInt(int param_index, int value) {
  if (!is_valid())
    return false;
  return CheckOk(sqlite3_bind_int(ref_->stmt(), param_index + 1, value));
}

bool Statement::BindInt64(int param_index, int64_t value) {
  if (!is_valid())
    return false;
  return CheckOk(sqlite3_bind_int64(ref_->stmt(), param_index + 1, value));
}

bool Statement::BindDouble(int param_index, double value) {
  if (!is_valid())
    return false;
  return CheckOk(sqlite3_bind_double(ref_->stmt(), param_index + 1, value));
}

bool Statement::BindCString(int param_index, const char* value) {
  // A null pointer is bound as empty text, not as SQL NULL; BindNull is there for that.
  return BindString(param_index, value ? std::string_view(value) : std::string_view());
}

bool Statement::BindString(int param_index, std::string_view value) {
  if (!is_valid())
    return false;
  // An empty view may have no data pointer; SQLite would bind NULL for it.
  const char* data = value.data() ? value.data() : "";
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may die after the call. The explicit
  // size keeps embedded NUL characters.
  return CheckOk(sqlite3_bind_text64(ref_->stmt(), param_index + 1, data, value.size(),
                                     SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Statement::BindString16(int param_index, std::u16string_view value) {
  if (!is_valid())
    return false;
  const char16_t* data = value.data() ? value.data() : u"";
  // SQLite wants the size in bytes: 8 UTF-16 units make 16.
  return CheckOk(sqlite3_bind_text64(ref_->stmt(), param_index + 1, reinterpret_cast<const char*>(data),
                                     value.size() * sizeof(char16_t), SQLITE_TRANSIENT, SQLITE_UTF16));
}

bool Statement::BindBlob(int param_index, const void* data, int length) {
  if (!is_valid() || length < 0)
    return false;
  // A null pointer would bind NULL, so a zero length passes a non-null one and stores an empty
  // blob.
  return CheckOk(sqlite3_bind_blob(ref_->stmt(), param_index + 1, length ? data : "", length,
                                   SQLITE_TRANSIENT));
}

// Checks the column range but not whether a row is current, so callers read values only after Step
// has returned true.
bool Statement::CanReadColumn(int column) const {
  return is_valid() && column >= 0 && column < sqlite3_column_count(ref_->stmt());
}

int Statement::ColumnCount() const {
  return is_valid() ? sqlite3_column_count(ref_->stmt()) : 0;
}

ColType Statement::ColumnType(int column) const {
  if (!CanReadColumn(column))
    return ColType::kNull;
  return static_cast<ColType>(sqlite3_column_type(ref_->stmt(), column));
}

bool Statement::ColumnBool(int column) const {
  // Read as 64 bits because ColumnInt would cut 1 << 32 down to 0 and the answer would be false.
  return ColumnInt64(column) != 0;
}

int Statement::ColumnInt(int column) const {
  return CanReadColumn(column) ? sqlite3_column_int(ref_->stmt(), column) : 0;
}

int64_t Statement::ColumnInt64(int column) const {
  return CanReadColumn(column) ? sqlite3_column_int64(ref_->stmt(), column) : 0;
}

double Statement::ColumnDouble(int column) const {
  return CanReadColumn(column) ? sqlite3_column_double(ref_->stmt(), column) : 0.0;
}

std::string Statement::ColumnString(int column) const {
  if (!CanReadColumn(column))
    return std::string();
  const unsigned char* text = sqlite3_column_text(ref_->stmt(), column);
  // Asked after sqlite3_column_text, so that the count is for the UTF-8 form. SQL NULL gives a
  // null pointer and reads as an empty string.
  int length = sqlite3_column_bytes(ref_->stmt(), column);
  return text ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

std::u16string Statement::ColumnString16(int column) const {
  if (!CanReadColumn(column))
    return std::u16string();
  const void* text = sqlite3_column_text16(ref_->stmt(), column);
  int length = sqlite3_column_bytes16(ref_->stmt(), column);
  return text ? std::u16string(static_cast<const char16_t*>(text), length / sizeof(char16_t))
              : std::u16string();
}

std::string Statement::ColumnBlobAsString(int column) const {
  if (!CanReadColumn(column))
    return std::string();
  const void* data = sqlite3_column_blob(ref_->stmt(), column);
  int length = sqlite3_column_bytes(ref_->stmt(), column);
  return data ? std::string(static_cast<const char*>(data), length) : std::string();
}

int Statement::ColumnByteLength(int column) const {
  return CanReadColumn(column) ? sqlite3_column_bytes(ref_->stmt(), column) : 0;
}

std::string Statement::GetSQLStatement() const {
  return is_valid() ? sqlite3_sql(ref_->stmt()) : std::string();
}

}  // namespace sql
