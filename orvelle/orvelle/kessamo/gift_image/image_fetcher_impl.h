// ImageFetcherImpl: the process's ImageFetcher. What the views need to draw
// a gift named by its id (the icon's encoded bytes, whether it is a gold
// gift, its type and value) and the built-in badge and digit images.
//
//   // on the IO or FILE thread:
//   std::string png = ImageFetcher::GetInstance()->FetchImagePath(gift_id);
//   // on the UI thread, never waiting for the network or the disk:
//   std::string cached = ImageFetcher::GetInstance()->GetCachedImagePath(gift_id);
//
// Icons are cached at three levels: 64 in memory (most recently used), the
// files under "Cache/Gift Icons" of the user data folder, and the site.
// Lookups that may reach the network or the disk (FetchImagePath and the
// config lookups) block their thread; on the UI thread they log the failed
// check and run anyway. Every operation may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/containers/mru_cache.h"
#include "base/files/file_path.h"
#include "base/synchronization/condition_variable.h"
#include "base/synchronization/lock.h"
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "secret/public/danmaku_qina_service.h"

namespace secret {
class SecretCore;
}

using GiftImageEntry = secret::DanmakuQinaService::GiftImageEntry;
using GiftConfigEntry = secret::DanmakuQinaService::GiftConfigEntry;

// The gift lists of the site, asked for synchronously through the service
// core; a failed refresh keeps the previous list. Its requests block the
// calling thread until the service core answered; callers serialise them.
class GiftDataProvider {
 public:
  using SecretCoreGetter = base::Callback<secret::SecretCore*()>;

  explicit GiftDataProvider(SecretCoreGetter secret_core);
  virtual ~GiftDataProvider();
  GiftDataProvider(const GiftDataProvider&) = delete;
  GiftDataProvider& operator=(const GiftDataProvider&) = delete;

  virtual bool RefreshGiftList();
  virtual bool RefreshGiftConfig();
  // The bytes received, empty when the download failed.
  virtual std::string DownloadData(const GiftImageEntry& entry);

  const std::vector<GiftImageEntry>& gift_list() const { return gift_list_; }
  const std::vector<GiftConfigEntry>& gift_config() const { return gift_config_; }

 private:
  SecretCoreGetter secret_core_;
  std::vector<GiftImageEntry> gift_list_;
  std::vector<GiftConfigEntry> gift_config_;
};

class ImageFetcherImpl : public ImageFetcher {
 public:
  // Answers the user data folder; empty when it cannot be determined.
  using UserDataDirGetter = base::Callback<base::FilePath()>;

  static constexpr size_t kIconCacheSize = 64;
  static constexpr int kBuiltinImageCount = 24;

  // The process-wide instance (ImageFetcher::GetInstance), made on first
  // use over the process's service core and user data folder; deleted at
  // process exit.
  static ImageFetcherImpl* GetInstance();

  // An instance of its own (tests).
  ImageFetcherImpl(std::unique_ptr<GiftDataProvider> provider, UserDataDirGetter user_data_dir);
  ~ImageFetcherImpl() override;
  ImageFetcherImpl(const ImageFetcherImpl&) = delete;
  ImageFetcherImpl& operator=(const ImageFetcherImpl&) = delete;

  // The resource id of built-in key 0-23, or 0.
  static int BuiltinResourceId(int key);

  // The bytes of a built-in image; empty (and a failed check logged) for a
  // key outside 0-23.
  std::string GetBuiltinImageData(int key) override;

  // Config lookups: each miss asks the site once more.
  bool IsGoldGift(int gift_id) override;
  int GetGiftType(int gift_id) override;              // -1 when unknown
  int64_t GetGiftConfigValue(int gift_id) override;  // -1 when unknown

  // The icon's bytes if they are in memory, else empty; never touches the
  // disk or the network and never waits for a fetch.
  std::string GetCachedImagePath(int gift_id) override;
  // The icon's bytes from memory, its file or the site; empty when none
  // could be had.
  std::string FetchImagePath(int gift_id) override;

  // Whether a fetch of the id is running now.
  bool IsFetchingForTesting(int gift_id);

  // The cache file of an entry: "<id>.tmp<suffix>" in "Cache/Gift Icons".
  static base::FilePath IconFilePath(const base::FilePath& user_data_dir, const GiftImageEntry& entry);

 private:
  // The config entry of the id, refreshing once on a miss; null when none.
  // Runs under the config lock.
  const GiftConfigEntry* FindConfig(int gift_id);
  // The list entry of the id, refreshing once on a miss.
  bool FindListEntry(int gift_id, GiftImageEntry* entry);
  // The file, else the download (written to the file); no cache access.
  std::string LoadIcon(int gift_id);

  base::Lock builtin_lock_;
  base::Lock image_lock_;
  base::Lock config_lock_;
  // Guards the provider's gift list across its refresh.
  base::Lock list_lock_;
  // Signalled under the image lock when a fetch leaves |fetching_|.
  base::ConditionVariable fetch_done_;
  std::unique_ptr<GiftDataProvider> provider_;
  UserDataDirGetter user_data_dir_;
  std::map<int, std::string> builtin_images_;
  base::MRUCache<int, std::string> icon_cache_;
  // Gift ids whose fetch runs now: a second fetch of one id waits for the
  // first instead of downloading again.
  std::set<int> fetching_;
};
