// The comment tab's history presenter: runs the history window's work on
// the DB thread, in the order it was asked for, and answers the tab on
// the UI thread. An answer that comes back after the presenter is gone is
// dropped there.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/location.h"
#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_window.h"
#include "orvelle/orvelle/kessamo/danmaku_history/tab_pane_danmaku_presenter.h"

namespace secret {
class SecretCore;
}

// What a piece of DB-thread work brought back.
struct DanmakuHistoryAnswer {
  bool done = false;
  std::vector<DanmakuHistoryItem> items;
  int added_at_top = 0;
};

class TabPaneDanmakuPresenterImpl : public TabPaneDanmakuPresenter {
 public:
  // |secret_core| may be null (nothing is reported then).
  TabPaneDanmakuPresenterImpl(TabPaneDanmakuPresenterDelegate* delegate,
                              secret::SecretCore* secret_core,
                              DanmakuHistoryWindow::DatabaseGetter database,
                              const DanmakuRoleLabels& labels);
  ~TabPaneDanmakuPresenterImpl() override;
  TabPaneDanmakuPresenterImpl(const TabPaneDanmakuPresenterImpl&) = delete;
  TabPaneDanmakuPresenterImpl& operator=(const TabPaneDanmakuPresenterImpl&) = delete;

  // TabPaneDanmakuPresenter:
  void InitDanmaku() override;
  void LoadDanmaku(bool newer) override;
  void ReportHistoryUsage() override;
  void ReportDanmaku(int64_t uid, const std::string& comment, const std::string& reason) override;
  void SearchDanmaku(const std::string& key, int64_t since) override;
  void LocateDanmaku(int row_id) override;
  void AppointRoomAdmin(int64_t uid) override;

 private:
  using Work = std::function<void(DanmakuHistoryWindow* window, DanmakuHistoryAnswer* answer)>;
  using Reply = void (TabPaneDanmakuPresenterImpl::*)(const DanmakuHistoryAnswer& answer);

  // Runs |work| on the DB thread, then |reply| here unless the presenter
  // is gone by then.
  void Post(const tracked_objects::Location& from_here, Work work, Reply reply);

  void OnInitDone(const DanmakuHistoryAnswer& answer);
  void OnLoadNewerDone(const DanmakuHistoryAnswer& answer);
  void OnLoadOlderDone(const DanmakuHistoryAnswer& answer);
  void OnSearchDone(const DanmakuHistoryAnswer& answer);
  void OnLocateDone(const DanmakuHistoryAnswer& answer);
  void OnReported(bool ok, int code, const std::string& message);
  void OnAppointed(bool ok, int code, const std::string& message);

  TabPaneDanmakuPresenterDelegate* const delegate_;
  secret::SecretCore* const secret_core_;
  // Shared with the tasks on the DB thread, which alone use it.
  std::shared_ptr<DanmakuHistoryWindow> window_;
  base::WeakPtrFactory<TabPaneDanmakuPresenterImpl> weak_factory_;
};

class TabAreaDanmakuActionPresenterImpl : public TabAreaDanmakuActionPresenter {
 public:
  // |secret_core| may be null: every request then fails at once.
  TabAreaDanmakuActionPresenterImpl(TabAreaDanmakuActionPresenterDelegate* delegate,
                                    secret::SecretCore* secret_core);
  ~TabAreaDanmakuActionPresenterImpl() override;

  // TabAreaDanmakuActionPresenter:
  void AddToBlacklist(const std::string& user_name, int type, int hours) override;

 private:
  void OnAdded(bool ok, int code, const std::string& message);

  TabAreaDanmakuActionPresenterDelegate* const delegate_;
  secret::SecretCore* const secret_core_;
  base::WeakPtrFactory<TabAreaDanmakuActionPresenterImpl> weak_factory_;
};
