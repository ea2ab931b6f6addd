/*
 * Declares the class behind the LiveStreamingService interface. The public operations share one
 * shape: a RequestHandle pointer comes first, a callback comes last and the return type is void,
 * so a result reaches the caller through the callback. Two private helpers take an OperationSpec
 * with JSON arguments and return a RequestHandle by value: Status for replies without a record,
 * Call for replies whose record a parse function fills in. The only state kept between calls is
 * the channel and the token source.
 */
#ifndef SECRET_LIVE_STREAMING_SERVICE_IMPL_H_
#define SECRET_LIVE_STREAMING_SERVICE_IMPL_H_

#include <functional>
#include <memory>
#include <string>

#include "secret/public/live_streaming_service.h"
#include "secret/site_channel.h"

namespace secret {

// The operations are marked override, so a signature that drifts from the interface stops
// compiling instead of quietly becoming a new overload. No field records a request in flight.
class LiveStreamingServiceImpl : public LiveStreamingService {
 public:
  // `token` gives the signed-in account's access token at request time.
  LiveStreamingServiceImpl(std::shared_ptr<SiteChannel> channel,
                           std::function<std::string()> token);
  // Overriding requires a virtual destructor in the base, so deleting through a
  // LiveStreamingService pointer also releases channel_ and token_.
  ~LiveStreamingServiceImpl() override;

  // LiveStreamingService:
  void GetRoomInfo(RequestHandle* request,
                   int64_t uid,
                   const ResultCallback<RoomInfo>& callback) override;
  // Keyed by uid, like GetRoomInfo, while many calls below take room_id. Both are int64_t, so
  // passing one for the other still compiles.
  void GetRoomState(RequestHandle* request,
                    int64_t uid,
                    const RoomStateCallback& callback) override;
  void GetAreaList(RequestHandle* request, const AreaListCallback& callback) override;
  // Some operations use a named callback type such as this one, others a ResultCallback of a
  // record. Call takes the callback type as a template parameter, so it is not tied to either.
  void GetLuckyGiftAwards(RequestHandle* request,
                          int64_t room_id,
                          const LuckyGiftAwardsCallback& callback) override;
  // There is no page argument, unlike GetAwardList: the awards are handed over as one vector.
  void GetBigAwards(RequestHandle* request,
                    int64_t room_id,
                    const ResultCallback<std::vector<BigAward>>& callback) override;
  // The kind is free text rather than an enum, so the compiler cannot catch a misspelt one.
  void GetAwardList(RequestHandle* request,
                    const std::string& kind,
                    int page,
                    const AwardListCallback& callback) override;
  void GetMyChooseArea(RequestHandle* request,
                       int64_t room_id,
                       const MyChooseAreaCallback& callback) override;
  // Title and area go in the same call and neither has a default here, so a caller changing one
  // must supply the other too.
  void UpdateRoomInfo(RequestHandle* request,
                      int64_t room_id,
                      const std::string& title,
                      int64_t area_id,
                      const StatusCallback& callback) override;
  // The two ids are neighbouring int64_t values and the two line arguments neighbouring ints, so a
  // swapped pair compiles. Keep the order when editing call sites.
  void StartLive(RequestHandle* request,
                 int64_t room_id,
                 int64_t area_id,
                 int cdn_line,
                 int cdn_line_flag,
                 const ResultCallback<StartLiveInfo>& callback) override;
  void QueryRecommendedCdnNode(RequestHandle* request,
                               const std::string& cdn_query,
                               const ResultCallback<std::string>& callback) override;
  void GetCdnLines(RequestHandle* request, int64_t room_id, const ResultCallback<CdnLinesInfo>& callback) override;
  // Needs only the room: nothing from the StartLiveInfo that StartLive delivers has to be passed
  // back.
  void CloseLiveRoom(RequestHandle* request,
                     int64_t room_id,
                     const StatusCallback& callback) override;
  // The result is itself a bool, so keep it apart from the flag that tells whether the request
  // succeeded. GetBattleEntrance has the same form.
  void GetColiveEntrance(RequestHandle* request,
                         int64_t room_id,
                         const ResultCallback<bool>& callback) override;
  void GetBattleEntrance(RequestHandle* request,
                         int64_t room_id,
                         const ResultCallback<bool>& callback) override;
  void GetLuckyGiftInfo(RequestHandle* request,
                        int64_t room_id,
                        const ResultCallback<LuckyGiftInfo>& callback) override;
  // Delivers the same LuckyGiftInfo type as GetLuckyGiftInfo, so a change to that struct affects
  // both.
  void GetActivityInfo(RequestHandle* request,
                       int64_t room_id,
                       const ResultCallback<LuckyGiftInfo>& callback) override;
  void StartBattle(RequestHandle* request,
                   int64_t room_id,
                   const ResultCallback<BattleStartInfo>& callback) override;
  // Here uid precedes room_id, as in GetBattleSettlement and GetBattleAssistRank.
  void GetBattlePanelEntry(RequestHandle* request,
                           int64_t uid,
                           int64_t room_id,
                           const ResultCallback<BattlePanelEntryInfo>& callback) override;
  void JoinBattle(RequestHandle* request, int64_t room_id, const ResultCallback<BattleJoinInfo>& callback) override;
  void CancelBattleMatching(RequestHandle* request, int64_t room_id, const StatusCallback& callback) override;
  // In this call pk_id comes before room_id, while GetBattleSettlement and GetPKInfo put it after.
  // A 64-bit room id in an int slot can narrow silently: with a 32-bit int, 4294967297 becomes 1.
  void GetBattleInfo(RequestHandle* request, int type, int pk_id, int64_t room_id,
                     const ResultCallback<BattleInfo>& callback) override;
  void GetBattleSettlement(RequestHandle* request, int64_t uid, int64_t room_id, int pk_id,
                           const ResultCallback<BattleSettlementInfo>& callback) override;
  void GetBattleTasks(RequestHandle* request, int64_t uid, const BattleTasksCallback& callback) override;
  // The caller picks the page size here, whereas GetAwardList, GetBlockedUsers and GetRoomAdmins
  // take only a page.
  void GetBattlePanelRecords(RequestHandle* request, int64_t room_id, int page, int page_size,
                             const BattlePanelRecordsCallback& callback) override;
  void GetBattleAssistRank(RequestHandle* request, int64_t uid, int64_t room_id, int pk_id, int value,
                           const BattleAssistRankCallback& callback) override;
  // Identified by a pair of rooms, not by the invite_id that the accept, cancel and refuse calls
  // take.
  void GetPKInviteResult(RequestHandle* request, int64_t room_id, int64_t target_room_id,
                                 const ResultCallback<PKInviteResultInfo>& callback) override;
  void AcceptPKInvite(RequestHandle* request, int invite_id, const StatusCallback& callback) override;
  void CancelPKInvite(RequestHandle* request, int invite_id, const StatusCallback& callback) override;
  void RefusePKInvite(RequestHandle* request, int invite_id, int type,
                              const StatusCallback& callback) override;
  // Delivers a PKInviteInfo record, where the accept, cancel and refuse calls report status only.
  void SendPKInvite(RequestHandle* request, int invite_id,
                            const ResultCallback<PKInviteInfo>& callback) override;
  // Reports status only, so success brings no record, unlike StartBattle with its BattleStartInfo.
  void StartPKMatching(RequestHandle* request, int64_t room_id, const StatusCallback& callback) override;
  void CancelPKMatching(RequestHandle* request, int64_t room_id, const StatusCallback& callback) override;
  // The flag is a bool here but an int in GetPKStatus. An int passed here collapses, so 2 becomes
  // true.
  void GetPKInfo(RequestHandle* request, int64_t room_id, int pk_id, bool flag,
                         const ResultCallback<PKInfo>& callback) override;
  void GetPKStatus(RequestHandle* request, int64_t room_id, int pk_id, int invite_id, int flag,
                           const ResultCallback<PKStatusInfo>& callback) override;
  void EscapePK(RequestHandle* request, int64_t room_id, const StatusCallback& callback) override;
  void InterruptPK(RequestHandle* request, int64_t room_id, const StatusCallback& callback) override;
  void GetPKResult(RequestHandle* request, int pk_id, const ResultCallback<PKResultInfo>& callback) override;
  void RequestPKEncore(RequestHandle* request, int64_t room_id, int pk_id,
                               const StatusCallback& callback) override;
  // The bool sits between the two ids, and integers convert to bool implicitly. Passing (5, 7,
  // true) compiles but means uid 5, on true, target_uid 1.
  void SetPKBlacklist(RequestHandle* request, int64_t uid, bool on, int64_t target_uid,
                              const StatusCallback& callback) override;
  void SendPeerRoomRequest(RequestHandle* request, int64_t room_id, const StatusCallback& callback) override;
  void GetPKBlacklistState(RequestHandle* request, int64_t uid, const ResultCallback<int>& callback) override;
  void GetFollowEachList(RequestHandle* request, const FollowEachCallback& callback) override;
  void GetOncePKAnchors(RequestHandle* request, int64_t room_id, const OncePKAnchorsCallback& callback) override;
  void SearchPKAnchors(RequestHandle* request, const std::string& keyword, const std::string& type, int page,
                       int page_size, const ResultCallback<std::vector<PKSearchInfo>>& callback) override;
  void GetBeInvitedList(RequestHandle* request, int64_t room_id,
                        const ResultCallback<std::vector<BeInvitedInfo>>& callback) override;
  void GetPKList(RequestHandle* request, int64_t room_id, const PKListCallback& callback) override;
  // The switch is text, not the bool SetPKBlacklist takes. A bool does not convert to std::string,
  // so the caller must supply the string itself.
  void SetInviteSwitch(RequestHandle* request, int64_t room_id, const std::string& on_off,
                               const StatusCallback& callback) override;
  void SetInviteConfig(RequestHandle* request, int64_t room_id, int value, int mode,
                               const StatusCallback& callback) override;
  void GetInviteConfig(RequestHandle* request, int64_t room_id,
                               const ResultCallback<InviteConfigInfo>& callback) override;
  void GetRoomBanned(RequestHandle* request, int64_t room_id, const RoomBannedCallback& callback) override;
  // The duration comes before the room and is named in minutes, while AddBlockedUser takes hours.
  void SetRoomBanned(RequestHandle* request,
                     int minutes,
                     int64_t room_id,
                     const std::string& type,
                     int level,
                     const StatusCallback& callback) override;
  void GetBlockedUsers(RequestHandle* request,
                       int64_t room_id,
                       int page,
                       const BlockedUsersCallback& callback) override;
  void AddBlockedUser(RequestHandle* request,
                      int64_t room_id,
                      const std::string& user_name,
                      int type,
                      int hours,
                      const StatusCallback& callback) override;
  // Works on an entry id, whereas AddBlockedUser takes a user name and reports only status, so the
  // id has to come from elsewhere.
  void RemoveBlockedUser(RequestHandle* request,
                         int64_t room_id,
                         int64_t entry_id,
                         const StatusCallback& callback) override;
  void GetRoomAdmins(RequestHandle* request, int page, const RoomAdminsCallback& callback) override;
  // The user's uid comes first and own_uid second, the same order as in DismissRoomAdmin.
  void AppointRoomAdmin(RequestHandle* request,
                        int64_t uid,
                        int64_t own_uid,
                        const StatusCallback& callback) override;
  void DismissRoomAdmin(RequestHandle* request,
                        int64_t uid,
                        int64_t own_uid,
                        const StatusCallback& callback) override;
  void ReportDanmaku(RequestHandle* request,
                     int64_t room_id,
                     int64_t uid,
                     const std::string& comment,
                     const std::string& reason,
                     const StatusCallback& callback) override;

 private:
  // An authenticated request whose reply is (ok, code, message).
  RequestHandle Status(const OperationSpec& spec, const nlohmann::json& args, const StatusCallback& callback);

  // An authenticated request whose reply is (ok, code, message, record).
  template <typename Record, typename Callback>
  RequestHandle Call(const OperationSpec& spec,
                     const nlohmann::json& args,
                     bool (*parse)(const nlohmann::json&, Record*),
                     const Callback& callback);

  // Shared ownership keeps the channel alive for as long as this object holds it.
  std::shared_ptr<SiteChannel> channel_;
  // Kept as a function rather than a string so that a token refreshed after construction is picked
  // up by later requests. Calling an empty std::function throws.
  std::function<std::string()> token_;
};

}  // namespace secret

#endif  // SECRET_LIVE_STREAMING_SERVICE_IMPL_H_
