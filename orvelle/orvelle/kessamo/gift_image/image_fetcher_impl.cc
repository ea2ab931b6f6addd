/*
 * Answers icon, config and built-in image lookups by id. An icon is looked for in the memory
 * cache, then, once its row is found in the gift list, in its cache file, and last on the site;
 * what was found goes back into memory. The provider turns the service core's asynchronous
 * requests into blocking ones with a latch, and a lookup that misses refreshes its list once and
 * scans again. Icons, config, list and built-in images have separate locks, and the icon lock is
 * free while an icon loads.
 */
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher_impl.h"

#include <functional>

#include "base/bind.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/memory/singleton.h"
#include "base/thread_task_runner_handle.h"
#include "ext/count_down_latch.h"
#include "orvelle/common/orvelle_paths.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "secret/public/account_info.h"
#include "secret/public/secret_core.h"
#include "ui/base/resource/resource_bundle.h"

namespace {

// The resource ids of the built-in keys 0-23 (keys 2-7 are out of order).
constexpr int kBuiltinResourceIds[ImageFetcherImpl::kBuiltinImageCount] = {
    30369, 30370, 30375, 30373, 30371, 30376, 30374, 30372, 30377, 30378, 30379, 30380,
    30381, 30382, 30383, 30384, 30385, 30386, 30387, 30388, 30389, 30390, 30391, 30392};

// The longest file suffix kept; longer ones are dropped.
constexpr size_t kMaxFileSuffixLength = 16;

void CheckNotOnUIThread() {
  DCHECK(!OrvelleThread::CurrentlyOn(OrvelleThread::UI));
}

// The suffix as part of a file name: only short runs of letters, digits
// and dots, so that a suffix from the site never leaves the cache folder.
std::string SafeFileSuffix(const std::string& suffix) {
  // A suffix of 16 characters passes; one of 17 is dropped whole, not cut.
  if (suffix.size() > kMaxFileSuffixLength)
    return std::string();
  for (char c : suffix) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.';
    if (!allowed)
      return std::string();
  }
  return suffix;
}

// Starts a request synchronously: its completion runs on the service
// core's thread while this one waits on |latch|.
void RunSynchronously(secret::RequestHandle* request, CountDownLatch* latch) {
  // With a null handle there is nothing to start or wait for; the caller is left with its initial
  // result, false or empty.
  if (!*request) {
    latch->CountDown();
    return;
  }
  (*request)->set_synchronous(true);
  (*request)->Start(base::ThreadTaskRunnerHandle::IsSet() ? base::ThreadTaskRunnerHandle::Get() : nullptr);
  *request = nullptr;
  // The completion writes through raw pointers to the caller's latch and result, which live on its
  // stack, so this must not return before the completion has run.
  latch->Wait();
}

template <typename Row>
void KeepRows(std::vector<Row>* rows, bool* result, CountDownLatch* latch, bool ok, int code,
              const std::vector<Row>& received) {
  // Both must hold: a reply with |ok| true but code 1 leaves the rows alone and the refresh
  // reports false.
  if (ok && code == 0) {
    *rows = received;
    *result = true;
  }
  // Must follow the writes above: the waiting thread reads the result and leaves its frame once
  // the count reaches zero.
  latch->CountDown();
}

void KeepBytes(std::string* bytes, CountDownLatch* latch, bool ok, const std::string& received) {
  *bytes = received;
  latch->CountDown();
}

struct ImageFetcherTraits : public DefaultSingletonTraits<ImageFetcherImpl> {
  // The default traits construct without arguments, which this class does not allow, so the
  // provider and the folder getter are supplied here.
  static ImageFetcherImpl* New() {
    return new ImageFetcherImpl(std::make_unique<GiftDataProvider>(base::Bind(&orvelle::GetSecretCore)),
                            base::Bind(&orvelle::GetUserDataDirForLogging));
  }
};

}  // namespace

// GiftDataProvider -------------------------------------------------------------

GiftDataProvider::GiftDataProvider(SecretCoreGetter secret_core) : secret_core_(std::move(secret_core)) {}

GiftDataProvider::~GiftDataProvider() = default;

namespace {

// Replaces |rows| with a successful reply of |request_rows|, which starts
// the request for the account's credential.
template <typename Row, typename Start>
bool RefreshRows(secret::SecretCore* core, std::vector<Row>* rows, Start request_rows) {
  if (!core)
    return false;
  CountDownLatch latch(1);
  bool result = false;
  secret::RequestHandle request;
  request_rows(core->danmaku_qina_service(), &request, core->account_info().access_token,
               base::Bind(&KeepRows<Row>, rows, &result, &latch));
  RunSynchronously(&request, &latch);
  return result;
}

}  // namespace

bool GiftDataProvider::RefreshGiftList() {
  return RefreshRows(secret_core_.Run(), &gift_list_, std::mem_fn(&secret::DanmakuQinaService::GetGiftList));
}

bool GiftDataProvider::RefreshGiftConfig() {
  return RefreshRows(secret_core_.Run(), &gift_config_, std::mem_fn(&secret::DanmakuQinaService::GetGiftConfig));
}

std::string GiftDataProvider::DownloadData(const GiftImageEntry& entry) {
  secret::SecretCore* core = secret_core_.Run();
  if (!core)
    return std::string();
  CountDownLatch latch(1);
  std::string bytes;
  secret::RequestHandle request;
  core->danmaku_qina_service()->DownloadData(&request, entry.image_url, base::Bind(&KeepBytes, &bytes, &latch));
  RunSynchronously(&request, &latch);
  return bytes;
}

// ImageFetcher -----------------------------------------------------------------

// static
ImageFetcher* ImageFetcher::GetInstance() {
  return ImageFetcherImpl::GetInstance();
}

// static
ImageFetcherImpl* ImageFetcherImpl::GetInstance() {
  return Singleton<ImageFetcherImpl, ImageFetcherTraits>::get();
}

// |fetch_done_| is built on |image_lock_|, which the class declares before it; keep that order.
ImageFetcherImpl::ImageFetcherImpl(std::unique_ptr<GiftDataProvider> provider, UserDataDirGetter user_data_dir)
    : fetch_done_(&image_lock_),
      provider_(std::move(provider)),
      user_data_dir_(std::move(user_data_dir)),
      icon_cache_(kIconCacheSize) {
  // Without a shared bundle each key still gets an entry, an empty string, so a valid key then
  // answers empty without failing the check in GetBuiltinImageData.
  const bool have_bundle = ui::ResourceBundle::HasSharedInstance();
  for (int key = 0; key < kBuiltinImageCount; ++key) {
    std::string_view data;
    if (have_bundle)
      data = ui::ResourceBundle::GetSharedInstance().GetRawDataResource(kBuiltinResourceIds[key]);
    builtin_images_[key] = std::string(data);
  }
}

ImageFetcherImpl::~ImageFetcherImpl() = default;

// static
int ImageFetcherImpl::BuiltinResourceId(int key) {
  return key >= 0 && key < kBuiltinImageCount ? kBuiltinResourceIds[key] : 0;
}

std::string ImageFetcherImpl::GetBuiltinImageData(int key) {
  base::AutoLock lock(builtin_lock_);
  auto found = builtin_images_.find(key);
  if (found == builtin_images_.end()) {
    DCHECK(false);
    return std::string();
  }
  return found->second;
}

// The pointer leads into the provider's config vector, which a successful refresh overwrites, so
// callers keep |config_lock_| until they have read their field.
const GiftConfigEntry* ImageFetcherImpl::FindConfig(int gift_id) {
  auto scan = [this, gift_id]() -> const GiftConfigEntry* {
    for (const GiftConfigEntry& entry : provider_->gift_config()) {
      if (entry.gift_id == gift_id)
        return &entry;
    }
    return nullptr;
  };
  if (const GiftConfigEntry* entry = scan())
    return entry;
  return provider_->RefreshGiftConfig() ? scan() : nullptr;
}

bool ImageFetcherImpl::IsGoldGift(int gift_id) {
  CheckNotOnUIThread();
  base::AutoLock lock(config_lock_);
  const GiftConfigEntry* entry = FindConfig(gift_id);
  return entry && entry->coin_type == "gold";
}

int ImageFetcherImpl::GetGiftType(int gift_id) {
  CheckNotOnUIThread();
  base::AutoLock lock(config_lock_);
  const GiftConfigEntry* entry = FindConfig(gift_id);
  return entry ? entry->type : -1;
}

int64_t ImageFetcherImpl::GetGiftConfigValue(int gift_id) {
  CheckNotOnUIThread();
  base::AutoLock lock(config_lock_);
  const GiftConfigEntry* entry = FindConfig(gift_id);
  return entry ? entry->value : -1;
}

std::string ImageFetcherImpl::GetCachedImagePath(int gift_id) {
  base::AutoLock lock(image_lock_);
  // Get also moves the entry to the front of the recency order, so even this read changes the
  // cache and needs the lock.
  auto found = icon_cache_.Get(gift_id);
  return found == icon_cache_.end() ? std::string() : found->second;
}

std::string ImageFetcherImpl::FetchImagePath(int gift_id) {
  CheckNotOnUIThread();
  {
    base::AutoLock lock(image_lock_);
    // The wake-up may be for another id, so the condition is tested again each time. If the
    // awaited fetch came back empty, the waiter misses the cache below and starts a fetch of its
    // own.
    while (fetching_.count(gift_id))
      fetch_done_.Wait();
    auto found = icon_cache_.Get(gift_id);
    if (found != icon_cache_.end())
      return found->second;
    fetching_.insert(gift_id);
  }
  // Runs without |image_lock_|, so cached lookups and fetches of other ids go on; the entry in
  // |fetching_| keeps others off this id.
  std::string bytes = LoadIcon(gift_id);
  {
    base::AutoLock lock(image_lock_);
    // An empty result is not cached, so the next call tries again.
    if (!bytes.empty())
      icon_cache_.Put(gift_id, bytes);
    // Erased after a failure too; an id left in the set would block later fetches of it for good.
    fetching_.erase(gift_id);
  }
  // Wakes all waiters, since they may be waiting for different ids.
  fetch_done_.Broadcast();
  return bytes;
}

bool ImageFetcherImpl::IsFetchingForTesting(int gift_id) {
  base::AutoLock lock(image_lock_);
  return fetching_.count(gift_id) > 0;
}

// Copies the row out under |list_lock_|, so the caller can use it through a slow download while
// another thread's refresh replaces the list.
bool ImageFetcherImpl::FindListEntry(int gift_id, GiftImageEntry* entry) {
  base::AutoLock lock(list_lock_);
  auto scan = [this, gift_id, entry]() {
    for (const GiftImageEntry& row : provider_->gift_list()) {
      if (row.gift_id == gift_id) {
        *entry = row;
        return true;
      }
    }
    return false;
  };
  return scan() || (provider_->RefreshGiftList() && scan());
}

// static
base::FilePath ImageFetcherImpl::IconFilePath(const base::FilePath& user_data_dir, const GiftImageEntry& entry) {
  // Id 5 with suffix ".jpg" gives "5.tmp.jpg"; with "../x" the slash voids the suffix and the name
  // is "5.tmp".
  return user_data_dir.Append("Cache")
      .Append("Gift Icons")
      .Append(std::to_string(entry.gift_id) + ".tmp" + SafeFileSuffix(entry.file_suffix));
}

std::string ImageFetcherImpl::LoadIcon(int gift_id) {
  GiftImageEntry entry;
  if (!FindListEntry(gift_id, &entry))
    return std::string();
  const base::FilePath user_data_dir = user_data_dir_.Run();
  // This return comes before the download, so without a folder the site is not asked for the icon.
  if (user_data_dir.empty())
    return std::string();
  const base::FilePath file = IconFilePath(user_data_dir, entry);
  std::string bytes;
  // An empty file counts as a miss and is downloaded again.
  if (base::PathExists(file) && base::ReadFileToString(file, &bytes) && !bytes.empty())
    return bytes;
  bytes = provider_->DownloadData(entry);
  if (bytes.empty())
    return bytes;
  // Written under a temporary name and renamed, so that a reader never
  // sees half an icon.
  if (base::CreateDirectory(file.DirName()) && !base::WriteFileAtomically(file, bytes, 0644))
    LOG(WARNING) << "Cannot write the icon of gift " << gift_id;
  // Bytes that could not be stored are still returned, and FetchImagePath keeps them in memory.
  return bytes;
}
