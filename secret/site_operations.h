/*
 * Holds the requests the client can make as constants of name, HTTP method and path, and declares
 * the parsers for the replies. The parsers share one form: a const JSON value goes in, a pointer
 * names the output to fill, and the bool tells whether the data could be read. Where a reply
 * carries more than one thing, such as a page number and a list, a small struct bundles them.
 * OfferResult is the step after parsing for update checks, since it joins the reply's outcome with
 * the parsed offer. The constants are inline, so files that include this header share one object
 * for each.
 */
#ifndef SECRET_SITE_OPERATIONS_H_
#define SECRET_SITE_OPERATIONS_H_

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "secret/public/app_service.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/live_streaming_service.h"
#include "secret/public/user_account_service.h"
#include "secret/site_channel.h"
#include "secret/site_reply.h"

// The site's operations: where each one goes and how its reply's "data"
// becomes the record the program sees. Everything the client assumes about
// the wire format of /api lives here.
namespace secret::ops {

// Passport.
inline constexpr OperationSpec kPrepareLogin{"PrepareLogin", "GET", "/api/passport/prepare"};
// The first text repeats the constant's name without the k, as in the entries around it. The
// compiler does not tie the two together, so a rename has to change both.
inline constexpr OperationSpec kLogin{"Login", "POST", "/api/passport/login"};
inline constexpr OperationSpec kSecondaryVerifyLogin{"SecondaryVerifyLogin", "POST",
                                                     "/api/passport/verify-login"};
inline constexpr OperationSpec kRefreshToken{"RefreshToken", "POST", "/api/passport/refresh"};
inline constexpr OperationSpec kLoginWithToken{"LoginWithToken", "POST",
                                               "/api/passport/token-login"};
inline constexpr OperationSpec kLogout{"Logout", "POST", "/api/passport/logout"};

// User and room.
inline constexpr OperationSpec kGetUserInfo{"GetUserInfo", "GET", "/api/user/info"};
inline constexpr OperationSpec kGetRoomInfo{"GetRoomInfo", "GET", "/api/room/info"};
inline constexpr OperationSpec kGetRoomState{"GetRoomState", "GET", "/api/room/state"};
inline constexpr OperationSpec kGetAreaList{"GetAreaList", "GET", "/api/room/areas"};
inline constexpr OperationSpec kGetMyChooseArea{"GetMyChooseArea", "GET", "/api/room/my-areas"};
inline constexpr OperationSpec kUpdateRoomInfo{"UpdateRoomInfo", "POST", "/api/room/update"};

// Going live.
inline constexpr OperationSpec kStartLive{"StartLive", "POST", "/api/live/start"};
// Goes out as a POST although the name speaks of a query, whereas kGetCdnLines below is a GET. The
// method belongs to the operation as much as the path does, so go by the entry and not by the
// name.
inline constexpr OperationSpec kQueryRecommendedCdnNode{"QueryRecommendedCdnNode", "POST",
                                                        "/api/live/cdn-node"};
inline constexpr OperationSpec kGetCdnLines{"GetCdnLines", "GET", "/api/live/cdn-lines"};
// The name says close and the path says "stop"; it is the counterpart of kStartLive and its
// "/api/live/start".
inline constexpr OperationSpec kCloseLiveRoom{"CloseLiveRoom", "POST", "/api/live/stop"};

// Room features.
inline constexpr OperationSpec kGetColiveEntrance{"GetColiveEntrance", "GET",
                                                  "/api/room/colive-entrance"};
inline constexpr OperationSpec kGetBattleEntrance{"GetBattleEntrance", "GET",
                                                  "/api/room/battle-entrance"};
inline constexpr OperationSpec kGetLuckyGiftInfo{"GetLuckyGiftInfo", "GET", "/api/room/lucky-gift"};
inline constexpr OperationSpec kGetActivityInfo{"GetActivityInfo", "GET", "/api/room/activity"};
inline constexpr OperationSpec kGetLuckyGiftAwards{"GetLuckyGiftAwards", "GET", "/api/lucky-gift/awards"};
inline constexpr OperationSpec kGetBigAwards{"GetBigAwards", "GET", "/api/lucky-gift/big-awards"};
inline constexpr OperationSpec kGetAwardList{"GetAwardList", "GET", "/api/lucky-gift/award-list"};
inline constexpr OperationSpec kStartBattle{"StartBattle", "POST", "/api/battle/start"};
inline constexpr OperationSpec kGetBattlePanelEntry{"GetBattlePanelEntry", "GET",
                                                    "/api/battle/panel"};
inline constexpr OperationSpec kJoinBattle{"JoinBattle", "POST", "/api/battle/join"};
inline constexpr OperationSpec kCancelBattleMatching{"CancelBattleMatching", "POST", "/api/battle/cancel"};
inline constexpr OperationSpec kGetBattleInfo{"GetBattleInfo", "GET", "/api/battle/info"};
inline constexpr OperationSpec kGetBattleSettlement{"GetBattleSettlement", "GET", "/api/battle/settlement"};
inline constexpr OperationSpec kGetBattleTasks{"GetBattleTasks", "GET", "/api/battle/tasks"};
inline constexpr OperationSpec kGetBattlePanelRecords{"GetBattlePanelRecords", "GET", "/api/battle/records"};
inline constexpr OperationSpec kGetBattleAssistRank{"GetBattleAssistRank", "GET", "/api/battle/assist-rank"};

// PK and co-streaming.
inline constexpr OperationSpec kGetPKInviteResult{"GetPKInviteResult", "POST", "/api/pk/invite"};
inline constexpr OperationSpec kAcceptPKInvite{"AcceptPKInvite", "POST", "/api/pk/invite/accept"};
inline constexpr OperationSpec kCancelPKInvite{"CancelPKInvite", "POST", "/api/pk/invite/cancel"};
inline constexpr OperationSpec kRefusePKInvite{"RefusePKInvite", "POST", "/api/pk/invite/refuse"};
// In spite of its name this is a GET, on "/api/pk/invite/info", while the POST to "/api/pk/invite"
// is kGetPKInviteResult. Look at method and path when choosing between the two.
inline constexpr OperationSpec kSendPKInvite{"SendPKInvite", "GET", "/api/pk/invite/info"};
inline constexpr OperationSpec kStartPKMatching{"StartPKMatching", "POST", "/api/pk/match"};
inline constexpr OperationSpec kCancelPKMatching{"CancelPKMatching", "POST", "/api/pk/match/cancel"};
inline constexpr OperationSpec kGetPKInfo{"GetPKInfo", "GET", "/api/pk/info"};
inline constexpr OperationSpec kGetPKStatus{"GetPKStatus", "GET", "/api/pk/status"};
inline constexpr OperationSpec kEscapePK{"EscapePK", "POST", "/api/pk/escape"};
inline constexpr OperationSpec kInterruptPK{"InterruptPK", "POST", "/api/pk/interrupt"};
inline constexpr OperationSpec kGetPKResult{"GetPKResult", "GET", "/api/pk/result"};
inline constexpr OperationSpec kRequestPKEncore{"RequestPKEncore", "POST", "/api/pk/encore"};
inline constexpr OperationSpec kSetPKBlacklist{"SetPKBlacklist", "POST", "/api/pk/blacklist"};
inline constexpr OperationSpec kSendPeerRoomRequest{"SendPeerRoomRequest", "POST", "/api/pk/peer-room"};
inline constexpr OperationSpec kGetPKBlacklistState{"GetPKBlacklistState", "GET", "/api/pk/blacklist/state"};
inline constexpr OperationSpec kGetFollowEachList{"GetFollowEachList", "GET", "/api/pk/follows"};
inline constexpr OperationSpec kGetOncePKAnchors{"GetOncePKAnchors", "GET", "/api/pk/met"};
inline constexpr OperationSpec kSearchPKAnchors{"SearchPKAnchors", "GET", "/api/pk/search"};
inline constexpr OperationSpec kGetBeInvitedList{"GetBeInvitedList", "GET", "/api/pk/invited"};
inline constexpr OperationSpec kGetPKList{"GetPKList", "GET", "/api/pk/list"};
inline constexpr OperationSpec kSetInviteSwitch{"SetInviteSwitch", "POST", "/api/pk/invite/switch"};
// Shares its path with kGetInviteConfig, and just the method separates the two. A path alone
// therefore does not identify an operation, for instance in a log or a lookup table.
inline constexpr OperationSpec kSetInviteConfig{"SetInviteConfig", "POST", "/api/pk/invite/config"};
inline constexpr OperationSpec kGetInviteConfig{"GetInviteConfig", "GET", "/api/pk/invite/config"};
// Room moderation.
inline constexpr OperationSpec kGetRoomBanned{"GetRoomBanned", "GET", "/api/room/banned"};
// One path again serves two operations, with kGetRoomBanned as the GET. Blocked users and room
// admins are laid out differently: there each change has a path of its own, such as
// "/api/room/blacklist/add".
inline constexpr OperationSpec kSetRoomBanned{"SetRoomBanned", "POST", "/api/room/banned"};
// What the program calls blocked users is the "blacklist" under /api/room. It is a different
// address from kSetPKBlacklist, which lies under /api/pk.
inline constexpr OperationSpec kGetBlockedUsers{"GetBlockedUsers", "GET", "/api/room/blacklist"};
inline constexpr OperationSpec kAddBlockedUser{"AddBlockedUser", "POST", "/api/room/blacklist/add"};
inline constexpr OperationSpec kRemoveBlockedUser{"RemoveBlockedUser", "POST", "/api/room/blacklist/remove"};
inline constexpr OperationSpec kGetRoomAdmins{"GetRoomAdmins", "GET", "/api/room/admins"};
inline constexpr OperationSpec kAppointRoomAdmin{"AppointRoomAdmin", "POST", "/api/room/admins/appoint"};
inline constexpr OperationSpec kDismissRoomAdmin{"DismissRoomAdmin", "POST", "/api/room/admins/dismiss"};
inline constexpr OperationSpec kReportDanmaku{"ReportDanmaku", "POST", "/api/danmaku/report"};

// Comments and the application.
inline constexpr OperationSpec kGetDanmakuConfig{"GetDanmakuConfig", "GET", "/api/danmaku/config"};
inline constexpr OperationSpec kGetGiftList{"GetGiftList", "GET", "/api/gift/list"};
inline constexpr OperationSpec kGetGiftConfig{"GetGiftConfig", "GET", "/api/gift/config"};
inline constexpr OperationSpec kUploadFile{"UploadFile", "POST", "/api/app/upload"};
inline constexpr OperationSpec kReportEvent{"ReportEvent", "POST", "/api/app/event"};
inline constexpr OperationSpec kCheckUpdate{"CheckUpdate", "GET", "/api/app/check-update"};
// The reply is not the package itself but an offer like that of kCheckUpdate; the address, size
// and md5 of the package are in its info.
inline constexpr OperationSpec kDownloadUpdate{"DownloadUpdate", "GET", "/api/app/download-update"};
inline constexpr OperationSpec kGetUpgradeInfo{"GetUpgradeInfo", "GET", "/api/app/upgrade-info"};
inline constexpr OperationSpec kReportStartup{"ReportStartup", "POST", "/api/app/startup"};
inline constexpr OperationSpec kReportUploadEvent{"ReportUploadEvent", "POST", "/api/app/upload-event"};
// Posted to the complete address the site gave for one upload; the path is
// the site's (API.md, video uploads).
inline constexpr OperationSpec kCompleteUpload{"CompleteUpload", "POST", ""};

// A reply without data the program reads.
struct Empty {};
bool ParseEmpty(const nlohmann::json& data, Empty* record);

// PrepareLogin's two texts.
struct PreparedLogin {
  std::string first;
  std::string second;
};
bool ParsePreparedLogin(const nlohmann::json& data, PreparedLogin* record);

bool ParseLoginResponse(const nlohmann::json& data, UserAccountService::LoginResponseInfo* record);

// Smaller than LoginResponseInfo: a token login's reply is read for uid and expires_in alone, so
// no new tokens or cookies come out of it.
struct TokenLogin {
  int64_t uid = 0;
  int64_t expires_in = 0;
};
bool ParseTokenLogin(const nlohmann::json& data, TokenLogin* record);

bool ParseUserInfo(const nlohmann::json& data, UserAccountService::UserInfoData* record);
bool ParseRoomInfo(const nlohmann::json& data, LiveStreamingService::RoomInfo* record);
bool ParseRoomState(const nlohmann::json& data, int* state);
// Yields a number of seconds and not a yes or no. The bool returned says just whether the reply
// could be read.
bool ParseRoomBanned(const nlohmann::json& data, int* seconds);
bool ParseBlockedUsers(const nlohmann::json& data, std::vector<LiveStreamingService::BlockedUserItem>* items);

// admins holds the entries of one reply, and page says which page of how many they come from. Use
// a new object for each page, or the parser adds the next admins to those already there.
struct RoomAdminPage {
  LiveStreamingService::PageInfo page;
  std::vector<LiveStreamingService::RoomAdminInfo> admins;
};
bool ParseRoomAdmins(const nlohmann::json& data, RoomAdminPage* record);
// Children are nested in the list of their parent and not added to areas themselves, so
// areas->size() counts the parents alone.
bool ParseAreaList(const nlohmann::json& data,
                   std::vector<LiveStreamingService::AreaListInfo>* areas);
bool ParseMyChooseArea(const nlohmann::json& data,
                       std::vector<LiveStreamingService::MyChooseAreaInfo>* areas);
bool ParseStartLive(const nlohmann::json& data, LiveStreamingService::StartLiveInfo* record);
bool ParseCdnNode(const nlohmann::json& data, std::string* url);
// Two booleans meet here: the return value says whether the reply could be read, *available what
// it said. After false, do not use *available.
bool ParseAvailable(const nlohmann::json& data, bool* available);
bool ParseCdnLines(const nlohmann::json& data, LiveStreamingService::CdnLinesInfo* lines);
bool ParseLuckyGift(const nlohmann::json& data, LiveStreamingService::LuckyGiftInfo* record);
// The two groups have different record types and so need a vector each: a BigAward is read from a
// type, an image and values, a NormalAward from a text, an amount and a user name.
struct LuckyGiftAwards {
  std::vector<LiveStreamingService::BigAward> big;
  std::vector<LiveStreamingService::NormalAward> normal;
};
bool ParseLuckyGiftAwards(const nlohmann::json& data, LuckyGiftAwards* record);
// Reads the same kind of entry as LuckyGiftAwards::big, but from a reply where the awards stand
// alone under "list", so a bare vector is enough.
bool ParseBigAwards(const nlohmann::json& data, std::vector<LiveStreamingService::BigAward>* awards);
// total_page counts pages, while awards holds the entries of this reply, so total_page must not be
// used to bound a loop over awards.
struct AwardList {
  int total_page = 0;
  std::vector<LiveStreamingService::AwardInfo> awards;
};
bool ParseAwardList(const nlohmann::json& data, AwardList* record);
bool ParseBattleStart(const nlohmann::json& data, LiveStreamingService::BattleStartInfo* record);
bool ParseBattlePanelEntry(const nlohmann::json& data,
                           LiveStreamingService::BattlePanelEntryInfo* record);
bool ParsePKInviteResult(const nlohmann::json& data, LiveStreamingService::PKInviteResultInfo* record);
// The fuller of the two invite parsers: ParsePKInviteResult reads just status and invite_id, this
// one also both room ids and details such as face, name and area.
bool ParsePKInviteInfo(const nlohmann::json& data, LiveStreamingService::PKInviteInfo* record);
bool ParsePKInfo(const nlohmann::json& data, LiveStreamingService::PKInfo* record);
bool ParsePKResult(const nlohmann::json& data, LiveStreamingService::PKResultInfo* record);
bool ParseBattleJoin(const nlohmann::json& data, LiveStreamingService::BattleJoinInfo* record);
bool ParseBattleInfo(const nlohmann::json& data, LiveStreamingService::BattleInfo* record);
bool ParseBattleSettlement(const nlohmann::json& data, LiveStreamingService::BattleSettlementInfo* record);
// Daily and season tasks are kept in separate vectors of one element type, so the same code can
// walk either.
struct BattleTasks {
  std::vector<LiveStreamingService::BattleTaskInfo> daily;
  std::vector<LiveStreamingService::BattleTaskInfo> season;
};
bool ParseBattleTasks(const nlohmann::json& data, BattleTasks* record);
// The page record is read from a failed reply too, when it carries one.
struct BattleRecordPage {
  LiveStreamingService::BattlePanelRecordPageInfo page;
  std::vector<LiveStreamingService::BattlePanelRecordInfo> records;
};
bool ParseBattleRecordPage(const nlohmann::json& data, BattleRecordPage* record);
struct BattleAssistPage {
  int next_value = 0;
  std::vector<LiveStreamingService::BattleAssistRankInfo> entries;
};
bool ParseBattleAssistPage(const nlohmann::json& data, BattleAssistPage* record);
bool ParsePKStatus(const nlohmann::json& data, LiveStreamingService::PKStatusInfo* record);
bool ParsePKBlacklistState(const nlohmann::json& data, int* state);
// The defaults matter above all for page: its key is Optional in the parser, so without the 0 a
// reply that lacks it could leave the member indeterminate.
struct FollowEachList {
  int page = 0;
  int count = 0;
  std::vector<LiveStreamingService::FollowEachInfo> list;
};
bool ParseFollowEachList(const nlohmann::json& data, FollowEachList* record);
// Like FollowEachList but without a page member, since the parser reads no page number from this
// reply.
struct OncePKAnchors {
  int count = 0;
  std::vector<LiveStreamingService::OncePKAnchorsInfo> list;
};
bool ParseOncePKAnchors(const nlohmann::json& data, OncePKAnchors* record);
bool ParsePKSearch(const nlohmann::json& data, std::vector<LiveStreamingService::PKSearchInfo>* list);
bool ParseBeInvitedList(const nlohmann::json& data, std::vector<LiveStreamingService::BeInvitedInfo>* list);
// rate.win_rate arrives ready made. It is not worked out from rate.count and rate.win_count, and
// the three are not checked against each other.
struct PKList {
  LiveStreamingService::PKListRateInfo rate;
  std::vector<LiveStreamingService::PKListInfo> list;
};
bool ParsePKList(const nlohmann::json& data, PKList* record);
bool ParseInviteConfig(const nlohmann::json& data, LiveStreamingService::InviteConfigInfo* record);
bool ParseDanmakuConfig(const nlohmann::json& data, DanmakuQinaService::DanmakuConfig* record);
bool ParseGiftList(const nlohmann::json& data,
                   std::vector<DanmakuQinaService::GiftImageEntry>* rows);
// Images and values of gifts come in two separate replies. gift_id is Required in the rows of both
// and is the key for joining them.
bool ParseGiftConfig(const nlohmann::json& data,
                     std::vector<DanmakuQinaService::GiftConfigEntry>* rows);
bool ParseUpload(const nlohmann::json& data, AppService::UploadInfo* record);

// The reply of CheckUpdate and DownloadUpdate: "result" and, for a newer
// version, the offer.
struct UpdateOffer {
  // Starts as kCheckFailed so that an offer that was not filled cannot pass for an update:
  // OfferResult gives kCheckFailed for it even when the reply is ok and its code is 0.
  int result = AppService::kCheckFailed;
  // Filled just for kNewerVersion. With another result it keeps what it held before, so test
  // result before reading url or md5.
  AppService::AppUpdateInfo info;
};
// True means that the reply was well formed, not that there is an update: a "result" other than
// kNewerVersion returns true as well. Call OfferResult afterwards, because this parser sees
// neither the reply's code nor a failed request.
bool ParseUpdateOffer(const nlohmann::json& data, UpdateOffer* record);
// kCheckFailed for a failed request or an application error.
AppService::UpdateResult OfferResult(const SiteReply& reply, const UpdateOffer& offer);
// Reads the single field forced; version, size and address of an update come with UpdateOffer
// instead.
bool ParseUpgradeInfo(const nlohmann::json& data, AppService::UpgradeInfo* record);

}  // namespace secret::ops

#endif  // SECRET_SITE_OPERATIONS_H_
