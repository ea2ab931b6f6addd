#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_window.h"

#include <algorithm>
#include <memory>

#include "orvelle/orvelle/database/orvelle_database.h"

DanmakuHistoryWindow::DanmakuHistoryWindow(DatabaseGetter database, int64_t own_uid, const DanmakuRoleLabels& labels)
    : database_(database), own_uid_(own_uid), labels_(labels) {}

bool DanmakuHistoryWindow::Init(std::vector<DanmakuHistoryItem>* items) {
  OrvelleDatabase* database = database_ ? database_() : nullptr;
  if (!database)
    return false;
  total_ = database->GetDanmakuCount();
  end_ = total_;
  start_ = std::max(0, total_ - kPageRows);
  Read(database, items);
  return true;
}

DanmakuHistoryWindow::Page DanmakuHistoryWindow::Load(bool newer) {
  Page page;
  OrvelleDatabase* database = database_ ? database_() : nullptr;
  if (!database)
    return page;
  if (newer) {
    if (end_ >= total_)
      return page;
    end_ = std::min(end_ + kPageRows, total_);
    if (end_ - start_ > kMaxRows)
      start_ += kPageRows;
  } else {
    if (start_ < 1)
      return page;
    page.added_at_top = std::min(start_, kPageRows);
    start_ -= page.added_at_top;
    if (end_ - start_ > kMaxRows)
      end_ -= kPageRows;
  }
  Read(database, &page.items);
  page.loaded = true;
  return page;
}

bool DanmakuHistoryWindow::Locate(int row_id, std::vector<DanmakuHistoryItem>* items) {
  OrvelleDatabase* database = database_ ? database_() : nullptr;
  if (!database || row_id < 1)
    return false;
  total_ = database->GetDanmakuCount();
  // Ids have gaps (rows may be deleted or a write may fail): the row's
  // place is the number of rows before it, not its id.
  const int position = database->GetDanmakuPosition(row_id);
  if (position >= total_)
    return false;
  start_ = position;
  end_ = std::min(position + kPageRows, total_);
  Read(database, items);
  return true;
}

void DanmakuHistoryWindow::Search(const std::string& key, int64_t since, std::vector<DanmakuHistoryItem>* items) {
  items->clear();
  OrvelleDatabase* database = database_ ? database_() : nullptr;
  if (!database)
    return;
  std::vector<std::unique_ptr<DanmakuData>> rows;
  database->SearchDanmaku(key, since, kSearchLimit, &rows);
  for (const std::unique_ptr<DanmakuData>& row : rows)
    items->push_back(MakeHistoryItem(*row, own_uid_, labels_));
}

void DanmakuHistoryWindow::Read(OrvelleDatabase* database, std::vector<DanmakuHistoryItem>* items) {
  items->clear();
  std::vector<std::unique_ptr<DanmakuData>> rows;
  database->LoadDanmaku(start_, end_ - start_, &rows);
  for (const std::unique_ptr<DanmakuData>& row : rows)
    items->push_back(MakeHistoryItem(*row, own_uid_, labels_));
}
