/*
 * Carries the popups' wishes to the live streaming service and hands the answers to their
 * delegates. A request is filled in by a service call, with a callback bound to a weak pointer,
 * and then started. Without a service core the delegate is answered with a failure before the call
 * returns, so views must be ready for that. The two paged lists differ: the blacklist passes its
 * rows along in the callback, while the admin list gathers them in members that have to be reset
 * before a new load.
 */
#include "orvelle/orvelle/kessamo/danmaku_history/room_moderation_presenters.h"

#include <utility>

#include "base/bind.h"
#include "base/logging.h"
#include "secret/public/account_info.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace {

// Needs a non-null core, which the callers check first; -1 stands for having no user context.
int64_t RoomId(secret::SecretCore* secret_core) {
  return secret_core->user_context() ? secret_core->user_context()->room_id() : -1;
}

}  // namespace

// BannedPresenterImpl -------------------------------------------------------

BannedPresenterImpl::BannedPresenterImpl(BannedPresenterDelegate* delegate, secret::SecretCore* secret_core)
    : delegate_(delegate), secret_core_(secret_core), weak_factory_(this) {}

BannedPresenterImpl::~BannedPresenterImpl() = default;

void BannedPresenterImpl::GetRoomBanned() {
  if (!secret_core_)
    return delegate_->OnGetRoomBanned(false, -1, 0);
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetRoomBanned(
      &request, RoomId(secret_core_), base::Bind(&BannedPresenterImpl::OnGet, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void BannedPresenterImpl::OnGet(bool ok, int code, int seconds) {
  delegate_->OnGetRoomBanned(ok, code, seconds);
}

// The begin flag is not sent to the service. It is bound to the callback so that the delegate
// learns which of the two actions was answered.
void BannedPresenterImpl::SetRoomBanned(bool begin, int minute, const std::string& type, int level) {
  if (!secret_core_)
    return delegate_->OnSetRoomBanned(begin, false);
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->SetRoomBanned(
      &request, minute, RoomId(secret_core_), type, level,
      base::Bind(&BannedPresenterImpl::OnSet, weak_factory_.GetWeakPtr(), begin));
  orvelle::StartSecretRequest(&request);
}

void BannedPresenterImpl::OnSet(bool begin, bool ok, int code, const std::string& message) {
  // An answer can arrive with ok set and still carry an error code, so success needs both.
  delegate_->OnSetRoomBanned(begin, ok && code == 0);
}

// BlacklistPresenterImpl ----------------------------------------------------

BlacklistPresenterImpl::BlacklistPresenterImpl(BlacklistPresenterDelegate* delegate, secret::SecretCore* secret_core)
    : delegate_(delegate), secret_core_(secret_core), weak_factory_(this) {}

BlacklistPresenterImpl::~BlacklistPresenterImpl() = default;

// blocked_users_ keeps the previous list until the last page is in, so a failed load does not
// disturb it.
void BlacklistPresenterImpl::LoadBlockedUsers() {
  RequestPage(1, Items());
}

void BlacklistPresenterImpl::RequestPage(int page, Items collected) {
  if (!secret_core_)
    return delegate_->OnLoadBlockedUsers(false);
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetBlockedUsers(
      &request, RoomId(secret_core_), page,
      base::Bind(&BlacklistPresenterImpl::OnPage, weak_factory_.GetWeakPtr(), page, std::move(collected)));
  orvelle::StartSecretRequest(&request);
}

void BlacklistPresenterImpl::OnPage(int page, Items collected, bool ok, int code, const Items& items) {
  if (!ok || code != 0)
    return delegate_->OnLoadBlockedUsers(false);
  collected.insert(collected.end(), items.begin(), items.end());
  // No total is used here: a full page means there may be another. 23 users take three requests
  // (10, 10, 3), and so do 20, the third coming back empty.
  if (items.size() == kPageSize && page < kMaxPages)
    return RequestPage(page + 1, std::move(collected));
  // Reaching the page limit still counts as success: the view gets the 1000 users gathered so far
  // and the log a warning.
  LOG_IF(WARNING, items.size() == kPageSize) << "The blacklist still had full pages after " << kMaxPages;
  blocked_users_ = std::move(collected);
  delegate_->OnLoadBlockedUsers(true);
}

// The entry stays in blocked_users_ even after a successful removal; another LoadBlockedUsers is
// what refreshes the list.
void BlacklistPresenterImpl::RemoveBlockedUser(int64_t id) {
  if (!secret_core_)
    return delegate_->OnRemoveBlockedUser(false, -1);
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->RemoveBlockedUser(
      &request, RoomId(secret_core_), id, base::Bind(&BlacklistPresenterImpl::OnRemoved, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void BlacklistPresenterImpl::OnRemoved(bool ok, int code, const std::string& message) {
  delegate_->OnRemoveBlockedUser(ok, code);
}

// RoomAdminListPresenterImpl ------------------------------------------------

RoomAdminListPresenterImpl::RoomAdminListPresenterImpl(RoomAdminListPresenterDelegate* delegate,
                                                       secret::SecretCore* secret_core)
    : delegate_(delegate), secret_core_(secret_core), weak_factory_(this) {}

RoomAdminListPresenterImpl::~RoomAdminListPresenterImpl() = default;

// Call this before loading the list anew. After a complete load page_ is past the last page and
// admins_ still holds the old rows, to which new ones would be appended.
void RoomAdminListPresenterImpl::ResetRoomAdmins() {
  page_ = 1;
  admins_.clear();
}

void RoomAdminListPresenterImpl::RequestRoomAdmins() {
  if (!secret_core_)
    return delegate_->OnGetRoomAdmins(false, Admins());
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetRoomAdmins(
      &request, page_, base::Bind(&RoomAdminListPresenterImpl::OnPage, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void RoomAdminListPresenterImpl::OnPage(bool ok, int code, const std::string& message,
                                        const secret::LiveStreamingService::PageInfo& page, const Admins& admins) {
  // A failure leaves page_ and admins_ untouched, so another RequestRoomAdmins asks for the same
  // page again.
  if (!ok || code != 0)
    return delegate_->OnGetRoomAdmins(false, admins);
  ++page_;
  admins_.insert(admins_.end(), admins.begin(), admins.end());
  // page_ already names the next page here. With 3 pages in total it is 4 after the last one,
  // which ends the load; a total of 0 ends it after the first answer.
  if (page_ > page.total_pages || page_ > kMaxPages) {
    LOG_IF(WARNING, page_ <= page.total_pages) << "The room admins still had pages after " << kMaxPages;
    return delegate_->OnGetRoomAdmins(true, admins_);
  }
  RequestRoomAdmins();
}

void RoomAdminListPresenterImpl::DismissRoomAdmin(int64_t uid) {
  if (!secret_core_)
    return delegate_->OnDismissRoomAdmin(false, -1, std::string(), uid);
  secret::RequestHandle request;
  // The uid is bound to the callback so that the view can tell which admin the answer is about.
  // admins_ is not changed.
  secret_core_->live_streaming_service()->DismissRoomAdmin(
      &request, uid, secret_core_->account_info().uid,
      base::Bind(&RoomAdminListPresenterImpl::OnDismissed, weak_factory_.GetWeakPtr(), uid));
  orvelle::StartSecretRequest(&request);
}

void RoomAdminListPresenterImpl::OnDismissed(int64_t uid, bool ok, int code, const std::string& message) {
  delegate_->OnDismissRoomAdmin(ok, code, message, uid);
}
