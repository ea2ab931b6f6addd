// "receiver_source": a phone's screen and sound, pushed over RTMP to the
// port in "rtmp_port" (a free one is chosen and stored when it is unset).
// The phone must publish to the application "kessamo" with the pairing key
// the procedure "renew_pairing_key" handed out last; the key is new for
// each pairing and never stored with the settings. Progress is reported
// through the signal "screen_cast_receiver_status" with "rtmp_status":
// 2 listening, 1 a phone has connected, 0 its picture flows.
#include <obs-module.h>

#include <memory>
#include <random>

#include "obs/plugins/plugin_registry.h"
#include "obs/plugins/rtmp_receiver_server.h"

namespace orvelle_sources {
namespace {

constexpr char kStatusSignal[] = "screen_cast_receiver_status";

std::string RandomKey() {
  std::random_device random;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 4; ++i) {
    const uint32_t bits = random();
    for (int shift = 0; shift < 32; shift += 4)
      key += kHex[(bits >> shift) & 0xF];
  }
  return key;
}

class ReceiverSource {
 public:
  explicit ReceiverSource(obs_source_t* source)
      : source_(source),
        server_(pairlink::AsyncSourceCallbacks(source),
                [this](RtmpReceiverServer::Status status) { OnStatus(status); }) {
    server_.SetStreamKey(RandomKey());
  }

  void Update(obs_data_t* settings) {
    const int wanted = static_cast<int>(obs_data_get_int(settings, "rtmp_port"));
    if (wanted <= 0 || wanted != server_.port()) {
      int port = server_.Listen(wanted > 0 ? wanted : 0);
      // A stored port another program took: the phone pairs anew anyway.
      if (port < 0 && wanted > 0)
        port = server_.Listen(0);
      obs_data_set_int(settings, "rtmp_port", port);
    }
    // The pairing panel waits for a status to show its code.
    Signal(server_.status());
  }

  std::string RenewPairingKey() {
    std::string key = RandomKey();
    server_.SetStreamKey(key);
    return key;
  }

 private:
  void OnStatus(RtmpReceiverServer::Status status) {
    if (status == RtmpReceiverServer::kListening)
      obs_source_output_video(source_, nullptr);
    Signal(status);
  }

  void Signal(int status) {
    calldata_t data;
    calldata_init(&data);
    calldata_set_ptr(&data, "source", source_);
    calldata_set_int(&data, "rtmp_status", status);
    signal_handler_signal(obs_source_get_signal_handler(source_), kStatusSignal, &data);
    calldata_free(&data);
  }

  obs_source_t* source_;
  RtmpReceiverServer server_;
};

void* Create(obs_data_t* settings, obs_source_t* source) {
  signal_handler_add(obs_source_get_signal_handler(source),
                     "void screen_cast_receiver_status(ptr source, int rtmp_status)");
  auto* receiver = new ReceiverSource(source);
  proc_handler_add(
      obs_source_get_proc_handler(source), "void renew_pairing_key(out string key)",
      [](void* data, calldata_t* call) {
        calldata_set_string(call, "key", static_cast<ReceiverSource*>(data)->RenewPairingKey().c_str());
      },
      receiver);
  receiver->Update(settings);
  return receiver;
}

}  // namespace

void RegisterReceiverSource() {
  static obs_source_info info = [] {
    obs_source_info i{};
    i.id = "receiver_source";
    i.type = OBS_SOURCE_TYPE_INPUT;
    i.output_flags = OBS_SOURCE_ASYNC_VIDEO | OBS_SOURCE_AUDIO | OBS_SOURCE_DO_NOT_DUPLICATE;
    i.get_name = [](void*) -> const char* { return "Phone Screen"; };
    i.create = Create;
    i.destroy = [](void* data) { delete static_cast<ReceiverSource*>(data); };
    i.update = [](void* data, obs_data_t* settings) { static_cast<ReceiverSource*>(data)->Update(settings); };
    i.get_defaults = [](obs_data_t* settings) { obs_data_set_default_int(settings, "rtmp_port", 0); };
    return i;
  }();
  obs_register_source(&info);
}

}  // namespace orvelle_sources
