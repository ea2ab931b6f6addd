/*
 * Turns calls about accounts, rooms, areas, sessions, uploads and events into SQL on one SQLite
 * connection, and turns rows back into plain records. Open creates the schema and hands the
 * connection to the store, which closes it when destroyed. Each query prepares its own statement,
 * binds values from 1 and reads columns from 0, so the shared column lists and the reader helpers
 * must agree on order. Writes that belong together run between BEGIN and COMMIT. Expiry times and
 * login locks are only recorded and returned here; comparing them with the clock is left to the
 * caller.
 */
#include "site/site_store.h"

#include <functional>
#include <map>

#include "site/crypto_util.h"
#include "site/sql_statement.h"

namespace site {
namespace {

// Runs in full on each open. The foreign_keys setting belongs to the connection, not the file, so
// it has to be issued every time. IF NOT EXISTS leaves a table that is already there untouched, so
// a column added to this text does not appear in existing databases. The UNIQUE constraints carry
// behaviour too: one room per user, one row per digest, and one recent_areas row for each pair of
// room and area, which AddRecentArea relies on.
constexpr const char* kSchema = R"sql(
PRAGMA journal_mode=WAL;
PRAGMA foreign_keys=ON;
CREATE TABLE IF NOT EXISTS users(
  uid INTEGER PRIMARY KEY, username TEXT UNIQUE NOT NULL, password_hash TEXT NOT NULL,
  uname TEXT NOT NULL, sign TEXT NOT NULL DEFAULT '', level INTEGER NOT NULL DEFAULT 1,
  state TEXT NOT NULL DEFAULT 'normal', failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS rooms(
  room_id INTEGER PRIMARY KEY, uid INTEGER UNIQUE NOT NULL REFERENCES users(uid),
  title TEXT NOT NULL, area_id INTEGER NOT NULL, stream_key TEXT UNIQUE NOT NULL,
  live_status INTEGER NOT NULL DEFAULT 0, live_kind INTEGER NOT NULL DEFAULT 0,
  locked INTEGER NOT NULL DEFAULT 0, line INTEGER NOT NULL DEFAULT 1, cdn INTEGER NOT NULL DEFAULT 0,
  colive INTEGER NOT NULL DEFAULT 1, battle INTEGER NOT NULL DEFAULT 1,
  lucky_gift TEXT NOT NULL DEFAULT '{}', activity TEXT NOT NULL DEFAULT '{}',
  battle_signed_up INTEGER NOT NULL DEFAULT 0, master_level INTEGER NOT NULL DEFAULT 5,
  fans_count INTEGER NOT NULL DEFAULT 42, guard_count INTEGER NOT NULL DEFAULT 3,
  master_score INTEGER NOT NULL DEFAULT 1200, master_next_score INTEGER NOT NULL DEFAULT 5000,
  publishes INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS areas(id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS recent_areas(
  id INTEGER PRIMARY KEY, room_id INTEGER NOT NULL, area_id INTEGER NOT NULL, UNIQUE(room_id, area_id));
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY, uid INTEGER NOT NULL REFERENCES users(uid),
  access_digest TEXT UNIQUE NOT NULL, refresh_digest TEXT UNIQUE NOT NULL,
  access_expires INTEGER NOT NULL, refresh_expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS uploads(
  file_id TEXT PRIMARY KEY, uid INTEGER NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL,
  size INTEGER NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS events(
  id INTEGER PRIMARY KEY, event_id INTEGER NOT NULL, uid INTEGER NOT NULL, text TEXT NOT NULL,
  created_at INTEGER NOT NULL);
)sql";

// The order is a contract with ReadRoom, which reads by position: room_id is 0, line is 8,
// publishes is 20. A column inserted in the middle shifts each later index there.
constexpr const char* kRoomColumns =
    "room_id,uid,title,area_id,stream_key,live_status,live_kind,locked,line,cdn,colive,battle,"
    "lucky_gift,activity,battle_signed_up,master_level,fans_count,guard_count,master_score,"
    "master_next_score,publishes";

// Needs a statement already stepped onto a row, unlike ReadUser and ReadSession, which step for
// themselves.
RoomRecord ReadRoom(const SqlStatement& s) {
  RoomRecord r;
  r.room_id = s.Int(0);
  r.uid = s.Int(1);
  r.title = s.Text(2);
  r.area_id = s.Int(3);
  r.stream_key = s.Text(4);
  r.live_status = static_cast<int>(s.Int(5));
  r.live_kind = static_cast<int>(s.Int(6));
  r.locked = s.Int(7) != 0;
  r.line = static_cast<int>(s.Int(8));
  r.cdn = s.Int(9) != 0;
  r.colive = s.Int(10) != 0;
  r.battle = s.Int(11) != 0;
  // With exceptions turned off, malformed text gives a discarded JSON value instead of throwing,
  // so one bad cell does not stop the room from loading.
  r.lucky_gift = nlohmann::json::parse(s.Text(12), nullptr, false);
  r.activity = nlohmann::json::parse(s.Text(13), nullptr, false);
  r.battle_signed_up = static_cast<int>(s.Int(14));
  r.master_level = static_cast<int>(s.Int(15));
  r.fans_count = static_cast<int>(s.Int(16));
  r.guard_count = static_cast<int>(s.Int(17));
  r.master_score = static_cast<int>(s.Int(18));
  r.master_next_score = static_cast<int>(s.Int(19));
  r.publishes = s.Int(20);
  return r;
}

// Steps before reading, so each call consumes one row and nullopt means there are no more. That
// lets the same helper serve single lookups and the loop in SearchUsersByName.
std::optional<UserRecord> ReadUser(SqlStatement& s) {
  if (!s.Step())
    return std::nullopt;
  UserRecord u;
  u.uid = s.Int(0);
  u.username = s.Text(1);
  u.password_hash = s.Text(2);
  u.uname = s.Text(3);
  u.sign = s.Text(4);
  u.level = static_cast<int>(s.Int(5));
  u.state = s.Text(6);
  u.failed_logins = static_cast<int>(s.Int(7));
  u.locked_until = s.Int(8);
  return u;
}

// Fills the record by position, so the SELECT order in kSessionColumns must follow the member
// order of SessionRecord.
std::optional<SessionRecord> ReadSession(SqlStatement& s) {
  if (!s.Step())
    return std::nullopt;
  return SessionRecord{s.Int(0), s.Int(1), s.Text(2), s.Int(3), s.Int(4)};
}

// Ends in a space because callers append their WHERE clause directly. ReadUser depends on this
// column order.
constexpr const char* kUserColumns =
    "SELECT uid,username,password_hash,uname,sign,level,state,failed_logins,locked_until FROM users ";
constexpr const char* kSessionColumns =
    "SELECT id,uid,access_digest,access_expires,refresh_expires FROM sessions ";

}  // namespace

std::unique_ptr<SiteStore> SiteStore::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    *error = std::string("cannot open database: ") + sqlite3_errmsg(db);
    // SQLite normally hands back a handle even when opening fails. It must still be closed, and
    // only after its error message has been copied.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to 2000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db, 2000);
  char* message = nullptr;
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    *error = std::string("cannot create schema: ") + (message ? message : "?");
    // SQLite allocated this text, so it is released with sqlite3_free once it has been copied into
    // the error string.
    sqlite3_free(message);
    sqlite3_close(db);
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it. From here the store owns
  // the connection.
  return std::unique_ptr<SiteStore>(new SiteStore(db));
}

SiteStore::~SiteStore() {
  sqlite3_close(db_);
}

bool SiteStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SiteStore::HasUsers() {
  SqlStatement s(db_, "SELECT 1 FROM users LIMIT 1");
  return s.Step();
}

void SiteStore::SeedAreas() {
  struct Seed {
    int64_t id, parent;
    const char* name;
  };
  static constexpr Seed kAreas[] = {
      {1, 0, "网游"},      {101, 1, "英雄联盟"}, {102, 1, "守望先锋"}, {103, 1, "炉石传说"},
      {2, 0, "手游"},      {201, 2, "王者荣耀"}, {202, 2, "和平精英"}, {3, 0, "单机"},
      {301, 3, "我的世界"}, {302, 3, "独立游戏"}, {4, 0, "娱乐"},      {401, 4, "唱见"},
      {402, 4, "舞见"},     {403, 4, "户外"},     {5, 0, "电台"},      {501, 5, "唱歌电台"},
      {502, 5, "聊天电台"}, {6, 0, "绘画"},      {601, 6, "同人绘画"},
  };
  // One transaction makes the inserts a single commit instead of one per row. OR IGNORE skips ids
  // already present, so seeding again neither fails nor overwrites a renamed area.
  Exec("BEGIN");
  for (const Seed& area : kAreas) {
    SqlStatement s(db_, "INSERT OR IGNORE INTO areas(id,parent_id,name) VALUES(?,?,?)");
    s.Bind(1, area.id).Bind(2, area.parent).Bind(3, area.name).Run();
  }
  Exec("COMMIT");
}

std::optional<int64_t> SiteStore::CreateUser(const std::string& username, const std::string& password_hash,
                                             const std::string& uname) {
  if (FindUserByName(username))
    return std::nullopt;
  // IMMEDIATE takes the write lock before the MAX queries, so another connection cannot pick the
  // same ids between the read and the inserts.
  Exec("BEGIN IMMEDIATE");
  // On an empty table MAX is NULL, NULL+1 stays NULL, and COALESCE falls back to kFirstUid. The
  // first account gets 3000000001 and the next 3000000002.
  SqlStatement next_uid(db_, "SELECT COALESCE(MAX(uid)+1, ?) FROM users");
  next_uid.Bind(1, kFirstUid).Step();
  // Covers a table whose highest uid lies below the range: a highest uid of 41 gives 42, which is
  // raised to 3000000001. Room ids are treated the same way.
  int64_t uid = std::max(next_uid.Int(0), kFirstUid);
  SqlStatement next_room(db_, "SELECT COALESCE(MAX(room_id)+1, ?) FROM rooms");
  next_room.Bind(1, kFirstRoomId).Step();
  int64_t room_id = std::max(next_room.Int(0), kFirstRoomId);

  SqlStatement user(db_, "INSERT INTO users(uid,username,password_hash,uname) VALUES(?,?,?,?)");
  SqlStatement room(db_, "INSERT INTO rooms(room_id,uid,title,area_id,stream_key) VALUES(?,?,?,?,?)");
  std::string key = "live_" + std::to_string(room_id) + "_" + RandomHex(8);
  // The user row goes first because rooms.uid references it and foreign keys are enforced. If it
  // fails, the && skips the room insert. A failure of either one, such as a stream key that
  // already exists, rolls both back, so no account is left without its room. Area 101 is one of
  // the seeded child areas.
  bool ok = user.Bind(1, uid).Bind(2, username).Bind(3, password_hash).Bind(4, uname).Run() &&
            room.Bind(1, room_id).Bind(2, uid).Bind(3, uname + "的直播间").Bind(4, int64_t{101}).Bind(5, key).Run();
  Exec(ok ? "COMMIT" : "ROLLBACK");
  if (!ok)
    return std::nullopt;
  return uid;
}

std::optional<UserRecord> SiteStore::FindUserByName(const std::string& username) {
  SqlStatement s(db_, (std::string(kUserColumns) + "WHERE username=?").c_str());
  s.Bind(1, username);
  return ReadUser(s);
}

std::optional<UserRecord> SiteStore::FindUser(int64_t uid) {
  SqlStatement s(db_, (std::string(kUserColumns) + "WHERE uid=?").c_str());
  s.Bind(1, uid);
  return ReadUser(s);
}

std::vector<UserRecord> SiteStore::SearchUsersByName(const std::string& text, int limit) {
  std::vector<UserRecord> users;
  // SQLite's instr finds an empty string at position 1 of any text, so without this check an empty
  // search would match every account.
  if (text.empty())
    return users;
  // instr compares literally, so % and _ in the text have no special meaning as they would with
  // LIKE. The match is case-sensitive.
  SqlStatement s(db_, (std::string(kUserColumns) + "WHERE instr(uname, ?) > 0 ORDER BY uid LIMIT ?").c_str());
  s.Bind(1, text).Bind(2, limit);
  while (auto user = ReadUser(s))
    users.push_back(std::move(*user));
  return users;
}

// Both CASE expressions see the row as it was before the update, so they agree on whether the
// limit is reached. With failed_logins at 1, the count becomes 2 and locked_until stays. With it
// at 4, 4+1 reaches 5, so locked_until becomes now+600 and the count returns to 0, which means
// another five failures are needed to set a new lock.
void SiteStore::RecordLoginFailure(int64_t uid, int64_t now) {
  SqlStatement s(db_,
                 "UPDATE users SET locked_until=CASE WHEN failed_logins+1>=? THEN ? ELSE locked_until END, "
                 "failed_logins=CASE WHEN failed_logins+1>=? THEN 0 ELSE failed_logins+1 END WHERE uid=?");
  s.Bind(1, kMaxFailedLogins).Bind(2, now + kLockSeconds).Bind(3, kMaxFailedLogins).Bind(4, uid).Run();
}

// Leaves locked_until as it is; SetUserState is the call that also clears the lock time.
void SiteStore::ResetLoginFailures(int64_t uid) {
  SqlStatement s(db_, "UPDATE users SET failed_logins=0 WHERE uid=?");
  s.Bind(1, uid).Run();
}

// Any state change also clears the lock time and the failure count. An unknown uid updates no row
// and gives false.
bool SiteStore::SetUserState(int64_t uid, const std::string& state) {
  SqlStatement s(db_, "UPDATE users SET state=?, locked_until=0, failed_logins=0 WHERE uid=?");
  return s.Bind(1, state).Bind(2, uid).Run() && s.changes() == 1;
}

// The clause is pasted into the SQL, so it must be a fixed string with exactly one placeholder. A
// non-empty key is bound as text; otherwise the id is bound. The columns the callers search on are
// unique, so one step is enough.
std::optional<RoomRecord> SiteStore::FindRoomWhere(const char* where, const std::string& key, int64_t id) {
  std::string sql = std::string("SELECT ") + kRoomColumns + " FROM rooms WHERE " + where;
  SqlStatement s(db_, sql.c_str());
  if (key.empty())
    s.Bind(1, id);
  else
    s.Bind(1, key);
  if (!s.Step())
    return std::nullopt;
  return ReadRoom(s);
}

std::optional<RoomRecord> SiteStore::FindRoom(int64_t room_id) {
  return FindRoomWhere("room_id=?", {}, room_id);
}

std::optional<RoomRecord> SiteStore::FindRoomByUid(int64_t uid) {
  return FindRoomWhere("uid=?", {}, uid);
}

std::optional<RoomRecord> SiteStore::FindRoomByStreamKey(const std::string& key) {
  // An empty key would make FindRoomWhere bind the number 0 in place of a key, so it is turned
  // away here.
  if (key.empty())
    return std::nullopt;
  return FindRoomWhere("stream_key=?", key, 0);
}

// The changes() check separates an unknown room, where the statement succeeds without touching a
// row, from a real update. SetLiveStatus, SetLine and CountPublish report the same way.
bool SiteStore::UpdateRoomInfo(int64_t room_id, const std::string& title, int64_t area_id) {
  SqlStatement s(db_, "UPDATE rooms SET title=?, area_id=? WHERE room_id=?");
  return s.Bind(1, title).Bind(2, area_id).Bind(3, room_id).Run() && s.changes() == 1;
}

void SiteStore::AddRecentArea(int64_t room_id, int64_t area_id) {
  // A replaced row gets a new, higher id: the order of the choices.
  SqlStatement s(db_, "INSERT OR REPLACE INTO recent_areas(room_id,area_id) VALUES(?,?)");
  s.Bind(1, room_id).Bind(2, area_id).Run();
}

// Sorting by the row id, newest first, works because AddRecentArea renews that id on each choice.
// The inner join leaves out a chosen area that has no row in areas.
std::vector<AreaRecord> SiteStore::RecentAreas(int64_t room_id, int limit) {
  SqlStatement s(db_,
                 "SELECT a.id,a.parent_id,a.name FROM recent_areas r JOIN areas a ON a.id=r.area_id "
                 "WHERE r.room_id=? ORDER BY r.id DESC LIMIT ?");
  s.Bind(1, room_id).Bind(2, int64_t{limit});
  std::vector<AreaRecord> areas;
  while (s.Step())
    areas.push_back(AreaRecord{s.Int(0), s.Int(1), s.Text(2)});
  return areas;
}

bool SiteStore::SetLiveStatus(int64_t room_id, int status) {
  SqlStatement s(db_, "UPDATE rooms SET live_status=? WHERE room_id=?");
  return s.Bind(1, status).Bind(2, room_id).Run() && s.changes() == 1;
}

bool SiteStore::SetLine(int64_t room_id, int line) {
  SqlStatement s(db_, "UPDATE rooms SET line=? WHERE room_id=?");
  return s.Bind(1, line).Bind(2, room_id).Run() && s.changes() == 1;
}

// The increment happens inside SQL, so no earlier read of the counter can go stale.
bool SiteStore::CountPublish(int64_t room_id) {
  SqlStatement s(db_, "UPDATE rooms SET publishes=publishes+1 WHERE room_id=?");
  return s.Bind(1, room_id).Run() && s.changes() == 1;
}

bool SiteStore::UpdateRoomSettings(int64_t room_id, const nlohmann::json& settings, std::string* error) {
  enum class Kind { kInt, kBool, kObject };
  // Column names come from this table only, never from the request.
  static const std::map<std::string, Kind> kColumns = {
      {"locked", Kind::kBool},         {"live_kind", Kind::kInt},   {"cdn", Kind::kBool},
      {"colive", Kind::kBool},         {"battle", Kind::kBool},     {"lucky_gift", Kind::kObject},
      {"activity", Kind::kObject},     {"battle_signed_up", Kind::kInt}, {"live_status", Kind::kInt},
      {"master_level", Kind::kInt},    {"fans_count", Kind::kInt},  {"guard_count", Kind::kInt},
      {"master_score", Kind::kInt},    {"master_next_score", Kind::kInt},
  };
  if (!settings.is_object()) {
    *error = "settings must be an object";
    return false;
  }
  // The whole object is checked before anything is written, so one bad entry leaves the room
  // unchanged. Types are strict: {"locked": 1} is refused because 1 is not a boolean, and {"line":
  // 2} because line is not in the table.
  for (const auto& [key, value] : settings.items()) {
    auto it = kColumns.find(key);
    bool fits = it != kColumns.end() &&
                ((it->second == Kind::kInt && value.is_number_integer()) ||
                 (it->second == Kind::kBool && value.is_boolean()) ||
                 (it->second == Kind::kObject && value.is_object()));
    if (!fits) {
      *error = "bad room setting: " + key;
      return false;
    }
  }
  Exec("BEGIN");
  for (const auto& [key, value] : settings.items()) {
    // Column names cannot be bound as parameters, so the key is joined into the text. The loop
    // above has already matched it to an entry of kColumns, which is also why at() below cannot
    // throw.
    std::string sql = "UPDATE rooms SET " + key + "=? WHERE room_id=?";
    SqlStatement s(db_, sql.c_str());
    switch (kColumns.at(key)) {
      case Kind::kInt:
        s.Bind(1, value.get<int64_t>());
        break;
      case Kind::kBool:
        s.Bind(1, value.get<bool>() ? 1 : 0);
        break;
      case Kind::kObject:
        // Stored as JSON text, which ReadRoom parses back.
        s.Bind(1, value.dump());
        break;
    }
    s.Bind(2, room_id).Run();
  }
  Exec("COMMIT");
  return true;
}

std::vector<AreaRecord> SiteStore::Areas() {
  std::vector<AreaRecord> areas;
  // parent_id<>0 is 0 for parent areas and 1 for the rest, so all parents come first and children
  // follow grouped by parent: 1 to 6, then 101, 102, 103, 201 and so on. A caller can build the
  // tree in one pass.
  SqlStatement s(db_, "SELECT id,parent_id,name FROM areas ORDER BY parent_id<>0, parent_id, id");
  while (s.Step())
    areas.push_back({s.Int(0), s.Int(1), s.Text(2)});
  return areas;
}

std::optional<AreaRecord> SiteStore::FindArea(int64_t id) {
  SqlStatement s(db_, "SELECT id,parent_id,name FROM areas WHERE id=?");
  s.Bind(1, id);
  if (!s.Step())
    return std::nullopt;
  return AreaRecord{s.Int(0), s.Int(1), s.Text(2)};
}

// Returns the new session id, or 0 on failure, such as an unknown uid or a digest already in use.
int64_t SiteStore::CreateSession(int64_t uid, const std::string& access_digest, const std::string& refresh_digest,
                                 int64_t access_expires, int64_t refresh_expires) {
  SqlStatement s(db_,
                 "INSERT INTO sessions(uid,access_digest,refresh_digest,access_expires,refresh_expires) "
                 "VALUES(?,?,?,?,?)");
  if (!s.Bind(1, uid).Bind(2, access_digest).Bind(3, refresh_digest).Bind(4, access_expires).Bind(5, refresh_expires).Run())
    return 0;
  // The value belongs to the connection's latest insert, so it has to be read before any other
  // insert runs.
  return sqlite3_last_insert_rowid(db_);
}

// Takes the digest, not the token, and finds expired sessions as well. The caller has to compare
// access_expires with the current time, and refresh_expires after FindSessionByRefresh.
std::optional<SessionRecord> SiteStore::FindSessionByAccess(const std::string& digest) {
  SqlStatement s(db_, (std::string(kSessionColumns) + "WHERE access_digest=?").c_str());
  s.Bind(1, digest);
  return ReadSession(s);
}

std::optional<SessionRecord> SiteStore::FindSessionByRefresh(const std::string& digest) {
  SqlStatement s(db_, (std::string(kSessionColumns) + "WHERE refresh_digest=?").c_str());
  s.Bind(1, digest);
  return ReadSession(s);
}

// Overwrites both digests in the same row, so the previous access and refresh tokens stop matching
// at once while the session id stays. False also covers a session that has been deleted.
bool SiteStore::RotateSession(int64_t id, const std::string& access_digest, const std::string& refresh_digest,
                              int64_t access_expires, int64_t refresh_expires) {
  SqlStatement s(db_,
                 "UPDATE sessions SET access_digest=?, refresh_digest=?, access_expires=?, refresh_expires=? "
                 "WHERE id=?");
  return s.Bind(1, access_digest).Bind(2, refresh_digest).Bind(3, access_expires).Bind(4, refresh_expires).Bind(5, id).Run() &&
         s.changes() == 1;
}

void SiteStore::DeleteSession(int64_t id) {
  SqlStatement s(db_, "DELETE FROM sessions WHERE id=?");
  s.Bind(1, id).Run();
}

// MIN can only bring an expiry forward. With now at 1000, sessions expiring at 900 and 2000 end up
// at 900 and 1000, and the result is 2 because already expired rows count too. Refresh expiry is
// untouched, so the sessions can still be renewed.
int SiteStore::ExpireAccessTokens(int64_t uid, int64_t now) {
  SqlStatement s(db_, "UPDATE sessions SET access_expires=MIN(access_expires, ?) WHERE uid=?");
  if (!s.Bind(1, now).Bind(2, uid).Run())
    return 0;
  return s.changes();
}

// Records only the description of an upload; the file's bytes are not stored in the database.
void SiteStore::AddUpload(const std::string& file_id, int64_t uid, const std::string& kind, const std::string& name,
                          int64_t size, int64_t now) {
  SqlStatement s(db_, "INSERT INTO uploads(file_id,uid,kind,name,size,created_at) VALUES(?,?,?,?,?,?)");
  s.Bind(1, file_id).Bind(2, uid).Bind(3, kind).Bind(4, name).Bind(5, size).Bind(6, now).Run();
}

// event_id is not unique: the table has its own id, so each call adds another row under the same
// event.
void SiteStore::AddEvent(int64_t event_id, int64_t uid, const std::string& text, int64_t now) {
  SqlStatement s(db_, "INSERT INTO events(event_id,uid,text,created_at) VALUES(?,?,?,?)");
  s.Bind(1, event_id).Bind(2, uid).Bind(3, text).Bind(4, now).Run();
}

int64_t SiteStore::CountEvents(int64_t event_id) {
  SqlStatement s(db_, "SELECT COUNT(*) FROM events WHERE event_id=?");
  // COUNT without GROUP BY yields one row even when nothing matches, so an unknown event gives 0.
  s.Bind(1, event_id).Step();
  return s.Int(0);
}

std::vector<EventRecord> SiteStore::ListEvents(int64_t event_id) {
  // rowid is the table's id column, which grows with each insert. Sorting by it keeps the order of
  // events that share the same created_at second.
  SqlStatement s(db_, "SELECT event_id,uid,text,created_at FROM events WHERE event_id=? ORDER BY rowid");
  s.Bind(1, event_id);
  std::vector<EventRecord> events;
  while (s.Step())
    events.push_back({s.Int(0), s.Int(1), s.Text(2), s.Int(3)});
  return events;
}

}  // namespace site
