/*
 * Keeps named values and two schema version numbers as rows of one table, reached through prepared
 * statements cached on the connection. Init stores the connection pointer that later reads and
 * writes use, so it has to come first. The version accessors are thin wrappers over the 64-bit
 * SetValue and GetValue.
 */
#include "sql/meta_table.h"

#include "sql/connection.h"
#include "sql/statement.h"
#include "sql/transaction.h"

namespace sql {

namespace {

constexpr char kVersionKey[] = "version";
constexpr char kCompatibleVersionKey[] = "last_compatible_version";

}  // namespace

MetaTable::MetaTable() = default;
MetaTable::~MetaTable() = default;

bool MetaTable::DoesTableExist(Connection* db) {
  return db->DoesTableExist("meta");
}

bool MetaTable::Init(Connection* db, int version, int compatible_version) {
  db_ = db;
  if (DoesTableExist(db))
    return true;
  // The table and both version rows are committed together. If a write fails, the early return
  // destroys the transaction and rolls back, so a later Init doesn't find a table without its
  // versions.
  Transaction transaction(db);
  if (!transaction.Begin())
    return false;
  if (!db->Execute("CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)"))
    return false;
  if (!SetVersionNumber(version) || !SetCompatibleVersionNumber(compatible_version))
    return false;
  return transaction.Commit();
}

bool MetaTable::SetVersionNumber(int version) {
  return SetValue(kVersionKey, static_cast<int64_t>(version));
}

int MetaTable::GetVersionNumber() {
  int64_t version = 0;
  // A missing row and a failed read both give 0, the same as a stored 0.
  return GetValue(kVersionKey, &version) ? static_cast<int>(version) : 0;
}

bool MetaTable::SetCompatibleVersionNumber(int version) {
  return SetValue(kCompatibleVersionKey, static_cast<int64_t>(version));
}

int MetaTable::GetCompatibleVersionNumber() {
  int64_t version = 0;
  return GetValue(kCompatibleVersionKey, &version) ? static_cast<int>(version) : 0;
}

bool MetaTable::SetValue(const char* key, const std::string& value) {
  Statement s = db_->GetCachedStatement(SQL_FROM_HERE, "INSERT OR REPLACE INTO meta (key,value) VALUES (?,?)");
  s.BindCString(0, key);
  s.BindString(1, value);
  return s.Run();
}

// The value column has text affinity, so 3 is stored as '3' and converted back when ColumnInt64
// reads it.
bool MetaTable::SetValue(const char* key, int64_t value) {
  Statement s = db_->GetCachedStatement(SQL_FROM_HERE, "INSERT OR REPLACE INTO meta (key,value) VALUES (?,?)");
  s.BindCString(0, key);
  s.BindInt64(1, value);
  return s.Run();
}

bool MetaTable::GetValue(const char* key, std::string* value) {
  Statement s = db_->GetCachedStatement(SQL_FROM_HERE, "SELECT value FROM meta WHERE key=?");
  s.BindCString(0, key);
  if (!s.Step())
    return false;
  *value = s.ColumnString(0);
  return true;
}

bool MetaTable::GetValue(const char* key, int64_t* value) {
  Statement s = db_->GetCachedStatement(SQL_FROM_HERE, "SELECT value FROM meta WHERE key=?");
  s.BindCString(0, key);
  if (!s.Step())
    return false;
  *value = s.ColumnInt64(0);
  return true;
}

// Deleting an absent key still returns true, because the statement runs to completion.
bool MetaTable::DeleteKey(const char* key) {
  Statement s = db_->GetCachedStatement(SQL_FROM_HERE, "DELETE FROM meta WHERE key=?");
  s.BindCString(0, key);
  return s.Run();
}

}  // namespace sql
