// The property editor of media-file items: name, the volume row (live),
// the file or network address with a browse button, and looping. The
// address and looping are written on OK; a new local file is first opened
// on the file thread, and one that cannot be is not stored: a line under
// the address says so and the window stays open; Cancel puts the volume and the
// mute state back. Views are not thread safe: use them on the UI thread
// only.
#pragma once

#include <memory>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"

class KessamoCheckbox;
class KessamoLabel;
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
  // Whether the line under the address says the typed file cannot be
  // opened; it is blank otherwise.
  bool IsFileNoticeShown() const;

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
  void OnFileChecked(const base::string16& address, bool* openable);
  void ShowFileNotice(bool shown);

  bool initialised_ = false;
  obs_proxy::SceneItem* item_;
  KessamoNativeEditView* name_edit_ = nullptr;
  SourceVolumeControlView* volume_row_ = nullptr;
  KessamoNativeEditView* address_edit_ = nullptr;
  KessamoLabelButton* browse_button_ = nullptr;
  KessamoCheckbox* loop_box_ = nullptr;
  KessamoLabel* file_notice_ = nullptr;
  std::unique_ptr<SourceMediaPropertyPresenterImpl> presenter_;
  // The address whose file is being opened on the file thread while
  // |checking_|, and the last one that opened once |opened_|.
  base::string16 checking_address_;
  bool checking_ = false;
  base::string16 opened_address_;
  bool opened_ = false;
  base::WeakPtrFactory<MediaPropertyView> weak_factory_{this};
};
