/*
 * Supplies a RoomCommandSink for tests: pass it where a sink is expected, then read its public
 * vectors.
 */
#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_TESTING_RECORDING_SINK_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_TESTING_RECORDING_SINK_H_

#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/server_broadcast/room_command_dispatcher.h"

// Keeps every record handed to it, in order, and a one-line description of
// each for table-driven tests. UI texts read as "<id>".
class RecordingSink : public RoomCommandSink {
 public:
  // Static, so a text can be made from a record without a sink.
  static std::string Describe(const DanmakuData& d);
  static std::string Describe(const NoticeDanmakuData& d);
  static std::string Describe(const PKDanmakuData& d);
  static std::string Describe(const RoomBoxDanmakuData& d);
  static std::string Describe(const MeleeDanmakuData& d);

  void OnDanmaku(const DanmakuData& danmaku) override;
  void OnNoticeDanmaku(const NoticeDanmakuData& notice) override;
  void OnPKDanmaku(const PKDanmakuData& pk) override;
  void OnRoomBoxDanmaku(const RoomBoxDanmakuData& box) override;
  void OnMeleeDanmaku(const MeleeDanmakuData& melee) override;
  // Id 7 gives "<7>", so an expected line shows which text was asked for.
  std::string GetText(int id) override { return "<" + std::to_string(id) + ">"; }

  // Gets an entry for each of the five On calls; notice and box records are kept here alone.
  std::vector<std::string> lines;
  // Copies, in order within their kind; their indexes differ from those in lines once kinds are
  // mixed.
  std::vector<DanmakuData> danmaku;
  std::vector<PKDanmakuData> pk;
  std::vector<MeleeDanmakuData> melee;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_TESTING_RECORDING_SINK_H_
