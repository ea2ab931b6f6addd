// The property editor of image items: name, the image file with a browse
// button (written on OK), the opacity (live), and turns and mirrors of the
// item (live). Cancel puts the opacity and the item's transform back.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class KessamoLabelButton;
class KessamoNativeEditView;
class KessamoSlider;
class OrvelleLabel;
class SourceImagePropertyPresenterImpl;

namespace obs_proxy {
class SceneItem;
}

class ImagePropertyView : public SourcePropertyContentView,
                          public views::SliderListener,
                          public views::ButtonListener {
 public:
  enum Change { kNone = -1, kOpacity = 0, kRotateRight = 1, kRotateLeft = 2, kFlipVertical = 3, kFlipHorizontal = 4 };

  explicit ImagePropertyView(obs_proxy::SceneItem* item);
  ~ImagePropertyView() override;
  ImagePropertyView(const ImagePropertyView&) = delete;
  ImagePropertyView& operator=(const ImagePropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoNativeEditView* file_edit() const { return file_edit_; }
  KessamoLabelButton* browse_button() const { return browse_button_; }
  KessamoSlider* opacity_slider() const { return opacity_slider_; }
  OrvelleLabel* value_label() const { return value_label_; }
  KessamoLabelButton* rotate_right_button() const { return rotate_right_button_; }
  KessamoLabelButton* rotate_left_button() const { return rotate_left_button_; }
  KessamoLabelButton* flip_horizontal_button() const { return flip_horizontal_button_; }
  KessamoLabelButton* flip_vertical_button() const { return flip_vertical_button_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool CheckSetupValid() override;
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  void ApplyChange(int change);
  // A turn or mirror pressed; one the item cannot take yet waits for OK.
  void ApplyTurn(int change);
  views::View* CreateButtonPair(KessamoLabelButton* first, KessamoLabelButton* second);

  bool initialised_ = false;
  obs_proxy::SceneItem* item_;
  // Turns and mirrors pressed before the item had a picture, in order.
  std::vector<int> waiting_turns_;
  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoNativeEditView* file_edit_ = nullptr;
  KessamoLabelButton* browse_button_ = nullptr;
  KessamoSlider* opacity_slider_ = nullptr;
  OrvelleLabel* value_label_ = nullptr;
  KessamoLabelButton* rotate_right_button_ = nullptr;
  KessamoLabelButton* rotate_left_button_ = nullptr;
  KessamoLabelButton* flip_horizontal_button_ = nullptr;
  KessamoLabelButton* flip_vertical_button_ = nullptr;
  std::unique_ptr<SourceImagePropertyPresenterImpl> presenter_;
};
