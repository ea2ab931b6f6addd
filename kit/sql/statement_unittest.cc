/*
 * Exercises statements against an in-memory SQLite database. The tests bind values, run an insert
 * and read the row back through a second statement, or provoke a failure and look at the flags and
 * the connection's message. Each test starts with its own empty table.
 */
#include "sql/statement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

#include "sql/connection.h"

namespace sql {
namespace {

class StatementTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(db_.OpenInMemory());
    ASSERT_TRUE(db_.Execute("CREATE TABLE t (i INTEGER, s TEXT, b BLOB)"));
  }
  // A failed query gives -1, so it can't be mistaken for an empty table.
  int RowCount() {
    Statement s = db_.GetUniqueStatement("SELECT count(*) FROM t");
    return s.Step() ? s.ColumnInt(0) : -1;
  }
  Connection db_;
};

TEST_F(StatementTest, TextRoundTripsExactlyWhateverItHolds) {
  const std::string texts[] = {
      "it's a \"quoted\" text; DROP TABLE t; --",
      "100% and _under_ %%",
      std::string("nul\0inside", 10),
      "弹幕 🎁 emoji",
      "",
  };
  for (const std::string& text : texts) {
    // Each pass reaches the same source line and so the same StatementID; the previous pass's
    // Statement has been destroyed and its bindings cleared by then.
    Statement insert = db_.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO t (s) VALUES (?)");
    ASSERT_TRUE(insert.BindString(0, text));
    ASSERT_TRUE(insert.Run());
    // On text, length() counts characters and stops at the first NUL. The cast makes it count
    // bytes, giving 10 instead of 3 for the text with an embedded NUL.
    Statement select = db_.GetCachedStatement(SQL_FROM_HERE, "SELECT s, length(CAST(s AS BLOB)) FROM t WHERE rowid = ?");
    ASSERT_TRUE(select.BindInt64(0, db_.GetLastInsertRowId()));
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(text, select.ColumnString(0));
    EXPECT_EQ(static_cast<int>(text.size()), select.ColumnInt(1));
    EXPECT_EQ(ColType::kText, select.ColumnType(0));
  }
  // The DROP TABLE text was bound as data, so the table is still there.
  EXPECT_TRUE(db_.DoesTableExist("t"));
}

TEST_F(StatementTest, WideTextIsStoredAsUtf8) {
  Statement insert = db_.GetUniqueStatement("INSERT INTO t (s) VALUES (?)");
  ASSERT_TRUE(insert.BindString16(0, u"录播 video"));
  ASSERT_TRUE(insert.Run());
  Statement select = db_.GetUniqueStatement("SELECT s FROM t");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ("录播 video", select.ColumnString(0));
  EXPECT_EQ(u"录播 video", select.ColumnString16(0));
}

TEST_F(StatementTest, NumbersKeepTheirFullRange) {
  // 1ll << 40 and the two limits don't fit in 32 bits, so a narrowing while binding or reading
  // would show.
  const int64_t values[] = {std::numeric_limits<int64_t>::min(), -1, 0, 1ll << 40,
                            std::numeric_limits<int64_t>::max()};
  for (int64_t value : values) {
    Statement insert = db_.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO t (i) VALUES (?)");
    ASSERT_TRUE(insert.BindInt64(0, value));
    ASSERT_TRUE(insert.Run());
    Statement select = db_.GetCachedStatement(SQL_FROM_HERE, "SELECT i FROM t WHERE rowid = ?");
    select.BindInt64(0, db_.GetLastInsertRowId());
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(value, select.ColumnInt64(0));
  }
}

TEST_F(StatementTest, AFailedBindKeepsTheStatementFromRunning) {
  Statement insert = db_.GetUniqueStatement("INSERT INTO t (i, s) VALUES (?, ?)");
  EXPECT_TRUE(insert.BindInt(0, 1));
  // Index 2 asks for SQLite's parameter 3, but the statement has two.
  EXPECT_FALSE(insert.BindString(2, "no such parameter"));
  EXPECT_FALSE(insert.Run());
  EXPECT_FALSE(insert.Succeeded());
  EXPECT_EQ(0, RowCount());

  insert.Reset(true);
  // Reset(true) also dropped the good binding, so it is made again; s is left unbound and inserts
  // NULL.
  EXPECT_TRUE(insert.BindInt(0, 1));
  EXPECT_TRUE(insert.Run());
  EXPECT_TRUE(insert.Succeeded());
  EXPECT_EQ(1, RowCount());
}

TEST_F(StatementTest, InvalidSqlGivesAnInertStatement) {
  Statement s = db_.GetUniqueStatement("SELECT nope FROM t");
  EXPECT_FALSE(s.is_valid());
  EXPECT_FALSE(s.BindInt(0, 1));
  EXPECT_FALSE(s.Step());
  EXPECT_FALSE(s.Succeeded());
  EXPECT_EQ(0, s.ColumnInt(0));
  EXPECT_EQ("", s.ColumnString(0));
  EXPECT_NE(nullptr, std::strstr(db_.GetErrorMessage(), "nope"));
}

TEST_F(StatementTest, StepWalksRowsAndReportsTheEnd) {
  ASSERT_TRUE(db_.Execute("INSERT INTO t (i) VALUES (1), (2), (3)"));
  Statement s = db_.GetUniqueStatement("SELECT i FROM t ORDER BY i");
  int sum = 0;
  while (s.Step())
    sum += s.ColumnInt(0);
  EXPECT_EQ(6, sum);
  // Step's last false meant the end of the rows, not an error.
  EXPECT_TRUE(s.Succeeded());
  EXPECT_EQ(0, s.ColumnInt(5));  // Out of range reads as empty.
}

TEST_F(StatementTest, ConstraintFailureIsReported) {
  ASSERT_TRUE(db_.Execute("CREATE TABLE u (v INTEGER NOT NULL)"));
  Statement s = db_.GetUniqueStatement("INSERT INTO u (v) VALUES (?)");
  // Binding NULL is allowed; the constraint is only checked when the insert runs.
  ASSERT_TRUE(s.BindNull(0));
  EXPECT_FALSE(s.Run());
  EXPECT_FALSE(s.Succeeded());
  EXPECT_NE(nullptr, std::strstr(db_.GetErrorMessage(), "NOT NULL"));
}

TEST_F(StatementTest, BlobsKeepTheirBytes) {
  // The zero bytes at both ends would be lost if the length were taken from a terminator.
  const char bytes[] = {'\0', '\x01', '\xff', '\0'};
  Statement insert = db_.GetUniqueStatement("INSERT INTO t (b) VALUES (?)");
  ASSERT_TRUE(insert.BindBlob(0, bytes, sizeof(bytes)));
  ASSERT_TRUE(insert.Run());
  Statement select = db_.GetUniqueStatement("SELECT b FROM t");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(std::string(bytes, sizeof(bytes)), select.ColumnBlobAsString(0));
  EXPECT_EQ(4, select.ColumnByteLength(0));
}

}  // namespace
}  // namespace sql
