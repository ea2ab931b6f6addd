/*
 * Fetches the streamer's PK list and answers with records whose avatars are already loaded. The
 * list reply starts a task on the FILE thread that downloads the avatars one by one, blocking on a
 * latch for each, and that task's reply hands the filled vector to the list delegate. The
 * blacklist query is a separate, single request that goes to the item delegate.
 */
#include "orvelle/orvelle/kessamo/colive/pk_records_details_presenter.h"

#include <utility>

#include "base/bind.h"
#include "ext/count_down_latch.h"
#include "orvelle/orvelle/kessamo/colive/colive_invited_requests.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace orvelle {
namespace {

using PKListInfo = secret::LiveStreamingService::PKListInfo;

// What a synchronous download and its waiter share. The reply may come
// after the waiter gave up, so the reply holds it too.
struct AvatarDownload : public base::RefCountedThreadSafe<AvatarDownload> {
  // Starts at one, so a single reply releases the waiter.
  CountDownLatch latch{1};
  std::string bytes;

 private:
  // The destructor is private, so the struct can't be deleted around its reference count or placed
  // on the stack.
  friend class base::RefCountedThreadSafe<AvatarDownload>;
  ~AvatarDownload() = default;
};

void KeepAvatarBytes(scoped_refptr<AvatarDownload> download, bool ok, const std::string& bytes) {
  // Stored before the latch opens, because the waiter reads the bytes as soon as it wakes.
  download->bytes = bytes;
  download->latch.CountDown();
}

// The FILE task: one record per entry, in order, with its avatar.
void DownloadAvatars(scoped_refptr<secret::SecretCore> core, const std::vector<PKListInfo>& list,
                     base::TimeDelta time_limit, std::shared_ptr<std::vector<ColivePKRecord>> records) {
  // The limit applies per entry and the waits add up: ten entries at 3 seconds can hold the thread
  // for about 30 seconds.
  for (const PKListInfo& info : list) {
    // The values follow the field order of ColivePKRecord; reordering the struct means reordering
    // them here.
    records->push_back({DownloadColiveAvatarWithin(core.get(), info.face, time_limit), info.uname, info.result,
                        info.uid, info.room_id, static_cast<int32_t>(info.ring_color)});
  }
}

}  // namespace

std::string DownloadColiveAvatarWithin(secret::SecretCore* core, const std::string& url,
                                       base::TimeDelta time_limit) {
  if (!core || url.empty())
    return std::string();
  auto download = base::MakeRefCounted<AvatarDownload>();
  secret::RequestHandle request;
  core->danmaku_qina_service()->DownloadData(&request, url, base::Bind(&KeepAvatarBytes, download));
  // With no request there will be no reply to open the latch, so this returns at once instead of
  // waiting out the limit.
  if (!request)
    return std::string();
  request->set_synchronous(true);
  StartSecretRequest(&request);
  // After a timeout |bytes| is left alone, since a late reply may be writing it at that moment.
  if (!download->latch.TimedWait(time_limit))
    return std::string();
  return download->bytes;
}

// Leaves the item delegate null, which is why the replies test their delegate before calling it.
PKRecordsDetailsPresenterImpl::PKRecordsDetailsPresenterImpl(secret::SecretCore* core, ListDelegate* delegate,
                                                             base::TimeDelta avatar_time_limit)
    : core_(core), list_delegate_(delegate), avatar_time_limit_(avatar_time_limit) {}

PKRecordsDetailsPresenterImpl::PKRecordsDetailsPresenterImpl(secret::SecretCore* core, ItemDelegate* delegate)
    : core_(core), item_delegate_(delegate), avatar_time_limit_(kAvatarTimeLimit) {}

PKRecordsDetailsPresenterImpl::~PKRecordsDetailsPresenterImpl() = default;

void PKRecordsDetailsPresenterImpl::GetPKList() {
  // Without a user context the list is asked for with room id 0.
  secret::UserContext* context = core_->user_context();
  secret::RequestHandle request;
  core_->live_streaming_service()->GetPKList(
      &request, context ? context->room_id() : 0,
      base::Bind(&PKRecordsDetailsPresenterImpl::OnGetPKList, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void PKRecordsDetailsPresenterImpl::RequestPKBlacklistState(int64_t uid) {
  RequestColivePKBlacklistState(
      core_.get(), uid, base::Bind(&PKRecordsDetailsPresenterImpl::OnPKBlacklistState, weak_factory_.GetWeakPtr()));
}

void PKRecordsDetailsPresenterImpl::OnGetPKList(bool ok, int code, const std::string& message,
                                                const PKListRateInfo& rate, const std::vector<PKListInfo>& list) {
  // The call must have succeeded and the code must be 0. Otherwise the delegate still gets an
  // answer, with an empty list, and no download starts.
  if (!ok || code != 0) {
    if (list_delegate_)
      list_delegate_->OnPKList(false, rate, std::vector<ColivePKRecord>());
    return;
  }
  // Shared by the task that fills it and the reply that reads it. The reply runs after the task
  // has finished, so the two need no lock. The task is bound to copies and not to this object, so
  // it can outlive the presenter.
  auto records = std::make_shared<std::vector<ColivePKRecord>>();
  OrvelleThread::PostTaskAndReply(
      OrvelleThread::FILE, FROM_HERE, base::Bind(&DownloadAvatars, core_, list, avatar_time_limit_, records),
      base::Bind(&PKRecordsDetailsPresenterImpl::OnRecordsReady, weak_factory_.GetWeakPtr(), rate, records));
}

void PKRecordsDetailsPresenterImpl::OnRecordsReady(const PKListRateInfo& rate,
                                                   std::shared_ptr<std::vector<ColivePKRecord>> records) {
  if (list_delegate_)
    list_delegate_->OnPKList(true, rate, *records);
}

void PKRecordsDetailsPresenterImpl::OnPKBlacklistState(bool success, int state) {
  if (item_delegate_)
    item_delegate_->OnPKBlacklistState(success, state);
}

}  // namespace orvelle
