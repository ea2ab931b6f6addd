#ifndef SECRET_PUBLIC_LIVE_STREAMING_SERVICE_H_
#define SECRET_PUBLIC_LIVE_STREAMING_SERVICE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/callback.h"
#include "secret/public/secret_core.h"

namespace secret {

// The room: its information and areas, going live and the room's features.
class LiveStreamingService {
 public:
  struct RoomInfo {
    int64_t room_id = -1;
    std::string title;
    int up_level = 0;
    int fans_count = 0;
    int guard_count = 0;
    int64_t area_id = 0;
    std::string area_name;
    int64_t level_score = 0;
    int64_t next_level_score = 0;
  };

  // One child area; ids are decimal texts.
  struct AreaInfo {
    std::string id;
    std::string parent_id;
    std::string name;
    std::string pic;
  };

  // A parent area with its children.
  struct AreaListInfo {
    int64_t id = 0;
    std::string name;
    std::vector<AreaInfo> list;
  };

  // One area the room chose recently, the most recent first.
  struct MyChooseAreaInfo {
    std::string id;  // decimal text
    std::string name;
    std::string parent_id;
    std::string parent_name;
    int badge = 0;  // non-zero: shown with a badge
  };

  // One current big award of lucky gifts; types 1 and 2 are shown.
  struct BigAward {
    int type = 0;
    std::string image_url;
    int value_1 = 0;
    int value_2 = 0;
    int value_3 = 0;
    int value_4 = 0;
    int reserved = 0;
    int award_time = 0;  // Unix seconds
  };

  // One current normal award.
  struct NormalAward {
    std::string text;
    int amount = 0;
    std::string user_name;
  };

  // One award record of the lists "big", "normal" and "own".
  struct AwardInfo {
    int type = 0;
    int award_time = 0;  // Unix seconds
    int reserved_1 = 0;
    int reserved_2 = 0;
    int gift_id = 0;
    int count = 0;
    int user_value = 0;
    int anchor_value = 0;
    std::string user_name;
    std::string anchor_name;
  };

  struct StartLiveInfo {
    int live_kind = 0;  // 5: a studio room, never closed by the client
    std::string stream_key;
    std::string server_address;
    std::string cdn_query;  // empty: no CDN node to ask for
  };

  // One streaming line the room may publish over.
  struct LiveRoomCdnLineInfo {
    std::string name;
    int id = 0;
    std::string src;
    int checked = 0;  // 1: the line the room uses now
  };

  struct CdnLinesInfo {
    std::string text;
    std::vector<LiveRoomCdnLineInfo> list;
  };

  struct LuckyGiftInfo {
    int status = 0;  // 0 no entrance, 1 with a page URL, 2 without
    std::string url;
    std::string icon;
    std::string title;
  };

  struct BattleStartInfo {
    int signed_up = 0;
    std::string url;
    std::string title;
  };

  struct BattlePanelEntryInfo {
    int activity_open = 0;
    std::string activity_url;
    int task_open = 0;
    std::string activity_title;
    std::string rule_url;
    int season_id = 0;
    std::string season_name;
    std::string season_start;
    std::string season_end;
    int rank_id = 0;
    std::string rank_color;
    std::string rank_frame;
    std::string rank_name;
    std::string rank_icon;
    int star = 0;
    std::string star_icon;
    int score = 0;
    int next_rank_score = 0;
    int max_level = 0;
    std::string next_rank_name;
    int next_star = 0;
    int win_rate = 0;
    int kill_win_count = 0;
    int today_win_streak = 0;
    int season_max_win_streak = 0;
    int win = 0;
    int lose = 0;
    int draw = 0;
    int today_match_count = 0;
    int today_match_limit = 0;  // negative: no limit
    int match_state = 0;        // 0 idle, 1 matching, 2 in battle
  };

  // PK battles (API.md 4.6). Times are seconds on the site's battle clock;
  // `now_time` is that clock at the reply, so phase times need no local
  // clock. Ids of users are 64-bit.
  struct BattleJoinInfo {
    int match_time_limit = 0;  // seconds
    int pk_id = 0;
  };

  // One side of a battle.
  struct BattleSideInfo {
    int64_t uid = 0;
    int64_t room_id = 0;
    std::string uname;
    std::string face;  // avatar URL
    std::string best_uname;
    int votes = 0;
    int status = 0;       // 1 being killed, 2 immune to the kill
    int freeze_type = 0;  // 1 draw, 2 won, 3 won by kill, -1 not won
  };

  struct BattleInfo {
    int pk_id = 0;
    int pk_status = 0;  // 101, 201, 301, 401, 501, 1001, 1101
    int match_status = 0;  // 1 while matching
    int match_duration = 0;
    int64_t match_end_time = 0;
    int64_t pre_start_time = 0;
    int64_t pk_start_time = 0;
    int64_t freeze_start_time = 0;
    int64_t freeze_end_time = 0;
    int64_t now_time = 0;
    std::string pk_val_name;
    BattleSideInfo init_info;
    BattleSideInfo match_info;
    bool has_addition = false;
    double addition = 0;  // a ratio: 0.1 is 10 %
  };

  struct BattleRewardInfo {
    std::string reward_desc;
    std::string reward_name;
    std::string reward_icon;
  };

  struct BattleSettlementInfo {
    int settle_status = 0;
    int pk_id = 0;
    int result = 0;  // 1, 2, 3 won; 0 draw; -1 lost
    std::string rank_name;
    int star = 0;
    std::string rank_icon;
    std::string star_icon;
    std::string rank_color;
    std::string frame_url;
    std::string face_url;
    std::string headline;
    int rank_id = 0;
    int total_score = 0;
    int result_score = 0;
    int gain_score = 0;
    std::string gain_name;
    int bonus_score = 0;
    int streak_score = 0;
    int task_score = 0;
    int today_match_count = 0;
    int today_match_limit = 0;
    int today_win_count = 0;
    int today_win_streak = 0;
    int today_kill_win_count = 0;
    int lottery_open = 0;
    std::string lottery_url;
    std::vector<BattleRewardInfo> rewards;
  };

  // One task of the battle panel.
  struct BattleTaskInfo {
    std::string title;
    std::string desc;
    int task_kind = 0;  // 10: no progress count
    int finished = 0;
    int progress = 0;
    int target = 0;
    bool tall = false;  // set by the view: the description takes two lines
  };

  // One past battle of the room.
  struct BattlePanelRecordInfo {
    std::string date;
    std::string opponent_name;
    int64_t opponent_uid = 0;
    int result = 0;  // 1 won, 0 draw, -1 lost
    std::string best_assist;
  };

  struct BattlePanelRecordPageInfo {
    int page = 0;
    int page_size = 0;
    int total_page = 0;
  };

  // One viewer who contributed to a battle.
  struct BattleAssistRankInfo {
    std::string face_url;
    std::string uname;
    int64_t uid = 0;
    std::string medal;
    int score = 0;
  };

  // PK and co-streaming (API.md 4.5). Room ids are the rooms of the two
  // hosts; the site's times are seconds on its PK clock.
  struct PKInviteResultInfo {
    int status = 0;  // 1 delivered, 2 taken but not yet delivered
    int invite_id = 0;
  };

  struct PKInviteInfo {
    int invite_id = 0;
    int status = 0;  // 0, 100 taken, 200 delivered, 1000, 1100, 1200, 1300
    int64_t caller_room_id = 0;  // the invited room
    int64_t room_id = 0;         // the inviting room
    std::string face;            // the other host, as the asking room sees it
    std::string uname;
    std::string area_name;
    int user_level = 0;
    int refuse_type = 0;
  };

  struct PKInfo {
    int pk_id = 0;
    int64_t init_id = 0;
    int64_t match_id = 0;
    std::string init_uname;
    std::string match_uname;
    int init_escape_count = 0;
    int match_escape_count = 0;
    int total_escape_count = 0;
    int pk_status = 0;  // 0, 100, 200, 300, 400, 1000, 1100, 1200, 1300
    std::string pk_topic;
    std::string punish_topic;
    int pk_pre_time = 0;
    int pk_start_time = 0;
    int pk_end_time = 0;
    int end_time = 0;
    int64_t exception_id = 0;  // the room of the side that ended the PK
  };

  struct PKResultInfo {
    int64_t init_room_id = 0;
    std::string init_uname;
    std::string init_face;
    int init_votes = 0;
    bool init_is_winner = false;
    int64_t match_room_id = 0;
    std::string match_uname;
    std::string match_face;
    int match_votes = 0;
    bool match_is_winner = false;
    int64_t best_uid = 0;
    std::string best_uname;
    std::string best_face;
  };

  struct PKStatusInfo {
    int pk_status = 0;
    int timestamp = 0;  // the site's PK clock now
    int invite_id = 0;
    int invite_status = 0;
    bool invite_pending = false;
  };

  struct InviteConfigInfo {
    int switch_status = 0;  // 1: invitations on
    int enabled = 0;
    int value = 0;
    int mode = 0;
  };

  // The lists of PK partners (API.md 4.5). Ring colours are ARGB, -1 for
  // none; flags are 1 for yes.
  struct FollowEachInfo {
    int64_t uid = 0;
    int64_t room_id = 0;
    std::string uname;
    std::string face;  // avatar URL
    int level = 0;
    std::string desc;  // a second line of text
    int live_status = 0;
    int ring_color = -1;
    int invitable = 0;
  };

  struct OncePKAnchorsInfo {
    int64_t uid = 0;
    int64_t room_id = 0;
    std::string face;
    std::string uname;
    int level = 0;
    std::string desc;
    int invitable = 0;
    int ring_color = -1;
  };

  struct PKSearchInfo {
    int64_t uid = 0;
    std::string uname;
    std::string face;
    int invitable = 0;
    int64_t room_id = 0;
  };

  // An invitation the room received: 1 accepted, 2 refused, other statuses
  // exist.
  struct BeInvitedInfo {
    int64_t uid = 0;
    std::string uname;
    std::string face;
    int status = 0;
    int64_t room_id = 0;
    int ring_color = -1;
  };

  // One past PK of the room, as the room's result: 0 lost, 1 draw, 2 won.
  struct PKListInfo {
    int64_t uid = 0;
    int64_t room_id = 0;
    std::string face;
    std::string uname;
    int result = 0;
    int ring_color = -1;
  };

  struct PKListRateInfo {
    int count = 0;      // PKs
    int win_count = 0;  // PKs won
    std::string win_rate;  // ends in "%", as "37.5%"
  };

  // One entry of the room's blacklist.
  struct BlockedUserItem {
    int64_t id = 0;     // the entry, for RemoveBlockedUser
    std::string date;   // when it was added, "YYYY-MM-DD hh:mm:ss"
    std::string user_name;
    int64_t uid = 0;
    std::string until;  // when it ends, same form
  };

  struct PageInfo {
    int page = 0;
    int total_pages = 0;
  };

  // One room admin of the caller's room.
  struct RoomAdminInfo {
    int64_t uid = 0;
    std::string user_name;
    std::string date;  // when appointed, "YYYY-MM-DD hh:mm:ss"
  };

  template <typename Result>
  using ResultCallback =
      base::Callback<void(bool ok, int code, const std::string& message, const Result& result)>;
  using StatusCallback = base::Callback<void(bool ok, int code, const std::string& message)>;
  using FollowEachCallback = base::Callback<void(bool ok, int code, const std::string& message, int page, int count,
                                                 const std::vector<FollowEachInfo>& list)>;
  using OncePKAnchorsCallback = base::Callback<void(bool ok, int code, const std::string& message, int count,
                                                    const std::vector<OncePKAnchorsInfo>& list)>;
  using PKListCallback = base::Callback<void(bool ok, int code, const std::string& message,
                                             const PKListRateInfo& rate, const std::vector<PKListInfo>& list)>;
  using RoomStateCallback = base::Callback<void(bool ok, int state)>;
  using AreaListCallback = base::Callback<void(bool ok, const std::vector<AreaListInfo>& areas)>;
  using LuckyGiftAwardsCallback =
      base::Callback<void(bool ok, int code, const std::string& message, const std::vector<BigAward>& big_awards,
                          const std::vector<NormalAward>& normal_awards)>;
  using AwardListCallback = base::Callback<void(bool ok, int code, const std::string& message, int total_page,
                                                const std::vector<AwardInfo>& awards)>;
  using MyChooseAreaCallback =
      base::Callback<void(bool ok, const std::vector<MyChooseAreaInfo>& areas)>;
  using BattleTasksCallback =
      base::Callback<void(bool ok, int code, const std::string& message, const std::vector<BattleTaskInfo>& daily,
                          const std::vector<BattleTaskInfo>& season)>;
  using BattlePanelRecordsCallback =
      base::Callback<void(bool ok, int code, const std::string& message, const BattlePanelRecordPageInfo& page,
                          const std::vector<BattlePanelRecordInfo>& records)>;
  // |next_value|: the paging value of the next request; 0 when none follows.
  using BattleAssistRankCallback =
      base::Callback<void(bool ok, int code, const std::string& message, int next_value,
                          const std::vector<BattleAssistRankInfo>& entries)>;
  // |seconds|: 0 not muted, -1 muted until the live ends, else what is left.
  using RoomBannedCallback = base::Callback<void(bool ok, int code, int seconds)>;
  using BlockedUsersCallback =
      base::Callback<void(bool ok, int code, const std::vector<BlockedUserItem>& items)>;
  using RoomAdminsCallback = base::Callback<void(bool ok, int code, const std::string& message,
                                                 const PageInfo& page, const std::vector<RoomAdminInfo>& admins)>;

  virtual void GetRoomInfo(RequestHandle* request,
                           int64_t uid,
                           const ResultCallback<RoomInfo>& callback) = 0;
  virtual void GetRoomState(RequestHandle* request,
                            int64_t uid,
                            const RoomStateCallback& callback) = 0;
  virtual void GetAreaList(RequestHandle* request, const AreaListCallback& callback) = 0;
  // The areas the room chose recently (success means ok with code 0).
  virtual void GetMyChooseArea(RequestHandle* request,
                               int64_t room_id,
                               const MyChooseAreaCallback& callback) = 0;
  virtual void UpdateRoomInfo(RequestHandle* request,
                              int64_t room_id,
                              const std::string& title,
                              int64_t area_id,
                              const StatusCallback& callback) = 0;
  virtual void StartLive(RequestHandle* request,
                         int64_t room_id,
                         int64_t area_id,
                         int cdn_line,
                         int cdn_line_flag,
                         const ResultCallback<StartLiveInfo>& callback) = 0;
  // The reply's result is the publish URL of the recommended node.
  virtual void QueryRecommendedCdnNode(RequestHandle* request,
                                       const std::string& cdn_query,
                                       const ResultCallback<std::string>& callback) = 0;
  virtual void GetCdnLines(RequestHandle* request,
                           int64_t room_id,
                           const ResultCallback<CdnLinesInfo>& callback) = 0;
  virtual void CloseLiveRoom(RequestHandle* request,
                             int64_t room_id,
                             const StatusCallback& callback) = 0;
  virtual void GetColiveEntrance(RequestHandle* request,
                                 int64_t room_id,
                                 const ResultCallback<bool>& callback) = 0;
  virtual void GetBattleEntrance(RequestHandle* request,
                                 int64_t room_id,
                                 const ResultCallback<bool>& callback) = 0;
  virtual void GetLuckyGiftInfo(RequestHandle* request,
                                int64_t room_id,
                                const ResultCallback<LuckyGiftInfo>& callback) = 0;
  virtual void GetActivityInfo(RequestHandle* request,
                               int64_t room_id,
                               const ResultCallback<LuckyGiftInfo>& callback) = 0;
  virtual void GetLuckyGiftAwards(RequestHandle* request,
                                  int64_t room_id,
                                  const LuckyGiftAwardsCallback& callback) = 0;
  virtual void GetBigAwards(RequestHandle* request,
                            int64_t room_id,
                            const ResultCallback<std::vector<BigAward>>& callback) = 0;
  // |kind| "big", "normal" or "own"; |page| from 1.
  virtual void GetAwardList(RequestHandle* request,
                            const std::string& kind,
                            int page,
                            const AwardListCallback& callback) = 0;
  virtual void StartBattle(RequestHandle* request,
                           int64_t room_id,
                           const ResultCallback<BattleStartInfo>& callback) = 0;
  virtual void GetBattlePanelEntry(RequestHandle* request,
                                   int64_t uid,
                                   int64_t room_id,
                                   const ResultCallback<BattlePanelEntryInfo>& callback) = 0;
  virtual void JoinBattle(RequestHandle* request, int64_t room_id,
                          const ResultCallback<BattleJoinInfo>& callback) = 0;
  virtual void CancelBattleMatching(RequestHandle* request, int64_t room_id,
                                    const StatusCallback& callback) = 0;
  // `type` is 1; code 6204: the room is in no battle phase.
  virtual void GetBattleInfo(RequestHandle* request, int type, int pk_id, int64_t room_id,
                             const ResultCallback<BattleInfo>& callback) = 0;
  virtual void GetBattleSettlement(RequestHandle* request, int64_t uid, int64_t room_id, int pk_id,
                                   const ResultCallback<BattleSettlementInfo>& callback) = 0;
  // The account's daily and season tasks.
  virtual void GetBattleTasks(RequestHandle* request, int64_t uid, const BattleTasksCallback& callback) = 0;
  // The room's past battles, newest first, |page| counted from 1; the page
  // record is delivered on failure too.
  virtual void GetBattlePanelRecords(RequestHandle* request, int64_t room_id, int page, int page_size,
                                     const BattlePanelRecordsCallback& callback) = 0;
  // The contributors of battle |pk_id|, from |value| (0 for the first page).
  virtual void GetBattleAssistRank(RequestHandle* request, int64_t uid, int64_t room_id, int pk_id, int value,
                                   const BattleAssistRankCallback& callback) = 0;


  virtual void GetPKInviteResult(RequestHandle* request, int64_t room_id, int64_t target_room_id,
                                 const ResultCallback<PKInviteResultInfo>& callback) = 0;
  virtual void AcceptPKInvite(RequestHandle* request, int invite_id, const StatusCallback& callback) = 0;
  virtual void CancelPKInvite(RequestHandle* request, int invite_id, const StatusCallback& callback) = 0;
  virtual void RefusePKInvite(RequestHandle* request, int invite_id, int type,
                              const StatusCallback& callback) = 0;
  // Reads one invitation; it sends nothing.
  virtual void SendPKInvite(RequestHandle* request, int invite_id,
                            const ResultCallback<PKInviteInfo>& callback) = 0;
  virtual void StartPKMatching(RequestHandle* request, int64_t room_id, const StatusCallback& callback) = 0;
  virtual void CancelPKMatching(RequestHandle* request, int64_t room_id, const StatusCallback& callback) = 0;
  // `pk_id` 0 asks for the room's current or last PK. A reply with a
  // non-zero code means the PK is over.
  virtual void GetPKInfo(RequestHandle* request, int64_t room_id, int pk_id, bool flag,
                         const ResultCallback<PKInfo>& callback) = 0;
  virtual void GetPKStatus(RequestHandle* request, int64_t room_id, int pk_id, int invite_id, int flag,
                           const ResultCallback<PKStatusInfo>& callback) = 0;
  virtual void EscapePK(RequestHandle* request, int64_t room_id, const StatusCallback& callback) = 0;
  // Ends the room's PK as interrupted by it, without using an escape: the
  // link could not be made or kept.
  virtual void InterruptPK(RequestHandle* request, int64_t room_id, const StatusCallback& callback) = 0;
  virtual void GetPKResult(RequestHandle* request, int pk_id, const ResultCallback<PKResultInfo>& callback) = 0;
  // Code 401: asked already.
  virtual void RequestPKEncore(RequestHandle* request, int64_t room_id, int pk_id,
                               const StatusCallback& callback) = 0;
  virtual void SetPKBlacklist(RequestHandle* request, int64_t uid, bool on, int64_t target_uid,
                              const StatusCallback& callback) = 0;
  virtual void SendPeerRoomRequest(RequestHandle* request, int64_t room_id, const StatusCallback& callback) = 0;
  // The result is 1 when |uid| is on the caller's PK blacklist, else 0.
  virtual void GetPKBlacklistState(RequestHandle* request, int64_t uid, const ResultCallback<int>& callback) = 0;
  // The caller's mutual follows.
  virtual void GetFollowEachList(RequestHandle* request, const FollowEachCallback& callback) = 0;
  // The hosts the room met in PKs, the most recent first.
  virtual void GetOncePKAnchors(RequestHandle* request, int64_t room_id, const OncePKAnchorsCallback& callback) = 0;
  // Hosts whose name contains |keyword|; |type| "live_user", pages from 1.
  virtual void SearchPKAnchors(RequestHandle* request, const std::string& keyword, const std::string& type, int page,
                               int page_size, const ResultCallback<std::vector<PKSearchInfo>>& callback) = 0;
  // The invitations the room received, the most recent first.
  virtual void GetBeInvitedList(RequestHandle* request, int64_t room_id,
                                const ResultCallback<std::vector<BeInvitedInfo>>& callback) = 0;
  // The room's past PKs, the most recent first, with its counts and rate.
  virtual void GetPKList(RequestHandle* request, int64_t room_id, const PKListCallback& callback) = 0;
  // `on_off` is "on" or "off".
  virtual void SetInviteSwitch(RequestHandle* request, int64_t room_id, const std::string& on_off,
                               const StatusCallback& callback) = 0;
  virtual void SetInviteConfig(RequestHandle* request, int64_t room_id, int value, int mode,
                               const StatusCallback& callback) = 0;
  virtual void GetInviteConfig(RequestHandle* request, int64_t room_id,
                               const ResultCallback<InviteConfigInfo>& callback) = 0;
  // Room mute: |type| "member" (every viewer), "level" (viewers below
  // |level|, 1..60) or "off" (ends it); |minutes| 0 lasts until the live
  // ends.
  virtual void GetRoomBanned(RequestHandle* request, int64_t room_id, const RoomBannedCallback& callback) = 0;
  virtual void SetRoomBanned(RequestHandle* request,
                             int minutes,
                             int64_t room_id,
                             const std::string& type,
                             int level,
                             const StatusCallback& callback) = 0;

  // The room's blacklist, in pages of 10 counted from 1; a user is blocked
  // by name for |hours| (1..720).
  virtual void GetBlockedUsers(RequestHandle* request,
                               int64_t room_id,
                               int page,
                               const BlockedUsersCallback& callback) = 0;
  virtual void AddBlockedUser(RequestHandle* request,
                              int64_t room_id,
                              const std::string& user_name,
                              int type,
                              int hours,
                              const StatusCallback& callback) = 0;
  virtual void RemoveBlockedUser(RequestHandle* request,
                                 int64_t room_id,
                                 int64_t entry_id,
                                 const StatusCallback& callback) = 0;

  // The admins of the caller's room, in pages counted from 1.
  virtual void GetRoomAdmins(RequestHandle* request, int page, const RoomAdminsCallback& callback) = 0;
  virtual void AppointRoomAdmin(RequestHandle* request,
                                int64_t uid,
                                int64_t own_uid,
                                const StatusCallback& callback) = 0;
  virtual void DismissRoomAdmin(RequestHandle* request,
                                int64_t uid,
                                int64_t own_uid,
                                const StatusCallback& callback) = 0;

  // Reports a comment of |uid| with a reason of at most 100 characters.
  virtual void ReportDanmaku(RequestHandle* request,
                             int64_t room_id,
                             int64_t uid,
                             const std::string& comment,
                             const std::string& reason,
                             const StatusCallback& callback) = 0;

 protected:
  virtual ~LiveStreamingService() = default;
};

}  // namespace secret

#endif  // SECRET_PUBLIC_LIVE_STREAMING_SERVICE_H_
