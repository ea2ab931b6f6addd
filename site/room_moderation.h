// The room moderation the streamer runs from the client: room mute (every
// viewer, or viewers below a level, for some minutes or the rest of the
// live), the blacklist (users blocked by name for 1..720 hours), the room
// admins (per room) and comment reports. The admin's comment pushes ask it
// whether a viewer's comment may reach the room. State lives in memory for
// the site's run. Runs on the server loop.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "site/http_types.h"

namespace site {

class SiteServer;
struct RoomRecord;
struct SiteContext;

class RoomModeration {
 public:
  static constexpr int kBlacklistPageSize = 10;
  static constexpr int kAdminPageSize = 10;
  static constexpr int kMaxBlockHours = 720;
  static constexpr int kMaxLevel = 60;
  static constexpr size_t kMaxReasonChars = 100;
  static constexpr int kAlreadyAdmin = 60021;
  static constexpr int kNotAdmin = 60022;
  static constexpr int kCannotAppointSelf = 60023;

  explicit RoomModeration(SiteContext* context);

  void RegisterRoutes(SiteServer* server);

  // Whether a comment by |uid| (shown as |uname|, user level |level|) may
  // reach |room_id| now; when not, |why| says "muted" or "blocked". Also
  // remembers the name, so that the streamer can block it by name.
  bool MayComment(int64_t room_id, int64_t uid, const std::string& uname, int level, std::string* why);

  // What is kept of the reports, for tests and the admin.
  struct Report {
    int64_t room_id = 0;
    int64_t uid = 0;
    std::string comment;
    std::string reason;
  };
  const std::vector<Report>& reports() const { return reports_; }

 private:
  struct Mute {
    bool member = true;  // false: only viewers below |level|
    int level = 1;
    int64_t until = 0;  // 0: until the live ends
  };
  struct Block {
    int64_t id = 0;
    int64_t uid = 0;
    std::string uname;
    int64_t since = 0;
    int64_t until = 0;
  };
  struct Admin {
    int64_t uid = 0;
    std::string uname;
    int64_t since = 0;
  };

  void GetBanned(const HttpRequest& request, Respond respond);
  void SetBanned(const HttpRequest& request, Respond respond);
  void GetBlacklist(const HttpRequest& request, Respond respond);
  void AddBlock(const HttpRequest& request, Respond respond);
  void RemoveBlock(const HttpRequest& request, Respond respond);
  void GetAdmins(const HttpRequest& request, Respond respond);
  void Appoint(const HttpRequest& request, Respond respond);
  void Dismiss(const HttpRequest& request, Respond respond);
  void ReportComment(const HttpRequest& request, Respond respond);

  // The caller's own room named by the query's or the body's room_id, or
  // (|by_owner|) the caller's room; otherwise answers the error.
  std::optional<RoomRecord> CallerRoom(const HttpRequest& request, const Respond& respond, bool by_owner);
  // The live mute of the room, dropping one that has run out.
  const Mute* ActiveMute(const RoomRecord& room, int64_t now);
  void DropExpiredBlocks(int64_t room_id, int64_t now);
  // A uid for |uname|: an account's, or a viewer's seen commenting here.
  std::optional<int64_t> ResolveName(int64_t room_id, const std::string& uname);
  std::string NameOf(int64_t room_id, int64_t uid);

  SiteContext* context_;
  std::map<int64_t, Mute> mutes_;
  std::map<int64_t, std::vector<Block>> blocks_;
  std::map<int64_t, std::vector<Admin>> admins_;
  std::map<int64_t, std::map<std::string, int64_t>> seen_names_;  // room -> uname -> uid
  std::vector<Report> reports_;
  int64_t next_block_id_ = 1;
};

}  // namespace site
