// The property editor of media-file items: name, the volume row (live),
// the file or network address with a browse button, and looping. The
// address and looping are written on OK; Cancel puts the volume and the
// mute state back. Views are not thread safe: use them on the UI thread
// only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"

class KessamoCheckbox;
class KessamoLabelButton;
class KessamoNativeEditView;
class SourceMediaPropertyPresenterImpl;
class SourceVolumeControlView;

namespace obs_proxy {
class SceneItem;
}

class MediaPropertyView : public SourcePropertyContentView, public views::ButtonListener {
 public:
  explicit MediaPropertyView(obs_proxy::SceneItem* item);
  ~MediaPropertyView() override;
  MediaPropertyView(const MediaPropertyView&) = delete;
  MediaPropertyView& operator=(const MediaPropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  SourceVolumeControlView* volume_row() const { return volume_row_; }
  KessamoNativeEditView* address_edit() const { return address_edit_; }
  KessamoLabelButton* browse_button() const { return browse_button_; }
  KessamoCheckbox* loop_box() const { return loop_box_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool CheckSetupValid() override;
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  bool initialised_ = false;
  obs_proxy::SceneItem* item_;
  KessamoNativeEditView* name_edit_ = nullptr;
  SourceVolumeControlView* volume_row_ = nullptr;
  KessamoNativeEditView* address_edit_ = nullptr;
  KessamoLabelButton* browse_button_ = nullptr;
  KessamoCheckbox* loop_box_ = nullptr;
  std::unique_ptr<SourceMediaPropertyPresenterImpl> presenter_;
};
