#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_RECORDS_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_RECORDS_H_

#include <cstdint>
#include <string>

#include "orvelle/orvelle/database/danmaku_data.h"

// The room messages that are not comments, gifts or notices: each command
// family has its own record. Plain values; observers copy what they keep.

// A NOTICE_MSG (a site-wide notice shown in the room).
struct NoticeDanmakuData {
  int msg_type = 0;
  int real_roomid = 0;
  std::string msg_common;
  std::string msg_self;
};

// A ROOM_BOX_MASTER of type 3 (the room's gift box opened). The coin and
// both times are strings, exactly as the command carries them.
struct RoomBoxDanmakuData {
  int pc_status = 0;
  std::string gift_name;
  std::string coin;
  std::string user_uname;
  std::string gift_icon;
  std::string start_time;
  std::string end_time;
  std::string h5_url;
};

// A PK command (kinds 10-24): one match between two streamers.
struct PKDanmakuData {
  int type = DT_UNSET;
  int pk_id = 0;
  int new_pk_id = 0;
  int init_id = 0;
  int match_id = 0;
  int invite_id = 0;
  int count_down = 0;
  int pk_pre_time = 0;
  int pk_start_time = 0;
  int pk_end_time = 0;
  int end_time = 0;
  int escape_time = 0;
  int escape_all_time = 0;
  // The initiating room's side.
  std::string init_uname;
  std::string init_face;
  int init_votes = 0;
  bool init_is_winner = false;
  // The matched room's side.
  std::string match_uname;
  std::string match_face;
  int match_votes = 0;
  bool match_is_winner = false;
  // The best supporter at settlement.
  int64_t best_uid = 0;
  std::string best_uname;
  std::string best_face;
  // The other streamer of a match or an invitation.
  std::string face;
  std::string uname;
  std::string area_name;
  int master_level = 0;
  // The supporter of a PK_PROCESS update.
  int64_t uid = 0;
  int user_votes = 0;
  int mic_end_type = 0;
  int pk_status = 0;
  int pk_invite_status = 0;
  // Why an invitation was refused (PK_INVITE_REFUSE), 0 when not said.
  int refuse_type = 0;
  int exception_id = 0;
  // The gift of a PK_PROCESS update; gift_id is -1 when it names none.
  int gift_id = 0;
  int gift_num = 0;
  std::string pk_topic;
  std::string punish_topic;
};

// A PK battle command (kinds 25-34).
struct MeleeDanmakuData {
  int dt = DT_UNSET;
  bool is_open = false;
  int gift_id = 0;
  int room_id = 0;
  std::string gift_msg;
  int init_votes = 0;
  std::string init_best_uname;
  int match_votes = 0;
  std::string match_best_uname;
  int pk_id = 0;
  bool has_votes_add = false;
  double pk_votes_add = 0;
  std::string pk_votes_name;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_RECORDS_H_
