/*
 * Declares two independent request senders, one for the co-streaming session and one for the
 * room's invitation settings, each with a nested Delegate that receives its answers. The core and
 * the delegate are held as raw pointers, so the owner must keep the core alive while it makes
 * requests and the delegate alive while replies can arrive. In the session class the Reply
 * template derives the callback type from the delegate slot, which ties a slot's signature to the
 * service's callback: changing one without the other no longer compiles.
 */
#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_PK_REQUESTS_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_PK_REQUESTS_H_

#include <string>

#include "base/bind.h"
#include "base/memory/weak_ptr.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// The co-streaming session's site requests: matching, invitations, PK
// information, status, result, another round, escape and the peer menu.
// Every reply is bound to a weak pointer of this object and reaches the
// delegate unchanged on the calling thread; CancelAll drops the replies
// still in flight. The own room id and uid are read from the service core
// at each call. UI thread only.
class ColivePKRequests {
 public:
  using PKInviteResultInfo = secret::LiveStreamingService::PKInviteResultInfo;
  using PKInviteInfo = secret::LiveStreamingService::PKInviteInfo;
  using PKInfo = secret::LiveStreamingService::PKInfo;
  using PKResultInfo = secret::LiveStreamingService::PKResultInfo;
  using PKStatusInfo = secret::LiveStreamingService::PKStatusInfo;

  // The slots begin with success, code and msg, and any payload follows. The two result values are
  // separate, so a receiver has to look at both: a reply can have success true and still carry a
  // nonzero code.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnSRStartInviting(bool success, int code, const std::string& msg,
                                   const PKInviteResultInfo& info) = 0;
    virtual void OnSRAcceptInvite(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRCancelInviting(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRRefuseInvite(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRGetPKInviteInfo(bool success, int code, const std::string& msg, const PKInviteInfo& info) = 0;
    virtual void OnSRStartMatching(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRGetPKInfomation(bool success, int code, const std::string& msg, const PKInfo& info) = 0;
    virtual void OnSRCancelMatching(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRGetBalanceInfomation(bool success, int code, const std::string& msg,
                                          const PKResultInfo& info) = 0;
    // ForwardStatus fills elapsed_time with 0, so through this class it carries no measurement.
    virtual void OnSRGetPKStatus(bool success, int code, const std::string& msg, const PKStatusInfo& status,
                                 int elapsed_time) = 0;
    virtual void OnSRRequestEncore(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRUnused(bool success, int code, const std::string& msg) {}
    virtual void OnSREscape(bool success, int code, const std::string& msg) = 0;
    virtual void OnSRInterrupt(bool success, int code, const std::string& msg) = 0;
    // Here on is an int holding 1 or 0, converted from the bool given to SetPKBlacklist.
    virtual void OnSRSetPKBlacklist(bool success, int code, const std::string& msg, int on) = 0;
    virtual void OnSRSendPeerRoomRequest(bool success, int code, const std::string& msg) = 0;
  };

  ColivePKRequests(secret::SecretCore* core, Delegate* delegate);
  virtual ~ColivePKRequests();
  ColivePKRequests(const ColivePKRequests&) = delete;
  ColivePKRequests& operator=(const ColivePKRequests&) = delete;

  virtual void StartInviting(int room_id);
  virtual void AcceptInvite(int invite_id);
  virtual void CancelInviting(int invite_id);
  virtual void RefuseInvite(int invite_id, int type);
  virtual void GetPKInviteInfo(int invite_id);
  virtual void StartMatching();
  virtual void GetPKInfo(bool flag, int pk_id);
  virtual void GetPKStatus(int pk_id, int invite_id, int flag);
  virtual void Escape();
  virtual void Interrupt();
  virtual void GetBalanceInfo(int pk_id);
  virtual void RequestEncore(int pk_id);
  virtual void CancelMatching();
  virtual void SetPKBlacklist(int64_t uid, bool on);
  virtual void SendPeerRoomRequest(int room_id);
  virtual void CancelAll();

 private:
  // Args is spelled out when Reply binds this method, so reference parameters stay references: for
  // OnSRAcceptInvite it is bool, int, const std::string&. The slot is bound ahead of them and the
  // reply fills in the rest.
  template <typename... Args>
  void Forward(void (Delegate::*slot)(Args...), Args... args) {
    (delegate_->*slot)(args...);
  }
  // Binds a delegate slot to this object's weak pointer.
  template <typename... Args>
  base::Callback<void(Args...)> Reply(void (Delegate::*slot)(Args...)) {
    // A method bound to a weak pointer must return void, because the call is skipped once the
    // pointer is invalid. Forward and the slots therefore return nothing.
    return base::Bind(&ColivePKRequests::Forward<Args...>, weak_factory_.GetWeakPtr(), slot);
  }
  // These two stand in for Reply where the slot's parameters differ from the service's callback.
  void ForwardStatus(bool success, int code, const std::string& msg, const PKStatusInfo& status);
  void ForwardBlacklist(int on, bool success, int code, const std::string& msg);

  secret::LiveStreamingService* service() const;
  int64_t own_room_id() const;

  secret::SecretCore* core_;
  Delegate* delegate_;
  // Keep this the last member: members are destroyed in reverse order, so the weak pointers become
  // invalid before anything declared above is gone.
  base::WeakPtrFactory<ColivePKRequests> weak_factory_{this};
};

// The room's invitation switch and settings. The co-streaming controller and
// the co-streaming window each own one. UI thread only.
class ColiveInviteConfigRequests {
 public:
  using InviteConfigInfo = secret::LiveStreamingService::InviteConfigInfo;

  // Only the settings reply must be handled. The other two slots have empty bodies, so an owner
  // that just reads the settings can leave them out.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnSRSetInviteSwitch(bool success, int code, const std::string& msg, bool on) {}
    virtual void OnSRSetInviteConfig(bool success, int code, const std::string& msg) {}
    // The flag is the one passed to GetInviteConfig, returned untouched.
    virtual void OnSRGetInviteConfig(bool success, int code, const std::string& msg, const InviteConfigInfo& info,
                                     bool flag) = 0;
  };

  ColiveInviteConfigRequests(secret::SecretCore* core, Delegate* delegate);
  virtual ~ColiveInviteConfigRequests();
  ColiveInviteConfigRequests(const ColiveInviteConfigRequests&) = delete;
  ColiveInviteConfigRequests& operator=(const ColiveInviteConfigRequests&) = delete;

  virtual void SetInviteSwitch(bool on);
  virtual void SetInviteConfig(int value, int mode);
  virtual void GetInviteConfig(bool flag);
  virtual void CancelAll();

 private:
  // In ForwardSwitch and ForwardConfig the bound value comes first, as base::Bind requires, and is
  // moved to the end for the delegate.
  void ForwardSwitch(bool on, bool success, int code, const std::string& msg);
  void ForwardSet(bool success, int code, const std::string& msg);
  void ForwardConfig(bool flag, bool success, int code, const std::string& msg, const InviteConfigInfo& info);

  secret::SecretCore* core_;
  Delegate* delegate_;
  // Last for the same reason as in ColivePKRequests.
  base::WeakPtrFactory<ColiveInviteConfigRequests> weak_factory_{this};
};

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_COLIVE_PK_REQUESTS_H_
