#ifndef ORVELLE_ORVELLE_DATABASE_ORVELLE_DATABASE_H_
#define ORVELLE_ORVELLE_DATABASE_ORVELLE_DATABASE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/files/file_path.h"
#include "orvelle/orvelle/database/danmaku_data.h"
#include "orvelle/orvelle/database/video_records.h"
#include "sql/connection.h"

// The program's local database, "orvelle.db" in the user's profile folder:
// the history of room messages (danmaku_ex) and the upload mode's archives
// and upload tasks (VideoArchive, VideoUpload).
//
// The constructor opens the file and brings its schema to kVersion on the
// calling thread; afterwards only the DB thread may use the object, and
// callers post every operation there. Every value reaches SQL as a bound
// parameter.
//
// A file that is damaged or not a database is kept aside and a new one is
// started. When no database can be opened at all the object stays usable
// but disabled: every operation fails (false, 0, nothing read).
class OrvelleDatabase {
 public:
  static constexpr int kVersion = 3;

  explicit OrvelleDatabase(const base::FilePath& profile_dir);
  ~OrvelleDatabase();
  OrvelleDatabase(const OrvelleDatabase&) = delete;
  OrvelleDatabase& operator=(const OrvelleDatabase&) = delete;

  // The file: the profile folder joined with "orvelle.db".
  static base::FilePath GetDatabasePath(const base::FilePath& profile_dir);
  const base::FilePath& db_path() const { return db_path_; }
  // False in the disabled state.
  bool is_open() const { return db_conn_.is_open(); }

  // Room messages -------------------------------------------------------------

  // Stores one record; a gift (kind 2) with its gift columns.
  bool InsertDanmaku(const DanmakuData& danmaku);
  int GetDanmakuCount();
  // The 0-based place of row |row_id| in id order: the number of rows with
  // a smaller id (ids may have gaps).
  int GetDanmakuPosition(int row_id);
  // Appends rows offset..offset+count-1 in id order.
  bool LoadDanmaku(int offset, int count, std::vector<std::unique_ptr<DanmakuData>>* danmakus);
  // Appends the rows with ids first_id..last_id in id order, each with its
  // row id.
  bool LoadDanmakuRange(int64_t first_id, int64_t last_id, std::vector<std::unique_ptr<DanmakuData>>* danmakus);
  // Appends the newest |count| rows in id order, each with its row id.
  bool LoadNewestDanmaku(int count, std::vector<std::unique_ptr<DanmakuData>>* danmakus);
  // The id of the row |steps| rows after (or, |older|, before) the first row
  // at or after (before: at or before) |row_id|; 0 when there is none.
  int64_t GetDanmakuIdFrom(int64_t row_id, int steps, bool older);
  // Appends rows whose sender name or text holds |key| (literally: "%" and
  // "_" in the key match only themselves) and whose time is at least
  // |since|, in id order, at most |limit|; each record carries its row id.
  bool SearchDanmaku(const std::string& key, int64_t since, int limit,
                     std::vector<std::unique_ptr<DanmakuData>>* danmakus);

  // Upload records ------------------------------------------------------------

  // On success |archives| is replaced by every row; on failure unchanged.
  bool GetAllVideoArchives(std::vector<VideoArchiveInfo>* archives);
  bool GetAllVideoUploadTasks(std::vector<VideoUploadTaskInfo>* tasks);
  void UpdateVideoUploadTask(const VideoUploadTaskInfo& task);

 private:
  enum class OpenResult { kOk, kCorrupt, kFailed };

  OpenResult OpenAndUpgrade();
  // Moves a damaged file (and its journal) aside; answers the new name.
  base::FilePath KeepAside();

  OpenResult OpenAndUpgradeSchema();
  // Once, at the first write or search: builds the comment search index
  // when the file has none yet, or indexes the rows stored since.
  void EnsureSearchIndex();
  // Indexes the rows stored since the last indexing.
  void IndexPendingRows();
  // The id of the first row (in id order) stored at |since| or later; 0
  // when there is none. False when the read failed.
  bool FirstDanmakuIdSince(int64_t since, int64_t* first_id);
  bool SearchDanmakuIndexed(const std::string& key, int64_t since, int limit,
                            std::vector<std::unique_ptr<DanmakuData>>* danmakus);

  bool CreateVersionTable();
  int GetDatabaseVersion(bool* ok);
  bool UpdateDatabaseVersion(int version);
  bool Init(int from, int to);
  bool CreateDanmakuTable();
  bool CreateVideoArchiveTable();
  bool CreateVideoUploadTable();
  bool UpgradeVideoArchiveTable();
  bool UpgradeDanmakuTable();

  bool ReadDanmakuRows(sql::Statement* statement, bool with_row_id,
                       std::vector<std::unique_ptr<DanmakuData>>* danmakus);

  base::FilePath db_path_;
  sql::Connection db_conn_;
  // Whether the file takes the search index (not a newer build's file) and
  // it has not been looked at yet.
  bool search_index_wanted_ = false;
  bool search_index_ = false;
  // Rows stored by this object and not indexed yet.
  int unindexed_rows_ = 0;
};

#endif  // ORVELLE_ORVELLE_DATABASE_ORVELLE_DATABASE_H_
