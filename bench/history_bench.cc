// The comment tab's history over a large table: the tab's search (author or
// text holding a key, since a time, at most 500 rows) printed beside a
// plain LIKE scan of the same table, and the window's page loads.
// Usage: history_bench [rows] (default 1,000,000)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/files/scoped_temp_dir.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_window.h"
#include "sql/connection.h"
#include "sql/statement.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kNow = 1765800000;

OrvelleDatabase* g_database = nullptr;
OrvelleDatabase* Database() {
  return g_database;
}

double ElapsedMs(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Print(const std::string& what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  std::printf("%-52s n=%zu p50=%.2fms p95=%.2fms max=%.2fms\n", what.c_str(), samples.size(),
              samples[samples.size() / 2], samples[samples.size() * 95 / 100], samples.back());
}

// Rows as a room would leave them: a few thousand viewers, a second apart.
void Fill(const OrvelleDatabase& database, int rows) {
  sql::Connection db;
  db.Open(database.db_path().value());
  db.BeginTransaction();
  for (int i = 0; i < rows; ++i) {
    sql::Statement s = db.GetCachedStatement(
        SQL_FROM_HERE, "INSERT INTO danmaku_ex (uid,uname,text,stime,type) VALUES (?,?,?,?,0)");
    s.BindInt64(0, 4000000000 + i % 5000);
    s.BindString(1, "viewer" + std::to_string(i % 5000));
    s.BindString(2, "comment number " + std::to_string(i) + " in the room");
    s.BindInt64(3, kNow - rows + i);
    s.Run();
  }
  db.CommitTransaction();
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 1000000;
  base::ScopedTempDir dir;
  if (!dir.CreateUniqueTempDir())
    return 1;
  auto fill_start = Clock::now();
  Fill(OrvelleDatabase(dir.path()), rows);
  std::printf("filled %d rows in %.0fms\n", rows, ElapsedMs(fill_start));
  // Rows written by another writer are indexed by the first write or
  // search after the file is opened.
  auto open_start = Clock::now();
  OrvelleDatabase database(dir.path());
  std::printf("opened in %.0fms\n", ElapsedMs(open_start));
  g_database = &database;
  // Comments as the room message service stores them: one insert each.
  std::vector<double> inserts;
  for (int i = 0; i < 5000; ++i) {
    DanmakuData comment;
    comment.uid = 4000000000 + i;
    comment.uname = "viewer" + std::to_string(i % 5000);
    comment.text = "live comment " + std::to_string(i) + " in the room";
    comment.stime = kNow + i;
    auto start = Clock::now();
    database.InsertDanmaku(comment);
    if (i == 0) {
      std::printf("first write, indexing the file, in %.0fms\n", ElapsedMs(start));
      continue;
    }
    inserts.push_back(ElapsedMs(start));
  }

  // Keys that match many rows, a few, and none; all time and the last week.
  const std::vector<std::string> keys = {"viewer42", "number 12345 ", "number 999999", "no such text", "room"};
  std::vector<double> tab_search, like_scan;
  DanmakuHistoryWindow window(&Database, 1, DanmakuRoleLabels());
  sql::Connection plain;
  plain.Open(database.db_path().value());
  for (int round = 0; round < 8; ++round) {
    for (const std::string& key : keys) {
      const int64_t since = round % 2 ? kNow - 604800 : 0;
      std::vector<DanmakuHistoryItem> items;
      auto start = Clock::now();
      window.Search(key, since, &items);
      tab_search.push_back(ElapsedMs(start));
      if (round < 2)
        std::printf("  search \"%s\" %s: %zu rows in %.2fms\n", key.c_str(), since ? "last week" : "all time",
                    items.size(), tab_search.back());

      sql::Statement scan = plain.GetUniqueStatement(
          "SELECT id,uname,text FROM danmaku_ex WHERE (uname LIKE ? OR text LIKE ?) AND stime >= ? ORDER BY id");
      scan.BindString(0, "%" + key + "%");
      scan.BindString(1, "%" + key + "%");
      scan.BindInt64(2, since);
      start = Clock::now();
      int found = 0;
      while (scan.Step())
        ++found;
      like_scan.push_back(ElapsedMs(start));
    }
  }
  double insert_total = 0;
  for (double ms : inserts)
    insert_total += ms;
  std::printf("%zu single inserts: %.0f per second\n", inserts.size(), inserts.size() * 1000 / insert_total);
  Print("single insert (the room message service's write)", inserts);
  Print("tab search (key, since, at most 500 rows)", tab_search);
  Print("plain LIKE scan of the same table, every match", like_scan);

  std::vector<double> init, pages;
  for (int i = 0; i < 20; ++i) {
    std::vector<DanmakuHistoryItem> items;
    auto start = Clock::now();
    window.Init(&items);
    init.push_back(ElapsedMs(start));
    for (int page = 0; page < 10; ++page) {
      start = Clock::now();
      window.Load(false);
      pages.push_back(ElapsedMs(start));
    }
  }
  Print("newest 50 rows (the tab's first show)", init);
  Print("one older page of 50 (window up to 500 rows)", pages);
  return 0;
}
