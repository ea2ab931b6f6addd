// The property editor of slide-show items: name, the list of pictures and
// folders (edited here, written on OK), the transition, the time per slide
// and per transition, loop and random order (live; Cancel puts them back).
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/controls/listview.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class KessamoCheckbox;
class KessamoCombobox;
class KessamoLabelButton;
class KessamoNativeEditView;
class KessamoSlider;
class OrvelleLabel;
class SourceAlbumPropertyPresenterImpl;

namespace obs_proxy {
class SceneItem;
}

// One row of the picture list: the path, elided at its end.
class AlbumFileItemView : public ListItemView {
 public:
  // Text colours are the only mark of selection, as the list paints its rows alike in every state.
  static constexpr SkColor kSelectedTextColor = 0xFF0EBEFF;
  static constexpr SkColor kTextColor = 0xFFA1B2BF;

  AlbumFileItemView(ListView* list, const base::string16& path);
  ~AlbumFileItemView() override;

  // The full path, whatever part of it the label has room for.
  const base::string16& path() const { return path_; }
  OrvelleLabel* label() const { return label_; }

 protected:
  // ListItemView:
  void OnSelectedChanged(bool by_api) override;

 private:
  base::string16 path_;
  // Belongs to the view tree as a child of this row, so it is not deleted here.
  OrvelleLabel* label_;
};

// Call InitViews() first, then InitData(), and end with SaveSetupChange() or CancelSetupChange().
// The view is the listener of its own controls, so a change comes back to it, is rounded or looked
// up, and goes on to the presenter, which holds the item's settings.
class AlbumPropertyView : public SourcePropertyContentView,
                          public views::ButtonListener,
                          public views::SliderListener,
                          public OrvelleComboboxExDelegate {
 public:
  explicit AlbumPropertyView(obs_proxy::SceneItem* item);
  ~AlbumPropertyView() override;
  // Not copyable: the controls report to this one object, and the presenter has a single owner.
  AlbumPropertyView(const AlbumPropertyView&) = delete;
  AlbumPropertyView& operator=(const AlbumPropertyView&) = delete;

  // The getters return null until InitViews() has run; the controls remain owned by the view tree.
  KessamoNativeEditView* name_edit() const { return name_edit_; }
  ListView* file_list() const { return file_list_; }
  KessamoLabelButton* add_images_button() const { return add_images_button_; }
  KessamoLabelButton* add_folder_button() const { return add_folder_button_; }
  KessamoLabelButton* delete_button() const { return delete_button_; }
  KessamoLabelButton* clear_button() const { return clear_button_; }
  KessamoCombobox* transition_box() const { return transition_box_; }
  KessamoSlider* slide_time_slider() const { return slide_time_slider_; }
  OrvelleLabel* slide_time_label() const { return slide_time_label_; }
  KessamoSlider* transition_time_slider() const { return transition_time_slider_; }
  OrvelleLabel* transition_time_label() const { return transition_time_label_; }
  KessamoCheckbox* loop_box() const { return loop_box_; }
  KessamoCheckbox* random_box() const { return random_box_; }

  // SourcePropertySetup:
  void InitViews() override;
  // Uses the controls made by InitViews() without testing them for null. Meant to run once, as a
  // second call would append the files and transitions again.
  void InitData() override;
  bool CheckSetupValid() override;
  // Returns false and changes nothing before InitData() has finished.
  bool SaveSetupChange() override;
  // Restores the snapshot taken at the end of InitData() and always returns true.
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

 private:
  // One code for each live setting; name and files have none because they are written on saving.
  enum Change { kNone = -1, kTransition = 0, kSlideTime = 1, kTransitionTime = 2, kLoop = 3, kRandom = 4 };
  void ApplyChange(int change);
  // Adds the row only; the caller must add the same path to the presenter to keep the indices
  // equal.
  void AddFileRow(const base::string16& path);
  // Takes a SelectFileDialog type; SELECT_FOLDER chooses folders, other types choose pictures.
  void AddChosenPaths(int dialog_type);

  // Set at the end of InitData(). Until then slider changes of any reason are applied, and saving
  // is refused.
  bool initialised_ = false;
  // The pointers from here to random_box_ do not own their views.
  KessamoNativeEditView* name_edit_ = nullptr;
  ListView* file_list_ = nullptr;
  KessamoLabelButton* add_images_button_ = nullptr;
  KessamoLabelButton* add_folder_button_ = nullptr;
  KessamoLabelButton* delete_button_ = nullptr;
  KessamoLabelButton* clear_button_ = nullptr;
  KessamoCombobox* transition_box_ = nullptr;
  KessamoSlider* slide_time_slider_ = nullptr;
  OrvelleLabel* slide_time_label_ = nullptr;
  KessamoSlider* transition_time_slider_ = nullptr;
  OrvelleLabel* transition_time_label_ = nullptr;
  KessamoCheckbox* loop_box_ = nullptr;
  KessamoCheckbox* random_box_ = nullptr;
  // Also holds the edited file list, in the order of the rows, until it is committed.
  std::unique_ptr<SourceAlbumPropertyPresenterImpl> presenter_;
};
