// The site's persistent state in one SQLite file: accounts, login sessions,
// rooms, live areas, uploads and usage events. Single-threaded: used on the
// server loop only. Every value reaches SQL as a bound parameter.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace site {

struct UserRecord {
  int64_t uid = 0;
  std::string username;
  std::string password_hash;
  std::string uname;
  std::string sign;
  int level = 0;
  std::string state;  // "normal", "locked", "disabled"
  int failed_logins = 0;
  int64_t locked_until = 0;
};

struct RoomRecord {
  int64_t room_id = 0;
  int64_t uid = 0;
  std::string title;
  int64_t area_id = 0;
  std::string stream_key;
  int live_status = 0;  // 0 idle, 1 started, 2 live
  int live_kind = 0;
  bool locked = false;
  int line = 1;
  bool cdn = false;
  bool colive = true;
  bool battle = true;
  nlohmann::json lucky_gift;
  nlohmann::json activity;
  int battle_signed_up = 0;
  int master_level = 0;
  int fans_count = 0;
  int guard_count = 0;
  int master_score = 0;
  int master_next_score = 0;
  int64_t publishes = 0;
};

struct AreaRecord {
  int64_t id = 0;
  int64_t parent_id = 0;  // 0 for a parent area
  std::string name;
};

struct SessionRecord {
  int64_t id = 0;
  int64_t uid = 0;
  std::string access_digest;
  int64_t access_expires = 0;
  int64_t refresh_expires = 0;
};

struct EventRecord {
  int64_t event_id = 0;
  int64_t uid = 0;
  std::string text;
  int64_t created_at = 0;
};

class SiteStore {
 public:
  static constexpr int64_t kFirstUid = 3000000001;
  static constexpr int64_t kFirstRoomId = 7734001;
  static constexpr int kMaxFailedLogins = 5;
  static constexpr int64_t kLockSeconds = 600;

  // Opens (creating when missing) the database file and its schema.
  static std::unique_ptr<SiteStore> Open(const std::string& path, std::string* error);
  ~SiteStore();

  bool HasUsers();
  void SeedAreas();

  // Accounts ---
  // Creates an account and its room; nullopt when the name is taken.
  std::optional<int64_t> CreateUser(const std::string& username, const std::string& password_hash,
                                    const std::string& uname);
  std::optional<UserRecord> FindUserByName(const std::string& username);
  std::optional<UserRecord> FindUser(int64_t uid);
  // Accounts whose display name contains |text| (as given, not a pattern),
  // by uid, at most |limit|.
  std::vector<UserRecord> SearchUsersByName(const std::string& text, int limit);
  // Counts a wrong password; the fifth in a row locks the account.
  void RecordLoginFailure(int64_t uid, int64_t now);
  void ResetLoginFailures(int64_t uid);
  bool SetUserState(int64_t uid, const std::string& state);

  // Rooms ---
  std::optional<RoomRecord> FindRoom(int64_t room_id);
  std::optional<RoomRecord> FindRoomByUid(int64_t uid);
  std::optional<RoomRecord> FindRoomByStreamKey(const std::string& key);
  bool UpdateRoomInfo(int64_t room_id, const std::string& title, int64_t area_id);
  // The areas a room chose, the most recent first.
  void AddRecentArea(int64_t room_id, int64_t area_id);
  std::vector<AreaRecord> RecentAreas(int64_t room_id, int limit);
  bool SetLiveStatus(int64_t room_id, int status);
  bool SetLine(int64_t room_id, int line);
  bool CountPublish(int64_t room_id);
  // Applies the admin room settings (keys of RoomRecord by their JSON names);
  // unknown keys are refused with a message.
  bool UpdateRoomSettings(int64_t room_id, const nlohmann::json& settings, std::string* error);

  // Areas ---
  std::vector<AreaRecord> Areas();
  std::optional<AreaRecord> FindArea(int64_t id);

  // Login sessions: tokens are stored only as digests ---
  int64_t CreateSession(int64_t uid, const std::string& access_digest, const std::string& refresh_digest,
                        int64_t access_expires, int64_t refresh_expires);
  std::optional<SessionRecord> FindSessionByAccess(const std::string& digest);
  std::optional<SessionRecord> FindSessionByRefresh(const std::string& digest);
  bool RotateSession(int64_t id, const std::string& access_digest, const std::string& refresh_digest,
                     int64_t access_expires, int64_t refresh_expires);
  void DeleteSession(int64_t id);
  int ExpireAccessTokens(int64_t uid, int64_t now);

  // App ---
  void AddUpload(const std::string& file_id, int64_t uid, const std::string& kind, const std::string& name,
                 int64_t size, int64_t now);
  void AddEvent(int64_t event_id, int64_t uid, const std::string& text, int64_t now);
  int64_t CountEvents(int64_t event_id);
  // The events of |event_id| in the order they arrived.
  std::vector<EventRecord> ListEvents(int64_t event_id);

 private:
  explicit SiteStore(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);
  std::optional<RoomRecord> FindRoomWhere(const char* where, const std::string& key, int64_t id);

  sqlite3* db_;
};

}  // namespace site
