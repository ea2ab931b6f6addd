/*
 * Sends the battle's join, cancel, info and settlement requests to the live streaming service.
 * Each request method passes the address of a null handle to its service call and then gives that
 * handle to StartSecretRequest, so the order of the two calls matters. Replies come back through
 * Forward, which calls the delegate slot chosen when the request was made.
 */
#include "orvelle/orvelle/kessamo/melee/melee_server_requester.h"

#include "secret/public/account_info.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

MeleeServerRequester::MeleeServerRequester(secret::SecretCore* core, Delegate* delegate)
    : core_(core), delegate_(delegate) {}

MeleeServerRequester::~MeleeServerRequester() = default;

secret::LiveStreamingService* MeleeServerRequester::service() const {
  return core_->live_streaming_service();
}

int64_t MeleeServerRequester::room_id() const {
  // Either the core or its user context may be null; both cases give 0.
  secret::UserContext* context = core_ ? core_->user_context() : nullptr;
  return context ? context->room_id() : 0;
}

void MeleeServerRequester::RequestStartMatching() {
  secret::RequestHandle request = nullptr;
  service()->JoinBattle(&request, room_id(), Reply(&Delegate::OnSRStartMatching));
  orvelle::StartSecretRequest(&request);
}

void MeleeServerRequester::RequestCancelMatching() {
  secret::RequestHandle request = nullptr;
  service()->CancelBattleMatching(&request, room_id(), Reply(&Delegate::OnSRCancelMatching));
  orvelle::StartSecretRequest(&request);
}

void MeleeServerRequester::RequestMeleeInfo(int pk_id) {
  secret::RequestHandle request = nullptr;
  service()->GetBattleInfo(&request, 1, pk_id, room_id(), Reply(&Delegate::OnSRGetMeleeInfomation));
  orvelle::StartSecretRequest(&request);
}

void MeleeServerRequester::RequestMeleeResult(int pk_id) {
  secret::RequestHandle request = nullptr;
  service()->GetBattleSettlement(&request, core_->account_info().uid, room_id(), pk_id,
                                 Reply(&Delegate::OnSRGetMeleeResult));
  orvelle::StartSecretRequest(&request);
}

// Replies already bound become no-ops, because a callback bound to an invalidated weak pointer
// does nothing. Later requests take fresh pointers, so the object stays usable.
void MeleeServerRequester::CancelAllRequests() {
  weak_factory_.InvalidateWeakPtrs();
}
