/*
 * Connects the comment tab to its stored history and to the live streaming service. History calls
 * go through Post, which runs the work on the DB thread and brings a filled answer back to a
 * member function that tells the delegate. The window is shared with those tasks and is not
 * touched directly from the calling thread. Moderation and usage calls skip Post: they build a
 * service request, bind the callback to a weak pointer and start it.
 */
#include "orvelle/orvelle/kessamo/danmaku_history/tab_pane_danmaku_presenter_impl.h"

#include <utility>

#include "base/bind.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "secret/public/account_info.h"
#include "secret/public/event_tracking_service.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace {

int64_t OwnUid(secret::SecretCore* secret_core) {
  return secret_core ? secret_core->account_info().uid : -1;
}

// Accepts a null core as well as a missing user context; both give -1.
int64_t RoomId(secret::SecretCore* secret_core) {
  return secret_core && secret_core->user_context() ? secret_core->user_context()->room_id() : -1;
}

}  // namespace

// The own uid is read once, here, and stays fixed in the window for the presenter's lifetime; it
// is -1 without a core.
TabPaneDanmakuPresenterImpl::TabPaneDanmakuPresenterImpl(TabPaneDanmakuPresenterDelegate* delegate,
                                                         secret::SecretCore* secret_core,
                                                         DanmakuHistoryWindow::DatabaseGetter database,
                                                         const DanmakuRoleLabels& labels)
    : delegate_(delegate),
      secret_core_(secret_core),
      window_(std::make_shared<DanmakuHistoryWindow>(database, OwnUid(secret_core), labels)),
      weak_factory_(this) {}

TabPaneDanmakuPresenterImpl::~TabPaneDanmakuPresenterImpl() = default;

// The answer is shared by both closures: the work fills it on the DB thread, and the reply reads
// it after the work has run, so it needs no lock. Holding the window by shared pointer keeps it
// alive for queued work even when the presenter is destroyed first.
void TabPaneDanmakuPresenterImpl::Post(const tracked_objects::Location& from_here, Work work, Reply reply) {
  auto answer = std::make_shared<DanmakuHistoryAnswer>();
  std::shared_ptr<DanmakuHistoryWindow> window = window_;
  base::WeakPtr<TabPaneDanmakuPresenterImpl> weak = weak_factory_.GetWeakPtr();
  OrvelleThread::PostTaskAndReply(
      OrvelleThread::DB, from_here, base::Bind([window, answer, work]() { work(window.get(), answer.get()); }),
      base::Bind([weak, answer, reply]() {
        // The weak pointer is looked at in the reply, not in the DB work, because the presenter
        // may go away on the calling thread while the work runs.
        if (TabPaneDanmakuPresenterImpl* presenter = weak.get())
          (presenter->*reply)(*answer);
      }));
}

void TabPaneDanmakuPresenterImpl::InitDanmaku() {
  Post(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabPaneDanmakuPresenterImpl::InitDanmaku"),
       [](DanmakuHistoryWindow* window, DanmakuHistoryAnswer* answer) { answer->done = window->Init(&answer->items); },
       &TabPaneDanmakuPresenterImpl::OnInitDone);
}

// The reply functions receive just the answer, so the direction is carried by which of the two is
// chosen.
void TabPaneDanmakuPresenterImpl::LoadDanmaku(bool newer) {
  Post(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabPaneDanmakuPresenterImpl::LoadDanmaku"),
       [newer](DanmakuHistoryWindow* window, DanmakuHistoryAnswer* answer) {
         DanmakuHistoryWindow::Page page = window->Load(newer);
         answer->done = page.loaded;
         answer->items = std::move(page.items);
         answer->added_at_top = page.added_at_top;
       },
       newer ? &TabPaneDanmakuPresenterImpl::OnLoadNewerDone : &TabPaneDanmakuPresenterImpl::OnLoadOlderDone);
}

// Nothing waits for the result, hence the empty callback; without a core the event is dropped
// silently.
void TabPaneDanmakuPresenterImpl::ReportHistoryUsage() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->event_tracking_service()->ReportEvent(&request, orvelle::USAGE_EVENT_DANMAKU_HISTORY,
                                                      secret_core_->account_info().uid, std::string(),
                                                      secret::EventTrackingService::ReportCallback());
  orvelle::StartSecretRequest(&request);
}

// The key and the time are captured by value because the work runs after this call has returned.
void TabPaneDanmakuPresenterImpl::SearchDanmaku(const std::string& key, int64_t since) {
  Post(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabPaneDanmakuPresenterImpl::SearchDanmaku"),
       [key, since](DanmakuHistoryWindow* window, DanmakuHistoryAnswer* answer) {
         window->Search(key, since, &answer->items);
         answer->done = true;
       },
       &TabPaneDanmakuPresenterImpl::OnSearchDone);
}

// An id below 1 or one without a row leaves done false, and the tab then hears nothing.
void TabPaneDanmakuPresenterImpl::LocateDanmaku(int row_id) {
  Post(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabPaneDanmakuPresenterImpl::LocateDanmaku"),
       [row_id](DanmakuHistoryWindow* window, DanmakuHistoryAnswer* answer) {
         answer->done = window->Locate(row_id, &answer->items);
       },
       &TabPaneDanmakuPresenterImpl::OnLocateDone);
}

void TabPaneDanmakuPresenterImpl::OnInitDone(const DanmakuHistoryAnswer& answer) {
  // Without a database the tab hears nothing.
  if (answer.done)
    delegate_->OnInitDanmaku(answer.items);
}

void TabPaneDanmakuPresenterImpl::OnLoadNewerDone(const DanmakuHistoryAnswer& answer) {
  // A false done covers both the end of the history and a missing database; the tab cannot tell
  // them apart.
  if (answer.done)
    delegate_->OnLoadDanmaku(answer.items, answer.added_at_top, true);
  else
    delegate_->OnLoadDanmakuEnd();
}

void TabPaneDanmakuPresenterImpl::OnLoadOlderDone(const DanmakuHistoryAnswer& answer) {
  if (answer.done)
    delegate_->OnLoadDanmaku(answer.items, answer.added_at_top, false);
  else
    delegate_->OnLoadDanmakuEnd();
}

// Does not look at done: a search without matches or without a database reaches the tab as an
// empty list.
void TabPaneDanmakuPresenterImpl::OnSearchDone(const DanmakuHistoryAnswer& answer) {
  delegate_->OnSearchDanmaku(answer.items);
}

void TabPaneDanmakuPresenterImpl::OnLocateDone(const DanmakuHistoryAnswer& answer) {
  if (answer.done)
    delegate_->OnLocateDanmaku(answer.items);
}

// Without a core the delegate hears the failure before this call returns.
void TabPaneDanmakuPresenterImpl::ReportDanmaku(int64_t uid, const std::string& comment, const std::string& reason) {
  if (!secret_core_) {
    delegate_->OnReportDanmaku(false);
    return;
  }
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->ReportDanmaku(
      &request, RoomId(secret_core_), uid, comment, reason,
      base::Bind(&TabPaneDanmakuPresenterImpl::OnReported, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

// The code and message go no further: the tab learns just whether the report was accepted, which
// takes ok and a zero code.
void TabPaneDanmakuPresenterImpl::OnReported(bool ok, int code, const std::string& message) {
  delegate_->OnReportDanmaku(ok && code == 0);
}

void TabPaneDanmakuPresenterImpl::AppointRoomAdmin(int64_t uid) {
  if (!secret_core_) {
    delegate_->OnAppointRoomAdmin(false, -1, std::string());
    return;
  }
  secret::RequestHandle request;
  // The service is given the new admin's uid first and the account's own uid second; swapping them
  // would compile unnoticed, as both are plain uids.
  secret_core_->live_streaming_service()->AppointRoomAdmin(
      &request, uid, secret_core_->account_info().uid,
      base::Bind(&TabPaneDanmakuPresenterImpl::OnAppointed, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

// Unlike the report's answer, ok, code and message are passed on unmerged, so the delegate has to
// judge the code itself.
void TabPaneDanmakuPresenterImpl::OnAppointed(bool ok, int code, const std::string& message) {
  delegate_->OnAppointRoomAdmin(ok, code, message);
}

TabAreaDanmakuActionPresenterImpl::TabAreaDanmakuActionPresenterImpl(TabAreaDanmakuActionPresenterDelegate* delegate,
                                                                     secret::SecretCore* secret_core)
    : delegate_(delegate), secret_core_(secret_core), weak_factory_(this) {}

TabAreaDanmakuActionPresenterImpl::~TabAreaDanmakuActionPresenterImpl() = default;

// The user is named by user_name, not by uid, and hours is passed on unchecked, so its range must
// be settled by the caller.
void TabAreaDanmakuActionPresenterImpl::AddToBlacklist(const std::string& user_name, int type, int hours) {
  if (!secret_core_) {
    delegate_->OnAddToBlacklist(false, -1);
    return;
  }
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->AddBlockedUser(
      &request, RoomId(secret_core_), user_name, type, hours,
      base::Bind(&TabAreaDanmakuActionPresenterImpl::OnAdded, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

// The service's message is dropped; a true ok may still come with a non-zero code, which the
// delegate has to look at.
void TabAreaDanmakuActionPresenterImpl::OnAdded(bool ok, int code, const std::string& message) {
  delegate_->OnAddToBlacklist(ok, code);
}
