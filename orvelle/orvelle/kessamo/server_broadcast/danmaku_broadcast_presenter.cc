/*
 * Takes one room connection from a Start call through to the notifications it yields. Start
 * records the account and room and requests a config. OnDanmakuConfig picks servers and a token
 * from the reply, and Connect opens the connection with this object as its delegate, so that
 * incoming messages reach the callbacks at the end. is_starting_ marks a reply as still wanted,
 * and Stop cancels a pending start by clearing it. host_list_ survives Stop, which lets a later
 * Start skip the request.
 */
#include "orvelle/orvelle/kessamo/server_broadcast/danmaku_broadcast_presenter.h"

#include <memory>

#include "base/bind.h"
#include "base/command_line.h"
#include "base/json/json_reader.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/strings/string_number_conversions.h"
#include "base/values.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"

namespace {

// Only logs; the caller carries on even when it is on the wrong thread.
void CheckOnUIThread() {
  LOG_IF(ERROR, !OrvelleThread::CurrentlyOn(OrvelleThread::UI)) << "Check failed: called off the UI thread";
}

// The room the command line pins, or `room_id` when it pins none.
int64_t RoomIdFromCommandLine(int64_t room_id) {
  if (!base::CommandLine::InitializedForCurrentProcess())
    return room_id;
  std::string value =
      base::CommandLine::ForCurrentProcess()->GetSwitchValueASCII(DanmakuBroadcastPresenter::kRoomIdSwitch);
  if (value.empty())
    return room_id;
  int64_t pinned = 0;
  base::StringToInt64(value, &pinned);  // its leading digits; 0 without any
  return pinned;
}

// `details` points at a local of the caller, so a receiver must copy or move out what it needs
// before Notify returns.
void Notify(int type, const DanmakuBroadcastPresenter* source, const NotificationDetails& details) {
  NotificationService* service = NotificationService::current();
  if (service)
    service->Notify(type, Source<DanmakuBroadcastPresenter>(source), details);
}

}  // namespace

DanmakuBroadcastPresenter::DanmakuBroadcastPresenter(secret::SecretCore* secret_core,
                                                     ConnectionObserver connection_observer)
    : secret_core_(secret_core), connection_observer_(std::move(connection_observer)), weak_factory_(this) {}

DanmakuBroadcastPresenter::~DanmakuBroadcastPresenter() = default;

void DanmakuBroadcastPresenter::Start(int64_t uid, int64_t room_id) {
  room_id = RoomIdFromCommandLine(room_id);
  // -1 is also what uid_ and room_id_ start as, so it counts as unset. The pin is applied first: a
  // caller's -1 passes when the switch names a room.
  if (uid == -1 || room_id == -1)
    return;
  if (!host_list_.empty()) {
    LOG_IF(ERROR, is_starting_) << "Check failed: !is_starting_";
    if (config_granted_ && uid == uid_ && room_id == room_id_) {
      Connect();
      return;
    }
    // Another account or room, or servers we only fell back on: the stored
    // config does not fit, so close what is open and ask again.
    if (connected_)
      secret_core_->broadcast_connection()->Disconnect();
    connected_ = false;
    host_list_.clear();
  }
  // uid_ and room_id_ must keep the values the pending request was made for, since Connect uses
  // them when the reply comes.
  if (is_starting_)
    return;
  uid_ = uid;
  room_id_ = room_id;
  secret::RequestHandle request;
  secret_core_->danmaku_qina_service()->GetDanmakuConfig(
      &request, secret_core_->account_info().access_token, room_id_,
      base::Bind(&DanmakuBroadcastPresenter::OnDanmakuConfig, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
  // The reply has to arrive after this line, because OnDanmakuConfig ignores one that finds the
  // flag false.
  is_starting_ = true;
}

void DanmakuBroadcastPresenter::Stop() {
  // Nothing is open yet at this stage, so clearing the flag is enough, and no stopped notification
  // goes out.
  if (is_starting_) {
    is_starting_ = false;
    return;
  }
  if (connected_)
    secret_core_->broadcast_connection()->Disconnect();
  connected_ = false;
  Notify(orvelle::NOTIFICATION_ROOM_LISTENING_STOPPED, this, NotificationService::NoDetails());
}

void DanmakuBroadcastPresenter::OnDanmakuConfig(bool success,
                                                int code,
                                                const secret::DanmakuQinaService::DanmakuConfig& config) {
  if (!is_starting_)
    return;  // stopped meanwhile
  host_list_.clear();
  // Both must hold: a successful call that carries code 5, say, is not a grant, and its host list
  // is ignored.
  config_granted_ = success && code == 0;
  if (config_granted_)
    host_list_ = config.host_list;
  // Reached without a grant, but also when a granted config lists no servers, so Connect has at
  // least one server to try.
  if (host_list_.empty()) {
    secret::DanmakuServer fallback;
    fallback.host = secret_core_->broadcast_connection()->default_host();
    fallback.port = secret::BroadcastConnection::kDefaultPort;
    host_list_.push_back(fallback);
  }
  token_ = config.token;
  Connect();
  is_starting_ = false;
}

void DanmakuBroadcastPresenter::Connect() {
  secret_core_->broadcast_connection()->Connect(uid_, room_id_, host_list_, token_, this);
  connected_ = true;
}

void DanmakuBroadcastPresenter::OnBroadcastMessage(scoped_refptr<secret::SharedDictionary> message) {
  CheckOnUIThread();
  std::unique_ptr<base::Value> root = base::JSONReader::Read(message->json());
  base::DictionaryValue* dict = nullptr;
  std::string cmd;
  if (!root || !root->GetAsDictionary(&dict) || !dict->GetString("cmd", &cmd)) {
    LOG(WARNING) << "Parsing danmaku broadcast failed! Cannot get 'cmd' field!";
    return;
  }
  // GetAsDictionary succeeded above, so the cast fits. Ownership moves from root to command, in
  // the type the receiver of ROOM_COMMAND expects.
  std::unique_ptr<base::DictionaryValue> command(static_cast<base::DictionaryValue*>(root.release()));
  if (cmd == "ROOM_LOCK") {
    LOG(INFO) << "live room is locked";
    Notify(orvelle::NOTIFICATION_ROOM_LOCKED, this, NotificationService::NoDetails());
    return;
  }
  if (cmd == "PREPARING") {
    Notify(orvelle::NOTIFICATION_ROOM_PREPARING, this, NotificationService::NoDetails());
    return;
  }
  if (cmd == "STUDIO_ROOM_CLOSE") {
    Notify(orvelle::NOTIFICATION_STUDIO_ROOM_CLOSED, this, NotificationService::NoDetails());
    return;
  }
  // The receiver takes the command over by moving it out; what it leaves is
  // freed here.
  Notify(orvelle::NOTIFICATION_ROOM_COMMAND, this, Details<std::unique_ptr<base::DictionaryValue>>(&command));
}

void DanmakuBroadcastPresenter::OnPopularity(int popularity) {
  CheckOnUIThread();
  Notify(orvelle::NOTIFICATION_ROOM_POPULARITY, this, Details<int>(&popularity));
}

void DanmakuBroadcastPresenter::OnConnectionChanged(bool joined) {
  CheckOnUIThread();
  // Calling an empty std::function throws, and the constructor's default argument is an empty one.
  if (connection_observer_)
    connection_observer_(joined);
}
