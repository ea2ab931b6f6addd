// The property editor of colour items: name, colour (the colour picker),
// width, height and opacity. Colour, size and opacity act at once; OK
// renames; Cancel puts the opening values back. Views are not thread safe:
// use them on the UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class KessamoLabelButton;
class KessamoLabel;
class KessamoNativeEditView;
class KessamoSlider;
class OrvelleLabel;
class SourceColorPropertyPresenterImpl;

namespace obs_proxy {
class SceneItem;
}

class ColorPropertyView : public SourcePropertyContentView,
                          public views::SliderListener,
                          public views::ButtonListener,
                          public TarkamiNativeEditController {
 public:
  explicit ColorPropertyView(obs_proxy::SceneItem* item);
  ~ColorPropertyView() override;
  ColorPropertyView(const ColorPropertyView&) = delete;
  ColorPropertyView& operator=(const ColorPropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoLabelButton* color_button() const { return color_button_; }
  KessamoNativeEditView* width_edit() const { return width_edit_; }
  KessamoNativeEditView* height_edit() const { return height_edit_; }
  KessamoLabel* size_notice() const { return size_notice_; }
  KessamoSlider* opacity_slider() const { return opacity_slider_; }
  OrvelleLabel* value_label() const { return value_label_; }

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
  // TarkamiNativeEditController:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override;

 private:
  enum Change { kColor = 0, kWidth = 1, kHeight = 2, kOpacity = 3 };
  void ApplyChange(int change);

  bool initialised_ = false;
  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoLabelButton* color_button_ = nullptr;
  KessamoNativeEditView* width_edit_ = nullptr;
  KessamoNativeEditView* height_edit_ = nullptr;
  KessamoLabel* size_notice_ = nullptr;
  KessamoSlider* opacity_slider_ = nullptr;
  OrvelleLabel* value_label_ = nullptr;
  std::unique_ptr<SourceColorPropertyPresenterImpl> presenter_;
};
