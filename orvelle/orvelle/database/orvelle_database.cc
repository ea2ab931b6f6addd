/*
 * Keeps the room message history and the video upload records in one SQLite file in the profile
 * directory. Construction opens the file and raises its schema in a single transaction; a damaged
 * file is moved aside and replaced once by a new one. Without an open file the message and upload
 * methods return early. Stored messages reach the full-text index in batches counted by
 * unindexed_rows_; a search first indexes the remainder, then uses the index or, for short keys, a
 * LIKE scan.
 */
#include "orvelle/orvelle/database/orvelle_database.h"

#include <cstring>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/time/time.h"
#include "sql/statement.h"
#include "sql/transaction.h"

namespace {

constexpr char kDatabaseFileName[] = "orvelle.db";

constexpr char kJournalSettings[] = "PRAGMA journal_mode=WAL;PRAGMA synchronous=NORMAL;";

constexpr char kCreateVersionTable[] =
    "CREATE TABLE IF NOT EXISTS DatabaseVersion (Version INTEGER PRIMARY KEY NOT NULL DEFAULT(0));";
constexpr char kInsertInitialVersion[] = "INSERT INTO DatabaseVersion (Version) VALUES (%d);";
constexpr char kQueryVersion[] = "SELECT Version FROM DatabaseVersion;";
constexpr char kUpdateVersion[] = "UPDATE DatabaseVersion SET Version = ?;";

// IF NOT EXISTS leaves an older table as it is, so a column added here also needs an ALTER TABLE
// step, as type and barrage have. AUTOINCREMENT keeps ids from being reused after a delete; the
// search index relies on new rows getting ids above the last one indexed.
constexpr char kCreateDanmakuTable[] =
    "CREATE TABLE IF NOT EXISTS danmaku_ex (id INTEGER PRIMARY KEY AUTOINCREMENT,uid INT64 NOT NULL,"
    "uname NVARCHAR(32) NOT NULL,manager INTEGER DEFAULT(0),vip INTEGER DEFAULT(0),svip INTEGER DEFAULT(0),"
    "text NVARCHAR(260) NOT NULL,stime INT64 NOT NULL,rtime DATETIME DEFAULT(datetime(CURRENT_TIMESTAMP,'localtime')),"
    "type INTEGER DEFAULT(0),barrage INTEGER DEFAULT(0))";
constexpr char kCreateDanmakuIndex[] = "CREATE INDEX IF NOT EXISTS danmaku_ex_stime_index ON danmaku_ex(stime)";
constexpr char kAddDanmakuType[] = "ALTER TABLE danmaku_ex ADD type INTEGER DEFAULT(0)";
constexpr char kAddDanmakuBarrage[] = "ALTER TABLE danmaku_ex ADD barrage INTEGER DEFAULT(0)";
constexpr char kAddGiftName[] = "ALTER TABLE danmaku_ex ADD COLUMN gift_name NVARCHAR(32) DEFAULT('')";
constexpr char kAddGiftNumber[] = "ALTER TABLE danmaku_ex ADD COLUMN %s INTEGER DEFAULT(0)";
constexpr const char* kGiftNumberColumns[] = {"gift_id", "gift_count", "gift_coin", "gift_coin_type"};

constexpr char kCreateVideoArchiveTable[] =
    "CREATE TABLE IF NOT EXISTS VideoArchive (ID INTEGER PRIMARY KEY,Title TEXT NOT NULL,CoverURL TEXT,"
    "Description TEXT,Type INTEGER NOT NULL,EventID INTEGER NOT NULL,ChannelID INTEGER NOT NULL,"
    "ReproductionRemark TEXT,Tags TEXT,AutoSubmit INTEGER NOT NULL);";
constexpr char kCreateVideoArchiveIndex[] = "CREATE INDEX IF NOT EXISTS VideoArchiveIDIndex ON VideoArchive(ID);";
// SQLite refuses to add a NOT NULL column without a non-null default. GetAllVideoArchives reads
// these columns by position, in this order.
constexpr char kUpgradeVideoArchive[] =
    "ALTER TABLE VideoArchive ADD COLUMN CommercialPartnerID INTEGER NOT NULL DEFAULT(0);"
    "ALTER TABLE VideoArchive ADD COLUMN CopyRestricted INTEGER NOT NULL DEFAULT(0);"
    "ALTER TABLE VideoArchive ADD COLUMN TimingSubmit INTEGER NOT NULL DEFAULT(0);"
    "ALTER TABLE VideoArchive ADD COLUMN SubmitTimestamp INTEGER NOT NULL DEFAULT(0);";
constexpr char kAddVideoArchiveColumn[] = "ALTER TABLE VideoArchive ADD COLUMN %s INTEGER NOT NULL DEFAULT(0);";
constexpr const char* kVideoArchiveV2Columns[] = {"CommercialPartnerID", "CopyRestricted", "TimingSubmit",
                                                  "SubmitTimestamp"};
constexpr char kQueryAllArchives[] = "SELECT * FROM VideoArchive;";

constexpr char kCreateVideoUploadTable[] =
    "CREATE TABLE IF NOT EXISTS VideoUpload (TaskID INTEGER PRIMARY KEY,DisplayIndex INTEGER NOT NULL,"
    "VideoPath TEXT NOT NULL,UploadURL TEXT,CompleteURL TEXT,Filename TEXT,TransmittedChunks INTEGER NOT NULL,"
    "TotalChunks INTEGER NOT NULL,Completed INTEGER NOT NULL,ArchiveID INTEGER NOT NULL,Title TEXT NOT NULL,"
    "Desc TEXT,RequirePreview INTEGER NOT NULL);";
constexpr char kCreateVideoUploadIndex[] =
    "CREATE INDEX IF NOT EXISTS VideoUploadIndex ON VideoUpload(TaskID, DisplayIndex);";
constexpr char kQueryAllUploads[] = "SELECT * FROM VideoUpload;";
// TaskID is the last placeholder, index 11, although it is the table's first column. ArchiveID is
// not updated, so a task stays with its archive.
constexpr char kUpdateUpload[] =
    "UPDATE VideoUpload SET DisplayIndex = ?,VideoPath = ?,UploadURL = ?,CompleteURL = ?,Filename = ?,"
    "TransmittedChunks = ?,TotalChunks = ?,Completed = ?,Title = ?,Desc = ?,RequirePreview = ? WHERE TaskID = ?;";

// The first nine columns come in the same order as in kInsertDanmaku, which lets InsertDanmaku
// share bindings 0 to 8 between the two statements.
constexpr char kInsertGift[] =
    "INSERT INTO danmaku_ex (uid,uname,text,stime,manager,vip,svip,barrage,type, gift_id, gift_name, gift_count, "
    "gift_coin, gift_coin_type) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr char kInsertDanmaku[] =
    "INSERT INTO danmaku_ex (uid,uname,text,stime,manager,vip,svip,barrage,type) VALUES (?,?,?,?,?,?,?,?,?)";
// The search index: every author name and text cut into trigrams. Rows are
// indexed in batches (one transaction per kIndexBatchRows rows, and the
// rest before a search): indexing each comment in its own transaction
// costs a busy room more than the comment itself. danmaku_search_state
// holds the last id indexed; deleted and edited rows leave the index by
// triggers. It stands outside the schema version: a file without it gets
// it at the next open.
constexpr char kCreateSearchIndex[] =
    // An index of an earlier layout goes first.
    "DROP TRIGGER IF EXISTS danmaku_fts_insert;DROP TRIGGER IF EXISTS danmaku_fts_delete;"
    "DROP TRIGGER IF EXISTS danmaku_fts_update;DROP TABLE IF EXISTS danmaku_fts;"
    "DROP TRIGGER IF EXISTS danmaku_time_blocks_insert;DROP TABLE IF EXISTS danmaku_time_blocks;"
    "CREATE VIRTUAL TABLE danmaku_fts USING fts5(uname, text, content='danmaku_ex', content_rowid='id', "
    "tokenize='trigram');"
    "CREATE TABLE danmaku_search_state (indexed_to INTEGER NOT NULL);"
    "INSERT INTO danmaku_search_state VALUES (0);"
    "CREATE TRIGGER danmaku_fts_delete AFTER DELETE ON danmaku_ex "
    "WHEN old.id <= (SELECT indexed_to FROM danmaku_search_state) BEGIN "
    "INSERT INTO danmaku_fts(danmaku_fts, rowid, uname, text) VALUES ('delete', old.id, old.uname, old.text); END;"
    "CREATE TRIGGER danmaku_fts_update AFTER UPDATE OF uname, text ON danmaku_ex "
    "WHEN old.id <= (SELECT indexed_to FROM danmaku_search_state) BEGIN "
    "INSERT INTO danmaku_fts(danmaku_fts, rowid, uname, text) VALUES ('delete', old.id, old.uname, old.text); "
    "INSERT INTO danmaku_fts(rowid, uname, text) VALUES (new.id, new.uname, new.text); END;"
    // The latest time stored in each block of 1024 ids: the first row of a
    // time range is then found by reading one block instead of every index
    // entry of the range. A deleted row may leave its block's time too
    // late, which only makes the read start a block early.
    "CREATE TABLE danmaku_time_blocks (block INTEGER PRIMARY KEY, max_stime INT64 NOT NULL);"
    "CREATE TRIGGER danmaku_time_blocks_insert AFTER INSERT ON danmaku_ex BEGIN "
    "INSERT INTO danmaku_time_blocks VALUES (new.id >> 10, new.stime) "
    "ON CONFLICT(block) DO UPDATE SET max_stime = max(max_stime, excluded.max_stime); END;"
    "INSERT INTO danmaku_time_blocks SELECT id >> 10, max(stime) FROM danmaku_ex GROUP BY id >> 10;";
// Rows stored since the last indexing, in one transaction.
constexpr char kIndexPendingRows[] =
    "INSERT INTO danmaku_fts(rowid, uname, text) SELECT id, uname, text FROM danmaku_ex "
    "WHERE id > (SELECT indexed_to FROM danmaku_search_state);"
    "UPDATE danmaku_search_state SET indexed_to = (SELECT coalesce(max(id), 0) FROM danmaku_ex);";
constexpr int kIndexBatchRows = 256;
// Trigrams find keys of three characters or more; shorter keys scan.
constexpr int kIndexedKeyChars = 3;
constexpr char kCountDanmaku[] = "SELECT count(id) FROM danmaku_ex";
constexpr char kDanmakuPosition[] = "SELECT count(id) FROM danmaku_ex WHERE id < ?";
constexpr char kLoadDanmaku[] =
    "SELECT uid,uname,text,stime,manager,vip,svip,barrage,type FROM danmaku_ex ORDER BY id LIMIT ?,?";
// The comment tab's window moves by row ids: an offset would walk every row
// before it.
constexpr char kLoadDanmakuRange[] =
    "SELECT id,uid,uname,text,stime,manager,vip,svip,barrage,type FROM danmaku_ex WHERE id BETWEEN ? AND ? "
    "ORDER BY id";
constexpr char kLoadNewestDanmaku[] =
    "SELECT id,uid,uname,text,stime,manager,vip,svip,barrage,type FROM "
    "(SELECT * FROM danmaku_ex ORDER BY id DESC LIMIT ?) ORDER BY id";
constexpr char kDanmakuIdAfter[] = "SELECT id FROM danmaku_ex WHERE id >= ? ORDER BY id LIMIT 1 OFFSET ?";
constexpr char kDanmakuIdBefore[] = "SELECT id FROM danmaku_ex WHERE id <= ? ORDER BY id DESC LIMIT 1 OFFSET ?";
constexpr char kFirstTimeBlockSince[] = "SELECT min(block) FROM danmaku_time_blocks WHERE max_stime >= ?";
// "+stime" keeps the time index out: the read walks ids from the block on.
constexpr char kFirstDanmakuIdSince[] =
    "SELECT id FROM danmaku_ex WHERE id >= ? AND +stime >= ? ORDER BY id LIMIT 1";
// Ids follow the order of storing, not message time, so rows past the starting id can still be
// older than the range; the test on d.stime drops them.
constexpr char kSearchDanmakuIndexed[] =
    "SELECT d.id,d.uid,d.uname,d.text,d.stime,d.manager,d.vip,d.svip,d.barrage,d.type "
    "FROM danmaku_fts f JOIN danmaku_ex d ON d.id = f.rowid "
    "WHERE f.danmaku_fts MATCH ? AND f.rowid >= ? AND d.stime >= ? ORDER BY f.rowid LIMIT ?";
// The key is matched literally: its "%", "_" and "\" are escaped.
constexpr char kSearchDanmaku[] =
    "SELECT id,uid,uname,text,stime,manager,vip,svip,barrage,type         FROM danmaku_ex "
    "WHERE (uname like ? ESCAPE '\\' OR text like ? ESCAPE '\\') AND stime >= ? ORDER BY id LIMIT ?";

// |key| between two |around|s, each of its |specials| preceded by |escape|.
std::string Escaped(const std::string& key, const char* specials, char escape, const char* around) {
  std::string out = around;
  for (char c : key) {
    // strchr also finds the terminating zero of its list, so without the first test a zero byte in
    // the key would be escaped too.
    if (c && std::strchr(specials, c))
      out += escape;
    out += c;
  }
  return out + around;
}

// The key for LIKE: "%", "_" and "\" match only themselves.
std::string LikePatternFor(const std::string& key) {
  // For example, the key 50%_a becomes %50\%\_a%, where only the outer percent signs are
  // wildcards.
  return Escaped(key, "%_\\", '\\', "%");
}

// The key as one FTS phrase: a substring match of the whole key, its
// quotes doubled, its operators plain text.
std::string PhraseFor(const std::string& key) {
  // For example, the key say "hi" becomes "say ""hi""", since FTS5 reads a doubled quote inside a
  // phrase as one quote.
  return Escaped(key, "\"", '"', "\"");
}

// Counts characters by skipping UTF-8 continuation bytes, whose top two bits are 10. Two common
// Chinese characters take six bytes but count as 2, so the key goes to the scan; by its byte
// length it would go to an index that has no trigram for it.
size_t CharacterCount(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8)
    count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

// Only corruption leads to a second try; after other failures the file stays in place. A second
// failure is logged and not repeated, so construction finishes either way and is_open() tells the
// outcome.
OrvelleDatabase::OrvelleDatabase(const base::FilePath& profile_dir) : db_path_(GetDatabasePath(profile_dir)) {
  OpenResult result = OpenAndUpgrade();
  if (result == OpenResult::kCorrupt) {
    std::string error = db_conn_.GetErrorMessage();
    base::FilePath aside = KeepAside();
    result = OpenAndUpgrade();
    if (result == OpenResult::kOk) {
      LOG(ERROR) << "Local database " << db_path_.value() << " is damaged (" << error << "); kept it as "
                 << aside.value() << " and started a new one";
      return;
    }
  }
  if (result != OpenResult::kOk) {
    LOG(ERROR) << "Failed to open local database " << db_path_.value() << ": " << db_conn_.GetErrorMessage()
               << "; room message history and upload records are off for this run";
  }
}

OrvelleDatabase::~OrvelleDatabase() {
  db_conn_.Close();
}

// static
base::FilePath OrvelleDatabase::GetDatabasePath(const base::FilePath& profile_dir) {
  return profile_dir.Append(kDatabaseFileName);
}

OrvelleDatabase::OpenResult OrvelleDatabase::OpenAndUpgrade() {
  OpenResult result = OpenAndUpgradeSchema();
  if (result != OpenResult::kOk || !is_open())
    return result;
  // A file of a newer build is used as it stands. The search index is
  // built or brought up to date by the first write or search, on the DB
  // thread: a large history takes seconds to index, which the start-up on
  // the UI thread must not wait for.
  bool ok = false;
  // The call stands left of && because it sets ok; with the operands swapped, ok would still be
  // false and the index would not be wanted.
  search_index_wanted_ = GetDatabaseVersion(&ok) <= kVersion && ok;
  return result;
}

// Returns kOk not only for a current or upgraded file but also for one whose upgrade failed
// without corruption, which stays open at its old version. kCorrupt makes the constructor replace
// the file, while kFailed leaves it alone.
OrvelleDatabase::OpenResult OrvelleDatabase::OpenAndUpgradeSchema() {
  // The error code is read before Close(), which may reset it. Closing also lets go of the file
  // before KeepAside moves it.
  auto fail = [this]() {
    bool corrupt = sql::Connection::IsCorruptionError(db_conn_.GetErrorCode());
    db_conn_.Close();
    return corrupt ? OpenResult::kCorrupt : OpenResult::kFailed;
  };
  if (!db_conn_.Open(db_path_.value()))
    return sql::Connection::IsCorruptionError(db_conn_.GetErrorCode()) ? OpenResult::kCorrupt : OpenResult::kFailed;
  // Every room message is one insert on the DB thread: with a rollback
  // journal and a full sync each costs several disk flushes, which a busy
  // room outruns. The write-ahead log keeps the file consistent with one
  // flush per checkpoint instead.
  db_conn_.Execute(kJournalSettings);
  DCHECK(db_conn_.IsSQLValid(kCreateVersionTable));
  // A new file starts at version 0 and then takes the same upgrade steps as an old one; there is
  // no separate path that creates the schema.
  if (!db_conn_.DoesTableExist("DatabaseVersion") && !CreateVersionTable())
    return fail();
  bool ok = false;
  int deployed_ver = GetDatabaseVersion(&ok);
  if (!ok)
    return fail();
  DCHECK_LE(deployed_ver, kVersion) << "Potential database downgrade!";
  if (deployed_ver >= kVersion)
    return OpenResult::kOk;

  // All steps or none: a file left half-way is upgraded again at the next
  // start instead of being marked current with columns missing.
  sql::Transaction transaction(&db_conn_);
  if (!transaction.Begin())
    return fail();
  // The version is written last and in the same transaction, so the new number and the new columns
  // are committed together.
  if (Init(deployed_ver, kVersion) && UpdateDatabaseVersion(kVersion)) {
    if (transaction.Commit())
      return OpenResult::kOk;
  }
  // Corruption met here sends the file to be set aside. Other errors, such as a full disk, are
  // rolled back, and the program goes on with the old schema and the existing history.
  if (sql::Connection::IsCorruptionError(db_conn_.GetErrorCode()))
    return fail();
  transaction.Rollback();
  LOG(WARNING) << "Failed to upgrade database from version " << deployed_ver << " to " << kVersion << ": "
               << db_conn_.GetErrorMessage();
  return OpenResult::kOk;
}

// Renames the damaged file within its directory, adding the local time to the second, and returns
// the new path for the log. The connection must be closed by then.
base::FilePath OrvelleDatabase::KeepAside() {
  base::Time::Exploded now;
  base::Time::Now().LocalExplode(&now);
  base::FilePath aside(base::StringPrintf("%s.corrupt-%04d%02d%02d-%02d%02d%02d", db_path_.value().c_str(),
                                          now.year, now.month, now.day_of_month, now.hour, now.minute, now.second));
  base::Move(db_path_, aside);
  // SQLite's side files belong to the damaged file and must not be applied
  // to the new one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    // SQLite finds a side file by the database name plus the suffix, so the moved ones still pair
    // with the kept file, whose -wal may hold commits not yet written into it.
    base::FilePath side(db_path_.value() + suffix);
    if (base::PathExists(side))
      base::Move(side, base::FilePath(aside.value() + suffix));
  }
  return aside;
}

// Does its work once per open, at the first insert or search, and leaves in search_index_ whether
// the index can be used. An index already in the file is brought up to date and a missing one is
// built; without the message table or after a failed build, searches use LIKE.
void OrvelleDatabase::EnsureSearchIndex() {
  if (!search_index_wanted_)
    return;
  // Cleared before the work, so a failed build is not tried again for each message of a busy room.
  search_index_wanted_ = false;
  search_index_ = db_conn_.DoesTableExist("danmaku_fts") && db_conn_.DoesTableExist("danmaku_search_state");
  if (search_index_) {
    // An earlier run may have ended before its batch was full. unindexed_rows_ does not know of
    // those rows, so they are indexed here.
    IndexPendingRows();
    return;
  }
  if (!db_conn_.DoesTableExist("danmaku_ex"))
    return;
  // Indexing the rows a file already holds takes a while on a large
  // history; it happens once, inside one transaction.
  const base::TimeTicks start = base::TimeTicks::Now();
  // The script sets indexed_to to 0, so kIndexPendingRows then takes in the whole history. The
  // transaction keeps a build that stops half-way from leaving tables that the next open would
  // take for a finished index.
  sql::Transaction transaction(&db_conn_);
  search_index_ = transaction.Begin() && db_conn_.Execute(kCreateSearchIndex) && db_conn_.Execute(kIndexPendingRows) &&
                  transaction.Commit();
  if (!search_index_) {
    LOG(WARNING) << "Comment search index not built (" << db_conn_.GetErrorMessage()
                 << "); searches scan the history";
    return;
  }
  LOG(INFO) << "Comment search index built in " << (base::TimeTicks::Now() - start).InMilliseconds() << " ms";
}

// Indexes the rows above indexed_to, then moves that mark to the highest id. With the mark at 512
// and rows up to 768, rows 513 to 768 go in and the mark becomes 768. Both steps share a
// transaction: if the rows went in but the mark stayed, the next run would add them twice. After a
// failure the mark is unchanged and a later run takes the same rows.
void OrvelleDatabase::IndexPendingRows() {
  unindexed_rows_ = 0;
  sql::Transaction transaction(&db_conn_);
  if (!transaction.Begin() || !db_conn_.Execute(kIndexPendingRows) || !transaction.Commit())
    LOG(WARNING) << "Comment search index not brought up to date: " << db_conn_.GetErrorMessage();
}

// The two statements share no transaction. If only the first takes effect, the next open reads the
// empty table as version 0 and UpdateDatabaseVersion inserts the missing row.
bool OrvelleDatabase::CreateVersionTable() {
  return db_conn_.Execute(kCreateVersionTable) &&
         db_conn_.Execute(base::StringPrintf(kInsertInitialVersion, 0).c_str());
}

int OrvelleDatabase::GetDatabaseVersion(bool* ok) {
  DCHECK(db_conn_.IsSQLValid(kQueryVersion));
  sql::Statement stmt = db_conn_.GetUniqueStatement(kQueryVersion);
  // An empty table and a failed read both give 0; ok tells them apart, as it stays true when there
  // was simply no row.
  int version = stmt.Step() ? stmt.ColumnInt(0) : 0;
  *ok = stmt.Succeeded();
  return version;
}

bool OrvelleDatabase::UpdateDatabaseVersion(int version) {
  DCHECK(db_conn_.IsSQLValid(kUpdateVersion));
  sql::Statement stmt = db_conn_.GetUniqueStatement(kUpdateVersion);
  bool ok = stmt.BindInt(0, version) && stmt.Run();
  // A version table without its row would keep answering 0.
  if (ok && db_conn_.GetLastChangeCount() == 0)
    ok = db_conn_.Execute(base::StringPrintf(kInsertInitialVersion, version).c_str());
  if (!ok)
    LOG(WARNING) << "Failed to upgrade database version to " << version;
  return ok;
}

// Runs the steps in order and stops at the first failure, which makes the caller roll back. With
// to at 3, a file at 0 takes all steps, one at 1 gets the archive and message columns, and one at
// 2 only the message columns. The last step has no test on from because it skips columns that are
// already there.
bool OrvelleDatabase::Init(int from, int to) {
  if (from <= 0 && to > 0) {
    if (!CreateDanmakuTable() || !CreateVideoArchiveTable() || !CreateVideoUploadTable())
      return false;
  }
  if (from < 2 && to > 1 && !UpgradeVideoArchiveTable())
    return false;
  if (to > 2 && !UpgradeDanmakuTable())
    return false;
  return true;
}

// Creates the table or completes an older one. The columns are looked up first because ALTER TABLE
// fails on a name that exists, and after a fresh CREATE both do.
bool OrvelleDatabase::CreateDanmakuTable() {
  if (!db_conn_.Execute(kCreateDanmakuTable))
    return false;
  if (!db_conn_.DoesColumnExist("danmaku_ex", "type") && !db_conn_.Execute(kAddDanmakuType))
    return false;
  if (!db_conn_.DoesColumnExist("danmaku_ex", "barrage") && !db_conn_.Execute(kAddDanmakuBarrage))
    return false;
  // The result is not checked: the index on stime affects speed, not what a query returns.
  db_conn_.Execute(kCreateDanmakuIndex);
  return true;
}

bool OrvelleDatabase::CreateVideoArchiveTable() {
  DCHECK(db_conn_.IsSQLValid(kCreateVideoArchiveTable));
  if (!db_conn_.Execute(kCreateVideoArchiveTable)) {
    LOG(ERROR) << "Failed to create table VideoArchive: " << db_conn_.GetErrorMessage();
    return false;
  }
  // Unlike the message table's index, a failure here fails the step and with it the whole upgrade.
  if (!db_conn_.Execute(kCreateVideoArchiveIndex)) {
    LOG(ERROR) << "Failed to create index for table VideoArchive: " << db_conn_.GetErrorMessage();
    return false;
  }
  return true;
}

bool OrvelleDatabase::CreateVideoUploadTable() {
  DCHECK(db_conn_.IsSQLValid(kCreateVideoUploadTable));
  if (!db_conn_.Execute(kCreateVideoUploadTable)) {
    LOG(ERROR) << "Failed to create table VideoUpload: " << db_conn_.GetErrorMessage();
    return false;
  }
  if (!db_conn_.Execute(kCreateVideoUploadIndex)) {
    LOG(ERROR) << "Failed to build index for table VideoUpload: " << db_conn_.GetErrorMessage();
    return false;
  }
  return true;
}

// Success is judged by the columns present at the end, not by the statements. If CopyRestricted
// already exists, the script adds CommercialPartnerID and stops there; the loop then adds
// TimingSubmit and SubmitTimestamp, and the final check passes.
bool OrvelleDatabase::UpgradeVideoArchiveTable() {
  if (!db_conn_.Execute(kUpgradeVideoArchive)) {
    LOG(WARNING) << "Alter table VideoArchive failure! " << db_conn_.GetErrorMessage();
    // A file that already had some of the columns stops the script at the
    // first of them: add the rest one by one.
    for (const char* column : kVideoArchiveV2Columns) {
      if (!db_conn_.DoesColumnExist("VideoArchive", column))
        db_conn_.Execute(base::StringPrintf(kAddVideoArchiveColumn, column).c_str());
    }
  }
  for (const char* column : kVideoArchiveV2Columns) {
    if (!db_conn_.DoesColumnExist("VideoArchive", column)) {
      LOG(WARNING) << "Some columns were missing! " << column;
      return false;
    }
  }
  return true;
}

// A failed column does not stop the loop, so each failure gets its own log line; one is enough to
// return false and have the upgrade rolled back.
bool OrvelleDatabase::UpgradeDanmakuTable() {
  bool ok = true;
  if (!db_conn_.DoesColumnExist("danmaku_ex", "gift_name") && !db_conn_.Execute(kAddGiftName)) {
    LOG(WARNING) << "Alter table danmaku_ex failure! " << db_conn_.GetErrorMessage();
    ok = false;
  }
  for (const char* column : kGiftNumberColumns) {
    if (db_conn_.DoesColumnExist("danmaku_ex", column))
      continue;
    if (!db_conn_.Execute(base::StringPrintf(kAddGiftNumber, column).c_str())) {
      LOG(WARNING) << "Alter table danmaku_ex failure! " << db_conn_.GetErrorMessage();
      ok = false;
    }
  }
  return ok;
}

// The result covers the INSERT alone: trouble with the search index is logged, and the message
// still counts as stored.
bool OrvelleDatabase::InsertDanmaku(const DanmakuData& danmaku) {
  if (!is_open())
    return false;
  bool gift = danmaku.type == DT_SEND_GIFT;
  sql::Statement stmt = gift ? db_conn_.GetCachedStatement(SQL_FROM_HERE, kInsertGift)
                             : db_conn_.GetCachedStatement(SQL_FROM_HERE, kInsertDanmaku);
  // Bindings count from 0 in the order of the statement's columns. guard_level is stored in the
  // column called barrage, where ReadDanmakuRows finds it again.
  bool bound = stmt.BindInt64(0, danmaku.uid) && stmt.BindString(1, danmaku.uname) &&
               stmt.BindString(2, danmaku.text) && stmt.BindInt64(3, danmaku.stime) &&
               stmt.BindInt(4, danmaku.manager) && stmt.BindInt(5, danmaku.vip) && stmt.BindInt(6, danmaku.svip) &&
               stmt.BindInt(7, danmaku.guard_level) && stmt.BindInt(8, danmaku.type);
  if (bound && gift) {
    bound = stmt.BindInt(9, danmaku.gift_id) && stmt.BindString(10, danmaku.gift_name) &&
            stmt.BindInt(11, danmaku.gift_num) && stmt.BindInt(12, danmaku.total_coin) &&
            stmt.BindInt(13, danmaku.coin_is_gold);
  }
  if (!bound || !stmt.Run())
    return false;
  // Runs after the insert, so a first build or catch-up already covers the new row. Counting that
  // row again below only brings the next batch forward by one.
  EnsureSearchIndex();
  if (search_index_ && ++unindexed_rows_ >= kIndexBatchRows)
    IndexPendingRows();
  return true;
}

// A failed upgrade can leave the file open without this table, hence the table test here and in
// the other message queries.
int OrvelleDatabase::GetDanmakuCount() {
  if (!is_open() || !db_conn_.DoesTableExist("danmaku_ex"))
    return 0;
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kCountDanmaku);
  return stmt.Step() ? stmt.ColumnInt(0) : 0;
}

// Counts the rows with a lower id, which is the offset at which LoadDanmaku would start with this
// row. With ids 3, 5 and 9, the position of 9 is 2.
int OrvelleDatabase::GetDanmakuPosition(int row_id) {
  if (!is_open() || !db_conn_.DoesTableExist("danmaku_ex"))
    return 0;
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kDanmakuPosition);
  if (!stmt.BindInt(0, row_id))
    return 0;
  return stmt.Step() ? stmt.ColumnInt(0) : 0;
}

// Pages by offset in id order. The query does not select the id, so row_id keeps its default in
// these records.
bool OrvelleDatabase::LoadDanmaku(int offset, int count, std::vector<std::unique_ptr<DanmakuData>>* danmakus) {
  if (!is_open() || !db_conn_.DoesTableExist("danmaku_ex"))
    return false;
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kLoadDanmaku);
  if (!stmt.BindInt(0, offset) || !stmt.BindInt(1, count))
    return false;
  return ReadDanmakuRows(&stmt, false, danmakus);
}

// Both ends are included. Deleted rows leave gaps, so fewer rows than the range spans, or none, is
// still success.
bool OrvelleDatabase::LoadDanmakuRange(int64_t first_id, int64_t last_id,
                                       std::vector<std::unique_ptr<DanmakuData>>* danmakus) {
  if (!is_open() || !db_conn_.DoesTableExist("danmaku_ex"))
    return false;
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kLoadDanmakuRange);
  if (!stmt.BindInt64(0, first_id) || !stmt.BindInt64(1, last_id))
    return false;
  return ReadDanmakuRows(&stmt, true, danmakus);
}

// The inner query picks the highest ids and the outer one puts them back in ascending order, so
// the newest message comes last.
bool OrvelleDatabase::LoadNewestDanmaku(int count, std::vector<std::unique_ptr<DanmakuData>>* danmakus) {
  if (!is_open() || !db_conn_.DoesTableExist("danmaku_ex"))
    return false;
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kLoadNewestDanmaku);
  if (!stmt.BindInt(0, count))
    return false;
  return ReadDanmakuRows(&stmt, true, danmakus);
}

// Finds the id that lies steps existing rows away; if row_id has no row, counting starts at the
// nearest one in that direction. With ids 3, 5 and 9, one step older than 5 is 3, two steps older
// gives 0 for no row, and zero steps newer from 4 gives 5.
int64_t OrvelleDatabase::GetDanmakuIdFrom(int64_t row_id, int steps, bool older) {
  // SQLite treats a negative OFFSET as 0, so negative steps would return the starting row; they
  // are refused instead.
  if (!is_open() || steps < 0 || !db_conn_.DoesTableExist("danmaku_ex"))
    return 0;
  sql::Statement stmt = older ? db_conn_.GetCachedStatement(SQL_FROM_HERE, kDanmakuIdBefore)
                              : db_conn_.GetCachedStatement(SQL_FROM_HERE, kDanmakuIdAfter);
  if (!stmt.BindInt64(0, row_id) || !stmt.BindInt(1, steps))
    return 0;
  return stmt.Step() ? stmt.ColumnInt64(0) : 0;
}

// Looks for the key as a substring of the author name or the text and appends the matches by
// ascending id, so limit keeps the oldest ones. Keys under three characters take the LIKE scan, as
// does any key when there is no index.
bool OrvelleDatabase::SearchDanmaku(const std::string& key, int64_t since, int limit,
                                    std::vector<std::unique_ptr<DanmakuData>>* danmakus) {
  if (!is_open() || !db_conn_.DoesTableExist("danmaku_ex"))
    return false;
  EnsureSearchIndex();
  if (search_index_ && CharacterCount(key) >= kIndexedKeyChars) {
    // Rows waiting for a full batch are not in the index yet; without this step the newest
    // messages would be missing from the result.
    if (unindexed_rows_)
      IndexPendingRows();
    return SearchDanmakuIndexed(key, since, limit, danmakus);
  }
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kSearchDanmaku);
  // An empty key also arrives here; its pattern %% matches every row in the time range.
  std::string pattern = LikePatternFor(key);
  if (!stmt.BindString(0, pattern) || !stmt.BindString(1, pattern) || !stmt.BindInt64(2, since) ||
      !stmt.BindInt(3, limit))
    return false;
  return ReadDanmakuRows(&stmt, true, danmakus);
}

// Finds the lowest id whose time is since or later: first the lowest block whose latest time
// reaches since, then the first fitting row from that block's start. Block 4, for example, starts
// the read at id 4096 (4 << 10). The read has no upper end, so when a deletion left the block's
// time too late it goes on into the next blocks. True with 0 in first_id means that no row is that
// recent.
bool OrvelleDatabase::FirstDanmakuIdSince(int64_t since, int64_t* first_id) {
  *first_id = 0;
  sql::Statement block = db_conn_.GetCachedStatement(SQL_FROM_HERE, kFirstTimeBlockSince);
  if (!block.BindInt64(0, since) || !block.Step())
    return block.Succeeded();
  // min() over no rows yields one row holding NULL: no block reaches since.
  if (block.ColumnType(0) == sql::ColType::kNull)
    return true;
  sql::Statement row = db_conn_.GetCachedStatement(SQL_FROM_HERE, kFirstDanmakuIdSince);
  if (!row.BindInt64(0, block.ColumnInt64(0) << 10) || !row.BindInt64(1, since))
    return false;
  if (row.Step())
    *first_id = row.ColumnInt64(0);
  return row.Succeeded();
}

bool OrvelleDatabase::SearchDanmakuIndexed(const std::string& key, int64_t since, int limit,
                                           std::vector<std::unique_ptr<DanmakuData>>* danmakus) {
  // The index walks matches in id order; starting it at the first row of
  // the time range spares the matches before it.
  int64_t first_id = 0;
  if (since > 0 && !FirstDanmakuIdSince(since, &first_id))
    return false;
  // No row in the range is an empty result, not an error. Going on with 0 would walk every match
  // from the beginning, only for the time test to drop them.
  if (since > 0 && !first_id)
    return true;
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kSearchDanmakuIndexed);
  if (!stmt.BindString(0, PhraseFor(key)) || !stmt.BindInt64(1, first_id) || !stmt.BindInt64(2, since) ||
      !stmt.BindInt(3, limit))
    return false;
  return ReadDanmakuRows(&stmt, true, danmakus);
}

// Appends the statement's rows to the list; with_row_id must be true just when the query selects
// id first. Rows read before an error stay in the list although the result is false.
bool OrvelleDatabase::ReadDanmakuRows(sql::Statement* stmt, bool with_row_id,
                                      std::vector<std::unique_ptr<DanmakuData>>* danmakus) {
  // With the id in column 0 the others move up by one: uid is column 1 and type column 9, instead
  // of 0 and 8.
  int c = with_row_id ? 1 : 0;
  while (stmt->Step()) {
    auto danmaku = std::make_unique<DanmakuData>();
    if (with_row_id)
      danmaku->row_id = stmt->ColumnInt(0);
    danmaku->uid = stmt->ColumnInt64(c + 0);
    danmaku->uname = stmt->ColumnString(c + 1);
    danmaku->text = stmt->ColumnString(c + 2);
    danmaku->stime = stmt->ColumnInt64(c + 3);
    danmaku->manager = stmt->ColumnInt(c + 4);
    danmaku->vip = stmt->ColumnInt(c + 5);
    danmaku->svip = stmt->ColumnInt(c + 6);
    danmaku->guard_level = stmt->ColumnInt(c + 7);
    danmaku->type = stmt->ColumnInt(c + 8);
    danmakus->push_back(std::move(danmaku));
  }
  // A read that broke off (a damaged page) is a failure, not a short list.
  return stmt->Succeeded();
}

// Rows are gathered in a local vector and swapped in after a complete read: on failure the
// caller's list keeps its content, and on success it is replaced, not extended.
bool OrvelleDatabase::GetAllVideoArchives(std::vector<VideoArchiveInfo>* archives) {
  if (!is_open())
    return false;
  DCHECK(db_conn_.IsSQLValid(kQueryAllArchives));
  sql::Statement stmt = db_conn_.GetUniqueStatement(kQueryAllArchives);
  std::vector<VideoArchiveInfo> rows;
  while (stmt.Step()) {
    VideoArchiveInfo info;
    // Positions follow the column order in the file: 0 to 9 from the CREATE statement, then the
    // four that the upgrade appends.
    info.ID = stmt.ColumnInt64(0);
    info.Title = stmt.ColumnString16(1);
    info.CoverURL = stmt.ColumnString(2);
    info.Description = stmt.ColumnString16(3);
    info.Type = stmt.ColumnInt(4);
    info.EventID = stmt.ColumnInt(5);
    info.ChannelID = stmt.ColumnInt(6);
    info.ReproductionRemark = stmt.ColumnString16(7);
    info.Tags = stmt.ColumnString16(8);
    info.AutoSubmit = stmt.ColumnBool(9);
    info.CommercialPartnerID = stmt.ColumnInt(10);
    info.CopyRestricted = stmt.ColumnBool(11);
    info.TimingSubmit = stmt.ColumnBool(12);
    info.SubmitTimestamp = stmt.ColumnInt64(13);
    rows.push_back(std::move(info));
  }
  if (!stmt.Succeeded()) {
    LOG(WARNING) << "Failed to retrieve all archives! " << db_conn_.GetErrorMessage();
    return false;
  }
  archives->swap(rows);
  return true;
}

bool OrvelleDatabase::GetAllVideoUploadTasks(std::vector<VideoUploadTaskInfo>* tasks) {
  if (!is_open())
    return false;
  DCHECK(db_conn_.IsSQLValid(kQueryAllUploads));
  sql::Statement stmt = db_conn_.GetUniqueStatement(kQueryAllUploads);
  std::vector<VideoUploadTaskInfo> rows;
  while (stmt.Step()) {
    VideoUploadTaskInfo task;
    // Positions follow kCreateVideoUploadTable, so a column put in the middle of that text would
    // shift the ones read here.
    task.TaskID = stmt.ColumnInt(0);
    task.DisplayIndex = stmt.ColumnInt(1);
    task.VideoPath = base::FilePath(stmt.ColumnString(2));
    task.UploadURL = stmt.ColumnString(3);
    task.CompleteURL = stmt.ColumnString(4);
    task.Filename = stmt.ColumnString(5);
    task.TransmittedChunks = stmt.ColumnInt64(6);
    task.TotalChunks = stmt.ColumnInt64(7);
    task.Completed = stmt.ColumnBool(8);
    task.ArchiveID = stmt.ColumnInt64(9);
    task.Title = stmt.ColumnString16(10);
    task.Desc = stmt.ColumnString16(11);
    task.RequirePreview = stmt.ColumnBool(12);
    rows.push_back(std::move(task));
  }
  // The loop ends both after the last row and on an error; Succeeded() tells which.
  if (!stmt.Succeeded()) {
    LOG(WARNING) << "Failed to retrieve full records from table VideoUpload! " << db_conn_.GetErrorMessage();
    return false;
  }
  tasks->swap(rows);
  return true;
}

// Writes a task's fields back to the row with its TaskID and reports errors only in the log. A
// TaskID without a row changes nothing and is not logged, since the UPDATE itself succeeds.
void OrvelleDatabase::UpdateVideoUploadTask(const VideoUploadTaskInfo& task) {
  if (!is_open())
    return;
  DCHECK(db_conn_.IsSQLValid(kUpdateUpload));
  sql::Statement stmt = db_conn_.GetCachedStatement(SQL_FROM_HERE, kUpdateUpload);
  bool bound = stmt.BindInt(0, task.DisplayIndex) && stmt.BindString(1, task.VideoPath.value()) &&
               stmt.BindString(2, task.UploadURL) && stmt.BindString(3, task.CompleteURL) &&
               stmt.BindString(4, task.Filename) && stmt.BindInt64(5, task.TransmittedChunks) &&
               stmt.BindInt64(6, task.TotalChunks) && stmt.BindBool(7, task.Completed) &&
               stmt.BindString16(8, task.Title) && stmt.BindString16(9, task.Desc) &&
               stmt.BindBool(10, task.RequirePreview) && stmt.BindInt(11, task.TaskID);
  if (!bound) {
    LOG(WARNING) << "Failed to build update statement for task " << task.TaskID << " " << db_conn_.GetErrorMessage();
    return;
  }
  if (!stmt.Run())
    LOG(WARNING) << "Failed to update upload task info for task " << task.TaskID << " " << db_conn_.GetErrorMessage();
}
