// Replies of the site come from the network: whatever the bytes, reading
// the envelope and every record of its data must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "secret/http_transport.h"
#include "secret/site_operations.h"
#include "secret/site_reply.h"

namespace {

using nlohmann::json;
using namespace secret;
using namespace secret::ops;

// T is deduced from the parser's signature, so each call starts from a fresh value-initialised
// record of the matching type. The parser's verdict is dropped, as rejecting the input is a fine
// outcome here.
template <typename T>
void Read(bool (*parse)(const json&, T*), const json& data) {
  T record{};
  parse(data, &record);
}

// Hands the same data to each parser whatever operation it was meant for, so one input exercises
// them all. The list is kept by hand: a new parser is not fuzzed until it gets a line here.
void ReadEveryRecord(const json& data) {
  Read(&ParseEmpty, data);
  Read(&ParsePreparedLogin, data);
  Read(&ParseLoginResponse, data);
  Read(&ParseTokenLogin, data);
  Read(&ParseUserInfo, data);
  Read(&ParseRoomInfo, data);
  Read(&ParseRoomState, data);
  Read(&ParseRoomBanned, data);
  Read(&ParseBlockedUsers, data);
  Read(&ParseRoomAdmins, data);
  Read(&ParseAreaList, data);
  Read(&ParseMyChooseArea, data);
  Read(&ParseStartLive, data);
  Read(&ParseCdnNode, data);
  Read(&ParseAvailable, data);
  Read(&ParseCdnLines, data);
  Read(&ParseLuckyGift, data);
  Read(&ParseLuckyGiftAwards, data);
  Read(&ParseBigAwards, data);
  Read(&ParseAwardList, data);
  Read(&ParseBattleStart, data);
  Read(&ParseBattlePanelEntry, data);
  Read(&ParsePKInviteResult, data);
  Read(&ParsePKInviteInfo, data);
  Read(&ParsePKInfo, data);
  Read(&ParsePKResult, data);
  Read(&ParseBattleJoin, data);
  Read(&ParseBattleInfo, data);
  Read(&ParseBattleSettlement, data);
  Read(&ParseBattleTasks, data);
  Read(&ParseBattleRecordPage, data);
  Read(&ParseBattleAssistPage, data);
  Read(&ParsePKStatus, data);
  Read(&ParsePKBlacklistState, data);
  Read(&ParseFollowEachList, data);
  Read(&ParseOncePKAnchors, data);
  Read(&ParsePKSearch, data);
  Read(&ParseBeInvitedList, data);
  Read(&ParsePKList, data);
  Read(&ParseInviteConfig, data);
  Read(&ParseDanmakuConfig, data);
  Read(&ParseGiftList, data);
  Read(&ParseGiftConfig, data);
  Read(&ParseUpload, data);
  Read(&ParseUpdateOffer, data);
  Read(&ParseUpgradeInfo, data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HttpResult result;
  // Any other status would make DecodeFailure return early, and the fuzzed bytes would never reach
  // the JSON parser.
  result.status = 200;
  result.body.assign(reinterpret_cast<const char*>(data), size);
  result.content_length = static_cast<int64_t>(size);
  SiteReply reply = DecodeEnvelope(result);
  // Parsers run for any integer code, including errors, and always get an object:
  // {"code":0,"data":[1]} reaches them as {}.
  if (reply.ok)
    ReadEveryRecord(reply.data);
  DecodeResource(result);
  return 0;
}
