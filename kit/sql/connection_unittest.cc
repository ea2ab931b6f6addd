/*
 * Exercises the connection against real SQLite, with files in a fresh temporary folder for opening
 * and damage, and in-memory databases for the rest. The cases check results together with the
 * error state left behind, and what statements do once their connection is closed.
 */
#include "sql/connection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "sql/statement.h"

namespace sql {
namespace {

class ConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/kit_sql_XXXXXX";
    dir_ = mkdtemp(pattern);
  }
  // Runs after the test body, when the connections local to it are already closed.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

// The inner scope destroys the first connection, so the value 7 has to come back from the file.
TEST_F(ConnectionTest, OpensCreatesAndReopensAFile) {
  std::string path = PathOf("a.db");
  {
    Connection db;
    ASSERT_TRUE(db.Open(path));
    ASSERT_TRUE(db.Execute("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (7);"));
  }
  Connection db;
  ASSERT_TRUE(db.Open(path));
  Statement s = db.GetUniqueStatement("SELECT v FROM t");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(7, s.ColumnInt(0));
}

TEST_F(ConnectionTest, FailsOnFilesThatAreNotDatabases) {
  // The first file lacks SQLite's signature. The second has the correct 16 bytes, whose explicit
  // length keeps the final NUL, followed by 4080 bytes of 0xff, 4096 in all. It shows that a valid
  // signature alone is not enough.
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"text.db", std::string("this is not a database, just some text that is long enough") + std::string(600, 'x')},
      {"header.db", std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The temporary stream is destroyed at the end of this statement, which flushes the file
    // before Open reads it.
    std::ofstream(PathOf(c.name), std::ios::binary) << c.content;
    Connection db;
    EXPECT_FALSE(db.Open(PathOf(c.name)));
    EXPECT_FALSE(db.is_open());
    EXPECT_TRUE(Connection::IsCorruptionError(db.GetErrorCode())) << db.GetErrorCode();
    EXPECT_STRNE("", db.GetErrorMessage());
  }
}

// SQLite creates a missing file but not missing folders, and that must not look like damage, or a
// caller might discard a database over a wrong path.
TEST_F(ConnectionTest, FailsInAMissingFolderWithoutCorruption) {
  Connection db;
  EXPECT_FALSE(db.Open(PathOf("missing/sub/a.db")));
  EXPECT_FALSE(Connection::IsCorruptionError(db.GetErrorCode()));
  EXPECT_EQ(SQLITE_CANTOPEN, db.GetErrorCode() & 0xff);
}

TEST_F(ConnectionTest, ScriptStopsAtTheFirstFailingStatement) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  EXPECT_FALSE(db.Execute("CREATE TABLE t (v INTEGER); INSERT INTO nowhere VALUES (1); CREATE TABLE u (v);"));
  // Finding the table name in the text shows that SQLite's own message was kept, not a generic
  // one.
  EXPECT_NE(nullptr, std::strstr(db.GetErrorMessage(), "nowhere"));
  EXPECT_TRUE(db.DoesTableExist("t"));
  EXPECT_FALSE(db.DoesTableExist("u"));
}

// Names holding quotes or SQL are compared as plain text and match nothing; the second check for t
// confirms that the DROP never ran. The last line shows that a table name does not count as an
// index.
TEST_F(ConnectionTest, SchemaQueriesTakeNamesAsValues) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  ASSERT_TRUE(db.Execute("CREATE TABLE t (id INTEGER, gift_name TEXT); CREATE INDEX t_index ON t(id);"));
  EXPECT_TRUE(db.DoesTableExist("t"));
  EXPECT_FALSE(db.DoesTableExist("t' OR '1'='1"));
  EXPECT_TRUE(db.DoesColumnExist("t", "gift_name"));
  EXPECT_TRUE(db.DoesColumnExist("t", "GIFT_NAME"));
  EXPECT_FALSE(db.DoesColumnExist("t", "gift_coin"));
  EXPECT_FALSE(db.DoesColumnExist("t); DROP TABLE t; --", "id"));
  EXPECT_TRUE(db.DoesTableExist("t"));
  EXPECT_TRUE(db.DoesIndexExist("t_index"));
  EXPECT_FALSE(db.DoesIndexExist("t"));
}

TEST_F(ConnectionTest, IsSQLValidCompilesWithoutRunning) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  EXPECT_TRUE(db.IsSQLValid("CREATE TABLE t (v INTEGER)"));
  EXPECT_FALSE(db.DoesTableExist("t"));
  // Fails because the CREATE above was compiled but not run, so t does not exist.
  EXPECT_FALSE(db.IsSQLValid("SELECT v FROM t"));
  EXPECT_FALSE(db.IsSQLValid("SELEKT 1"));
  EXPECT_FALSE(db.IsSQLValid(""));
}

TEST_F(ConnectionTest, CachedStatementComesBackResetAndUnbound) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  ASSERT_TRUE(db.Execute("CREATE TABLE t (v INTEGER)"));
  for (int i = 0; i < 3; ++i) {
    Statement s = db.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO t (v) VALUES (?)");
    // The third pass binds nothing and so inserts NULL. count(v) skips NULL and gives 2, while
    // count(*) gives 3; a binding left from the second pass would make both 3.
    if (i < 2) {
      ASSERT_TRUE(s.BindInt(0, i));
    }
    ASSERT_TRUE(s.Run());
  }
  Statement s = db.GetUniqueStatement("SELECT count(v), count(*) FROM t");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(2, s.ColumnInt(0));  // The third insert saw no leftover binding.
  EXPECT_EQ(3, s.ColumnInt(1));
}

// Both handles outlive the close, so their calls must return false rather than reach a finalized
// statement. New work on the closed connection fails as well.
TEST_F(ConnectionTest, StatementsFailCleanlyAfterClose) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  ASSERT_TRUE(db.Execute("CREATE TABLE t (v INTEGER)"));
  Statement cached = db.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO t (v) VALUES (?)");
  Statement unique = db.GetUniqueStatement("SELECT v FROM t");
  db.Close();
  EXPECT_FALSE(cached.is_valid());
  EXPECT_FALSE(cached.BindInt(0, 1));
  EXPECT_FALSE(cached.Run());
  EXPECT_FALSE(unique.Step());
  EXPECT_FALSE(db.Execute("SELECT 1"));
  EXPECT_FALSE(db.GetUniqueStatement("SELECT 1").is_valid());
  EXPECT_FALSE(db.DoesTableExist("t"));
}

TEST_F(ConnectionTest, ReportsInsertedRowIdAndChanges) {
  Connection db;
  ASSERT_TRUE(db.OpenInMemory());
  ASSERT_TRUE(db.Execute("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER); INSERT INTO t (v) VALUES (1), (2);"));
  // The two 2s differ in meaning: this one is the id of the second row, the later one counts the
  // rows the UPDATE changed.
  EXPECT_EQ(2, db.GetLastInsertRowId());
  ASSERT_TRUE(db.Execute("UPDATE t SET v = 3"));
  EXPECT_EQ(2, db.GetLastChangeCount());
}

}  // namespace
}  // namespace sql
