/*
 * Keeps a slice of the stored comments twice over: as positions (start_, end_, total_) and as row
 * ids (first_id_, last_id_), which have to move together. Init or Locate places the slice; Load
 * then shifts one edge and, past kMaxRows, pulls in the other. Positions decide whether more can
 * be loaded, ids say which rows to read. Search leaves the slice alone.
 */
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_window.h"

#include <algorithm>
#include <memory>

#include "orvelle/orvelle/database/orvelle_database.h"

DanmakuHistoryWindow::DanmakuHistoryWindow(DatabaseGetter database, int64_t own_uid, const DanmakuRoleLabels& labels)
    : database_(database), own_uid_(own_uid), labels_(labels) {}

bool DanmakuHistoryWindow::Init(std::vector<DanmakuHistoryItem>* items) {
  items->clear();
  OrvelleDatabase* database = database_ ? database_() : nullptr;
  if (!database)
    return false;
  total_ = database->GetDanmakuCount();
  std::vector<std::unique_ptr<DanmakuData>> rows;
  database->LoadNewestDanmaku(kPageRows, &rows);
  end_ = total_;
  // With 120 rows stored and 50 read, the window is 70 to 120, end_ being one past the last
  // position. The clamp keeps start_ from going negative if more rows are read than were counted.
  start_ = std::max(0, total_ - static_cast<int>(rows.size()));
  first_id_ = rows.empty() ? 0 : rows.front()->row_id;
  last_id_ = rows.empty() ? 0 : rows.back()->row_id;
  Convert(rows, items);
  return true;
}

DanmakuHistoryWindow::Page DanmakuHistoryWindow::Load(bool newer) {
  Page page;
  OrvelleDatabase* database = database_ ? database_() : nullptr;
  // A zero last_id_ means an empty window, which has no edge to page from.
  if (!database || !last_id_)
    return page;
  if (newer) {
    if (end_ >= total_)
      return page;
    const int steps = std::min(kPageRows, total_ - end_);
    // Starting at last_id_ + 1 leaves the current last row out, so steps - 1 further rows make
    // steps new ones. No field has changed yet, so a 0 leaves the window as it was.
    const int64_t last = database->GetDanmakuIdFrom(last_id_ + 1, steps - 1, false);
    if (!last)
      return page;
    last_id_ = last;
    end_ += steps;
    // A short page still drops a full one at the other edge: 500 rows plus 20 new ones leave 470.
    if (end_ - start_ > kMaxRows) {
      first_id_ = database->GetDanmakuIdFrom(first_id_, kPageRows, false);
      start_ += kPageRows;
    }
  } else {
    if (start_ < 1)
      return page;
    const int steps = std::min(start_, kPageRows);
    const int64_t first = database->GetDanmakuIdFrom(first_id_ - 1, steps - 1, true);
    if (!first)
      return page;
    first_id_ = first;
    page.added_at_top = steps;
    start_ -= steps;
    if (end_ - start_ > kMaxRows) {
      // Dropping the newest rows puts end_ below total_, so a later newer load can bring them
      // back.
      last_id_ = database->GetDanmakuIdFrom(last_id_, kPageRows, true);
      end_ -= kPageRows;
    }
  }
  // The items are the whole window after the move, not just the new page.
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
  if (position >= total_ || database->GetDanmakuIdFrom(row_id, 0, false) != row_id)
    return false;
  start_ = position;
  end_ = std::min(position + kPageRows, total_);
  first_id_ = row_id;
  // For position 90 of 120 rows, end_ is 120 and the last id lies 29 rows on.
  last_id_ = database->GetDanmakuIdFrom(row_id, end_ - start_ - 1, false);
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
  Convert(rows, items);
}

void DanmakuHistoryWindow::Read(OrvelleDatabase* database, std::vector<DanmakuHistoryItem>* items) {
  std::vector<std::unique_ptr<DanmakuData>> rows;
  database->LoadDanmakuRange(first_id_, last_id_, &rows);
  Convert(rows, items);
}

void DanmakuHistoryWindow::Convert(const std::vector<std::unique_ptr<DanmakuData>>& rows,
                                   std::vector<DanmakuHistoryItem>* items) const {
  items->clear();
  for (const std::unique_ptr<DanmakuData>& row : rows)
    items->push_back(MakeHistoryItem(*row, own_uid_, labels_));
}
