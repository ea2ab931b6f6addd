/*
 * Declares the functions that turn a room command into a record, all with one signature so that
 * the dispatcher's table can hold them as plain pointers. DispatchRoomCommand picks one by the
 * command's name and passes on its own sink. They return nothing, so a dropped command shows only
 * in the sink not being called. The dispatcher header is included for RoomCommandSink, and through
 * it come the record types.
 */
#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_COMMAND_PARSERS_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_COMMAND_PARSERS_H_

#include "orvelle/orvelle/kessamo/server_broadcast/room_command_dispatcher.h"

namespace base {
// A forward declaration is enough, as the parsers take the command by reference; a source file
// that reads keys must include base/values.h itself.
class DictionaryValue;
}

// One parser per room command. Each reads its keys, and hands the record to
// the sink only when every required key was read.
namespace room_command {

using Parser = void (*)(const base::DictionaryValue& command, RoomCommandSink* sink);

// Comments, gifts, welcomes and room notices (kinds 0-9), NOTICE_MSG and
// ROOM_BOX_MASTER.
void ParseDanmuMsg(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseSysMsg(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseSendGift(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseWelcome(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseWelcomeGuard(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseGuardBuy(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseComboSend(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseComboEnd(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseWarning(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseCutOff(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseNoticeMsg(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParseRoomBoxMaster(const base::DictionaryValue& command, RoomCommandSink* sink);

// PK commands (kinds 10-24).
void ParsePKPre(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKStart(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKEnd(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKAgain(const base::DictionaryValue& command, RoomCommandSink* sink);
// Needs both sides complete, and the best supporter too once either side is marked as winner.
void ParsePKSettle(const base::DictionaryValue& command, RoomCommandSink* sink);
// Votes and supporter are required; a missing gift does not hold the record back.
void ParsePKProcess(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKMatch(const base::DictionaryValue& command, RoomCommandSink* sink);
// Needs pk_status beside pk_id at the top level, and "type" in "data".
void ParsePKMicEnd(const base::DictionaryValue& command, RoomCommandSink* sink);
// Yields a record for any command of this name, as no key is read.
void ParsePKClickAgain(const base::DictionaryValue& command, RoomCommandSink* sink);
// Shares its reading with ParsePKInviteCancel; only the record's type differs, so a change to the
// keys affects both.
void ParsePKInviteInit(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKInviteCancel(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKInviteRefuse(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKInviteSwitchOpen(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKInviteSwitchClose(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKInviteFail(const base::DictionaryValue& command, RoomCommandSink* sink);

// PK battle commands (kinds 25-34).
void ParsePKBattleEntrance(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattleMatchTimeout(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattlePre(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattleStart(const base::DictionaryValue& command, RoomCommandSink* sink);
// The added votes are valid only when the record's has_votes_add is true.
void ParsePKBattleVotesAdd(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattleGift(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattleProcess(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattleProType(const base::DictionaryValue& command, RoomCommandSink* sink);
void ParsePKBattleSettle(const base::DictionaryValue& command, RoomCommandSink* sink);
// Like the settle command before it, this passes on its kind and no result.
void ParsePKBattleEnd(const base::DictionaryValue& command, RoomCommandSink* sink);

}  // namespace room_command

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_COMMAND_PARSERS_H_
