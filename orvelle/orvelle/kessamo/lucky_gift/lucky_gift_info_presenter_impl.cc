/*
 * Requests lucky gift awards from the live streaming service and passes the replies to a delegate.
 * Each request takes the same path: a method has the service fill a RequestHandle,
 * StartSecretRequest takes it, and the reply comes back to a private method through a weak
 * pointer, counting as a success only when ok is set and the code is 0. The big awards are
 * refreshed in a cycle in which the timer sends a request and the reply starts the timer again.
 * Without a core no request is made.
 */
#include "orvelle/orvelle/kessamo/lucky_gift/lucky_gift_info_presenter.h"

#include "base/bind.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace {

// Indexed by LuckyGiftAwardRecordPresenter::Kind, so the order must stay that of kBig = 0, kNormal
// = 1 and kOwn = 2.
constexpr const char* kKindNames[] = {"big", "normal", "own"};

}  // namespace

// LuckyGiftInfoPresenterImpl -----------------------------------------------------

LuckyGiftInfoPresenterImpl::LuckyGiftInfoPresenterImpl(LuckyGiftInfoDelegate* delegate,
                                                       secret::SecretCore* secret_core)
    : delegate_(delegate), secret_core_(secret_core ? secret_core : orvelle::GetSecretCore()) {}

LuckyGiftInfoPresenterImpl::~LuckyGiftInfoPresenterImpl() = default;

void LuckyGiftInfoPresenterImpl::RequestAwards() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  // Bound through weak_factory_, not refresh_factory_, so that StopRefresh does not cancel this
  // reply.
  secret_core_->live_streaming_service()->GetLuckyGiftAwards(
      &request, secret_core_->user_context()->room_id(),
      base::Bind(&LuckyGiftInfoPresenterImpl::OnAwards, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void LuckyGiftInfoPresenterImpl::OnAwards(bool ok, int code, const std::string& message,
                                          const std::vector<BigAward>& big_awards,
                                          const std::vector<NormalAward>& normal_awards) {
  if (delegate_)
    delegate_->OnAwardsReceived(ok && code == 0, big_awards, normal_awards);
}

// The timer fires once per start and OnBigAwards starts it anew, so the ten seconds run from the
// last reply and a slow reply delays the next request.
void LuckyGiftInfoPresenterImpl::StartRefresh() {
  refresh_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("LuckyGiftInfoPresenterImpl::StartRefresh"),
                       base::TimeDelta::FromSeconds(kRefreshSeconds), this,
                       &LuckyGiftInfoPresenterImpl::OnRefreshTimer);
}

// Stopping the timer is not enough: the reply to a request already under way would start it again.
// Invalidating the refresh pointers drops that reply, and pointers taken afterwards are valid, so
// StartRefresh can begin a new cycle.
void LuckyGiftInfoPresenterImpl::StopRefresh() {
  refresh_timer_.Stop();
  refresh_factory_.InvalidateWeakPtrs();
}

void LuckyGiftInfoPresenterImpl::OnRefreshTimer() {
  // No reply will come to start the timer again, so the cycle ends here.
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetBigAwards(
      &request, secret_core_->user_context()->room_id(),
      base::Bind(&LuckyGiftInfoPresenterImpl::OnBigAwards, refresh_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void LuckyGiftInfoPresenterImpl::OnBigAwards(bool ok, int code, const std::string& message,
                                             const std::vector<BigAward>& big_awards) {
  if (delegate_)
    delegate_->OnBigAwardsRefreshed(ok && code == 0, big_awards);
  // A failed refresh goes on after the next pause as well.
  StartRefresh();
}

// LuckyGiftAwardRecordPresenter -------------------------------------------------

LuckyGiftAwardRecordPresenter::LuckyGiftAwardRecordPresenter(Kind kind, LuckyGiftAwardRecordDelegate* delegate,
                                                             secret::SecretCore* secret_core)
    : secret_core_(secret_core ? secret_core : orvelle::GetSecretCore()) {
  // The other two slots stay null, so the reply to a request of another kind is dropped in
  // OnAwardList.
  delegates_[kind] = delegate;
}

LuckyGiftAwardRecordPresenter::~LuckyGiftAwardRecordPresenter() = default;

void LuckyGiftAwardRecordPresenter::RequestBigAwards(int page, int request_kind) {
  Request(kBig, page, request_kind);
}

void LuckyGiftAwardRecordPresenter::RequestNormalAwards(int page, int request_kind) {
  Request(kNormal, page, request_kind);
}

void LuckyGiftAwardRecordPresenter::RequestOwnAwards(int page, int request_kind) {
  Request(kOwn, page, request_kind);
}

void LuckyGiftAwardRecordPresenter::Request(Kind kind, int page, int request_kind) {
  // Held by the presenter and not bound to the callback, unlike |kind|: a reply reports the value
  // of the latest request at the time it arrives.
  last_request_kind_ = request_kind;
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetAwardList(
      &request, kKindNames[kind], page,
      base::Bind(&LuckyGiftAwardRecordPresenter::OnAwardList, weak_factory_.GetWeakPtr(), kind));
  orvelle::StartSecretRequest(&request);
}

void LuckyGiftAwardRecordPresenter::OnAwardList(Kind kind, bool ok, int code, const std::string& message,
                                                int total_page, const std::vector<AwardInfo>& awards) {
  if (delegates_[kind])
    delegates_[kind]->OnAwardListReceived(ok && code == 0, total_page, awards, last_request_kind_);
}
