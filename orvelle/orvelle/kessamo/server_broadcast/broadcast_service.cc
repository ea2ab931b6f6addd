/*
 * Passes what happens in the live room on to the observers and keeps a history of comments and
 * gifts. Notifications enter through Observe; a room command goes to DispatchRoomCommand with this
 * object as the sink, and the sink methods then hand each typed record to the observer list.
 * OnDanmaku also posts the record to the DB thread. Connection changes take another way in,
 * through the callback given to the presenter. The presenter starts and stops the listening, and
 * StopListening has to come before destruction.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/values.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_broadcast_presenter.h"
#include "orvelle/orvelle/kessamo/server_broadcast/room_message_texts.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_thread.h"

namespace {

// A gift of this id is free and frequent; the history skips it.
constexpr int kFreeGiftId = 1;

OrvelleBroadcastService* g_danmaku_service_ = nullptr;

// The last popularity and room-information numbers, repeated to observers
// when a notification carries none.
int g_last_popularity = 0;
int g_last_room_info = 0;

// Runs on the DB thread and asks for the database only there, when the task runs. Without a getter
// or a database the record is dropped silently.
void WriteHistory(OrvelleBroadcastService::DatabaseGetter database, const DanmakuData& danmaku) {
  OrvelleDatabase* db = database ? database() : nullptr;
  if (db)
    db->InsertDanmaku(danmaku);
}

}  // namespace

OrvelleBroadcastService::OrvelleBroadcastService(secret::SecretCore* secret_core, DatabaseGetter database)
    : database_(database),
      presenter_(std::make_unique<DanmakuBroadcastPresenter>(
          secret_core, [this](bool joined) { OnConnectionChanged(joined); })) {
  // A second instance is only logged; it still takes over the global pointer.
  LOG_IF(ERROR, g_danmaku_service_) << "Check failed: a second room message service";
  g_danmaku_service_ = this;
  const int types[] = {orvelle::NOTIFICATION_ROOM_COMMAND, orvelle::NOTIFICATION_ROOM_POPULARITY,
                       orvelle::NOTIFICATION_ROOM_LISTENING_STOPPED, orvelle::NOTIFICATION_ROOM_INFO_RECEIVED,
                       orvelle::NOTIFICATION_MAIN_WINDOW_ACTIVATE};
  for (int type : types)
    registrar_.Add(this, type, NotificationService::AllSources());
}

OrvelleBroadcastService::~OrvelleBroadcastService() {
  LOG_IF(ERROR, !OrvelleThread::CurrentlyOn(OrvelleThread::UI)) << "Check failed: destroyed off the UI thread";
  // The flag tells whether StopListening was ever called, not whether a connection is open now.
  LOG_IF(ERROR, !invoke_stop_listening_) << "StopListening must be called before destruct";
  registrar_.RemoveAll();
  // Guards the case of two instances: destroying the older one must not unregister the newer.
  if (g_danmaku_service_ == this)
    g_danmaku_service_ = nullptr;
  // The presenter's callback uses observer_list_, which is declared after presenter_ and so would
  // be destroyed before it. Resetting here ends the presenter while the list still exists.
  presenter_.reset();
}

// static
OrvelleBroadcastService* OrvelleBroadcastService::Get() {
  return g_danmaku_service_;
}

void OrvelleBroadcastService::StartListening(int64_t uid, int64_t room_id) {
  presenter_->Start(uid, room_id);
}

void OrvelleBroadcastService::StopListening() {
  invoke_stop_listening_ = true;
  presenter_->Stop();
}

void OrvelleBroadcastService::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  switch (type) {
    case orvelle::NOTIFICATION_ROOM_COMMAND: {
      auto* owner = Details<std::unique_ptr<base::DictionaryValue>>(details).ptr();
      if (!owner || !*owner)
        return;
      // Takes the command out of the sender's pointer, which is null afterwards; a later receiver
      // of the same notification would stop at the check above. The local owner frees the command
      // after the dispatch.
      std::unique_ptr<base::DictionaryValue> command = std::move(*owner);
      DispatchRoomCommand(*command, this);
      return;
    }
    case orvelle::NOTIFICATION_ROOM_LISTENING_STOPPED:
      FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, OnRoomListeningStopped(nullptr));
      return;
    case orvelle::NOTIFICATION_ROOM_POPULARITY:
      // Without details the stored number goes out again: after 4321, an empty notification
      // reports 4321.
      if (details.map_key())
        g_last_popularity = *Details<int>(details).ptr();
      FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, OnPopularityChanged(g_last_popularity));
      return;
    case orvelle::NOTIFICATION_ROOM_INFO_RECEIVED:
      if (details.map_key())
        g_last_room_info = *Details<int>(details).ptr();
      FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, OnRoomInfoReceived(g_last_room_info));
      return;
    case orvelle::NOTIFICATION_MAIN_WINDOW_ACTIVATE:
      // Unlike the two numbers above, an activation without details is not passed on.
      if (details.map_key())
        FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, OnMainWindowActivate(details.map_key()));
      return;
    default:
      return;
  }
}

void OrvelleBroadcastService::OnDanmaku(const DanmakuData& danmaku) {
  // Observers hear every record, including the free gift that the history leaves out.
  FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, NewDanmaku(danmaku));
  if (danmaku.type == DT_DANMU_MSG)
    PostToHistory(danmaku, "OrvelleBroadcastService::ParseDanmuMsg");
  else if (danmaku.type == DT_SEND_GIFT && danmaku.gift_id != kFreeGiftId)
    PostToHistory(danmaku, "OrvelleBroadcastService::ParseSendGift");
}

void OrvelleBroadcastService::OnConnectionChanged(bool joined) {
  FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, OnRoomConnectionChanged(joined));
}

void OrvelleBroadcastService::OnNoticeDanmaku(const NoticeDanmakuData& notice) {
  FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, NewNoticeDanmaku(notice));
}

void OrvelleBroadcastService::OnPKDanmaku(const PKDanmakuData& pk) {
  FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, NewPKDanmaku(pk));
}

void OrvelleBroadcastService::OnRoomBoxDanmaku(const RoomBoxDanmakuData& box) {
  FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, NewRoomBoxDanmaku(box));
}

void OrvelleBroadcastService::OnMeleeDanmaku(const MeleeDanmakuData& melee) {
  FOR_EACH_OBSERVER(BroadcastServiceObserver, observer_list_, NewMeleeDanmaku(melee));
}

std::string OrvelleBroadcastService::GetText(int id) {
  return RoomMessageText(id);
}

void OrvelleBroadcastService::PostToHistory(const DanmakuData& danmaku, const char* location) {
  // The task holds its own copy of the record, since the reference is not valid once the dispatch
  // has ended.
  OrvelleThread::PostTask(OrvelleThread::DB, FROM_HERE_WITH_EXPLICIT_FUNCTION(location),
                          base::Bind(&WriteHistory, database_, danmaku));
}
