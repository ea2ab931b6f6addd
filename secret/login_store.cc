/*
 * Keeps a login record as one JSON file. Save serialises the record, then under a process-wide
 * lock writes and syncs a temporary file, renames it over the target and syncs the folder. Load
 * takes no lock because the rename swaps whole files.
 */
#include "secret/login_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

namespace secret {

namespace {

// Saves and clears may come from the network thread (a late token refresh)
// and the UI thread at once; one at a time keeps the last one whole.
std::mutex& WriterLock() {
  // One mutex serves all LoginStore objects, since several may share a path.
  static std::mutex lock;
  return lock;
}

// write may accept only part of the data, so the loop resumes at the first unwritten byte.
bool WriteAll(int fd, const std::string& data) {
  size_t written = 0;
  while (written < data.size()) {
    ssize_t n = write(fd, data.data() + written, data.size() - written);
    if (n < 0)
      return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable, as best effort. With no slash, npos + 1 wraps to 0 and the
// folder is ".".
void SyncDirectoryOf(const std::string& path) {
  std::string dir = path.substr(0, path.find_last_of('/') + 1);
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  fsync(fd);
  close(fd);
}

// A missing key or wrong JSON type leaves *out at its default.
template <typename T>
void Read(const nlohmann::json& json, const char* key, T* out) {
  auto it = json.find(key);
  if (it == json.end())
    return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (it->is_string())
      *out = it->get<std::string>();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean())
      *out = it->get<bool>();
  } else {
    if (it->is_number_integer())
      *out = it->get<T>();
  }
}

}  // namespace

LoginStore::LoginStore(std::string path) : path_(std::move(path)) {}

LoginRecord LoginStore::Load() const {
  LoginRecord record;
  std::ifstream file(path_, std::ios::binary);
  if (!file)
    return record;
  std::stringstream text;
  text << file.rdbuf();
  // Without exceptions, bad text yields a discarded value, which fails is_object().
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object())
    return record;
  Read(json, "user_name", &record.user_name);
  Read(json, "uid", &record.uid);
  Read(json, "access_token", &record.access_token);
  Read(json, "refresh_token", &record.refresh_token);
  Read(json, "expires_at", &record.expires_at);
  Read(json, "auto_login", &record.auto_login);
  Read(json, "cookies", &record.cookies);
  Read(json, "cookie_urls", &record.cookie_urls);
  return record;
}

bool LoginStore::Save(const LoginRecord& record) const {
  nlohmann::json json = {
      {"user_name", record.user_name},      {"uid", record.uid},
      {"access_token", record.access_token}, {"refresh_token", record.refresh_token},
      {"expires_at", record.expires_at},    {"auto_login", record.auto_login},
      {"cookies", record.cookies},          {"cookie_urls", record.cookie_urls},
  };
  // Invalid UTF-8 is replaced; the default handler would throw.
  std::string data = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::lock_guard<std::mutex> hold(WriterLock());
  // A fresh file of our own beside the target (created 0600), so that a
  // reader only ever opens the old file or the complete new one.
  std::string temp = path_ + ".XXXXXX";
  // mkostemp fills in the X characters in place, so temp then holds the real name.
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    return false;
  // Data must reach the disk before the rename, or a crash could leave an incomplete file under
  // the final name.
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
  // close comes first so that it runs even when ok is already false.
  ok = close(fd) == 0 && ok;
  if (!ok || rename(temp.c_str(), path_.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  SyncDirectoryOf(path_);
  return true;
}

bool LoginStore::Clear() const {
  std::lock_guard<std::mutex> hold(WriterLock());
  // An already absent file counts as cleared.
  return unlink(path_.c_str()) == 0 || errno == ENOENT;
}

}  // namespace secret
