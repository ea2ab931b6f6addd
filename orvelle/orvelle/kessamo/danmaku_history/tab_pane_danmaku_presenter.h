// What the comment tab asks of its history presenter, and what it hears
// back. Calls and answers are on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_item.h"

// Implemented so that each call returns before the history is read, and the result arrives through
// TabPaneDanmakuPresenterDelegate. ReportHistoryUsage has no answer.
class TabPaneDanmakuPresenter {
 public:
  virtual ~TabPaneDanmakuPresenter() = default;

  virtual void InitDanmaku() = 0;
  virtual void LoadDanmaku(bool newer) = 0;
  virtual void ReportHistoryUsage() = 0;
  virtual void ReportDanmaku(int64_t uid, const std::string& comment, const std::string& reason) = 0;
  virtual void SearchDanmaku(const std::string& key, int64_t since) = 0;
  virtual void LocateDanmaku(int row_id) = 0;
  virtual void AppointRoomAdmin(int64_t uid) = 0;
};

// Not every request is answered: OnInitDanmaku stays out without a database, and OnLocateDanmaku
// also when the row is not found.
class TabPaneDanmakuPresenterDelegate {
 public:
  virtual ~TabPaneDanmakuPresenterDelegate() = default;

  virtual void OnInitDanmaku(std::vector<DanmakuHistoryItem> items) = 0;
  // The items replace the shown list, as they are the whole window; added_at_top is 0 for a newer
  // page.
  virtual void OnLoadDanmaku(std::vector<DanmakuHistoryItem> items, int added_at_top, bool newer) = 0;
  // Sent for either direction, when no page could be loaded or there is no database.
  virtual void OnLoadDanmakuEnd() = 0;
  virtual void OnReportDanmaku(bool success) = 0;
  virtual void OnSearchDanmaku(std::vector<DanmakuHistoryItem> items) = 0;
  virtual void OnLocateDanmaku(std::vector<DanmakuHistoryItem> items) = 0;
  virtual void OnAppointRoomAdmin(bool ok, int code, const std::string& msg) = 0;
};

// Puts a comment's author on the room's blacklist.
class TabAreaDanmakuActionPresenter {
 public:
  virtual ~TabAreaDanmakuActionPresenter() = default;

  virtual void AddToBlacklist(const std::string& user_name, int type, int hours) = 0;
};

// A missing service core is reported as false with code -1, during the call itself.
class TabAreaDanmakuActionPresenterDelegate {
 public:
  virtual ~TabAreaDanmakuActionPresenterDelegate() = default;

  virtual void OnAddToBlacklist(bool ok, int code) = 0;
};
