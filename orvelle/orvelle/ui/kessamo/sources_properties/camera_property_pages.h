// The three pages of an existing camera's property window: the camera
// settings (name, device, resolution, audio output, volume, mirroring),
// the beauty settings (lighten, blur, contrast, brightness, colour
// filters) and the colour settings (face stickers, chroma key). Every
// change acts on the source at once; each page has its own presenter and
// snapshot, and Cancel restores that page's part only. Views are not
// thread safe: use them on the UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/sources_properties/common/source_camera_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

// Only pointers to these classes appear in this header, so forward declarations are enough; code
// that calls into them has to include their own headers.
class KessamoCheckbox;
class KessamoColorRadioButton;
class KessamoCombobox;
class KessamoImageRadioButton;
class KessamoLabelButton;
class KessamoNativeEditView;
class KessamoSlider;
class OrvelleLabel;
class SourceVolumeControlView;

namespace obs_proxy {
class SceneItem;
}

namespace views {
class GridLayout;
}

// Common base of the three pages. It holds the presenter and the slider rows, and takes the slider
// events. It stays abstract because ApplySlider() is pure, so a page supplies the meaning of a
// position while the row handling is shared.
class CameraPropertyPage : public SourcePropertyContentView, public views::SliderListener {
 public:
  // Of the three pages, only CameraSettingsPage implements CameraPropertyViewDelegate; the beauty
  // and colour pages have no device report to wait for.
  CameraPropertyPage(obs_proxy::SceneItem* item, CameraPropertyViewDelegate* delegate);
  ~CameraPropertyPage() override;

  // The page keeps ownership, so the returned pointer must not outlive it.
  SourceCameraPropertyPresenterImpl* presenter() const { return presenter_.get(); }
  bool initialised() const { return initialised_; }
  // The value label beside |slider|, or null.
  OrvelleLabel* value_label(const views::Slider* slider) const;

  // SourcePropertySetup:
  bool CheckSetupValid() override { return true; }

  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;
  // views::View:
  void Layout() override;

 protected:
  // Applies a slider's new position.
  virtual void ApplySlider(views::Slider* sender, float value) = 0;
  // Adds a row of label |text_id| with |slider| and its value label over
  // min..max, starting at the text of |min|.
  property_form::SliderRow AddSliderRow(views::GridLayout* layout, int text_id, int min, int max);
  // Derived pages can turn the flag on but have no way to turn it off, since initialised_ is
  // private.
  void set_initialised() { initialised_ = true; }

  // A plain pointer fixed at construction. The page does not own the item, which therefore has to
  // stay alive as long as the page uses it.
  obs_proxy::SceneItem* const item_;
  // Order matters: the beauty and colour pages find their sliders here by index.
  std::vector<property_form::SliderRow> sliders_;

 private:
  std::unique_ptr<SourceCameraPropertyPresenterImpl> presenter_;
  bool initialised_ = false;
};

// Bases are constructed in the order listed, so the delegate part does not exist yet while
// CameraPropertyPage is being built. During that time a pointer to it may be stored but not
// called.
class CameraSettingsPage : public CameraPropertyPage,
                           public CameraPropertyViewDelegate,
                           public views::ButtonListener,
                           public OrvelleComboboxExDelegate {
 public:
  explicit CameraSettingsPage(obs_proxy::SceneItem* item);
  ~CameraSettingsPage() override;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoCombobox* device_box() const { return device_box_; }
  KessamoLabelButton* config_button() const { return config_button_; }
  KessamoCombobox* resolution_box() const { return resolution_box_; }
  KessamoCombobox* audio_box() const { return audio_box_; }
  SourceVolumeControlView* volume_row() const { return volume_row_; }
  KessamoLabelButton* flip_h_button() const { return flip_h_button_; }
  KessamoLabelButton* flip_v_button() const { return flip_v_button_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  // The one page save that can refuse: the engine test expects false when the new name is taken.
  // The other two pages return true, as their changes are already on the source.
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // CameraPropertyViewDelegate:
  void OnDeviceUpdated() override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 protected:
  // Overridden because the base leaves it pure. Volume has a control of its own, volume_row_,
  // instead of a slider row.
  void ApplySlider(views::Slider* sender, float value) override {}

 private:
  void FillResolutions();
  std::string SelectedDevice() const;

  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoCombobox* device_box_ = nullptr;
  KessamoLabelButton* config_button_ = nullptr;
  KessamoCombobox* resolution_box_ = nullptr;
  KessamoCombobox* audio_box_ = nullptr;
  SourceVolumeControlView* volume_row_ = nullptr;
  KessamoLabelButton* flip_h_button_ = nullptr;
  KessamoLabelButton* flip_v_button_ = nullptr;
};

class CameraBeautyPage : public CameraPropertyPage, public views::ButtonListener {
 public:
  static constexpr int kFilterCount = 8;

  explicit CameraBeautyPage(obs_proxy::SceneItem* item);
  ~CameraBeautyPage() override;

  // These four accessors fix the row order: lighten, blur, contrast, brightness. They do not check
  // bounds, so they are valid only once four rows are in sliders_.
  KessamoSlider* lighten_slider() const { return sliders_[0].slider; }
  KessamoSlider* blur_slider() const { return sliders_[1].slider; }
  KessamoSlider* contrast_slider() const { return sliders_[2].slider; }
  KessamoSlider* brightness_slider() const { return sliders_[3].slider; }
  // Valid for 0 to kFilterCount - 1. Button numbers are one below the filter numbers on the
  // source: the engine test clicks button 2 and reads back filter 3.
  KessamoImageRadioButton* filter_button(int index) const { return filter_buttons_[index]; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool SaveSetupChange() override { return true; }
  bool CancelSetupChange() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // Receives a position from 0 to 1, not a setting. The engine test expects contrast position 0 to
  // give -50 and contrast 0 to sit in the middle.
  void ApplySlider(views::Slider* sender, float value) override;

 private:
  // Null until the buttons are created, so filter_button() is of use only after that.
  KessamoImageRadioButton* filter_buttons_[kFilterCount] = {};
};

class CameraColorPage : public CameraPropertyPage, public views::ButtonListener {
 public:
  static constexpr int kStickerCount = 8;

  explicit CameraColorPage(obs_proxy::SceneItem* item);
  ~CameraColorPage() override;

  // As with the filters, the source counts from one: the engine test clicks button 4 and reads
  // back sticker 5.
  KessamoImageRadioButton* sticker_button(int index) const { return sticker_buttons_[index]; }
  KessamoCheckbox* chroma_box() const { return chroma_box_; }
  // 0 green, 1 blue, 2 magenta.
  KessamoColorRadioButton* key_color_button(int type) const { return key_color_buttons_[type]; }
  // Row order here is similarity, smoothness, key opacity, spill. A row added in front would shift
  // all four accessors.
  KessamoSlider* similarity_slider() const { return sliders_[0].slider; }
  KessamoSlider* smoothness_slider() const { return sliders_[1].slider; }
  KessamoSlider* key_opacity_slider() const { return sliders_[2].slider; }
  KessamoSlider* spill_slider() const { return sliders_[3].slider; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool SaveSetupChange() override { return true; }
  bool CancelSetupChange() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // The rows differ in range from the beauty page: the engine test expects similarity 1000 at
  // position 1, where blur ends at 100.
  void ApplySlider(views::Slider* sender, float value) override;

 private:
  // With the chroma key off, the engine test expects the key controls to be disabled but to keep
  // their positions, so that switching it on again brings back the same values.
  void UpdateKeyControls();
  int CheckedKeyColor() const;

  KessamoImageRadioButton* sticker_buttons_[kStickerCount] = {};
  KessamoCheckbox* chroma_box_ = nullptr;
  // The index is the colour type itself, so unlike stickers and filters there is no offset of one.
  KessamoColorRadioButton* key_color_buttons_[3] = {};
};
