// The data side of the lucky gift window: the room's current big and
// normal awards, with the big awards refreshed every 10 seconds while the
// window is open, and pages of the award records of one kind ("big",
// "normal" or "own"). Both presenters live on the UI thread, are owned by
// the view that made them and bind every reply to a weak pointer of their
// own, so a destroyed presenter (or a stopped refresh) receives nothing.
#pragma once

#include <string>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "base/timer/timer.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

using BigAward = secret::LiveStreamingService::BigAward;
using NormalAward = secret::LiveStreamingService::NormalAward;
using AwardInfo = secret::LiveStreamingService::AwardInfo;

class LuckyGiftInfoDelegate {
 public:
  virtual ~LuckyGiftInfoDelegate() = default;
  virtual void OnAwardsReceived(bool success, const std::vector<BigAward>& big_awards,
                                const std::vector<NormalAward>& normal_awards) = 0;
  virtual void OnBigAwardsRefreshed(bool success, const std::vector<BigAward>& big_awards) = 0;
};

class LuckyGiftInfoPresenter {
 public:
  virtual ~LuckyGiftInfoPresenter() = default;
  virtual void RequestAwards() = 0;
  virtual void StartRefresh() = 0;
  virtual void StopRefresh() = 0;
};

class LuckyGiftInfoPresenterImpl : public LuckyGiftInfoPresenter {
 public:
  static constexpr int kRefreshSeconds = 10;

  // |delegate| may be null; |secret_core| null: the process's.
  explicit LuckyGiftInfoPresenterImpl(LuckyGiftInfoDelegate* delegate, secret::SecretCore* secret_core = nullptr);
  ~LuckyGiftInfoPresenterImpl() override;
  LuckyGiftInfoPresenterImpl(const LuckyGiftInfoPresenterImpl&) = delete;
  LuckyGiftInfoPresenterImpl& operator=(const LuckyGiftInfoPresenterImpl&) = delete;

  // LuckyGiftInfoPresenter:
  void RequestAwards() override;
  void StartRefresh() override;
  void StopRefresh() override;

  // The refresh timer, for tests that step time themselves.
  base::OneShotTimer* refresh_timer_for_testing() { return &refresh_timer_; }
  void RefreshNowForTesting() { OnRefreshTimer(); }

 private:
  void OnRefreshTimer();
  void OnAwards(bool ok, int code, const std::string& message, const std::vector<BigAward>& big_awards,
                const std::vector<NormalAward>& normal_awards);
  void OnBigAwards(bool ok, int code, const std::string& message, const std::vector<BigAward>& big_awards);

  LuckyGiftInfoDelegate* delegate_;
  secret::SecretCore* secret_core_;
  base::OneShotTimer refresh_timer_;
  base::WeakPtrFactory<LuckyGiftInfoPresenterImpl> weak_factory_{this};
  base::WeakPtrFactory<LuckyGiftInfoPresenterImpl> refresh_factory_{this};
};

// AwardListRequestKind: a first page replaces the list, a next page is
// appended.
enum AwardListRequestKind { kAwardListFirstPage = 1, kAwardListNextPage = 2 };

class LuckyGiftAwardRecordDelegate {
 public:
  virtual ~LuckyGiftAwardRecordDelegate() = default;
  virtual void OnAwardListReceived(bool success, int total_page, const std::vector<AwardInfo>& awards,
                                   int request_kind) = 0;
};

class LuckyGiftAwardRecordPresenter {
 public:
  enum Kind { kBig = 0, kNormal = 1, kOwn = 2 };

  // One presenter per record page, of |kind|.
  LuckyGiftAwardRecordPresenter(Kind kind, LuckyGiftAwardRecordDelegate* delegate,
                                secret::SecretCore* secret_core = nullptr);
  virtual ~LuckyGiftAwardRecordPresenter();
  LuckyGiftAwardRecordPresenter(const LuckyGiftAwardRecordPresenter&) = delete;
  LuckyGiftAwardRecordPresenter& operator=(const LuckyGiftAwardRecordPresenter&) = delete;

  virtual void RequestBigAwards(int page, int request_kind);
  virtual void RequestNormalAwards(int page, int request_kind);
  virtual void RequestOwnAwards(int page, int request_kind);

 private:
  void Request(Kind kind, int page, int request_kind);
  void OnAwardList(Kind kind, bool ok, int code, const std::string& message, int total_page,
                   const std::vector<AwardInfo>& awards);

  LuckyGiftAwardRecordDelegate* delegates_[3] = {nullptr, nullptr, nullptr};
  secret::SecretCore* secret_core_;
  int last_request_kind_ = kAwardListFirstPage;
  base::WeakPtrFactory<LuckyGiftAwardRecordPresenter> weak_factory_{this};
};
