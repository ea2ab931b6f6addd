// Room commands come from the network: whatever the bytes, parsing them must
// neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/json/json_reader.h"
#include "base/values.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_command_dispatcher.h"

namespace {

class DiscardingSink : public RoomCommandSink {
 public:
  void OnDanmaku(const DanmakuData& danmaku) override {}
  void OnNoticeDanmaku(const NoticeDanmakuData& notice) override {}
  void OnPKDanmaku(const PKDanmakuData& pk) override {}
  void OnRoomBoxDanmaku(const RoomBoxDanmakuData& box) override {}
  void OnMeleeDanmaku(const MeleeDanmakuData& melee) override {}
  std::string GetText(int id) override { return "%s%n"; }  // formats must not read texts as formats
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<base::Value> root =
      base::JSONReader::Read(std::string_view(reinterpret_cast<const char*>(data), size));
  const base::DictionaryValue* command = nullptr;
  if (!root || !root->GetAsDictionary(&command))
    return 0;
  DiscardingSink sink;
  DispatchRoomCommand(*command, &sink);
  return 0;
}
