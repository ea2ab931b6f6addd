// base::PathService: named folders and files looked up by integer key.
//
//   base::FilePath data;
//   if (base::PathService::Get(base::DIR_LOCAL_APP_DATA, &data)) ...
//
// Providers answer ranges of keys (the kit's own in base/base_paths.h;
// programs register theirs with RegisterProvider). Answers are cached, so a
// provider runs once per key; Override replaces an answer (tests point
// folders at temporary ones). Thread safe.
#pragma once

#include "base/base_paths.h"
#include "base/files/file_path.h"

namespace base {

class PathService {
 public:
  // Fills `path` (made absolute) and returns true when the key is known and
  // its provider succeeds.
  static bool Get(int key, FilePath* path);

  // Answers `key` with `path` from now on. The path is made absolute and,
  // when it is a folder that does not exist, created. False on failure.
  static bool Override(int key, const FilePath& path);
  // As Override, with control over making it absolute and creating it.
  static bool OverrideAndCreateIfNeeded(int key, const FilePath& path, bool is_absolute, bool create);
  // Forgets an override (and the cached answer) of `key`.
  static bool RemoveOverride(int key);

  typedef bool (*ProviderFunc)(int key, FilePath* result);
  // `provider` answers keys in [key_start, key_end); later providers are
  // asked first.
  static void RegisterProvider(ProviderFunc provider, int key_start, int key_end);
};

}  // namespace base
