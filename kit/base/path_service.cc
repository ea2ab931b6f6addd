/*
 * Resolves integer keys to absolute paths: an override wins, then a cached answer, then the
 * providers from newest to oldest. All state is in one process-wide PathData guarded by one lock,
 * which is released while providers run. Changing the overrides or the providers clears the whole
 * cache, since a provider may have built its answer from another key.
 */
#include "base/path_service.h"

#include <map>
#include <mutex>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"

namespace base {

namespace {

struct Provider {
  PathService::ProviderFunc func;
  int key_start;
  int key_end;
};

struct PathData {
  std::mutex lock;
  std::vector<Provider> providers;  // searched from the back
  std::map<int, FilePath> cache;
  std::map<int, FilePath> overrides;
};

// The static is initialised once even with concurrent first calls, and is never deleted, so it
// stays usable while other statics are destroyed. The kit's provider goes in first and is
// therefore asked last.
PathData* GetPathData() {
  static PathData* data = [] {
    auto* d = new PathData;
    d->providers.push_back({&PathProvider, PATH_START, PATH_END});
    return d;
  }();
  return data;
}

// An empty result means failure to the callers: either the input was empty or the current
// directory could not be read.
FilePath MakeAbsolute(const FilePath& path) {
  if (path.IsAbsolute() || path.empty()) return path;
  FilePath current;
  if (!GetCurrentDirectory(&current)) return FilePath();
  return current.Append(path);
}

}  // namespace

bool PathService::Get(int key, FilePath* result) {
  PathData* data = GetPathData();
  std::vector<Provider> providers;
  {
    std::lock_guard<std::mutex> guard(data->lock);
    if (auto it = data->overrides.find(key); it != data->overrides.end()) {
      *result = it->second;
      return true;
    }
    if (auto it = data->cache.find(key); it != data->cache.end()) {
      *result = it->second;
      return true;
    }
    // Searching a copy means a RegisterProvider call meanwhile cannot invalidate the iteration.
    providers = data->providers;
  }
  // Providers run unlocked: they may ask the service for other keys.
  FilePath path;
  bool found = false;
  for (auto it = providers.rbegin(); it != providers.rend() && !found; ++it) {
    // A provider that returns false does not end the search; an older one whose range holds the
    // key is asked next.
    if (key >= it->key_start && key < it->key_end) found = it->func(key, &path);
  }
  if (!found || path.empty()) return false;
  path = MakeAbsolute(path);
  if (path.empty()) return false;
  std::lock_guard<std::mutex> guard(data->lock);
  // Only successes are stored, so a key that failed is looked up afresh next time.
  data->cache[key] = path;
  *result = path;
  return true;
}

bool PathService::Override(int key, const FilePath& path) {
  return OverrideAndCreateIfNeeded(key, path, false, true);
}

bool PathService::OverrideAndCreateIfNeeded(int key, const FilePath& path, bool is_absolute, bool create) {
  // With is_absolute the path is stored exactly as given.
  FilePath file_path = is_absolute ? path : MakeAbsolute(path);
  if (file_path.empty()) return false;
  // Overrides name folders: a missing one is created (pass create=false
  // for a file).
  if (create && !PathExists(file_path) && !CreateDirectory(file_path)) return false;
  PathData* data = GetPathData();
  std::lock_guard<std::mutex> guard(data->lock);
  data->cache.clear();
  data->overrides[key] = file_path;
  return true;
}

bool PathService::RemoveOverride(int key) {
  PathData* data = GetPathData();
  std::lock_guard<std::mutex> guard(data->lock);
  data->cache.clear();
  return data->overrides.erase(key) > 0;
}

void PathService::RegisterProvider(ProviderFunc func, int key_start, int key_end) {
  DCHECK(key_end > key_start);
  PathData* data = GetPathData();
  std::lock_guard<std::mutex> guard(data->lock);
  data->providers.push_back({func, key_start, key_end});
  data->cache.clear();
}

}  // namespace base
