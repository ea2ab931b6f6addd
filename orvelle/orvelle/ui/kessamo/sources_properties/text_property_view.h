// The property editor of text items: name, the text or the text file it is
// read from, the font (face, size, style, colour), the outline, the two
// scroll speeds and the opacity. The look acts on the source at once and
// Cancel puts it back; the text, the file, the read-from-file switch and
// the name are written on OK. The face box lists the families matching
// what is typed into it. Views are not thread safe: use them on the UI
// thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class KessamoCheckbox;
class KessamoCombobox;
class KessamoLabelButton;
class KessamoNativeEditView;
class KessamoSlider;
class KessamoTextfieldView;
class OrvelleLabel;
class SourceTextPropertyPresenterImpl;

namespace obs_proxy {
class SceneItem;
}

class TextPropertyView : public SourcePropertyContentView,
                         public views::ButtonListener,
                         public views::SliderListener,
                         public OrvelleComboboxExDelegate {
 public:
  // The groups of settings one control writes.
  enum Group { kNone = -1, kFont = 0, kOutline = 1, kScrollX = 2, kScrollY = 3, kOpacity = 4 };

  explicit TextPropertyView(obs_proxy::SceneItem* item);
  ~TextPropertyView() override;
  TextPropertyView(const TextPropertyView&) = delete;
  TextPropertyView& operator=(const TextPropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoNativeEditView* text_edit() const { return text_edit_; }
  KessamoCheckbox* read_file_box() const { return read_file_box_; }
  KessamoLabelButton* browse_button() const { return browse_button_; }
  KessamoTextfieldView* path_field() const { return path_field_; }
  KessamoCombobox* face_box() const { return face_box_; }
  KessamoCombobox* size_box() const { return size_box_; }
  KessamoCombobox* style_box() const { return style_box_; }
  KessamoLabelButton* color_button() const { return color_button_; }
  KessamoCheckbox* outline_box() const { return outline_box_; }
  KessamoLabelButton* outline_color_button() const { return outline_color_button_; }
  KessamoSlider* outline_size_slider() const { return sliders_[0].slider; }
  KessamoSlider* scroll_x_slider() const { return sliders_[1].slider; }
  KessamoSlider* scroll_y_slider() const { return sliders_[2].slider; }
  KessamoSlider* opacity_slider() const { return sliders_[3].slider; }
  // The value label beside |slider|, or null.
  OrvelleLabel* value_label(const views::Slider* slider) const;
  SourceTextPropertyPresenterImpl* presenter() const { return presenter_.get(); }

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
  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;
  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;
  void ContentsChanged(OrvelleComboboxEx* sender, const base::string16& text) override;
  void OnEditFocusLost(OrvelleComboboxEx* sender, const base::string16& text, int reason) override;
  base::string16 GetTextForEdit(OrvelleComboboxEx* sender, const base::string16& label_text) override;

 private:
  void ApplyChange(int group);
  void ApplyFont();
  void ApplyOutline();
  void UpdateControlStates();
  void FillFontBoxes();
  // Fills the face box with every family and selects the chosen face; a
  // face this machine lacks is kept as a last item of its own, so that the
  // box shows the name the item saves.
  void FillFaceBox();
  // The face box's tooltip says which family draws a face that is not
  // installed; it is empty for an installed one.
  void UpdateFaceTooltip();
  void ShowFontFamilyMatches(const base::string16& keyword);
  // Selects the size item |text|, appended first when the box lacks it.
  void SelectSize(const base::string16& text);
  // Opens the colour picker over |button| on |colour|.
  void PickColor(KessamoLabelButton* button, uint32_t* colour);

  bool initialised_ = false;
  uint32_t text_color_ = 0;
  uint32_t outline_color_ = 0;
  // The face in force while the face box is being typed in.
  base::string16 chosen_face_;
  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoNativeEditView* text_edit_ = nullptr;
  KessamoCheckbox* read_file_box_ = nullptr;
  KessamoLabelButton* browse_button_ = nullptr;
  KessamoTextfieldView* path_field_ = nullptr;
  KessamoCombobox* face_box_ = nullptr;
  KessamoCombobox* size_box_ = nullptr;
  KessamoCombobox* style_box_ = nullptr;
  KessamoLabelButton* color_button_ = nullptr;
  KessamoCheckbox* outline_box_ = nullptr;
  KessamoLabelButton* outline_color_button_ = nullptr;
  // Outline size, horizontal and vertical scroll, opacity; tagged with
  // their group.
  std::vector<property_form::SliderRow> sliders_;
  std::unique_ptr<SourceTextPropertyPresenterImpl> presenter_;
};
