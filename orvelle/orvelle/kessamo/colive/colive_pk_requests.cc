/*
 * Turns co-streaming operations into calls on the live streaming service. A method passes the
 * address of a fresh request handle and a reply callback to the service, then gives the same
 * handle to StartSecretRequest. Replies return through a weak pointer, either by Reply to a
 * delegate slot of the same signature or through a forwarding method that adds or reorders
 * arguments. No state is kept about outstanding requests, so overlapping requests of one kind are
 * not told apart here.
 */
#include "orvelle/orvelle/kessamo/colive/colive_pk_requests.h"

#include "base/bind.h"
#include "secret/public/account_info.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace orvelle {
namespace {

// Without a user context the room id is 0, and the request methods pass that 0 on as it is.
int64_t RoomIdOf(secret::SecretCore* core) {
  secret::UserContext* context = core->user_context();
  return context ? context->room_id() : 0;
}

}  // namespace

ColivePKRequests::ColivePKRequests(secret::SecretCore* core, Delegate* delegate) : core_(core), delegate_(delegate) {}

ColivePKRequests::~ColivePKRequests() = default;

// Asked of the core at each call, so no service pointer is held between requests.
secret::LiveStreamingService* ColivePKRequests::service() const {
  return core_->live_streaming_service();
}

int64_t ColivePKRequests::own_room_id() const {
  return RoomIdOf(core_);
}

// The own room id goes before the target's. Both are plain integers, so the compiler would not
// notice them swapped.
void ColivePKRequests::StartInviting(int room_id) {
  secret::RequestHandle request = nullptr;
  service()->GetPKInviteResult(&request, own_room_id(), room_id, Reply(&Delegate::OnSRStartInviting));
  StartSecretRequest(&request);
}

void ColivePKRequests::AcceptInvite(int invite_id) {
  secret::RequestHandle request = nullptr;
  service()->AcceptPKInvite(&request, invite_id, Reply(&Delegate::OnSRAcceptInvite));
  StartSecretRequest(&request);
}

void ColivePKRequests::CancelInviting(int invite_id) {
  secret::RequestHandle request = nullptr;
  service()->CancelPKInvite(&request, invite_id, Reply(&Delegate::OnSRCancelInviting));
  StartSecretRequest(&request);
}

void ColivePKRequests::RefuseInvite(int invite_id, int type) {
  secret::RequestHandle request = nullptr;
  service()->RefusePKInvite(&request, invite_id, type, Reply(&Delegate::OnSRRefuseInvite));
  StartSecretRequest(&request);
}

void ColivePKRequests::GetPKInviteInfo(int invite_id) {
  secret::RequestHandle request = nullptr;
  service()->SendPKInvite(&request, invite_id, Reply(&Delegate::OnSRGetPKInviteInfo));
  StartSecretRequest(&request);
}

void ColivePKRequests::StartMatching() {
  secret::RequestHandle request = nullptr;
  service()->StartPKMatching(&request, own_room_id(), Reply(&Delegate::OnSRStartMatching));
  StartSecretRequest(&request);
}

// The parameters arrive as flag, pk_id but the service takes pk_id, flag. Since bool and int
// convert into each other silently, a mistaken order would still compile.
void ColivePKRequests::GetPKInfo(bool flag, int pk_id) {
  secret::RequestHandle request = nullptr;
  service()->GetPKInfo(&request, own_room_id(), pk_id, flag, Reply(&Delegate::OnSRGetPKInfomation));
  StartSecretRequest(&request);
}

// Reply does not fit here: the delegate slot has a fifth parameter, elapsed_time, which the
// service's callback does not carry, so ForwardStatus supplies it.
void ColivePKRequests::GetPKStatus(int pk_id, int invite_id, int flag) {
  secret::RequestHandle request = nullptr;
  service()->GetPKStatus(&request, own_room_id(), pk_id, invite_id, flag,
                         base::Bind(&ColivePKRequests::ForwardStatus, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

// The status request has no elapsed time of its own to report.
void ColivePKRequests::ForwardStatus(bool success, int code, const std::string& msg, const PKStatusInfo& status) {
  delegate_->OnSRGetPKStatus(success, code, msg, status, 0);
}

void ColivePKRequests::Escape() {
  secret::RequestHandle request = nullptr;
  service()->EscapePK(&request, own_room_id(), Reply(&Delegate::OnSREscape));
  StartSecretRequest(&request);
}

void ColivePKRequests::Interrupt() {
  secret::RequestHandle request = nullptr;
  service()->InterruptPK(&request, own_room_id(), Reply(&Delegate::OnSRInterrupt));
  StartSecretRequest(&request);
}

void ColivePKRequests::GetBalanceInfo(int pk_id) {
  secret::RequestHandle request = nullptr;
  service()->GetPKResult(&request, pk_id, Reply(&Delegate::OnSRGetBalanceInfomation));
  StartSecretRequest(&request);
}

void ColivePKRequests::RequestEncore(int pk_id) {
  secret::RequestHandle request = nullptr;
  service()->RequestPKEncore(&request, own_room_id(), pk_id, Reply(&Delegate::OnSRRequestEncore));
  StartSecretRequest(&request);
}

void ColivePKRequests::CancelMatching() {
  secret::RequestHandle request = nullptr;
  service()->CancelPKMatching(&request, own_room_id(), Reply(&Delegate::OnSRCancelMatching));
  StartSecretRequest(&request);
}

// The account's own uid comes first and the uid to be listed last. The new setting is bound into
// the callback as 1 or 0, because the reply itself does not say which way the switch went.
void ColivePKRequests::SetPKBlacklist(int64_t uid, bool on) {
  secret::RequestHandle request = nullptr;
  service()->SetPKBlacklist(&request, core_->account_info().uid, on, uid,
                            base::Bind(&ColivePKRequests::ForwardBlacklist, weak_factory_.GetWeakPtr(), on ? 1 : 0));
  StartSecretRequest(&request);
}

// Bound arguments precede those of the reply, so on leads here and trails in the slot: switching
// on with the reply (true, 0, "") arrives as (1, true, 0, "") and leaves as (true, 0, "", 1).
void ColivePKRequests::ForwardBlacklist(int on, bool success, int code, const std::string& msg) {
  delegate_->OnSRSetPKBlacklist(success, code, msg, on);
}

void ColivePKRequests::SendPeerRoomRequest(int room_id) {
  secret::RequestHandle request = nullptr;
  service()->SendPeerRoomRequest(&request, room_id, Reply(&Delegate::OnSRSendPeerRoomRequest));
  StartSecretRequest(&request);
}

// Stops the delivery of replies, not the requests themselves, which may still take effect on the
// site. Requests made afterwards bind new weak pointers and are answered normally.
void ColivePKRequests::CancelAll() {
  weak_factory_.InvalidateWeakPtrs();
}

ColiveInviteConfigRequests::ColiveInviteConfigRequests(secret::SecretCore* core, Delegate* delegate)
    : core_(core), delegate_(delegate) {}

ColiveInviteConfigRequests::~ColiveInviteConfigRequests() = default;

// The service takes the switch as the text "on" or "off", while the bool is bound into the
// callback so that the delegate learns which setting the reply belongs to.
void ColiveInviteConfigRequests::SetInviteSwitch(bool on) {
  secret::RequestHandle request = nullptr;
  core_->live_streaming_service()->SetInviteSwitch(
      &request, RoomIdOf(core_), on ? "on" : "off",
      base::Bind(&ColiveInviteConfigRequests::ForwardSwitch, weak_factory_.GetWeakPtr(), on));
  StartSecretRequest(&request);
}

void ColiveInviteConfigRequests::ForwardSwitch(bool on, bool success, int code, const std::string& msg) {
  delegate_->OnSRSetInviteSwitch(success, code, msg, on);
}

void ColiveInviteConfigRequests::SetInviteConfig(int value, int mode) {
  secret::RequestHandle request = nullptr;
  core_->live_streaming_service()->SetInviteConfig(
      &request, RoomIdOf(core_), value, mode,
      base::Bind(&ColiveInviteConfigRequests::ForwardSet, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void ColiveInviteConfigRequests::ForwardSet(bool success, int code, const std::string& msg) {
  delegate_->OnSRSetInviteConfig(success, code, msg);
}

// The flag is not sent to the service. It travels in the callback and comes back with the
// settings, so the caller can tell for which purpose it asked.
void ColiveInviteConfigRequests::GetInviteConfig(bool flag) {
  secret::RequestHandle request = nullptr;
  core_->live_streaming_service()->GetInviteConfig(
      &request, RoomIdOf(core_),
      base::Bind(&ColiveInviteConfigRequests::ForwardConfig, weak_factory_.GetWeakPtr(), flag));
  StartSecretRequest(&request);
}

void ColiveInviteConfigRequests::ForwardConfig(bool flag, bool success, int code, const std::string& msg,
                                               const InviteConfigInfo& info) {
  delegate_->OnSRGetInviteConfig(success, code, msg, info, flag);
}

// Drops the pending replies of the switch, the setter and the getter alike, since they share one
// weak pointer factory.
void ColiveInviteConfigRequests::CancelAll() {
  weak_factory_.InvalidateWeakPtrs();
}

}  // namespace orvelle
