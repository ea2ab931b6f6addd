#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_COMMAND_DISPATCHER_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_COMMAND_DISPATCHER_H_

#include <string>

#include "orvelle/orvelle/kessamo/server_broadcast/room_records.h"

namespace base {
class DictionaryValue;
}

// Where the parsers of room commands hand their records, and where they
// find the UI texts some records are worded with.
class RoomCommandSink {
 public:
  virtual void OnDanmaku(const DanmakuData& danmaku) = 0;
  virtual void OnNoticeDanmaku(const NoticeDanmakuData& notice) = 0;
  virtual void OnPKDanmaku(const PKDanmakuData& pk) = 0;
  virtual void OnRoomBoxDanmaku(const RoomBoxDanmakuData& box) = 0;
  virtual void OnMeleeDanmaku(const MeleeDanmakuData& melee) = 0;
  // The UI text of `id`, as UTF-8.
  virtual std::string GetText(int id) = 0;

 protected:
  virtual ~RoomCommandSink() = default;
};

// Parses one room command ({"cmd": ..., ...}) and hands the record it yields,
// if any, to `sink`. Commands the program does not know, and commands that
// miss a required key, yield nothing. The room-state commands ROOM_LOCK,
// PREPARING and STUDIO_ROOM_CLOSE are handled before this and are unknown
// here.
void DispatchRoomCommand(const base::DictionaryValue& command, RoomCommandSink* sink);

// True when `cmd` is a DANMU_MSG variant "DANMU_MSG:a:b:c:d:e:f..." whose
// sixth number is even (such variants carry ordinary comments).
bool IsEvenDanmuMsgVariant(const std::string& cmd);

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_COMMAND_DISPATCHER_H_
