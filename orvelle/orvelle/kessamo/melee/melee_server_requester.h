#ifndef ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_SERVER_REQUESTER_H_
#define ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_SERVER_REQUESTER_H_

#include <cstdint>
#include <string>

#include "base/bind.h"
#include "base/memory/weak_ptr.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

// The battle's four site requests. The room id is read from the user
// context and the uid from the account at each call; every reply is bound
// to a weak pointer of this object and reaches the delegate unchanged on
// the calling thread, so CancelAllRequests drops what is still in flight.
// UI thread only.
class MeleeServerRequester {
 public:
  using BattleJoinInfo = secret::LiveStreamingService::BattleJoinInfo;
  using BattleInfo = secret::LiveStreamingService::BattleInfo;
  using BattleSettlementInfo = secret::LiveStreamingService::BattleSettlementInfo;

  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnSRStartMatching(bool valid_resp, int code, const std::string& msg, const BattleJoinInfo& info) = 0;
    virtual void OnSRCancelMatching(bool valid_resp, int code, const std::string& msg) = 0;
    virtual void OnSRGetMeleeInfomation(bool valid_resp, int code, const std::string& msg, const BattleInfo& info) = 0;
    virtual void OnSRGetMeleeResult(bool valid_resp, int code, const std::string& msg,
                                    const BattleSettlementInfo& info) = 0;
  };

  MeleeServerRequester(secret::SecretCore* core, Delegate* delegate);
  virtual ~MeleeServerRequester();
  MeleeServerRequester(const MeleeServerRequester&) = delete;
  MeleeServerRequester& operator=(const MeleeServerRequester&) = delete;

  virtual void RequestStartMatching();
  virtual void RequestCancelMatching();
  virtual void RequestMeleeInfo(int pk_id);
  virtual void RequestMeleeResult(int pk_id);
  virtual void CancelAllRequests();

  // The streamer's live room, 0 before it is known.
  int64_t room_id() const;

 private:
  template <typename... Args>
  void Forward(void (Delegate::*slot)(Args...), Args... args) {
    (delegate_->*slot)(args...);
  }
  template <typename... Args>
  base::Callback<void(Args...)> Reply(void (Delegate::*slot)(Args...)) {
    return base::Bind(&MeleeServerRequester::Forward<Args...>, weak_factory_.GetWeakPtr(), slot);
  }

  secret::LiveStreamingService* service() const;

  secret::SecretCore* core_;
  Delegate* delegate_;
  base::WeakPtrFactory<MeleeServerRequester> weak_factory_{this};
};

#endif  // ORVELLE_ORVELLE_KESSAMO_MELEE_MELEE_SERVER_REQUESTER_H_
