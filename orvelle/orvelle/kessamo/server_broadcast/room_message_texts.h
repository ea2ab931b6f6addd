#ifndef ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_MESSAGE_TEXTS_H_
#define ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_MESSAGE_TEXTS_H_

#include <string>

// The UI texts that welcome and guard notices are worded with (zh-CN), by
// their resource id; empty for any other id.
std::string RoomMessageText(int id);

#endif  // ORVELLE_ORVELLE_KESSAMO_SERVER_BROADCAST_ROOM_MESSAGE_TEXTS_H_
