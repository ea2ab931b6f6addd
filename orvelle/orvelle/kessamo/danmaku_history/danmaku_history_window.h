// The part of the comment history that the comment tab shows: at most
// kMaxRows consecutive rows of danmaku_ex (in id order), moved by pages of
// kPageRows, read by row id. The object belongs to the DB thread: every operation runs
// there, in the order the tab asked for them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_item.h"

class OrvelleDatabase;

class DanmakuHistoryWindow {
 public:
  static constexpr int kPageRows = 50;
  static constexpr int kMaxRows = 500;
  static constexpr int kSearchLimit = 500;

  // Answers the database on the DB thread; null when there is none.
  using DatabaseGetter = OrvelleDatabase* (*)();

  // What a page load brought.
  struct Page {
    bool loaded = false;  // false: nothing to load (or no database)
    std::vector<DanmakuHistoryItem> items;
    int added_at_top = 0;  // rows put above the previous first row
  };

  DanmakuHistoryWindow(DatabaseGetter database, int64_t own_uid, const DanmakuRoleLabels& labels);
  DanmakuHistoryWindow(const DanmakuHistoryWindow&) = delete;
  DanmakuHistoryWindow& operator=(const DanmakuHistoryWindow&) = delete;

  // The newest kPageRows rows; false without a database.
  bool Init(std::vector<DanmakuHistoryItem>* items);
  // One page newer (toward the end of the table) or older. Rows stored
  // after the last Init or Locate are reached by the next Init only.
  Page Load(bool newer);
  // kPageRows rows from the row with that id on (the row first); false
  // without a database or when no row has that id.
  bool Locate(int row_id, std::vector<DanmakuHistoryItem>* items);
  // Rows whose author or text holds |key| literally, stored at |since| or
  // later, oldest first, at most kSearchLimit. The window does not move.
  void Search(const std::string& key, int64_t since, std::vector<DanmakuHistoryItem>* items);

  int start() const { return start_; }
  int end() const { return end_; }
  int total() const { return total_; }

 private:
  // Reads the rows first_id_..last_id_.
  void Read(OrvelleDatabase* database, std::vector<DanmakuHistoryItem>* items);
  void Convert(const std::vector<std::unique_ptr<DanmakuData>>& rows, std::vector<DanmakuHistoryItem>* items) const;

  const DatabaseGetter database_;
  const int64_t own_uid_;
  const DanmakuRoleLabels labels_;
  int start_ = 0;
  int end_ = 0;
  int total_ = 0;
  // Ids of the window's first and last rows (0: empty window).
  int64_t first_id_ = 0;
  int64_t last_id_ = 0;
};
