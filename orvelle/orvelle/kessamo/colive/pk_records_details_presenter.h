#ifndef ORVELLE_ORVELLE_KESSAMO_COLIVE_PK_RECORDS_DETAILS_PRESENTER_H_
#define ORVELLE_ORVELLE_KESSAMO_COLIVE_PK_RECORDS_DETAILS_PRESENTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"
#include "base/time/time.h"
#include "secret/public/live_streaming_service.h"

namespace secret {
class SecretCore;
}

namespace orvelle {

// One past PK of the streamer, with the opponent's avatar already loaded.
struct ColivePKRecord {
  std::string avatar_data;  // empty when the avatar did not download
  std::string name;         // UTF-8
  int32_t result = 0;       // 0 lost, 1 draw, 2 won
  int64_t uid = 0;
  int64_t room_id = 0;
  int32_t ring_color = -1;  // ARGB
};

// The streamer's PK record with its statistics, and a user's PK blacklist
// state for the peer menu of a row. Each constructor takes one delegate.
class PKRecordsDetailsPresenter {
 public:
  using PKListRateInfo = secret::LiveStreamingService::PKListRateInfo;

  class ListDelegate {
   public:
    virtual ~ListDelegate() = default;
    virtual void OnPKList(bool success, const PKListRateInfo& rate, const std::vector<ColivePKRecord>& records) = 0;
  };
  class ItemDelegate {
   public:
    virtual ~ItemDelegate() = default;
    virtual void OnPKBlacklistState(bool success, int state) = 0;
  };

  virtual ~PKRecordsDetailsPresenter() = default;
  virtual void GetPKList() = 0;
  virtual void RequestPKBlacklistState(int64_t uid) = 0;
};

// Downloads the opponents' avatars one after another on the FILE thread,
// each within |avatar_time_limit| (a slow avatar host must not hold that
// thread, which also starts the live room, for long); an avatar that fails
// or runs out of time leaves its record with no picture. Replies and the
// FILE task's result are bound to this object's weak pointer: once it is
// gone the task still runs to its end and nothing is delivered. UI thread,
// but for the downloads.
class PKRecordsDetailsPresenterImpl : public PKRecordsDetailsPresenter {
 public:
  static constexpr base::TimeDelta kAvatarTimeLimit = base::TimeDelta::FromSeconds(3);

  PKRecordsDetailsPresenterImpl(secret::SecretCore* core, ListDelegate* delegate,
                                base::TimeDelta avatar_time_limit = kAvatarTimeLimit);
  PKRecordsDetailsPresenterImpl(secret::SecretCore* core, ItemDelegate* delegate);
  ~PKRecordsDetailsPresenterImpl() override;
  PKRecordsDetailsPresenterImpl(const PKRecordsDetailsPresenterImpl&) = delete;
  PKRecordsDetailsPresenterImpl& operator=(const PKRecordsDetailsPresenterImpl&) = delete;

  // PKRecordsDetailsPresenter:
  void GetPKList() override;
  void RequestPKBlacklistState(int64_t uid) override;

 private:
  using PKListInfo = secret::LiveStreamingService::PKListInfo;

  void OnGetPKList(bool ok, int code, const std::string& message, const PKListRateInfo& rate,
                   const std::vector<PKListInfo>& list);
  void OnRecordsReady(const PKListRateInfo& rate, std::shared_ptr<std::vector<ColivePKRecord>> records);
  void OnPKBlacklistState(bool success, int state);

  scoped_refptr<secret::SecretCore> core_;
  ListDelegate* list_delegate_ = nullptr;
  ItemDelegate* item_delegate_ = nullptr;
  const base::TimeDelta avatar_time_limit_;
  base::WeakPtrFactory<PKRecordsDetailsPresenterImpl> weak_factory_{this};
};

// The bytes at |url| through the service core's synchronous download, or
// empty when it fails or takes longer than |time_limit|. Blocks the calling
// thread (never the UI thread) for at most about |time_limit|.
std::string DownloadColiveAvatarWithin(secret::SecretCore* core, const std::string& url, base::TimeDelta time_limit);

}  // namespace orvelle

#endif  // ORVELLE_ORVELLE_KESSAMO_COLIVE_PK_RECORDS_DETAILS_PRESENTER_H_
