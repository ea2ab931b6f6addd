/*
 * Prepares and inspects upload state for tests by going to the SQLite file directly.
 * InsertUploadRows first lets OrvelleDatabase open the file, so that the table exists, and then
 * adds rows over a separate connection. ReadUploadRows opens the same path read-only and returns
 * the progress columns. WriteRandomVideo makes the file to upload together with the checksum to
 * expect.
 */
#include "orvelle/orvelle/ugc/testing/upload_rows.h"

#include <glib.h>
#include <sqlite3.h>

#include <fstream>
#include <random>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/database/orvelle_database.h"

namespace orvelle_test {

namespace {

// Asks OrvelleDatabase for the path, so the raw connections here open the same file as the program
// does.
std::string DatabaseFile(const std::filesystem::path& profile_dir) {
  return OrvelleDatabase::GetDatabasePath(base::FilePath(profile_dir.string())).value();
}

}  // namespace

bool InsertUploadRows(const std::filesystem::path& profile_dir, const std::vector<VideoUploadTaskInfo>& rows,
                      std::string* error) {
  std::filesystem::create_directories(profile_dir);
  {
    // Brings the file to the program's schema.
    OrvelleDatabase schema(base::FilePath(profile_dir.string()));
    if (!schema.is_open()) {
      *error = "the database did not open";
      return false;
    }
  }
  sqlite3* db = nullptr;
  // SQLite usually hands back a handle even when opening fails; it carries the error message and
  // still has to be closed.
  if (sqlite3_open(DatabaseFile(profile_dir).c_str(), &db) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  }
  const char* sql =
      "INSERT INTO VideoUpload (TaskID, DisplayIndex, VideoPath, UploadURL, CompleteURL, Filename, "
      "TransmittedChunks, TotalChunks, Completed, ArchiveID, Title, Desc, RequirePreview) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
  bool ok = true;
  // Each insert commits on its own, as no transaction is opened: when the third row fails, the
  // first two stay in the table and later ones are not tried.
  for (const VideoUploadTaskInfo& row : rows) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      ok = false;
      break;
    }
    // The records hold UTF-16 while the text is bound as UTF-8.
    const std::string title = base::UTF16ToUTF8(row.Title);
    const std::string desc = base::UTF16ToUTF8(row.Desc);
    sqlite3_bind_int(stmt, 1, row.TaskID);
    sqlite3_bind_int(stmt, 2, row.DisplayIndex);
    // Parameters count from 1 in the order of the column list above. SQLITE_TRANSIENT makes SQLite
    // copy the text during the call, so the string need not outlive it.
    sqlite3_bind_text(stmt, 3, row.VideoPath.value().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, row.UploadURL.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 5, row.CompleteURL.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 6, row.Filename.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 7, row.TransmittedChunks);
    sqlite3_bind_int64(stmt, 8, row.TotalChunks);
    sqlite3_bind_int(stmt, 9, row.Completed ? 1 : 0);
    sqlite3_bind_int64(stmt, 10, row.ArchiveID);
    sqlite3_bind_text(stmt, 11, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 12, desc.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 13, row.RequirePreview ? 1 : 0);
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    if (!ok)
      break;
  }
  // The message belongs to the connection, so it must be copied before the close.
  if (!ok)
    *error = sqlite3_errmsg(db);
  sqlite3_close(db);
  return ok;
}

std::string WriteRandomVideo(const std::filesystem::path& path, size_t size) {
  std::string bytes(size, '\0');
  // The same size gives the same bytes on every run, so a failing test can be repeated with
  // identical content.
  std::mt19937 random(static_cast<unsigned>(size));
  for (char& c : bytes)
    c = static_cast<char>(random());
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller opens it. The checksum below is taken from the bytes in memory.
  std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
  gchar* md5 = g_compute_checksum_for_data(G_CHECKSUM_MD5, reinterpret_cast<const guchar*>(bytes.data()), size);
  std::string hex = md5;
  g_free(md5);
  return hex;
}

std::vector<VideoUploadTaskInfo> ReadUploadRows(const std::filesystem::path& profile_dir) {
  std::vector<VideoUploadTaskInfo> rows;
  sqlite3* db = nullptr;
  // Read-only mode does not create a missing file; opening then fails and the result is empty,
  // just as for an empty table.
  if (sqlite3_open_v2(DatabaseFile(profile_dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT TaskID, TransmittedChunks, TotalChunks, Completed FROM VideoUpload "
                               "ORDER BY TaskID;", -1, &stmt, nullptr) == SQLITE_OK) {
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Only the four selected columns are filled in; the other fields keep what a new
        // VideoUploadTaskInfo holds.
        VideoUploadTaskInfo row;
        row.TaskID = sqlite3_column_int(stmt, 0);
        row.TransmittedChunks = sqlite3_column_int64(stmt, 1);
        row.TotalChunks = sqlite3_column_int64(stmt, 2);
        row.Completed = sqlite3_column_int(stmt, 3) != 0;
        rows.push_back(row);
      }
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return rows;
}

}  // namespace orvelle_test
