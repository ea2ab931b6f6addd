// Overlay item records made from room messages, by kind. UI thread (the
// texts come from the resource bundle).
#pragma once

#include <cstdint>

#include "orvelle/orvelle/kessamo/server_broadcast/room_records.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"

// `signed_in_uid`: the streamer's own id, compared in full.
DanmakuStampData FillDanmakuStampData(const DanmakuData& danmaku, int64_t signed_in_uid);
// The system message of a room notice: the text for `room_id` when the
// notice names that room, else its common text, with "<%" and "%>" blanked.
DanmakuStampData FillNoticeStampData(const NoticeDanmakuData& notice, int room_id);
