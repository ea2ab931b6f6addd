/*
 * Checks by row count what survives when scoped transactions commit, go out of scope or roll back,
 * alone and nested on one connection.
 */
#include "sql/transaction.h"

#include <gtest/gtest.h>

#include "sql/connection.h"
#include "sql/statement.h"

namespace sql {
namespace {

class TransactionTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.OpenInMemory());
    ASSERT_TRUE(db_.Execute("CREATE TABLE t (v INTEGER)"));
  }
  // A failed query gives -1, which matches no expected count.
  int RowCount() {
    Statement s = db_.GetUniqueStatement("SELECT count(*) FROM t");
    return s.Step() ? s.ColumnInt(0) : -1;
  }
  Connection db_;
};

TEST_F(TransactionTest, CommitKeepsAndDestructionRollsBack) {
  {
    Transaction t(&db_);
    ASSERT_TRUE(t.Begin());
    ASSERT_TRUE(db_.Execute("INSERT INTO t VALUES (1)"));
    EXPECT_TRUE(t.Commit());
  }
  {
    Transaction t(&db_);
    ASSERT_TRUE(t.Begin());
    // No Commit follows, so the destructor rolls this insert back and only the row with 1 remains.
    ASSERT_TRUE(db_.Execute("INSERT INTO t VALUES (2)"));
  }
  EXPECT_EQ(1, RowCount());
  EXPECT_EQ(0, db_.transaction_nesting());
}

TEST_F(TransactionTest, InnerRollbackUndoesTheOuterTransaction) {
  Transaction outer(&db_);
  ASSERT_TRUE(outer.Begin());
  ASSERT_TRUE(db_.Execute("INSERT INTO t VALUES (1)"));
  {
    Transaction inner(&db_);
    ASSERT_TRUE(inner.Begin());
    EXPECT_EQ(2, db_.transaction_nesting());
    ASSERT_TRUE(db_.Execute("INSERT INTO t VALUES (2)"));
    // The inner rollback dooms the whole nest: the outer Commit below returns false and neither
    // row is kept.
    inner.Rollback();
  }
  EXPECT_FALSE(outer.Commit());
  EXPECT_EQ(0, RowCount());

  // The connection is usable again afterwards.
  Transaction next(&db_);
  ASSERT_TRUE(next.Begin());
  ASSERT_TRUE(db_.Execute("INSERT INTO t VALUES (3)"));
  EXPECT_TRUE(next.Commit());
  EXPECT_EQ(1, RowCount());
}

}  // namespace
}  // namespace sql
