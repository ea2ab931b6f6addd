// The property editor of phone receiver items: the name, written on OK,
// and the pairing panel. Once the phone's picture flows the pairing is
// done: the window saves and closes as if OK had been pressed, unless a
// modal child of it is open or the name is refused. Cancel puts the volume
// and the mute state back. Views are not thread safe: use them on the UI
// thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/kessamo/sources_properties/common/source_receiver_property_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"

class KessamoNativeEditView;
class MobileReceiverView;

namespace obs_proxy {
class SceneItem;
}

class ReceiverPropertyView : public SourcePropertyContentView, public ReceiverPropertyViewDelegate {
 public:
  // |mode| 0: the item was just added.
  ReceiverPropertyView(obs_proxy::SceneItem* item, int mode);
  ~ReceiverPropertyView() override;
  ReceiverPropertyView(const ReceiverPropertyView&) = delete;
  ReceiverPropertyView& operator=(const ReceiverPropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  MobileReceiverView* receiver_view() const { return receiver_view_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool CheckSetupValid() override;
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // ReceiverPropertyViewDelegate:
  void OnReceiverReady() override;
  void OnReceiverStateChanged(bool connected) override;

 private:
  const int mode_;
  KessamoNativeEditView* name_edit_ = nullptr;
  MobileReceiverView* receiver_view_ = nullptr;
  std::shared_ptr<SourceReceiverPropertyPresenterImpl> presenter_;
};
