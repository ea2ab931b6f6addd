/*
 * Turns calls about live rooms, awards, battles, PK and moderation into requests on a SiteChannel.
 * Each request joins an operation spec, a JSON object of arguments, a token and a reply handler
 * that EnvelopeReply builds from a parser and a delivery functor. Call serves methods that yield
 * one parsed record, Status those that report just an outcome, and a local deliver lambda those
 * whose callback takes several values out of one record. The resulting RequestHandle is stored
 * through the caller's request pointer, which therefore has to be valid. The methods here read
 * channel_ and token_ and keep no record of the requests they start.
 */
#include "secret/live_streaming_service_impl.h"

#include "secret/site_operations.h"
#include "secret/site_reply_maker.h"

namespace secret {

// The token is held as a function rather than a string, so each request that needs one asks for
// the current value and a changed token takes effect with the next call. The function must not be
// empty, since calling an empty std::function throws. The channel is shared, so it lives at least
// as long as this object.
LiveStreamingServiceImpl::LiveStreamingServiceImpl(std::shared_ptr<SiteChannel> channel,
                                                   std::function<std::string()> token)
    : channel_(std::move(channel)), token_(std::move(token)) {}

LiveStreamingServiceImpl::~LiveStreamingServiceImpl() = default;

// Record is deduced from the parser, so the pointer passed as parse decides which type the reply
// is read into; Callback is deduced separately and has to accept that type through
// ToResultCallback. The same spec goes to the channel and to EnvelopeReply, which keeps the
// request and the reading of its reply tied to one operation. The template is defined in this
// source file, so other sources cannot instantiate it.
template <typename Record, typename Callback>
RequestHandle LiveStreamingServiceImpl::Call(const OperationSpec& spec,
                                             const nlohmann::json& args,
                                             bool (*parse)(const nlohmann::json&, Record*),
                                             const Callback& callback) {
  return channel_->NewRequest(spec, args, token_(),
                              EnvelopeReply(spec, parse, ToResultCallback(callback)));
}

// The nested braces become a JSON object because nlohmann::json reads a list made up of pairs that
// start with a string as one: uid 42 gives an object whose uid member is 42. The other argument
// lists in this class rely on the same rule, so each entry must stay a pair with its key first.
void LiveStreamingServiceImpl::GetRoomInfo(RequestHandle* request,
                                           int64_t uid,
                                           const ResultCallback<RoomInfo>& callback) {
  *request = Call(ops::kGetRoomInfo, {{"uid", uid}}, &ops::ParseRoomInfo, callback);
}

// Does not go through Call because the callback wants a plain bool and an int rather than a result
// with code and message.
void LiveStreamingServiceImpl::GetRoomState(RequestHandle* request,
                                            int64_t uid,
                                            const RoomStateCallback& callback) {
  // The callback is copied into the lambda, as the reference parameter may be gone when the reply
  // is delivered. Both conditions must hold for success: a reply with ok true and code 3 is
  // reported as false. The state is handed on in either case, so the receiver has to look at the
  // bool first.
  auto deliver = [callback](const SiteReply& reply, const int& state) {
    callback.Run(reply.ok && reply.code == 0, state);
  };
  *request = channel_->NewRequest(ops::kGetRoomState, {{"uid", uid}}, token_(),
                                  EnvelopeReply(ops::kGetRoomState, &ops::ParseRoomState,
                                                std::move(deliver)));
}

// The one request here that does not ask token_ for a token. The arguments are an explicit empty
// object because a default-constructed nlohmann::json is null, not an object.
void LiveStreamingServiceImpl::GetAreaList(RequestHandle* request,
                                           const AreaListCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const std::vector<AreaListInfo>& areas) {
    // On failure the receiver gets an empty list whatever the parser left in areas, so an empty
    // list alone does not tell a failure from a reply without areas; the bool does.
    bool ok = reply.ok && reply.code == 0;
    callback.Run(ok, ok ? areas : std::vector<AreaListInfo>());
  };
  *request = channel_->NewRequest(ops::kGetAreaList, nlohmann::json::object(), "",
                                  EnvelopeReply(ops::kGetAreaList, &ops::ParseAreaList,
                                                std::move(deliver)));
}

// Splits one parsed record into the two lists the callback takes, which is why it does not use
// Call.
void LiveStreamingServiceImpl::GetLuckyGiftAwards(RequestHandle* request,
                                                  int64_t room_id,
                                                  const LuckyGiftAwardsCallback& callback) {
  // Unlike GetRoomState, this hands on ok, code and message separately instead of folding them
  // into one bool, so a reply with ok true and a nonzero code reaches the receiver as just that.
  // The lists are passed along whatever the outcome. A null callback is tolerated and the reply is
  // then dropped.
  auto deliver = [callback](const SiteReply& reply, const ops::LuckyGiftAwards& awards) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, awards.big, awards.normal);
  };
  *request = channel_->NewRequest(ops::kGetLuckyGiftAwards, {{"room_id", room_id}}, token_(),
                                  EnvelopeReply(ops::kGetLuckyGiftAwards, &ops::ParseLuckyGiftAwards,
                                                std::move(deliver)));
}

// Yields a single vector, so it fits Call, whereas GetLuckyGiftAwards needs its own lambda for two
// lists.
void LiveStreamingServiceImpl::GetBigAwards(RequestHandle* request,
                                            int64_t room_id,
                                            const ResultCallback<std::vector<BigAward>>& callback) {
  *request = Call(ops::kGetBigAwards, {{"room_id", room_id}}, &ops::ParseBigAwards, callback);
}

// Fetches one page per call and remembers no position. The page number and kind go out unchecked.
// The callback gets total_page from the reply ahead of the awards, which lets the caller decide
// whether to ask for another page.
void LiveStreamingServiceImpl::GetAwardList(RequestHandle* request,
                                            const std::string& kind,
                                            int page,
                                            const AwardListCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::AwardList& list) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, list.total_page, list.awards);
  };
  *request = channel_->NewRequest(ops::kGetAwardList, {{"kind", kind}, {"page", page}}, token_(),
                                  EnvelopeReply(ops::kGetAwardList, &ops::ParseAwardList, std::move(deliver)));
}

// Treats its outcome like GetAreaList, one bool and a list emptied on failure, but the request is
// tied to a room and carries a token.
void LiveStreamingServiceImpl::GetMyChooseArea(RequestHandle* request,
                                               int64_t room_id,
                                               const MyChooseAreaCallback& callback) {
  auto deliver = [callback](const SiteReply& reply,
                            const std::vector<MyChooseAreaInfo>& areas) {
    bool ok = reply.ok && reply.code == 0;
    callback.Run(ok, ok ? areas : std::vector<MyChooseAreaInfo>());
  };
  *request = channel_->NewRequest(ops::kGetMyChooseArea, {{"room_id", room_id}}, token_(),
                                  EnvelopeReply(ops::kGetMyChooseArea, &ops::ParseMyChooseArea,
                                                std::move(deliver)));
}

// Title and area travel together in each request, and neither can be left out: a caller that wants
// to change just one still has to supply a value for the other. The reply handler is the same
// combination that Status builds.
void LiveStreamingServiceImpl::UpdateRoomInfo(RequestHandle* request,
                                              int64_t room_id,
                                              const std::string& title,
                                              int64_t area_id,
                                              const StatusCallback& callback) {
  nlohmann::json args = {{"room_id", room_id}, {"title", title}, {"area_id", area_id}};
  *request = channel_->NewRequest(
      ops::kUpdateRoomInfo, args, token_(),
      EnvelopeReply(ops::kUpdateRoomInfo, &ops::ParseEmpty, ToStatusCallback(callback)));
}

// The CDN arguments are sent under the shorter keys line and line_flag. Both are ints, as room_id
// and area_id are both 64-bit, so swapping two neighbours in a call compiles without complaint and
// shows up only in the request.
void LiveStreamingServiceImpl::StartLive(RequestHandle* request,
                                         int64_t room_id,
                                         int64_t area_id,
                                         int cdn_line,
                                         int cdn_line_flag,
                                         const ResultCallback<StartLiveInfo>& callback) {
  nlohmann::json args = {
      {"room_id", room_id}, {"area_id", area_id}, {"line", cdn_line}, {"line_flag", cdn_line_flag}};
  *request = Call(ops::kStartLive, args, &ops::ParseStartLive, callback);
}

// The query is sent as a single JSON string exactly as given; it is neither split into parameters
// nor checked here.
void LiveStreamingServiceImpl::QueryRecommendedCdnNode(
    RequestHandle* request,
    const std::string& cdn_query,
    const ResultCallback<std::string>& callback) {
  *request = Call(ops::kQueryRecommendedCdnNode, {{"query", cdn_query}}, &ops::ParseCdnNode,
                  callback);
}

void LiveStreamingServiceImpl::GetCdnLines(RequestHandle* request,
                                           int64_t room_id,
                                           const ResultCallback<CdnLinesInfo>& callback) {
  *request = Call(ops::kGetCdnLines, {{"room_id", room_id}}, &ops::ParseCdnLines, callback);
}

// Spells out what Status does with the same arguments, so a change to how Status builds its reply
// handler has to be repeated here and in UpdateRoomInfo to keep them alike.
void LiveStreamingServiceImpl::CloseLiveRoom(RequestHandle* request,
                                             int64_t room_id,
                                             const StatusCallback& callback) {
  *request = channel_->NewRequest(
      ops::kCloseLiveRoom, {{"room_id", room_id}}, token_(),
      EnvelopeReply(ops::kCloseLiveRoom, &ops::ParseEmpty, ToStatusCallback(callback)));
}

// Shares ops::ParseAvailable with GetBattleEntrance; the two differ in their spec alone, so a
// change to that parser affects both answers.
void LiveStreamingServiceImpl::GetColiveEntrance(RequestHandle* request,
                                                 int64_t room_id,
                                                 const ResultCallback<bool>& callback) {
  *request = Call(ops::kGetColiveEntrance, {{"room_id", room_id}}, &ops::ParseAvailable, callback);
}

void LiveStreamingServiceImpl::GetBattleEntrance(RequestHandle* request,
                                                 int64_t room_id,
                                                 const ResultCallback<bool>& callback) {
  *request = Call(ops::kGetBattleEntrance, {{"room_id", room_id}}, &ops::ParseAvailable, callback);
}

// Shares both the LuckyGiftInfo record and its parser with GetActivityInfo, though they are
// separate operations. A field added or made required for one has to suit the reply of the other
// as well.
void LiveStreamingServiceImpl::GetLuckyGiftInfo(RequestHandle* request,
                                                int64_t room_id,
                                                const ResultCallback<LuckyGiftInfo>& callback) {
  *request = Call(ops::kGetLuckyGiftInfo, {{"room_id", room_id}}, &ops::ParseLuckyGift, callback);
}

void LiveStreamingServiceImpl::GetActivityInfo(RequestHandle* request,
                                               int64_t room_id,
                                               const ResultCallback<LuckyGiftInfo>& callback) {
  *request = Call(ops::kGetActivityInfo, {{"room_id", room_id}}, &ops::ParseLuckyGift, callback);
}

void LiveStreamingServiceImpl::StartBattle(RequestHandle* request,
                                           int64_t room_id,
                                           const ResultCallback<BattleStartInfo>& callback) {
  *request = Call(ops::kStartBattle, {{"room_id", room_id}}, &ops::ParseBattleStart, callback);
}

// The arguments are matched by key in the JSON, so their order there is irrelevant, but the C++
// order matters: uid comes before room_id and both are 64-bit, so the compiler cannot catch a
// swap.
void LiveStreamingServiceImpl::GetBattlePanelEntry(
    RequestHandle* request,
    int64_t uid,
    int64_t room_id,
    const ResultCallback<BattlePanelEntryInfo>& callback) {
  *request = Call(ops::kGetBattlePanelEntry, {{"uid", uid}, {"room_id", room_id}},
                  &ops::ParseBattlePanelEntry, callback);
}

void LiveStreamingServiceImpl::JoinBattle(RequestHandle* request,
                                          int64_t room_id,
                                          const ResultCallback<BattleJoinInfo>& callback) {
  *request = Call(ops::kJoinBattle, {{"room_id", room_id}}, &ops::ParseBattleJoin, callback);
}

// Sends the same argument as CancelPKMatching but under a spec of its own, so the two cannot stand
// in for each other.
void LiveStreamingServiceImpl::CancelBattleMatching(RequestHandle* request,
                                                    int64_t room_id,
                                                    const StatusCallback& callback) {
  *request = Status(ops::kCancelBattleMatching, {{"room_id", room_id}}, callback);
}

// type and pk_id are ints and come before the 64-bit room_id. A room id passed in either of the
// first two places would be narrowed to int by the call, and may lose its upper bits.
void LiveStreamingServiceImpl::GetBattleInfo(RequestHandle* request,
                                             int type,
                                             int pk_id,
                                             int64_t room_id,
                                             const ResultCallback<BattleInfo>& callback) {
  *request = Call(ops::kGetBattleInfo, {{"type", type}, {"pk_id", pk_id}, {"room_id", room_id}},
                  &ops::ParseBattleInfo, callback);
}

// Takes pk_id last, after room_id, while GetBattleInfo takes it before; mind the order when moving
// a call from one to the other.
void LiveStreamingServiceImpl::GetBattleSettlement(RequestHandle* request,
                                                   int64_t uid,
                                                   int64_t room_id,
                                                   int pk_id,
                                                   const ResultCallback<BattleSettlementInfo>& callback) {
  *request = Call(ops::kGetBattleSettlement, {{"uid", uid}, {"room_id", room_id}, {"pk_id", pk_id}},
                  &ops::ParseBattleSettlement, callback);
}

// Keyed by user rather than by room. Daily and season tasks come from one reply, so the callback
// receives both lists together and cannot get one without the other.
void LiveStreamingServiceImpl::GetBattleTasks(RequestHandle* request, int64_t uid,
                                              const BattleTasksCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::BattleTasks& tasks) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, tasks.daily, tasks.season);
  };
  *request = channel_->NewRequest(ops::kGetBattleTasks, {{"uid", uid}}, token_(),
                                  EnvelopeReply(ops::kGetBattleTasks, &ops::ParseBattleTasks, std::move(deliver)));
}

void LiveStreamingServiceImpl::GetBattlePanelRecords(RequestHandle* request, int64_t room_id, int page,
                                                     int page_size, const BattlePanelRecordsCallback& callback) {
  // The page given to the callback is the one in the parsed record, not the page argument, so the
  // receiver should not assume the two are equal, least of all after a failure.
  auto deliver = [callback](const SiteReply& reply, const ops::BattleRecordPage& records) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, records.page, records.records);
  };
  *request = channel_->NewRequest(ops::kGetBattlePanelRecords,
                                  {{"room_id", room_id}, {"page", page}, {"page_size", page_size}}, token_(),
                                  EnvelopeReply(ops::kGetBattlePanelRecords, &ops::ParseBattleRecordPage,
                                                std::move(deliver)));
}

// Works as a cursor: value says where to read from, and the callback receives next_value from the
// reply to pass as value in the next call. The position is not kept here, so the caller has to
// carry it along, together with the same uid, room_id and pk_id.
void LiveStreamingServiceImpl::GetBattleAssistRank(RequestHandle* request, int64_t uid, int64_t room_id, int pk_id,
                                                   int value, const BattleAssistRankCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::BattleAssistPage& page) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, page.next_value, page.entries);
  };
  *request = channel_->NewRequest(ops::kGetBattleAssistRank,
                                  {{"uid", uid}, {"room_id", room_id}, {"pk_id", pk_id}, {"value", value}}, token_(),
                                  EnvelopeReply(ops::kGetBattleAssistRank, &ops::ParseBattleAssistPage,
                                                std::move(deliver)));
}

// The own room comes first and the target second. Both are 64-bit ids, so exchanging them compiles
// and asks about the opposite direction.
void LiveStreamingServiceImpl::GetPKInviteResult(RequestHandle* request,
                                                 int64_t room_id,
                                                 int64_t target_room_id,
                                                 const ResultCallback<PKInviteResultInfo>& callback) {
  *request = Call(ops::kGetPKInviteResult, {{"room_id", room_id}, {"target_room_id", target_room_id}},
                  &ops::ParsePKInviteResult, callback);
}

// The invitation is identified by invite_id alone, as in CancelPKInvite; no room is sent, and the
// callback learns just the outcome.
void LiveStreamingServiceImpl::AcceptPKInvite(RequestHandle* request,
                                              int invite_id,
                                              const StatusCallback& callback) {
  *request = Status(ops::kAcceptPKInvite, {{"invite_id", invite_id}}, callback);
}

void LiveStreamingServiceImpl::CancelPKInvite(RequestHandle* request,
                                              int invite_id,
                                              const StatusCallback& callback) {
  *request = Status(ops::kCancelPKInvite, {{"invite_id", invite_id}}, callback);
}

// Differs from accepting and cancelling in its extra type, which is forwarded as a number without
// a check.
void LiveStreamingServiceImpl::RefusePKInvite(RequestHandle* request,
                                              int invite_id,
                                              int type,
                                              const StatusCallback& callback) {
  *request = Status(ops::kRefusePKInvite, {{"invite_id", invite_id}, {"type", type}}, callback);
}

// Takes just an invite_id and names no target room. Unlike accepting, cancelling or refusing, it
// goes through Call, because its reply carries a PKInviteInfo.
void LiveStreamingServiceImpl::SendPKInvite(RequestHandle* request,
                                            int invite_id,
                                            const ResultCallback<PKInviteInfo>& callback) {
  *request = Call(ops::kSendPKInvite, {{"invite_id", invite_id}}, &ops::ParsePKInviteInfo, callback);
}

// Starting and cancelling a match are independent requests keyed by the room. No matching state is
// kept here, so nothing stops a second start or a cancel without a start; the reply is what tells
// the caller how it went.
void LiveStreamingServiceImpl::StartPKMatching(RequestHandle* request,
                                               int64_t room_id,
                                               const StatusCallback& callback) {
  *request = Status(ops::kStartPKMatching, {{"room_id", room_id}}, callback);
}

void LiveStreamingServiceImpl::CancelPKMatching(RequestHandle* request,
                                                int64_t room_id,
                                                const StatusCallback& callback) {
  *request = Status(ops::kCancelPKMatching, {{"room_id", room_id}}, callback);
}

// The flag is converted so that it goes out as the number 1 or 0; passing the bool itself would
// put true or false into the JSON.
void LiveStreamingServiceImpl::GetPKInfo(RequestHandle* request,
                                         int64_t room_id,
                                         int pk_id,
                                         bool flag,
                                         const ResultCallback<PKInfo>& callback) {
  *request = Call(ops::kGetPKInfo, {{"room_id", room_id}, {"pk_id", pk_id}, {"flag", flag ? 1 : 0}},
                  &ops::ParsePKInfo, callback);
}

// Here flag is already an int and is forwarded unchanged, so values other than 0 and 1 are
// possible, unlike in GetPKInfo. pk_id, invite_id and flag are three ints in a row and easily
// exchanged.
void LiveStreamingServiceImpl::GetPKStatus(RequestHandle* request,
                                           int64_t room_id,
                                           int pk_id,
                                           int invite_id,
                                           int flag,
                                           const ResultCallback<PKStatusInfo>& callback) {
  *request = Call(ops::kGetPKStatus,
                  {{"room_id", room_id}, {"pk_id", pk_id}, {"invite_id", invite_id}, {"flag", flag}},
                  &ops::ParsePKStatus, callback);
}

// Sends the same single argument as InterruptPK; the spec is what separates the two operations.
void LiveStreamingServiceImpl::EscapePK(RequestHandle* request,
                                        int64_t room_id,
                                        const StatusCallback& callback) {
  *request = Status(ops::kEscapePK, {{"room_id", room_id}}, callback);
}

void LiveStreamingServiceImpl::InterruptPK(RequestHandle* request,
                                           int64_t room_id,
                                           const StatusCallback& callback) {
  *request = Status(ops::kInterruptPK, {{"room_id", room_id}}, callback);
}

// Needs no room: pk_id is the whole key, whereas RequestPKEncore sends the room as well.
void LiveStreamingServiceImpl::GetPKResult(RequestHandle* request,
                                           int pk_id,
                                           const ResultCallback<PKResultInfo>& callback) {
  *request = Call(ops::kGetPKResult, {{"pk_id", pk_id}}, &ops::ParsePKResult, callback);
}

void LiveStreamingServiceImpl::RequestPKEncore(RequestHandle* request,
                                               int64_t room_id,
                                               int pk_id,
                                               const StatusCallback& callback) {
  *request = Status(ops::kRequestPKEncore, {{"room_id", room_id}, {"pk_id", pk_id}}, callback);
}

// One operation both sets and clears the entry, with on sent as 1 or 0. The bool sits between two
// ids and integers convert to it, so a call written as uid, target, on still compiles: with a
// target of 7 and on true, it would send on 1 and target_uid 1.
void LiveStreamingServiceImpl::SetPKBlacklist(RequestHandle* request,
                                              int64_t uid,
                                              bool on,
                                              int64_t target_uid,
                                              const StatusCallback& callback) {
  *request = Status(ops::kSetPKBlacklist, {{"uid", uid}, {"on", on ? 1 : 0}, {"target_uid", target_uid}},
                    callback);
}

void LiveStreamingServiceImpl::SendPeerRoomRequest(RequestHandle* request,
                                                   int64_t room_id,
                                                   const StatusCallback& callback) {
  *request = Status(ops::kSendPeerRoomRequest, {{"room_id", room_id}}, callback);
}

// The record is a plain int, so the state reaches the callback as the number the parser read,
// without being turned into a bool or an enum.
void LiveStreamingServiceImpl::GetPKBlacklistState(RequestHandle* request, int64_t uid,
                                                   const ResultCallback<int>& callback) {
  *request = Call(ops::kGetPKBlacklistState, {{"uid", uid}}, &ops::ParsePKBlacklistState, callback);
}

// The request has no arguments, so the token is the one part of it that depends on the user. Since
// no page is sent either, the page in the callback comes from the reply, as does count, which is
// not compared with the length of the list.
void LiveStreamingServiceImpl::GetFollowEachList(RequestHandle* request, const FollowEachCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::FollowEachList& list) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, list.page, list.count, list.list);
  };
  *request = channel_->NewRequest(ops::kGetFollowEachList, nlohmann::json::object(), token_(),
                                  EnvelopeReply(ops::kGetFollowEachList, &ops::ParseFollowEachList, std::move(deliver)));
}

void LiveStreamingServiceImpl::GetOncePKAnchors(RequestHandle* request, int64_t room_id,
                                                const OncePKAnchorsCallback& callback) {
  // The count is passed on as parsed, beside the list, and may differ from the number of entries;
  // code that walks the list should go by the list's own size.
  auto deliver = [callback](const SiteReply& reply, const ops::OncePKAnchors& list) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, list.count, list.list);
  };
  *request = channel_->NewRequest(ops::kGetOncePKAnchors, {{"room_id", room_id}}, token_(),
                                  EnvelopeReply(ops::kGetOncePKAnchors, &ops::ParseOncePKAnchors, std::move(deliver)));
}

// Here type is a string and goes out quoted, unlike the int of the same name in RefusePKInvite. An
// empty keyword is sent as it is, and page and page_size are forwarded without a range check.
void LiveStreamingServiceImpl::SearchPKAnchors(RequestHandle* request, const std::string& keyword,
                                               const std::string& type, int page, int page_size,
                                               const ResultCallback<std::vector<PKSearchInfo>>& callback) {
  nlohmann::json args = {{"keyword", keyword}, {"type", type}, {"page", page}, {"page_size", page_size}};
  *request = Call(ops::kSearchPKAnchors, args, &ops::ParsePKSearch, callback);
}

void LiveStreamingServiceImpl::GetBeInvitedList(RequestHandle* request, int64_t room_id,
                                                const ResultCallback<std::vector<BeInvitedInfo>>& callback) {
  *request = Call(ops::kGetBeInvitedList, {{"room_id", room_id}}, &ops::ParseBeInvitedList, callback);
}

// The rate belongs to the reply as a whole, not to an entry, so it is handed over once before the
// list; that second value is why Call does not fit.
void LiveStreamingServiceImpl::GetPKList(RequestHandle* request, int64_t room_id, const PKListCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::PKList& list) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, list.rate, list.list);
  };
  *request = channel_->NewRequest(ops::kGetPKList, {{"room_id", room_id}}, token_(),
                                  EnvelopeReply(ops::kGetPKList, &ops::ParsePKList, std::move(deliver)));
}

// The setting is text sent under the key switch, not a bool turned into 1 or 0 as in
// SetPKBlacklist. The accepted words are not checked here, so a misspelt one goes out as given.
void LiveStreamingServiceImpl::SetInviteSwitch(RequestHandle* request,
                                               int64_t room_id,
                                               const std::string& on_off,
                                               const StatusCallback& callback) {
  *request = Status(ops::kSetInviteSwitch, {{"room_id", room_id}, {"switch", on_off}}, callback);
}

// Sends value and mode together, so changing one means supplying the other too; GetInviteConfig is
// the matching read. Both are ints, with value first.
void LiveStreamingServiceImpl::SetInviteConfig(RequestHandle* request,
                                               int64_t room_id,
                                               int value,
                                               int mode,
                                               const StatusCallback& callback) {
  *request = Status(ops::kSetInviteConfig, {{"room_id", room_id}, {"value", value}, {"mode", mode}},
                        callback);
}

void LiveStreamingServiceImpl::GetInviteConfig(RequestHandle* request,
                                               int64_t room_id,
                                               const ResultCallback<InviteConfigInfo>& callback) {
  *request = Call(ops::kGetInviteConfig, {{"room_id", room_id}}, &ops::ParseInviteConfig, callback);
}

// The outcome-only counterpart of Call. It needs no template because StatusCallback is one fixed
// type and ops::ParseEmpty is the parser throughout, so whatever data the reply may carry does not
// reach the callback. An operation that needs something from its reply belongs in Call or gets its
// own deliver functor.
RequestHandle LiveStreamingServiceImpl::Status(const OperationSpec& spec,
                                               const nlohmann::json& args,
                                               const StatusCallback& callback) {
  return channel_->NewRequest(spec, args, token_(),
                              EnvelopeReply(spec, &ops::ParseEmpty, ToStatusCallback(callback)));
}

// Uses ToCodeCallback to fit the parsed record to its callback, as GetBlockedUsers does, instead
// of a lambda written on the spot.
void LiveStreamingServiceImpl::GetRoomBanned(RequestHandle* request,
                                             int64_t room_id,
                                             const RoomBannedCallback& callback) {
  *request = channel_->NewRequest(ops::kGetRoomBanned, {{"room_id", room_id}}, token_(),
                                  EnvelopeReply(ops::kGetRoomBanned, &ops::ParseRoomBanned,
                                                ToCodeCallback(callback)));
}

// The duration comes before room_id, unlike in most methods here, and is an int: a room id passed
// first would be narrowed and sent as the minutes. The key is minute, in the singular.
void LiveStreamingServiceImpl::SetRoomBanned(RequestHandle* request,
                                             int minutes,
                                             int64_t room_id,
                                             const std::string& type,
                                             int level,
                                             const StatusCallback& callback) {
  *request = Status(ops::kSetRoomBanned,
                    {{"room_id", room_id}, {"minute", minutes}, {"type", type}, {"level", level}}, callback);
}

// Fetches one page and forwards the page number as given; walking through further pages is up to
// the caller.
void LiveStreamingServiceImpl::GetBlockedUsers(RequestHandle* request,
                                               int64_t room_id,
                                               int page,
                                               const BlockedUsersCallback& callback) {
  *request = channel_->NewRequest(ops::kGetBlockedUsers, {{"room_id", room_id}, {"page", page}}, token_(),
                                  EnvelopeReply(ops::kGetBlockedUsers, &ops::ParseBlockedUsers,
                                                ToCodeCallback(callback)));
}

// The user is named by text, sent under the key uname, not by a numeric id. The duration is in
// hours, whereas SetRoomBanned counts in minutes, so a value cannot be carried over between them
// unchanged.
void LiveStreamingServiceImpl::AddBlockedUser(RequestHandle* request,
                                              int64_t room_id,
                                              const std::string& user_name,
                                              int type,
                                              int hours,
                                              const StatusCallback& callback) {
  *request = Status(ops::kAddBlockedUser,
                    {{"room_id", room_id}, {"uname", user_name}, {"type", type}, {"hours", hours}}, callback);
}

// Removal goes by the id of the block entry, while AddBlockedUser takes a user name, so the caller
// must hold the entry id; the name used for blocking is no help here.
void LiveStreamingServiceImpl::RemoveBlockedUser(RequestHandle* request,
                                                 int64_t room_id,
                                                 int64_t entry_id,
                                                 const StatusCallback& callback) {
  *request = Status(ops::kRemoveBlockedUser, {{"room_id", room_id}, {"id", entry_id}}, callback);
}

// Sends no room, just the page and the token, so the room concerned is not something the caller
// can choose here. The page in the callback is taken from the reply.
void LiveStreamingServiceImpl::GetRoomAdmins(RequestHandle* request,
                                             int page,
                                             const RoomAdminsCallback& callback) {
  auto deliver = [callback](const SiteReply& reply, const ops::RoomAdminPage& record) {
    if (!callback.is_null())
      callback.Run(reply.ok, reply.code, reply.message, record.page, record.admins);
  };
  *request = channel_->NewRequest(ops::kGetRoomAdmins, {{"page", page}}, token_(),
                                  EnvelopeReply(ops::kGetRoomAdmins, &ops::ParseRoomAdmins, std::move(deliver)));
}

// own_uid goes out as anchor_uid, and uid is the user to be appointed. Both are 64-bit, so a
// swapped call compiles; DismissRoomAdmin keeps the same order, which lets callers treat the two
// alike.
void LiveStreamingServiceImpl::AppointRoomAdmin(RequestHandle* request,
                                                int64_t uid,
                                                int64_t own_uid,
                                                const StatusCallback& callback) {
  *request = Status(ops::kAppointRoomAdmin, {{"uid", uid}, {"anchor_uid", own_uid}}, callback);
}

void LiveStreamingServiceImpl::DismissRoomAdmin(RequestHandle* request,
                                                int64_t uid,
                                                int64_t own_uid,
                                                const StatusCallback& callback) {
  *request = Status(ops::kDismissRoomAdmin, {{"uid", uid}, {"anchor_uid", own_uid}}, callback);
}

// comment and reason are neighbouring strings, so the compiler cannot tell them apart; the comment
// comes first. Both are sent as given, even when empty.
void LiveStreamingServiceImpl::ReportDanmaku(RequestHandle* request,
                                             int64_t room_id,
                                             int64_t uid,
                                             const std::string& comment,
                                             const std::string& reason,
                                             const StatusCallback& callback) {
  *request = Status(ops::kReportDanmaku,
                    {{"room_id", room_id}, {"uid", uid}, {"comment", comment}, {"reason", reason}}, callback);
}

}  // namespace secret
