// The presenter of phone receiver items: the local addresses and the port
// the phone is to push to, a new pairing key for each pairing, the volume
// and mute state of the item (the shared volume part), and the source's
// pairing status, relayed from the engine's
// signal thread to the view delegate on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/sources_properties/common/source_signal_connection.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_volume_property_presenter.h"

class ReceiverSceneItemHelper;
struct calldata;
struct obs_source;

class ReceiverPropertyViewDelegate {
 public:
  virtual ~ReceiverPropertyViewDelegate() = default;
  // The phone's picture flows: the pairing is done.
  virtual void OnReceiverReady() = 0;
  // True once a phone has connected, false while the source waits for one.
  virtual void OnReceiverStateChanged(bool connected) = 0;
};

class SourceReceiverPropertyPresenterImpl
    : public SourceVolumePropertyPresenter,
      public std::enable_shared_from_this<SourceReceiverPropertyPresenterImpl> {
 public:
  // Create with std::make_shared: the status signal reaches the presenter
  // through a weak pointer to it.
  SourceReceiverPropertyPresenterImpl(obs_proxy::SceneItem* item, ReceiverPropertyViewDelegate* view);
  ~SourceReceiverPropertyPresenterImpl() override;

  std::vector<std::string> GetLocalAddresses() const;
  // The item's "rtmp_port"; 0 when unset, -1 when the source cannot listen.
  int64_t GetRtmpPort() const;
  // A new key the phone must publish under; the key before it stops
  // working. Empty when the source hands out none.
  std::string RenewPairingKey();

 private:
  static void OnReceiverSignal(void* data, calldata* call);
  // On the UI thread; nothing once the presenter is gone.
  static void DeliverStatus(std::weak_ptr<SourceReceiverPropertyPresenterImpl> weak, int status);

  std::unique_ptr<ReceiverSceneItemHelper> receiver_helper_;
  obs_source* source_;
  ReceiverPropertyViewDelegate* view_;
  // Last: it goes first, and no signal reaches the presenter after it.
  SourceSignalConnection connection_;
};
