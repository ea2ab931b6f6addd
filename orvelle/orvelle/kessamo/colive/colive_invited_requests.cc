/*
 * Asks the site for the received invitations and for a user's PK blacklist state, and turns each
 * reply into a delegate call. The service fills a request handle, StartSecretRequest sends it, and
 * the answer comes back through a callback bound to a weak pointer, so a reply for a destroyed
 * object is dropped. An object holds a single delegate; a reply of the other kind finds a null
 * pointer and ends there.
 */
#include "orvelle/orvelle/kessamo/colive/colive_invited_requests.h"

#include "base/bind.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"

namespace orvelle {
namespace {

constexpr int kStatusAccepted = 1;
constexpr int kStatusRefused = 2;
constexpr int kStatusUnanswered = 3;

// The bound reply comes first and the site's arguments follow. A reply that is ok but has code 5
// counts as a failure, and the state is passed on either way.
void DeliverBlacklistState(const base::Callback<void(bool, int)>& reply, bool ok, int code, const std::string&,
                           const int& state) {
  reply.Run(ok && code == 0, state);
}

}  // namespace

void RequestColivePKBlacklistState(secret::SecretCore* core, int64_t uid,
                                   const base::Callback<void(bool success, int state)>& reply) {
  secret::RequestHandle request;
  core->live_streaming_service()->GetPKBlacklistState(&request, uid, base::Bind(&DeliverBlacklistState, reply));
  StartSecretRequest(&request);
}

ColiveInvitedRequests::ColiveInvitedRequests(secret::SecretCore* core, ListDelegate* delegate)
    : core_(core), list_delegate_(delegate) {}

ColiveInvitedRequests::ColiveInvitedRequests(secret::SecretCore* core, ItemDelegate* delegate)
    : core_(core), item_delegate_(delegate) {}

ColiveInvitedRequests::~ColiveInvitedRequests() = default;

void ColiveInvitedRequests::RequestBeInvitedList() {
  secret::UserContext* context = core_->user_context();
  secret::RequestHandle request;
  // Without a user context the room id sent is 0.
  core_->live_streaming_service()->GetBeInvitedList(
      &request, context ? context->room_id() : 0,
      base::Bind(&ColiveInvitedRequests::OnBeInvitedList, weak_factory_.GetWeakPtr()));
  StartSecretRequest(&request);
}

void ColiveInvitedRequests::RequestPKBlacklistState(int64_t uid) {
  RequestColivePKBlacklistState(core_, uid,
                                base::Bind(&ColiveInvitedRequests::OnPKBlacklistState, weak_factory_.GetWeakPtr()));
}

void ColiveInvitedRequests::OnBeInvitedList(bool ok, int code, const std::string& message,
                                            const std::vector<BeInvitedInfo>& list) {
  // Cleared before the result is checked, so a failed reply hands over an empty list and not the
  // previous one.
  records_.clear();
  const bool success = ok && code == 0;
  if (success) {
    // The answered ones, and those that ran out unanswered (not accepted
    // either); withdrawn ones were never the streamer's to answer.
    for (const BeInvitedInfo& info : list) {
      if (info.status != kStatusAccepted && info.status != kStatusRefused && info.status != kStatusUnanswered)
        continue;
      // Status 1 gives first_status true; 2 and 3 both give false, so a record does not tell
      // refused from unanswered.
      records_.push_back({info.face, info.uname, info.status == kStatusAccepted, info.uid, info.room_id,
                          static_cast<int32_t>(info.ring_color)});
    }
  }
  if (list_delegate_)
    list_delegate_->OnBeInvitedList(success, records_);
}

void ColiveInvitedRequests::OnPKBlacklistState(bool success, int state) {
  if (item_delegate_)
    item_delegate_->OnPKBlacklistState(success, state);
}

}  // namespace orvelle
