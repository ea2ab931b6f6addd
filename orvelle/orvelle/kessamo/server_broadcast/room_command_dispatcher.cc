/*
 * Routes one room command to the parser for its name. DispatchRoomCommand reads "cmd" and splits
 * on whether it contains DANMU_MSG: other names are looked up in a constant table, while comment
 * commands must be the plain name or pass IsEvenDanmuMsgVariant. The chosen parser then reports to
 * the sink before the call returns. No state is kept between commands.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_dispatcher.h"

#include <cctype>
#include <string_view>

#include "base/values.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_parsers.h"

namespace {

using room_command::Parser;

// Pairs an exact, case-sensitive command name with its parser. A new command needs an entry here
// as well as a parser.
struct CommandEntry {
  const char* cmd;
  Parser parser;
};

// Compared in this order; the first equal name wins.
constexpr CommandEntry kCommandTable[] = {
    {"SYS_MSG", room_command::ParseSysMsg},
    {"NOTICE_MSG", room_command::ParseNoticeMsg},
    {"SEND_GIFT", room_command::ParseSendGift},
    {"WELCOME", room_command::ParseWelcome},
    {"WELCOME_GUARD", room_command::ParseWelcomeGuard},
    {"GUARD_BUY", room_command::ParseGuardBuy},
    {"COMBO_SEND", room_command::ParseComboSend},
    {"COMBO_END", room_command::ParseComboEnd},
    {"WARNING", room_command::ParseWarning},
    {"CUT_OFF", room_command::ParseCutOff},
    {"PK_PRE", room_command::ParsePKPre},
    {"PK_START", room_command::ParsePKStart},
    {"PK_END", room_command::ParsePKEnd},
    {"PK_AGAIN", room_command::ParsePKAgain},
    {"PK_SETTLE", room_command::ParsePKSettle},
    {"PK_PROCESS", room_command::ParsePKProcess},
    {"PK_MATCH", room_command::ParsePKMatch},
    {"PK_MIC_END", room_command::ParsePKMicEnd},
    {"PK_CLICK_AGAIN", room_command::ParsePKClickAgain},
    {"PK_INVITE_INIT", room_command::ParsePKInviteInit},
    {"PK_INVITE_CANCEL", room_command::ParsePKInviteCancel},
    {"PK_INVITE_REFUSE", room_command::ParsePKInviteRefuse},
    {"PK_INVITE_SWITCH_OPEN", room_command::ParsePKInviteSwitchOpen},
    {"PK_INVITE_SWITCH_CLOSE", room_command::ParsePKInviteSwitchClose},
    {"PK_INVITE_FAIL", room_command::ParsePKInviteFail},
    {"ROOM_BOX_MASTER", room_command::ParseRoomBoxMaster},
    {"PK_BATTLE_ENTRANCE", room_command::ParsePKBattleEntrance},
    {"PK_BATTLE_MATCH_TIMEOUT", room_command::ParsePKBattleMatchTimeout},
    {"PK_BATTLE_PRE", room_command::ParsePKBattlePre},
    {"PK_BATTLE_START", room_command::ParsePKBattleStart},
    {"PK_BATTLE_VOTES_ADD", room_command::ParsePKBattleVotesAdd},
    {"PK_BATTLE_GIFT", room_command::ParsePKBattleGift},
    {"PK_BATTLE_PROCESS", room_command::ParsePKBattleProcess},
    {"PK_BATTLE_PRO_TYPE", room_command::ParsePKBattleProType},
    {"PK_BATTLE_SETTLE", room_command::ParsePKBattleSettle},
    {"PK_BATTLE_END", room_command::ParsePKBattleEnd},
};

// Not in the table, because the names that contain it take their own branch in
// DispatchRoomCommand.
constexpr std::string_view kDanmuMsg = "DANMU_MSG";

// Reads ":<digits>" at `pos`; the digits' range goes to `digits`.
bool ReadColonNumber(std::string_view text, size_t* pos, std::string_view* digits) {
  // The bounds test must come first, since `pos` equals the size once the text is used up.
  if (*pos >= text.size() || text[*pos] != ':')
    return false;
  size_t start = *pos + 1;
  size_t end = start;
  // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can be.
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
    ++end;
  if (end == start)
    return false;
  *digits = text.substr(start, end - start);
  *pos = end;
  // `pos` now stands just past the digits, where the next colon is expected. On failure neither
  // output is changed.
  return true;
}

}  // namespace

// The variant's pattern is "^DANMU_MSG(:\d+){5}:(\d+)". It is matched by hand:
// a regular-expression engine recurses per character and a long command
// name from the room could exhaust the stack.
bool IsEvenDanmuMsgVariant(const std::string& cmd) {
  std::string_view text(cmd);
  if (text.substr(0, kDanmuMsg.size()) != kDanmuMsg)
    return false;
  size_t pos = kDanmuMsg.size();
  std::string_view digits;
  // Six rounds cover the five skipped numbers and the sixth, so `digits` ends up holding the
  // sixth. Text after it is ignored.
  for (int i = 0; i < 6; ++i) {
    if (!ReadColonNumber(text, &pos, &digits))
      return false;
  }
  // The last decimal digit decides parity: 13 gives 3, odd; 14 gives 4, even. The number is never
  // converted, so its length cannot overflow anything. `digits` is not empty, as ReadColonNumber
  // needs at least one digit.
  return (digits.back() - '0') % 2 == 0;
}

void DispatchRoomCommand(const base::DictionaryValue& command, RoomCommandSink* sink) {
  std::string cmd;
  // A missing or non-string "cmd" leaves the name empty, which matches no table entry.
  command.GetString("cmd", &cmd);
  // This looks for the text anywhere in the name, so " DANMU_MSG" with a leading space also skips
  // the table and then fails the stricter test below.
  if (cmd.find(kDanmuMsg) == std::string::npos) {
    for (const CommandEntry& entry : kCommandTable) {
      if (cmd == entry.cmd) {
        entry.parser(command, sink);
        return;
      }
    }
    return;
  }
  if (cmd == kDanmuMsg || IsEvenDanmuMsgVariant(cmd))
    room_command::ParseDanmuMsg(command, sink);
}
