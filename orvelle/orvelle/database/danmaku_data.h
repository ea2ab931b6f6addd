#ifndef ORVELLE_ORVELLE_DATABASE_DANMAKU_DATA_H_
#define ORVELLE_ORVELLE_DATABASE_DANMAKU_DATA_H_

#include <cstdint>
#include <string>

// The kinds of room message the program understands, by the room command
// they come from. 0-9 travel in DanmakuData; 10-24 (PK) and 25-34 (PK
// battle) in their own records.
enum DanmakuType {
  DT_UNSET = -1,
  DT_DANMU_MSG = 0,
  DT_SYS_MSG = 1,
  DT_SEND_GIFT = 2,
  DT_WELCOME = 3,
  DT_WELCOME_GUARD = 4,
  DT_GUARD_BUY = 5,
  DT_COMBO_SEND = 6,
  DT_COMBO_END = 7,
  DT_CUT_OFF = 8,
  DT_WARNING = 9,
  DT_PK_PRE = 10,
  DT_PK_START = 11,
  DT_PK_END = 12,
  DT_PK_AGAIN = 13,
  DT_PK_SETTLE = 14,
  DT_PK_PROCESS = 15,
  DT_PK_MATCH = 16,
  DT_PK_MIC_END = 17,
  DT_PK_CLICK_AGAIN = 18,
  DT_PK_INVITE_INIT = 19,
  DT_PK_INVITE_CANCEL = 20,
  DT_PK_INVITE_REFUSE = 21,
  DT_PK_INVITE_SWITCH_OPEN = 22,
  DT_PK_INVITE_SWITCH_CLOSE = 23,
  DT_PK_INVITE_FAIL = 24,
  DT_PK_BATTLE_ENTRANCE = 25,
  DT_PK_BATTLE_MATCH_TIMEOUT = 26,
  DT_PK_BATTLE_PRE = 27,
  DT_PK_BATTLE_START = 28,
  DT_PK_BATTLE_GIFT = 29,
  DT_PK_BATTLE_VOTES_ADD = 30,
  DT_PK_BATTLE_PROCESS = 31,
  DT_PK_BATTLE_PRO_TYPE = 32,
  DT_PK_BATTLE_SETTLE = 33,
  DT_PK_BATTLE_END = 34,
};

// The room command ("DANMU_MSG", "PK_START", ...) of a kind, or null for
// anything outside 0-34.
const char* DanmakuCommandName(int type);
// The kind of a room command, or DT_UNSET when the program does not know it.
int DanmakuTypeFromCommand(const char* command);

// One room message of kinds 0-9 as the room message service hands it to its
// observers and to the local database. A plain value: copied whole when it
// is posted to the DB thread. Strings are UTF-8.
struct DanmakuData {
  int type = DT_UNSET;
  int64_t uid = 0;
  int64_t stime = 0;  // message time, seconds since the epoch
  std::string uname;
  std::string text;
  int manager = 0;
  int vip = 0;
  int svip = 0;
  int guard_level = 0;
  int row_id = 0;  // the database row; set only by a history search
  int room_id = 0;
  std::string msg;
  int medal_level = 0;
  int medal_color = 0;
  std::string medal_name;
  bool has_medal = false;
  int gift_id = 0;
  std::string action;
  std::string gift_name;
  int gift_num = 0;
  int super_gift_num = 0;
  std::string r_uname;
  int combo_num = 0;
  int price = 0;
  int start_time = 0;
  int end_time = 0;
  bool has_combo = false;
  int total_coin = 0;
  int coin_is_gold = 0;  // 1 when the gift was paid in gold coins
};

#endif  // ORVELLE_ORVELLE_DATABASE_DANMAKU_DATA_H_
