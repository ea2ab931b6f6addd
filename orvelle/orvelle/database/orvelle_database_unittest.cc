/*
 * Runs OrvelleDatabase against real SQLite files in a temporary folder: schema upgrades, history
 * reads, gift storage, search, damaged or unopenable files, and upload records. Tests that need a
 * starting file write it with WriteFile or a plain connection, then open the class on the same
 * folder. Where the stored result matters, Inspect reads the file back without going through the
 * class. Inner braces end a connection's life before the next step looks at the file. The schema
 * constants stand for files already on users' disks, so they stay fixed when the current schema
 * moves on.
 */
#include "orvelle/orvelle/database/orvelle_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "sql/connection.h"
#include "sql/statement.h"

namespace {

namespace fs = std::filesystem;

// The schema of the releases before the current one, as their files hold it.
constexpr char kVersion1Schema[] =
    "CREATE TABLE DatabaseVersion (Version INTEGER PRIMARY KEY NOT NULL DEFAULT(0));"
    "CREATE TABLE danmaku_ex (id INTEGER PRIMARY KEY AUTOINCREMENT,uid INT64 NOT NULL,uname NVARCHAR(32) NOT NULL,"
    "manager INTEGER DEFAULT(0),vip INTEGER DEFAULT(0),svip INTEGER DEFAULT(0),text NVARCHAR(260) NOT NULL,"
    "stime INT64 NOT NULL,rtime DATETIME,type INTEGER DEFAULT(0),barrage INTEGER DEFAULT(0));"
    "CREATE INDEX danmaku_ex_stime_index ON danmaku_ex(stime);"
    "CREATE TABLE VideoArchive (ID INTEGER PRIMARY KEY,Title TEXT NOT NULL,CoverURL TEXT,Description TEXT,"
    "Type INTEGER NOT NULL,EventID INTEGER NOT NULL,ChannelID INTEGER NOT NULL,ReproductionRemark TEXT,Tags TEXT,"
    "AutoSubmit INTEGER NOT NULL);"
    "CREATE TABLE VideoUpload (TaskID INTEGER PRIMARY KEY,DisplayIndex INTEGER NOT NULL,VideoPath TEXT NOT NULL,"
    "UploadURL TEXT,CompleteURL TEXT,Filename TEXT,TransmittedChunks INTEGER NOT NULL,TotalChunks INTEGER NOT NULL,"
    "Completed INTEGER NOT NULL,ArchiveID INTEGER NOT NULL,Title TEXT NOT NULL,Desc TEXT,"
    "RequirePreview INTEGER NOT NULL);"
    "INSERT INTO danmaku_ex (uid,uname,text,stime) VALUES (7,'old','kept',1);";
// Appended to kVersion1Schema to give the version 2 layout. SQLite adds a NOT NULL column only
// with a non-null default, hence DEFAULT(0). The columns land at the end of the table in this
// order, which the positional INSERT of the upload test relies on.
constexpr char kVersion2Columns[] =
    "ALTER TABLE VideoArchive ADD COLUMN CommercialPartnerID INTEGER NOT NULL DEFAULT(0);"
    "ALTER TABLE VideoArchive ADD COLUMN CopyRestricted INTEGER NOT NULL DEFAULT(0);"
    "ALTER TABLE VideoArchive ADD COLUMN TimingSubmit INTEGER NOT NULL DEFAULT(0);"
    "ALTER TABLE VideoArchive ADD COLUMN SubmitTimestamp INTEGER NOT NULL DEFAULT(0);";

// Neither schema script above has these columns of danmaku_ex, so finding them after an open shows
// that the class added them.
const char* const kGiftColumns[] = {"gift_name", "gift_id", "gift_count", "gift_coin", "gift_coin_type"};
// The names kVersion2Columns adds; a file that starts at version 1 must gain them on the way to
// the current version.
const char* const kArchiveV2Columns[] = {"CommercialPartnerID", "CopyRestricted", "TimingSubmit",
                                         "SubmitTimestamp"};

// gtest builds a new fixture for each test, so no test meets the orvelle.db of another.
class OrvelleDatabaseTest : public testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so nothing runs without a folder.
  void SetUp() override { ASSERT_TRUE(temp_.CreateUniqueTempDir()); }

  // Asks the class for the path, so the prepared file is the one the constructor will open.
  base::FilePath db_path() const { return OrvelleDatabase::GetDatabasePath(temp_.path()); }

  // Prepares the file as an earlier release left it.
  void WriteFile(const std::string& script) {
    // Opening keeps what the file already holds, so a script may also add rows to existing tables.
    // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test runs
    // on.
    sql::Connection db;
    ASSERT_TRUE(db.Open(db_path().value()));
    ASSERT_TRUE(db.Execute(script.c_str())) << db.GetErrorMessage();
  }

  // Opens the file as it is now, outside the class under test.
  struct Inspect {
    // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
    explicit Inspect(const base::FilePath& path) { EXPECT_TRUE(db.Open(path.value())); }
    // -1 when there is no row to read, which cannot be mistaken for a file at version 0.
    int Version() {
      sql::Statement s = db.GetUniqueStatement("SELECT Version FROM DatabaseVersion");
      return s.Step() ? s.ColumnInt(0) : -1;
    }
    // Takes a whole query, not a table name, and answers the first column of its first row; -1
    // when it yields none.
    int Rows(const char* table_sql) {
      sql::Statement s = db.GetUniqueStatement(table_sql);
      return s.Step() ? s.ColumnInt(0) : -1;
    }
    // Joins the CREATE text of everything in the file, so an added table, index, trigger or column
    // changes the string.
    std::string Schema() {
      sql::Statement s = db.GetUniqueStatement("SELECT group_concat(sql, ';') FROM sqlite_master");
      return s.Step() ? s.ColumnString(0) : "";
    }
    sql::Connection db;
  };

  // The uid lies above 2147483647, the largest signed 32-bit value: stime 120 gives 4000000120.
  // Storing or reading it in 32 bits would therefore show up.
  DanmakuData Comment(const std::string& uname, const std::string& text, int64_t stime) {
    DanmakuData d;
    d.type = DT_DANMU_MSG;
    d.uid = 4000000000ll + stime;
    d.uname = uname;
    d.text = text;
    d.stime = stime;
    d.guard_level = 2;
    return d;
  }

  // Destroyed after the locals of the test body, so the folder outlasts the databases opened in
  // it.
  base::ScopedTempDir temp_;
};

// Each case is a state an open may find, including upgrades that stopped halfway. There some
// columns already exist, and SQLite rejects adding a column twice, so the upgrade has to cope with
// any subset of them.
TEST_F(OrvelleDatabaseTest, MigratesEveryEarlierSchemaToTheCurrentOne) {
  struct Case {
    const char* name;
    std::string script;  // empty: no file before
    int danmaku_rows;    // rows the file had, still there afterwards
  } cases[] = {
      {"new file", "", 0},
      {"version 0 without tables", "CREATE TABLE DatabaseVersion (Version INTEGER PRIMARY KEY NOT NULL DEFAULT(0));"
                                   "INSERT INTO DatabaseVersion VALUES (0);", 0},
      {"version table without its row", "CREATE TABLE DatabaseVersion (Version INTEGER PRIMARY KEY);", 0},
      {"version 1", std::string(kVersion1Schema) + "INSERT INTO DatabaseVersion VALUES (1);", 1},
      {"version 2", std::string(kVersion1Schema) + kVersion2Columns + "INSERT INTO DatabaseVersion VALUES (2);", 1},
      {"version 2 with some gift columns",
       std::string(kVersion1Schema) + kVersion2Columns +
           "ALTER TABLE danmaku_ex ADD COLUMN gift_name NVARCHAR(32) DEFAULT('');"
           "ALTER TABLE danmaku_ex ADD COLUMN gift_id INTEGER DEFAULT(0);"
           "INSERT INTO DatabaseVersion VALUES (2);",
       1},
      {"version 1 with some version 2 columns",
       std::string(kVersion1Schema) +
           "ALTER TABLE VideoArchive ADD COLUMN CommercialPartnerID INTEGER NOT NULL DEFAULT(0);"
           "INSERT INTO DatabaseVersion VALUES (1);",
       1},
      {"version 0 with an early comment table",
       "CREATE TABLE danmaku_ex (id INTEGER PRIMARY KEY AUTOINCREMENT,uid INT64 NOT NULL,uname NVARCHAR(32) NOT NULL,"
       "manager INTEGER DEFAULT(0),vip INTEGER DEFAULT(0),svip INTEGER DEFAULT(0),text NVARCHAR(260) NOT NULL,"
       "stime INT64 NOT NULL);"
       "INSERT INTO danmaku_ex (uid,uname,text,stime) VALUES (7,'old','kept',1);",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file of the case before; on the first round there is none, which remove accepts.
    fs::remove(db_path().value());
    if (!c.script.empty())
      WriteFile(c.script);
    {
      // The inner scope closes the database before Inspect reads what it left on disk.
      OrvelleDatabase database(temp_.path());
      ASSERT_TRUE(database.is_open());
      EXPECT_EQ(c.danmaku_rows, database.GetDanmakuCount());
    }
    Inspect after(db_path());
    EXPECT_EQ(OrvelleDatabase::kVersion, after.Version());
    // Version is the primary key, so inserting 3 beside an old 1 would leave two rows. The count
    // proves that the old number was replaced.
    EXPECT_EQ(1, after.Rows("SELECT count(*) FROM DatabaseVersion"));
    // Missing from the early comment table of the last case, which has no version table either.
    for (const char* column : {"type", "barrage"})
      EXPECT_TRUE(after.db.DoesColumnExist("danmaku_ex", column)) << column;
    for (const char* column : kGiftColumns)
      EXPECT_TRUE(after.db.DoesColumnExist("danmaku_ex", column)) << column;
    for (const char* column : kArchiveV2Columns)
      EXPECT_TRUE(after.db.DoesColumnExist("VideoArchive", column)) << column;
    EXPECT_TRUE(after.db.DoesTableExist("VideoUpload"));
    // That early table also comes without its time index, so the upgrade has to create it.
    EXPECT_TRUE(after.db.DoesIndexExist("danmaku_ex_stime_index"));
  }
}

TEST_F(OrvelleDatabaseTest, ANewerFileIsUsedUnchanged) {
  // The 4 has to stay above kVersion for the file to count as newer. The version 1 layout makes an
  // unwanted upgrade visible, since it would add columns.
  WriteFile(std::string(kVersion1Schema) + "INSERT INTO DatabaseVersion VALUES (4);");
  // The temporary Inspect is gone at the end of this statement, before the class opens the file.
  std::string before = Inspect(db_path()).Schema();
  {
    OrvelleDatabase database(temp_.path());
    EXPECT_TRUE(database.is_open());
    EXPECT_EQ(1, database.GetDanmakuCount());
  }
  Inspect after(db_path());
  EXPECT_EQ(4, after.Version());
  EXPECT_EQ(before, after.Schema());
}

TEST_F(OrvelleDatabaseTest, HistoryReadsTheLastFiftyInOrder) {
  OrvelleDatabase database(temp_.path());
  for (int i = 1; i <= 120; ++i)
    ASSERT_TRUE(database.InsertDanmaku(Comment("user", "comment " + std::to_string(i), i)));
  int count = database.GetDanmakuCount();
  ASSERT_EQ(120, count);
  std::vector<std::unique_ptr<DanmakuData>> rows;
  // With 120 rows the offset is 120 - 50 = 70. Offsets count from 0, so the rows read are the 71st
  // to the 120th. The conditional keeps the offset from going negative in a history of 50 rows or
  // fewer.
  ASSERT_TRUE(database.LoadDanmaku(count > 50 ? count - 50 : 0, 50, &rows));
  ASSERT_EQ(50u, rows.size());
  EXPECT_EQ("comment 71", rows.front()->text);
  EXPECT_EQ("comment 120", rows.back()->text);
  EXPECT_EQ(4000000120ll, rows.back()->uid);
  EXPECT_EQ(2, rows.back()->guard_level);
  EXPECT_EQ(DT_DANMU_MSG, rows.back()->type);
  // LoadDanmaku leaves row_id at 0, unlike the range, newest and search reads, which fill it in.
  EXPECT_EQ(0, rows.back()->row_id);
}

TEST_F(OrvelleDatabaseTest, GiftColumnsAreStoredForGiftsOnly) {
  OrvelleDatabase database(temp_.path());
  DanmakuData gift = Comment("fan", "fan 赠送 辣条 x 3", 5);
  gift.type = DT_SEND_GIFT;
  gift.gift_id = 1;
  gift.gift_name = "辣条";
  gift.gift_num = 3;
  gift.total_coin = 300;
  gift.coin_is_gold = 1;
  ASSERT_TRUE(database.InsertDanmaku(gift));
  DanmakuData comment = Comment("fan", "hello", 6);
  comment.gift_id = 99;  // not a gift: never stored
  comment.gift_name = "ignored";
  ASSERT_TRUE(database.InsertDanmaku(comment));

  // The database is still open here, so this second connection sees the rows only if each insert
  // was committed at once.
  Inspect after(db_path());
  sql::Statement s = after.db.GetUniqueStatement(
      "SELECT gift_id, gift_name, gift_count, gift_coin, gift_coin_type, type FROM danmaku_ex ORDER BY id");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(1, s.ColumnInt(0));
  EXPECT_EQ("辣条", s.ColumnString(1));
  EXPECT_EQ(3, s.ColumnInt(2));
  EXPECT_EQ(300, s.ColumnInt(3));
  EXPECT_EQ(1, s.ColumnInt(4));
  EXPECT_EQ(DT_SEND_GIFT, s.ColumnInt(5));
  ASSERT_TRUE(s.Step());
  // The gift_id 99 and the name set on the comment must not reach the file; the columns hold 0 and
  // an empty string instead.
  EXPECT_EQ(0, s.ColumnInt(0));
  EXPECT_EQ("", s.ColumnString(1));
  EXPECT_EQ(0, s.ColumnInt(4));
}

TEST_F(OrvelleDatabaseTest, SearchMatchesTheKeyLiterally) {
  OrvelleDatabase database(temp_.path());
  const char* texts[] = {"it's 100% fun", "100 coins", "a_b", "axb", "DROP TABLE danmaku_ex; --", "plain"};
  // The times run from 10 for the first text to 15 for the last; the row of o'neil gets 16.
  int64_t stime = 10;
  for (const char* text : texts)
    ASSERT_TRUE(database.InsertDanmaku(Comment("viewer", text, stime++)));
  // The quote is in the sender name and not in the text, so the keys ' and o'neil find this row
  // only if names are searched too.
  ASSERT_TRUE(database.InsertDanmaku(Comment("o'neil", "hi", stime++)));

  // A limit of 10 exceeds the 7 rows, so it cuts nothing. Since 11 drops "it's 100% fun", stored
  // at 10, and keeps "100 coins" at 11, as the bound is inclusive. The empty key matches every
  // row, and its limit of 2 keeps the two lowest ids.
  struct Case {
    const char* key;
    int64_t since;
    int limit;
    std::vector<std::string> texts;
  } cases[] = {
      {"100%", 0, 10, {"it's 100% fun"}},
      {"100", 0, 10, {"it's 100% fun", "100 coins"}},
      {"a_b", 0, 10, {"a_b"}},
      {"'", 0, 10, {"it's 100% fun", "hi"}},
      {"o'neil", 0, 10, {"hi"}},
      {"; --", 0, 10, {"DROP TABLE danmaku_ex; --"}},
      {"%", 0, 10, {"it's 100% fun"}},
      {"nothing like it", 0, 10, {}},
      {"100", 11, 10, {"100 coins"}},
      {"", 0, 2, {"it's 100% fun", "100 coins"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<std::unique_ptr<DanmakuData>> rows;
    ASSERT_TRUE(database.SearchDanmaku(c.key, c.since, c.limit, &rows));
    std::vector<std::string> got;
    for (const auto& row : rows) {
      got.push_back(row->text);
      EXPECT_GT(row->row_id, 0);
    }
    EXPECT_EQ(c.texts, got);
  }
  // All 7 rows are still there after a text and a key that would do harm if they were run as SQL.
  EXPECT_EQ(7, database.GetDanmakuCount());
}

// A file of an earlier release gets the search index at its next open, and
// the index then answers what a literal scan of the table answers, whatever
// the key holds, with times out of order, deleted and edited rows.
TEST_F(OrvelleDatabaseTest, TheSearchIndexAnswersWhatALiteralScanAnswers) {
  WriteFile(std::string(kVersion1Schema) + kVersion2Columns + "INSERT INTO DatabaseVersion VALUES (2);");
  // Quotes, AND, NEAR, * and a colon have a meaning in SQLite's full-text query syntax, so a key
  // passed on unquoted would fail or match something else.
  const char* texts[] = {"say \"hi\" AND bye", "stars * and NEAR(x)", "弹幕测试一下", "弹幕", "Viewer said ROOM",
                         "room room", "column:text", "under_score 50%"};
  // Times step back and forth, as a clock set back mid-session leaves them.
  const int64_t times[] = {500, 100, 900, 300, 700, 200, 800, 400};
  // The product is taken modulo 3000 before the addition: rounds add 0, 1000, 2000, then 0 again.
  // The first text gets 500, 1500, 2500, 500, so times also fall back between rounds.
  auto time_of = [&](int round, size_t i) { return times[i] + round * 1000 % 3000; };
  {
    // The earlier release's rows, written before any index existed.
    sql::Connection old_release;
    ASSERT_TRUE(old_release.Open(db_path().value()));
    // Enough rows for several blocks of ids.
    ASSERT_TRUE(old_release.BeginTransaction());
    // 150 rounds of 8 texts give 1200 rows, with ids 2 to 1201 after the one row of the schema
    // script. Even rounds use the Chinese sender name.
    for (int round = 0; round < 150; ++round) {
      for (size_t i = 0; i < std::size(texts); ++i) {
        sql::Statement insert =
            old_release.GetUniqueStatement("INSERT INTO danmaku_ex (uid,uname,text,stime) VALUES (1,?,?,?)");
        insert.BindString(0, round % 2 ? "viewer" : "弹幕君");
        insert.BindString(1, texts[i]);
        insert.BindInt64(2, time_of(round, i));
        ASSERT_TRUE(insert.Run());
      }
    }
    ASSERT_TRUE(old_release.CommitTransaction());
  }
  {
    OrvelleDatabase database(temp_.path());
    // Another 1200 rows go in through the class, so the index has to cover both those it finds and
    // those it stores.
    for (int round = 150; round < 300; ++round) {
      for (size_t i = 0; i < std::size(texts); ++i)
        ASSERT_TRUE(database.InsertDanmaku(Comment(round % 2 ? "viewer" : "弹幕君", texts[i], time_of(round, i))));
    }
  }
  Inspect inspect(db_path());
  // Without this check the comparison below could pass with no index taking part.
  ASSERT_TRUE(inspect.db.DoesTableExist("danmaku_fts"));
  // Changes made behind the back of the class: a deleted row must not be answered, and an edited
  // one must be found by its new text and no longer by its old.
  ASSERT_TRUE(inspect.db.Execute("DELETE FROM danmaku_ex WHERE id % 7 = 0"));
  ASSERT_TRUE(inspect.db.Execute("UPDATE danmaku_ex SET text = 'edited room' WHERE id % 11 = 0"));

  OrvelleDatabase database(temp_.path());
  // Besides query syntax, the keys cover two-character words, sender names, other letter case and
  // text that exists only after the edit.
  const char* keys[] = {"\"hi\"", "AND", "* and", "NEAR(", "弹幕测试", "弹幕", "弹幕君", "VIEWER", "room",
                        "column:", "_score 5", "edited", "no such words"};
  // 0 admits all rows and 350 cuts into the rounds that add 0. 2500 leaves only rounds that add
  // 2000, and of those the four texts with base times of 500 or more.
  const int64_t since_values[] = {0, 350, 2500};
  for (const char* key : keys) {
    for (int64_t since : since_values) {
      SCOPED_TRACE(std::string(key) + " since " + std::to_string(since));
      std::vector<std::unique_ptr<DanmakuData>> rows;
      ASSERT_TRUE(database.SearchDanmaku(key, since, 30, &rows));
      std::vector<int> got;
      for (const auto& row : rows)
        got.push_back(row->row_id);

      // Builds the reference pattern by escaping what LIKE treats as special: "_score 5" becomes
      // "%\_score 5%". Going byte by byte is fine for Chinese keys, as UTF-8 uses no ASCII bytes
      // inside a multi-byte character.
      std::string pattern = "%";
      for (const char* c = key; *c; ++c) {
        if (*c == '%' || *c == '_' || *c == '\\')
          pattern += '\\';
        pattern += *c;
      }
      pattern += "%";
      // ?1 stands twice but is bound once. The order and the limit of 30 repeat those of the
      // search, so both sides cut off at the same row. LIKE ignores the case of ASCII letters, so
      // VIEWER has to find viewer.
      sql::Statement scan = inspect.db.GetUniqueStatement(
          "SELECT id FROM danmaku_ex WHERE (uname LIKE ?1 ESCAPE '\\' OR text LIKE ?1 ESCAPE '\\') AND stime >= ?2 "
          "ORDER BY id LIMIT 30");
      scan.BindString(0, pattern);
      scan.BindInt64(1, since);
      std::vector<int> want;
      while (scan.Step())
        want.push_back(scan.ColumnInt(0));
      EXPECT_EQ(want, got);
    }
  }
}

TEST_F(OrvelleDatabaseTest, DamagedFileIsKeptAsideAndANewOneStarted) {
  // 8192 bytes of one value lack the header a SQLite file starts with, so the file cannot be read
  // as a database.
  std::string garbage(8192, '\x5a');
  std::ofstream(db_path().value(), std::ios::binary) << garbage;
  {
    OrvelleDatabase database(temp_.path());
    ASSERT_TRUE(database.is_open());
    EXPECT_TRUE(database.InsertDanmaku(Comment("a", "b", 1)));
    EXPECT_EQ(1, database.GetDanmakuCount());
  }
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(temp_.path().value())) {
    std::string name = entry.path().filename();
    // rfind with position 0 tests for a prefix; what follows it in the name is left open.
    if (name.rfind("orvelle.db.corrupt-", 0) == 0) {
      ++kept;
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses keep this from being parsed as a function declaration.
      std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(garbage, content);
    }
  }
  EXPECT_EQ(1, kept);
}

TEST_F(OrvelleDatabaseTest, WithoutAUsableFileEveryOperationFailsCleanly) {
  // A folder where the file should be: it can be neither opened nor moved
  // aside as a damaged file.
  fs::create_directories(db_path().value());
  OrvelleDatabase database(temp_.path());
  EXPECT_FALSE(database.is_open());
  EXPECT_FALSE(database.InsertDanmaku(Comment("a", "b", 1)));
  EXPECT_EQ(0, database.GetDanmakuCount());
  std::vector<std::unique_ptr<DanmakuData>> rows;
  EXPECT_FALSE(database.LoadDanmaku(0, 50, &rows));
  EXPECT_FALSE(database.SearchDanmaku("a", 0, 10, &rows));
  EXPECT_TRUE(rows.empty());
  // One element beforehand shows that a failed read leaves the vector as it was.
  std::vector<VideoArchiveInfo> archives(1);
  EXPECT_FALSE(database.GetAllVideoArchives(&archives));
  EXPECT_EQ(1u, archives.size());
  // Returns nothing, so the test only asks that it comes back without a crash.
  database.UpdateVideoUploadTask(VideoUploadTaskInfo());
  // The folder must still be in place: it was not moved away like a damaged file.
  EXPECT_TRUE(fs::is_directory(db_path().value()));
}

TEST_F(OrvelleDatabaseTest, UploadRecordsReadWholeAndUpdateWithoutTouchingTheArchive) {
  { OrvelleDatabase create(temp_.path()); }
  // The values go by column position in tables the class has just created. The last four of the
  // archive are 5, 1, 0 and 1700000000, for the version 2 columns. The archive id 9000000000 does
  // not fit in 32 bits.
  WriteFile(
      "INSERT INTO VideoArchive VALUES (9000000000, '录播 one', 'http://127.0.0.1/c.jpg', 'desc', 1, 2, 3, 'r', "
      "'t1,t2', 1, 5, 1, 0, 1700000000);"
      "INSERT INTO VideoUpload VALUES (4, 0, '/videos/a.flv', 'http://127.0.0.1/u', 'http://127.0.0.1/c', 'a.flv', "
      "1, 10, 0, 9000000000, 'Title', 'Desc', 1);");
  OrvelleDatabase database(temp_.path());
  std::vector<VideoArchiveInfo> archives;
  ASSERT_TRUE(database.GetAllVideoArchives(&archives));
  ASSERT_EQ(1u, archives.size());
  EXPECT_EQ(9000000000ll, archives[0].ID);
  EXPECT_EQ(u"录播 one", archives[0].Title);
  EXPECT_TRUE(archives[0].AutoSubmit);
  EXPECT_EQ(5, archives[0].CommercialPartnerID);
  EXPECT_TRUE(archives[0].CopyRestricted);
  EXPECT_FALSE(archives[0].TimingSubmit);
  EXPECT_EQ(1700000000, archives[0].SubmitTimestamp);

  std::vector<VideoUploadTaskInfo> tasks;
  ASSERT_TRUE(database.GetAllVideoUploadTasks(&tasks));
  ASSERT_EQ(1u, tasks.size());
  VideoUploadTaskInfo task = tasks[0];
  EXPECT_EQ("/videos/a.flv", task.VideoPath.value());
  EXPECT_EQ(9000000000ll, task.ArchiveID);
  task.TransmittedChunks = 10;
  task.Completed = true;
  task.Title = u"新的 'title'";
  task.ArchiveID = 1;  // never written back
  database.UpdateVideoUploadTask(task);

  // Reads into the vector that still holds the first result; a size of 1 shows that the rows were
  // replaced and not appended.
  ASSERT_TRUE(database.GetAllVideoUploadTasks(&tasks));
  ASSERT_EQ(1u, tasks.size());
  EXPECT_EQ(10, tasks[0].TransmittedChunks);
  EXPECT_TRUE(tasks[0].Completed);
  EXPECT_EQ(u"新的 'title'", tasks[0].Title);
  // The task carried ArchiveID 1 into the update, yet the stored link to the archive is unchanged.
  EXPECT_EQ(9000000000ll, tasks[0].ArchiveID);
}

}  // namespace
