#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_INVITED_REQUESTS_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_INVITED_REQUESTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// One invitation the streamer received, as the list shows it.
struct ColiveInvitationRecord {
  std::string avatar_url;  // UTF-8
  std::string name;        // UTF-8
  bool first_status = false;  // accepted (else refused)
  int64_t uid = 0;
  int64_t room_id = 0;
  int32_t ring_color = -1;  // ARGB
};

// The received invitations, and whether a user is on the streamer's PK
// blacklist (for the peer menu of a row). The list object and a row's
// object are separate: each constructor takes one delegate. Replies are
// bound to this object's weak pointer; success is the site's success with
// code 0. UI thread only.
class ColiveInvitedRequests {
 public:
  class ListDelegate {
   public:
    virtual ~ListDelegate() = default;
    virtual void OnBeInvitedList(bool success, const std::vector<ColiveInvitationRecord>& records) = 0;
  };
  class ItemDelegate {
   public:
    virtual ~ItemDelegate() = default;
    // |state| 1: on the blacklist.
    virtual void OnPKBlacklistState(bool success, int state) = 0;
  };

  ColiveInvitedRequests(secret::SecretCore* core, ListDelegate* delegate);
  ColiveInvitedRequests(secret::SecretCore* core, ItemDelegate* delegate);
  virtual ~ColiveInvitedRequests();
  ColiveInvitedRequests(const ColiveInvitedRequests&) = delete;
  ColiveInvitedRequests& operator=(const ColiveInvitedRequests&) = delete;

  void RequestBeInvitedList();
  void RequestPKBlacklistState(int64_t uid);

 private:
  using BeInvitedInfo = secret::LiveStreamingService::BeInvitedInfo;

  void OnBeInvitedList(bool ok, int code, const std::string& message, const std::vector<BeInvitedInfo>& list);
  void OnPKBlacklistState(bool success, int state);

  secret::SecretCore* core_;
  ListDelegate* list_delegate_ = nullptr;
  ItemDelegate* item_delegate_ = nullptr;
  std::vector<ColiveInvitationRecord> records_;
  base::WeakPtrFactory<ColiveInvitedRequests> weak_factory_{this};
};

// Asks whether |uid| is on the streamer's PK blacklist; |reply| gets
// (success, state), state 1 meaning it is. The rows of both co-streaming
// lists ask through it, with |reply| bound to their request object.
void RequestColivePKBlacklistState(secret::SecretCore* core, int64_t uid,
                                   const base::Callback<void(bool success, int state)>& reply);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_INVITED_REQUESTS_H_
