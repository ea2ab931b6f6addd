/*
 * Turns broadcast records into one-line texts and stores them, so that a test can compare what it
 * received with plain strings. The five On methods share one path: the record goes to the matching
 * Describe overload and the text is appended to lines; DanmakuData, PKDanmakuData and
 * MeleeDanmakuData are also copied into a vector of their own. Those three kinds have optional
 * parts, written in a fixed order and left out when unset.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/testing/recording_sink.h"

#include <sstream>

std::string RecordingSink::Describe(const DanmakuData& d) {
  std::ostringstream s;
  s << "danmaku " << d.type << " uid=" << d.uid << " uname=" << d.uname << " text=" << d.text;
  // A zero prints nothing here, which keeps expected strings short; a field set to zero therefore
  // reads the same as one left unset.
  if (d.stime)
    s << " stime=" << d.stime;
  // One set field prints the whole group, so a value keeps its place between the slashes.
  if (d.manager || d.vip || d.svip || d.guard_level)
    s << " m/v/s/g=" << d.manager << "/" << d.vip << "/" << d.svip << "/" << d.guard_level;
  if (d.has_medal)
    s << " medal=" << d.medal_level << "/" << d.medal_name << "/" << d.medal_color;
  // The two counts do not open this group: gift_id 5 with an empty name, gift_num 2 and
  // super_gift_num 0 gives " gift=5//2/0", but gift_num 2 without id and name prints nothing.
  if (d.gift_id || !d.gift_name.empty())
    s << " gift=" << d.gift_id << "/" << d.gift_name << "/" << d.gift_num << "/" << d.super_gift_num;
  if (!d.action.empty())
    s << " action=" << d.action;
  if (d.price || d.total_coin || d.coin_is_gold)
    s << " price=" << d.price << "/" << d.total_coin << "/" << d.coin_is_gold;
  if (d.combo_num || d.has_combo)
    s << " combo=" << d.combo_num << "/" << d.has_combo;
  if (!d.r_uname.empty())
    s << " r_uname=" << d.r_uname;
  if (d.start_time || d.end_time)
    s << " time=" << d.start_time << "-" << d.end_time;
  // A room_id of 7 with an empty msg still prints both labels: " msg= roomid=7".
  if (!d.msg.empty() || d.room_id)
    s << " msg=" << d.msg << " roomid=" << d.room_id;
  return s.str();
}

std::string RecordingSink::Describe(const NoticeDanmakuData& d) {
  std::ostringstream s;
  // No part is optional here; the "|" stays even when one of the two messages is empty.
  s << "notice " << d.msg_type << " " << d.real_roomid << " " << d.msg_common << "|" << d.msg_self;
  return s.str();
}

std::string RecordingSink::Describe(const PKDanmakuData& d) {
  std::ostringstream s;
  s << "pk " << d.type << " pk_id=" << d.pk_id;
  if (d.new_pk_id)
    s << " new=" << d.new_pk_id;
  if (d.init_id || d.match_id)
    s << " ids=" << d.init_id << "/" << d.match_id;
  if (d.invite_id || d.pk_invite_status)
    s << " invite=" << d.invite_id << "/" << d.pk_invite_status;
  if (d.count_down || d.pk_pre_time || d.pk_start_time || d.pk_end_time || d.end_time)
    s << " times=" << d.count_down << "/" << d.pk_pre_time << "/" << d.pk_start_time << "/" << d.pk_end_time << "/"
      << d.end_time;
  if (d.escape_time || d.escape_all_time)
    s << " escape=" << d.escape_time << "/" << d.escape_all_time;
  // One name is enough for the long form of both sides, which includes the votes. Without names
  // the votes get a short form of their own, while faces and winner flags alone print nothing.
  if (!d.init_uname.empty() || !d.match_uname.empty())
    s << " init=" << d.init_uname << "/" << d.init_face << "/" << d.init_votes << "/" << d.init_is_winner
      << " match=" << d.match_uname << "/" << d.match_face << "/" << d.match_votes << "/" << d.match_is_winner;
  else if (d.init_votes || d.match_votes)
    s << " votes=" << d.init_votes << "/" << d.match_votes;
  if (d.best_uid || !d.best_uname.empty())
    s << " best=" << d.best_uid << "/" << d.best_uname << "/" << d.best_face;
  if (!d.face.empty() || !d.uname.empty() || !d.area_name.empty() || d.master_level)
    s << " peer=" << d.uname << "/" << d.face << "/" << d.area_name << "/" << d.master_level;
  if (d.uid || d.user_votes)
    s << " user=" << d.uid << "/" << d.user_votes;
  // Unlike in DanmakuData, the count alone opens this group.
  if (d.gift_id || d.gift_num)
    s << " gift=" << d.gift_id << "/" << d.gift_num;
  if (d.mic_end_type || d.pk_status || d.exception_id)
    s << " mic=" << d.mic_end_type << "/" << d.pk_status << "/" << d.exception_id;
  if (!d.pk_topic.empty() || !d.punish_topic.empty())
    s << " topic=" << d.pk_topic << "/" << d.punish_topic;
  return s.str();
}

std::string RecordingSink::Describe(const RoomBoxDanmakuData& d) {
  std::ostringstream s;
  s << "box " << d.pc_status << " " << d.gift_name << "/" << d.coin << "/" << d.user_uname << "/" << d.gift_icon << "/"
    << d.start_time << "-" << d.end_time << "/" << d.h5_url;
  return s.str();
}

std::string RecordingSink::Describe(const MeleeDanmakuData& d) {
  std::ostringstream s;
  s << "melee " << d.dt;
  if (d.is_open)
    s << " open";
  if (d.pk_id)
    s << " pk_id=" << d.pk_id;
  if (d.room_id || d.gift_id || !d.gift_msg.empty())
    s << " gift=" << d.room_id << "/" << d.gift_id << "/" << d.gift_msg;
  // Each side's votes stand with its best name, the sides split by a colon: 3 and "a" against 5
  // and "b" gives " votes=3/a:5/b".
  if (d.init_votes || d.match_votes || !d.init_best_uname.empty() || !d.match_best_uname.empty())
    s << " votes=" << d.init_votes << "/" << d.init_best_uname << ":" << d.match_votes << "/" << d.match_best_uname;
  // The flag decides, not the number, so an added vote count of zero is still shown.
  if (d.has_votes_add)
    s << " add=" << d.pk_votes_add << "/" << d.pk_votes_name;
  return s.str();
}

void RecordingSink::OnDanmaku(const DanmakuData& d) {
  lines.push_back(Describe(d));
  // The parameter is called d here because the header's name for it, danmaku, would hide the
  // member vector.
  danmaku.push_back(d);
}

void RecordingSink::OnNoticeDanmaku(const NoticeDanmakuData& d) {
  lines.push_back(Describe(d));
}

void RecordingSink::OnPKDanmaku(const PKDanmakuData& d) {
  lines.push_back(Describe(d));
  pk.push_back(d);
}

void RecordingSink::OnRoomBoxDanmaku(const RoomBoxDanmakuData& d) {
  lines.push_back(Describe(d));
}

void RecordingSink::OnMeleeDanmaku(const MeleeDanmakuData& d) {
  lines.push_back(Describe(d));
  melee.push_back(d);
}
