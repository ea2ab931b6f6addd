// Local persistence figures:
//   1. one room message stored per insert, as the DB thread does it, in the
//      program's database against a plain rollback-journal file;
//   2. history search over a filled table;
//   3. writing the dump and crash-info files of this process.
// Usage: persist_bench [inserts] [search_rows]

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "crash_handler/crash_files.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "sql/connection.h"
#include "sql/statement.h"

namespace {

using Clock = std::chrono::steady_clock;

double ElapsedUs(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Needs at least one sample, as it divides by the count and indexes the sorted copy. Integer
// arithmetic keeps the indexes in range: 2000 samples use 1000, 1900 and 1980, while with 20
// samples p95 and p99 are both index 19, the maximum. The rate is the inverse of the mean, so 250
// us gives 4000/s.
void Print(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  double total = 0;
  for (double s : samples)
    total += s;
  std::printf("%-40s n=%zu mean=%.1fus p50=%.1fus p95=%.1fus p99=%.1fus (%.0f/s)\n", what, samples.size(),
              total / samples.size(), samples[samples.size() / 2], samples[samples.size() * 95 / 100],
              samples[samples.size() * 99 / 100], samples.size() / (total / 1e6));
}

// Repeatable rows: each tenth is a gift, names repeat after 500, and times rise by one second. The
// uid base is beyond the signed 32-bit range, so the 64-bit path is used.
DanmakuData Comment(int i) {
  DanmakuData d;
  d.type = i % 10 == 0 ? DT_SEND_GIFT : DT_DANMU_MSG;
  d.uid = 3000000000ll + i;
  d.uname = "viewer" + std::to_string(i % 500);
  d.text = "comment number " + std::to_string(i) + " 弹幕";
  d.stime = 1700000000 + i;
  d.gift_name = "辣条";
  return d;
}

void BenchInserts(int count) {
  // Declared before the databases, so it is destroyed after them and the directory is removed once
  // they are closed.
  base::ScopedTempDir dir;
  if (!dir.CreateUniqueTempDir())
    return;
  OrvelleDatabase database(dir.path());
  std::vector<double> samples;
  for (int i = 0; i < count; ++i) {
    DanmakuData d = Comment(i);
    // The clock starts after the row is built, leaving only the insert in the sample.
    auto start = Clock::now();
    database.InsertDanmaku(d);
    samples.push_back(ElapsedUs(start));
  }
  Print("insert, program database", samples);

  // The same insert into a file with SQLite's default journal and sync.
  sql::Connection plain;
  if (!plain.Open(dir.path().Append("plain.db").value()) ||
      !plain.Execute("CREATE TABLE danmaku_ex (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INT64, uname TEXT, "
                     "text TEXT, stime INT64)"))
    return;
  samples.clear();
  // Capped at 500 rows. No transaction is open, so each Run() commits by itself and pays for its
  // own journal and sync.
  for (int i = 0; i < std::min(count, 500); ++i) {
    DanmakuData d = Comment(i);
    auto start = Clock::now();
    // The statement is prepared on the first pass and reused from the cache afterwards. Bind
    // indexes start at 0 here, unlike in SQLite's C API.
    sql::Statement s = plain.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO danmaku_ex (uid,uname,text,stime) VALUES (?,?,?,?)");
    s.BindInt64(0, d.uid);
    s.BindString(1, d.uname);
    s.BindString(2, d.text);
    s.BindInt64(3, d.stime);
    s.Run();
    samples.push_back(ElapsedUs(start));
  }
  Print("insert, default rollback journal", samples);
}

void BenchSearch(int rows) {
  base::ScopedTempDir dir;
  if (!dir.CreateUniqueTempDir())
    return;
  OrvelleDatabase database(dir.path());
  {
    // A second connection fills the file directly and relies on danmaku_ex already being there
    // from the database opened above. Its scope ends before the searches, so it is closed while
    // they are timed.
    sql::Connection db;
    db.Open(database.db_path().value());
    // One transaction around the whole fill means one commit instead of one per row.
    db.BeginTransaction();
    for (int i = 0; i < rows; ++i) {
      DanmakuData d = Comment(i);
      sql::Statement s = db.GetCachedStatement(SQL_FROM_HERE, "INSERT INTO danmaku_ex (uid,uname,text,stime) VALUES (?,?,?,?)");
      s.BindInt64(0, d.uid);
      s.BindString(1, d.uname);
      s.BindString(2, d.text);
      s.BindInt64(3, d.stime);
      s.Run();
    }
    db.CommitTransaction();
  }
  std::vector<double> samples;
  for (int i = 0; i < 20; ++i) {
    std::vector<std::unique_ptr<DanmakuData>> found;
    auto start = Clock::now();
    // Searches for viewer0, viewer7 and so on up to viewer133, from the earliest time Comment()
    // assigns. With 50000 rows each of these names belongs to 100 rows.
    database.SearchDanmaku("viewer" + std::to_string(i * 7), 1700000000, 200, &found);
    samples.push_back(ElapsedUs(start));
  }
  Print(("search, " + std::to_string(rows) + " rows, limit 200").c_str(), samples);
}

void BenchDump() {
  base::ScopedTempDir dir;
  if (!dir.CreateUniqueTempDir())
    return;
  std::vector<double> samples;
  char stack[4096] = {};
  for (int i = 0; i < 20; ++i) {
    crash_handler::CrashContext context;
    context.crash.pid = static_cast<uint32_t>(getpid());
    context.crash.time = 1700000000 + i;
    // The context only points at the zeroed buffer, which therefore has to outlive the call.
    context.stack = stack;
    context.stack_length = sizeof(stack);
    char path[1200];
    auto start = Clock::now();
    crash_handler::WriteCrashFiles(dir.path().value().c_str(), "1.0.0.1", context, false, path, sizeof(path));
    samples.push_back(ElapsedUs(start));
    // Removes the file named in `path` after the sample is taken, so deletion is not timed.
    unlink(path);
  }
  Print("crash files of this process", samples);
}

}  // namespace

int main(int argc, char** argv) {
  int inserts = argc > 1 ? std::atoi(argv[1]) : 2000;
  int search_rows = argc > 2 ? std::atoi(argv[2]) : 50000;
  // The floor of 10 keeps Print() from receiving an empty list, also when the argument is not a
  // number and atoi gives 0.
  BenchInserts(std::max(inserts, 10));
  BenchSearch(std::max(search_rows, 10));
  BenchDump();
  return 0;
}
