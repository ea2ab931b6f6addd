/*
 * Serves the editor of a receiver item: it reads the addresses and port, asks the source for a
 * pairing key and relays the source's status to the view. A status signal enters at
 * OnReceiverSignal, which filters it and posts it; DeliverStatus then picks the view call on the
 * UI thread. The two share no state but a weak pointer and a number.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/source_receiver_property_presenter_impl.h"

#include <obs.h>

#include "base/bind.h"
#include "orvelle/orvelle/kessamo/obs/sources/receiver_scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/local_addresses.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"

namespace {

constexpr char kStatusSignal[] = "screen_cast_receiver_status";

}  // namespace

// The item must not be null, since its source is read here. source_ has to be declared before
// connection_, which is initialised from it.
SourceReceiverPropertyPresenterImpl::SourceReceiverPropertyPresenterImpl(obs_proxy::SceneItem* item,
                                                                         ReceiverPropertyViewDelegate* view)
    : SourceVolumePropertyPresenter(item),
      receiver_helper_(std::make_unique<ReceiverSceneItemHelper>(item)),
      source_(item->GetSource()),
      view_(view),
      connection_(source_, kStatusSignal, &OnReceiverSignal, this) {}

SourceReceiverPropertyPresenterImpl::~SourceReceiverPropertyPresenterImpl() = default;

std::vector<std::string> SourceReceiverPropertyPresenterImpl::GetLocalAddresses() const {
  return GetDefaultRouteAddresses();
}

int64_t SourceReceiverPropertyPresenterImpl::GetRtmpPort() const {
  return receiver_helper_->GetRtmpPort();
}

std::string SourceReceiverPropertyPresenterImpl::RenewPairingKey() {
  if (!source_)
    return std::string();
  calldata_t call;
  calldata_init(&call);
  std::string key;
  // A source without this procedure makes the call fail, and the key stays empty.
  if (proc_handler_call(obs_source_get_proc_handler(source_), "renew_pairing_key", &call)) {
    const char* text = calldata_string(&call, "key");
    // The text lies in memory owned by the call data, so it is copied before calldata_free.
    key = text ? text : "";
  }
  calldata_free(&call);
  return key;
}

// static
void SourceReceiverPropertyPresenterImpl::OnReceiverSignal(void* data, calldata* call) {
  // On the engine's signal thread: only the weak pointer and the status
  // cross over to the UI thread.
  auto* presenter = static_cast<SourceReceiverPropertyPresenterImpl*>(data);
  long long status = 0;
  calldata_get_int(call, "rtmp_status", &status);
  // Only the low 32 bits count: 0x100000002 is read as 2, while -1 stays -1 and is dropped by the
  // range check.
  const int value = static_cast<int>(status & 0xFFFFFFFF);
  if (value < 0 || value > 2)
    return;
  OrvelleThread::PostTask(OrvelleThread::UI, FROM_HERE,
                          base::Bind(&SourceReceiverPropertyPresenterImpl::DeliverStatus,
                                     presenter->weak_from_this(), value));
}

// static
void SourceReceiverPropertyPresenterImpl::DeliverStatus(std::weak_ptr<SourceReceiverPropertyPresenterImpl> weak,
                                                        int status) {
  std::shared_ptr<SourceReceiverPropertyPresenterImpl> presenter = weak.lock();
  // The view is a bare pointer, so the null check covers only a presenter made without one; a view
  // that was given must outlive the presenter.
  if (!presenter || !presenter->view_)
    return;
  // 0 means ready, 1 connected and 2 waiting; the filter in OnReceiverSignal lets no other value
  // through.
  if (status == 0)
    presenter->view_->OnReceiverReady();
  else
    presenter->view_->OnReceiverStateChanged(status == 1);
}
