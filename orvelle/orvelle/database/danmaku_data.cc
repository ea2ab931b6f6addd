/*
 * Translates between room command strings and DanmakuType numbers through one table, indexed in
 * one direction and scanned in the other, so the table must keep the order of the enum.
 */
#include "orvelle/orvelle/database/danmaku_data.h"

#include <cstring>

namespace {

// Indexed by DanmakuType.
constexpr const char* kCommandNames[] = {
    "DANMU_MSG",
    "SYS_MSG",
    "SEND_GIFT",
    "WELCOME",
    "WELCOME_GUARD",
    "GUARD_BUY",
    "COMBO_SEND",
    "COMBO_END",
    "CUT_OFF",
    "WARNING",
    "PK_PRE",
    "PK_START",
    "PK_END",
    "PK_AGAIN",
    "PK_SETTLE",
    "PK_PROCESS",
    "PK_MATCH",
    "PK_MIC_END",
    "PK_CLICK_AGAIN",
    "PK_INVITE_INIT",
    "PK_INVITE_CANCEL",
    "PK_INVITE_REFUSE",
    "PK_INVITE_SWITCH_OPEN",
    "PK_INVITE_SWITCH_CLOSE",
    "PK_INVITE_FAIL",
    "PK_BATTLE_ENTRANCE",
    "PK_BATTLE_MATCH_TIMEOUT",
    "PK_BATTLE_PRE",
    "PK_BATTLE_START",
    "PK_BATTLE_GIFT",
    "PK_BATTLE_VOTES_ADD",
    "PK_BATTLE_PROCESS",
    "PK_BATTLE_PRO_TYPE",
    "PK_BATTLE_SETTLE",
    "PK_BATTLE_END",
};
constexpr int kCommandCount = sizeof(kCommandNames) / sizeof(kCommandNames[0]);
// Stops the build when an entry is added to only one of the two lists; two swapped names would
// still compile.
static_assert(kCommandCount == DT_PK_BATTLE_END + 1);

}  // namespace

const char* DanmakuCommandName(int type) {
  return type >= 0 && type < kCommandCount ? kCommandNames[type] : nullptr;
}

int DanmakuTypeFromCommand(const char* command) {
  if (!command)
    return DT_UNSET;
  // The comparison is exact and case-sensitive, and the index of the match is the type.
  for (int i = 0; i < kCommandCount; ++i) {
    if (std::strcmp(kCommandNames[i], command) == 0)
      return i;
  }
  return DT_UNSET;
}
