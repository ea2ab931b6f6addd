/*
 * Passes begin, commit and rollback on to the connection, with is_open_ making sure each
 * successful Begin is ended once.
 */
#include "sql/transaction.h"

#include "sql/connection.h"

namespace sql {

Transaction::Transaction(Connection* connection) : connection_(connection) {}

Transaction::~Transaction() {
  if (is_open_)
    connection_->RollbackTransaction();
}

bool Transaction::Begin() {
  if (is_open_)
    return false;
  is_open_ = connection_->BeginTransaction();
  return is_open_;
}

void Transaction::Rollback() {
  if (!is_open_)
    return;
  is_open_ = false;
  connection_->RollbackTransaction();
}

bool Transaction::Commit() {
  if (!is_open_)
    return false;
  // Cleared before committing, so the destructor won't roll back even if the commit fails.
  is_open_ = false;
  return connection_->CommitTransaction();
}

}  // namespace sql
