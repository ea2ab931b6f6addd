/*
 * Looks up fixed Chinese UI texts by number in a small constant table.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/room_message_texts.h"

namespace {

struct RoomText {
  int id;
  const char* text;
};

constexpr RoomText kRoomTexts[] = {
    {32817, "年度贵宾"},   {32818, "贵宾"},       {32819, "进入直播间"}, {32820, "一级守护"},
    {32821, "二级守护"},   {32822, "三级守护"},   {32825, "开通了"},     {32826, "一级守护"},
    {32827, "二级守护"},   {32828, "三级守护"},
};

}  // namespace

std::string RoomMessageText(int id) {
  // Ids in the gaps, such as 32823, match nothing and reach the empty result.
  for (const RoomText& entry : kRoomTexts) {
    if (entry.id == id)
      return entry.text;
  }
  return std::string();
}
