// Parsers of PK commands (kinds 10-24) and PK battle commands (kinds 25-34).
// PK ids and invitation keys sit at the top level of a command, everything
// else in its "data". None of these records goes to the history.
#include "base/values.h"
#include "orvelle/orvelle/kessamo/server_broadcast/dict_reading.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_parsers.h"

namespace room_command {

namespace {

// Delivers a record that carries only its kind.
void DeliverPKKind(DanmakuType type, RoomCommandSink* sink) {
  // The other fields keep the defaults of PKDanmakuData, so observers must go by type and not read
  // a 0 id as a real one.
  PKDanmakuData pk;
  pk.type = type;
  sink->OnPKDanmaku(pk);
}

void DeliverMeleeKind(DanmakuType type, RoomCommandSink* sink) {
  MeleeDanmakuData melee;
  melee.dt = type;
  sink->OnMeleeDanmaku(melee);
}

// The common start of most PK commands: the top-level "pk_id" and "data".
bool ReadPKIdAndData(const base::DictionaryValue& command, PKDanmakuData* pk, const base::DictionaryValue** data) {
  // The && leaves `data` unset when pk_id is missing, so callers may use it only after a true
  // result. It then points into `command`, which keeps ownership.
  return command.GetInteger("pk_id", &pk->pk_id) && command.GetDictionary("data", data);
}

// PK_INVITE_INIT and PK_INVITE_CANCEL share their keys.
void ParseInvitation(DanmakuType type, const base::DictionaryValue& command, RoomCommandSink* sink) {
  // Unlike most PK commands, these have no "data" and no pk_id, so every key is read from the
  // command itself and ReadPKIdAndData does not apply.
  PKDanmakuData pk;
  pk.type = type;
  // The chain stops at the first missing key. The half-filled record is a local, so dropping it
  // leaves no trace in the sink.
  if (!command.GetInteger("pk_invite_status", &pk.pk_invite_status) ||
      !command.GetInteger("invite_id", &pk.invite_id) || !command.GetString("face", &pk.face) ||
      !command.GetString("uname", &pk.uname) || !command.GetString("area_name", &pk.area_name) ||
      !command.GetInteger("master_level", &pk.master_level))
    return;
  sink->OnPKDanmaku(pk);
}

}  // namespace

void ParsePKPre(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_PRE;
  const base::DictionaryValue* data = nullptr;
  // ReadPKIdAndData must stay first: || evaluates left to right, so `data` is dereferenced only
  // once it is known to be set. The same order holds in the parsers below.
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetInteger("count_down", &pk.count_down) ||
      !data->GetString("pk_topic", &pk.pk_topic) || !data->GetInteger("pk_pre_time", &pk.pk_pre_time) ||
      !data->GetInteger("pk_start_time", &pk.pk_start_time) || !data->GetInteger("pk_end_time", &pk.pk_end_time) ||
      !data->GetInteger("end_time", &pk.end_time))
    return;
  sink->OnPKDanmaku(pk);
}

void ParsePKStart(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_START;
  const base::DictionaryValue* data = nullptr;
  // Only the topic is taken from "data"; the countdown and time fields filled by ParsePKPre stay 0
  // in this record.
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetString("pk_topic", &pk.pk_topic))
    return;
  sink->OnPKDanmaku(pk);
}

void ParsePKEnd(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_END;
  const base::DictionaryValue* data = nullptr;
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetString("punish_topic", &pk.punish_topic))
    return;
  sink->OnPKDanmaku(pk);
}

void ParsePKAgain(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_AGAIN;
  const base::DictionaryValue* data = nullptr;
  // Two ids are needed here: the top-level pk_id goes to pk_id, and the one inside "data" goes to
  // new_pk_id.
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetInteger("new_pk_id", &pk.new_pk_id))
    return;
  sink->OnPKDanmaku(pk);
}

void ParsePKSettle(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_SETTLE;
  const base::DictionaryValue* data = nullptr;
  // The dots in these keys are paths: "init_info.votes" is the key "votes" in the dictionary
  // "init_info" inside "data". A missing inner dictionary fails like a missing key.
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetInteger("init_info.init_id", &pk.init_id) ||
      !data->GetString("init_info.uname", &pk.init_uname) || !data->GetString("init_info.face", &pk.init_face) ||
      !data->GetInteger("init_info.votes", &pk.init_votes) ||
      !data->GetBoolean("init_info.is_winner", &pk.init_is_winner) ||
      !data->GetInteger("match_info.match_id", &pk.match_id) ||
      !data->GetString("match_info.uname", &pk.match_uname) ||
      !data->GetString("match_info.face", &pk.match_face) ||
      !data->GetInteger("match_info.votes", &pk.match_votes) ||
      !data->GetBoolean("match_info.is_winner", &pk.match_is_winner))
    return;
  // A draw names no best supporter.
  if ((pk.init_is_winner || pk.match_is_winner) &&
      (!GetInt64(*data, "best_user.uid", &pk.best_uid) || !data->GetString("best_user.uname", &pk.best_uname) ||
       !data->GetString("best_user.face", &pk.best_face)))
    return;
  // With no winner, best_uid is 0 and the best names are empty even if the command had a
  // "best_user", since the || keys above are read only when one of the flags is true.
  sink->OnPKDanmaku(pk);
}

void ParsePKProcess(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_PROCESS;
  const base::DictionaryValue* data = nullptr;
  // uid goes through GetInt64 because a user id above 32 bits arrives as a double, which
  // GetInteger would not give as a whole 64-bit number.
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetInteger("init_votes", &pk.init_votes) ||
      !data->GetInteger("match_votes", &pk.match_votes) || !GetInt64(*data, "uid", &pk.uid) ||
      !data->GetInteger("user_votes", &pk.user_votes))
    return;
  // The gift is optional, but its two keys count only together. With gift_id 5 and no gift_num,
  // the 5 already stored is replaced by -1; the votes are delivered either way.
  if (!data->GetInteger("gift_id", &pk.gift_id) || !data->GetInteger("gift_num", &pk.gift_num))
    pk.gift_id = -1;
  sink->OnPKDanmaku(pk);
}

void ParsePKMatch(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_MATCH;
  const base::DictionaryValue* data = nullptr;
  // Here init_id and match_id lie directly in "data", not in the nested init_info and match_info
  // that ParsePKSettle reads.
  if (!ReadPKIdAndData(command, &pk, &data) || !data->GetInteger("init_id", &pk.init_id) ||
      !data->GetInteger("match_id", &pk.match_id) || !data->GetString("face", &pk.face) ||
      !data->GetString("uname", &pk.uname) || !data->GetInteger("escape_time", &pk.escape_time) ||
      !data->GetInteger("escape_all_time", &pk.escape_all_time))
    return;
  sink->OnPKDanmaku(pk);
}

void ParsePKMicEnd(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_MIC_END;
  const base::DictionaryValue* data = nullptr;
  // pk_status is a second required top-level key, so the reads are written out instead of using
  // ReadPKIdAndData. GetDictionary has to come before the read of "type", which uses `data`.
  if (!command.GetInteger("pk_id", &pk.pk_id) || !command.GetInteger("pk_status", &pk.pk_status) ||
      !command.GetDictionary("data", &data) || !data->GetInteger("type", &pk.mic_end_type))
    return;
  // Both results are ignored on purpose of being optional: an absent key leaves the field at 0 and
  // the record still goes out.
  data->GetInteger("exception_id", &pk.exception_id);
  data->GetInteger("new_pk_id", &pk.new_pk_id);
  sink->OnPKDanmaku(pk);
}

void ParsePKClickAgain(const base::DictionaryValue& command, RoomCommandSink* sink) {
  // The command's content is not read, so this record is delivered whatever keys it has. The
  // parameter is there to match the Parser signature.
  DeliverPKKind(DT_PK_CLICK_AGAIN, sink);
}

void ParsePKInviteInit(const base::DictionaryValue& command, RoomCommandSink* sink) {
  ParseInvitation(DT_PK_INVITE_INIT, command, sink);
}

void ParsePKInviteCancel(const base::DictionaryValue& command, RoomCommandSink* sink) {
  ParseInvitation(DT_PK_INVITE_CANCEL, command, sink);
}

void ParsePKInviteRefuse(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_INVITE_REFUSE;
  // The status and the invitation id are required; the streamer details that ParseInvitation
  // demands are not looked at.
  if (!command.GetInteger("pk_invite_status", &pk.pk_invite_status) ||
      !command.GetInteger("invite_id", &pk.invite_id))
    return;
  // Optional, so the result is not tested and a missing key keeps refuse_type at 0.
  command.GetInteger("type", &pk.refuse_type);
  sink->OnPKDanmaku(pk);
}

void ParsePKInviteSwitchOpen(const base::DictionaryValue& command, RoomCommandSink* sink) {
  // The record's type alone tells opening from closing; no flag is set in it.
  DeliverPKKind(DT_PK_INVITE_SWITCH_OPEN, sink);
}

void ParsePKInviteSwitchClose(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DeliverPKKind(DT_PK_INVITE_SWITCH_CLOSE, sink);
}

void ParsePKInviteFail(const base::DictionaryValue& command, RoomCommandSink* sink) {
  PKDanmakuData pk;
  pk.type = DT_PK_INVITE_FAIL;
  // Nothing but the id is required, so pk_invite_status stays 0 here even if the command has one.
  if (!command.GetInteger("invite_id", &pk.invite_id))
    return;
  sink->OnPKDanmaku(pk);
}

void ParsePKBattleEntrance(const base::DictionaryValue& command, RoomCommandSink* sink) {
  MeleeDanmakuData melee;
  melee.dt = DT_PK_BATTLE_ENTRANCE;
  // The dotted path goes through "data" in one step, so a missing "data" and a missing "is_open"
  // both end here without a record.
  if (!command.GetBoolean("data.is_open", &melee.is_open))
    return;
  sink->OnMeleeDanmaku(melee);
}

void ParsePKBattleMatchTimeout(const base::DictionaryValue& command, RoomCommandSink* sink) {
  // The battle commands that carry only a kind share DeliverMeleeKind, which reports through
  // OnMeleeDanmaku and not OnPKDanmaku.
  DeliverMeleeKind(DT_PK_BATTLE_MATCH_TIMEOUT, sink);
}

void ParsePKBattlePre(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DeliverMeleeKind(DT_PK_BATTLE_PRE, sink);
}

void ParsePKBattleStart(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DeliverMeleeKind(DT_PK_BATTLE_START, sink);
}

void ParsePKBattleVotesAdd(const base::DictionaryValue& command, RoomCommandSink* sink) {
  // Only this type carries the added votes.
  constexpr int kVotesAdded = 1;
  MeleeDanmakuData melee;
  melee.dt = DT_PK_BATTLE_VOTES_ADD;
  const base::DictionaryValue* data = nullptr;
  int type = 0;
  // "type" is required even though it is not stored: it decides below whether the vote keys are
  // needed.
  if (!command.GetDictionary("data", &data) || !data->GetInteger("type", &type))
    return;
  // For type 1 a missing vote key drops the command. For another type, such as 2, the vote keys
  // are not read and a record with has_votes_add false is still delivered.
  if (type == kVotesAdded) {
    if (!data->GetDouble("pk_votes_add", &melee.pk_votes_add) || !data->GetString("pk_votes_name", &melee.pk_votes_name))
      return;
    // Set only after both keys were read, so a true flag means pk_votes_add and pk_votes_name are
    // filled. It also tells an added 0 from no added votes.
    melee.has_votes_add = true;
  }
  sink->OnMeleeDanmaku(melee);
}

void ParsePKBattleGift(const base::DictionaryValue& command, RoomCommandSink* sink) {
  MeleeDanmakuData melee;
  melee.dt = DT_PK_BATTLE_GIFT;
  const base::DictionaryValue* data = nullptr;
  // ReadPKIdAndData fills a PKDanmakuData, so the battle parsers read the top-level pk_id and
  // "data" themselves, in the same order.
  if (!command.GetInteger("pk_id", &melee.pk_id) || !command.GetDictionary("data", &data) ||
      !data->GetInteger("room_id", &melee.room_id) || !data->GetInteger("gift_id", &melee.gift_id) ||
      !data->GetString("gift_msg", &melee.gift_msg))
    return;
  sink->OnMeleeDanmaku(melee);
}

void ParsePKBattleProcess(const base::DictionaryValue& command, RoomCommandSink* sink) {
  MeleeDanmakuData melee;
  melee.dt = DT_PK_BATTLE_PROCESS;
  const base::DictionaryValue* data = nullptr;
  // Both sides are required in full: if one best_uname is missing, the votes already read are
  // dropped too. An empty name is still a string and passes.
  if (!command.GetInteger("pk_id", &melee.pk_id) || !command.GetDictionary("data", &data) ||
      !data->GetInteger("init_info.votes", &melee.init_votes) ||
      !data->GetInteger("match_info.votes", &melee.match_votes) ||
      !data->GetString("init_info.best_uname", &melee.init_best_uname) ||
      !data->GetString("match_info.best_uname", &melee.match_best_uname))
    return;
  sink->OnMeleeDanmaku(melee);
}

void ParsePKBattleProType(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DeliverMeleeKind(DT_PK_BATTLE_PRO_TYPE, sink);
}

void ParsePKBattleSettle(const base::DictionaryValue& command, RoomCommandSink* sink) {
  // No votes or winner are taken from the command, unlike ParsePKSettle; observers learn only that
  // the battle reached this point.
  DeliverMeleeKind(DT_PK_BATTLE_SETTLE, sink);
}

void ParsePKBattleEnd(const base::DictionaryValue& command, RoomCommandSink* sink) {
  DeliverMeleeKind(DT_PK_BATTLE_END, sink);
}

}  // namespace room_command
