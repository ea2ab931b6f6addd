/*
 * Builds the slide-show editor and carries its edits to a presenter. InitViews() makes and lays
 * out the controls, then InitData() fills them from the presenter and takes the snapshot that
 * Cancel restores. After that, changes to the transition, times and check boxes go through
 * ApplyChange(), which sets one value and updates the item at once. Changes to the file list go to
 * the rows and the presenter side by side and are committed only by SaveSetupChange().
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/album_property_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/files/file_path.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_album_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/border.h"
#include "ui/views/layout/fill_layout.h"

namespace {

// The top of the scale shown in the label; the presenter is given the slider's ratio, not this
// number.
constexpr int kSlideTimeMax = 10000;
constexpr int kTransitionTimeMax = 5000;
// Slightly more than a hundredth, so adding it moves the rounded ratio on, except at the floor:
// 0.5 becomes 0.5101, which rounds to 0.51.
constexpr float kSliderStep = 1.f / 99;
constexpr int kListHeight = 150;
constexpr SkColor kListBorderColor = 0xFFD7D7D7;
// The order matters: InitData() uses the index as the item's value, and that number is what the
// presenter gets and returns as the transition.
constexpr int kTransitionTexts[] = {IDS_ALBUM_TRANSITION_CUT, IDS_ALBUM_TRANSITION_SWIPE, IDS_ALBUM_TRANSITION_SLIDE,
                                    IDS_ALBUM_TRANSITION_FADE};

// Times move in hundredths of the slider, never below the first step.
float RoundedRatio(float value) {
  // 0.256 gives 0.26; 0.004 would round to 0 and is raised to 0.01, so a time never becomes zero.
  return std::max(std::round(value * 100) / 100, 0.01f);
}

base::string16 Decimal(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

}  // namespace

SourcePropertyContentView* CreateAlbumPropertyView(obs_proxy::SceneItem* item) {
  return new AlbumPropertyView(item);
}

// The label may cut a long path short, so the row keeps the whole path in path_ and shows it in
// the tooltip.
AlbumFileItemView::AlbumFileItemView(ListView* list, const base::string16& path)
    : ListItemView(list), path_(path), label_(new OrvelleLabel(path)) {
  set_border(views::Border::CreateEmptyBorder(0, 12, 0, 12));
  SetLayoutManager(new views::FillLayout);
  ApplyLabelStyleNormal(label_);
  label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  label_->SetElideBehavior(views::Label::ELIDE_AT_END);
  label_->SetTooltipText(path);
  label_->SetTextColor(kTextColor);
  AddChildView(label_);
}

AlbumFileItemView::~AlbumFileItemView() = default;

void AlbumFileItemView::OnSelectedChanged(bool by_api) {
  label_->SetTextColor(IsSelected() ? kSelectedTextColor : kTextColor);
}

// Only the presenter is made here; the controls stay null until InitViews().
AlbumPropertyView::AlbumPropertyView(obs_proxy::SceneItem* item)
    : presenter_(std::make_unique<SourceAlbumPropertyPresenterImpl>(item)) {}

AlbumPropertyView::~AlbumPropertyView() = default;

void AlbumPropertyView::InitViews() {
  using views::GridLayout;
  using property_form::CreateRowLabel;
  auto button = [this](int text_id) {
    return new KessamoFunctionLabelButton(this, GetLocalizedString(text_id), kStyleFunction);
  };
  name_edit_ = new KessamoNativeEditView;
  add_images_button_ = button(IDS_ALBUM_PROPERTY_ADD_IMAGES);
  add_folder_button_ = button(IDS_ALBUM_PROPERTY_ADD_FOLDER);
  delete_button_ = button(IDS_ALBUM_PROPERTY_DELETE);
  clear_button_ = button(IDS_ALBUM_PROPERTY_CLEAR);
  file_list_ = new ListView(nullptr);
  // A row is one and a half font heights tall, cut to a whole number: a font height of 15 gives
  // 22.
  file_list_->SetItemSize(gfx::Size(0, std::max(0, static_cast<int>(kFontPrimary.GetHeight() * 1.5))), false);
  // All three states share one colour, so a selected row is told apart by the text colour set in
  // AlbumFileItemView::OnSelectedChanged().
  for (int color : {ListView::kNormalColor, ListView::kHoverColor, ListView::kSelectedColor})
    file_list_->SetItemColor(color, 0xFFFFFFFF, false);
  file_list_->GetScrollView()->set_border(views::Border::CreateSolidBorder(1, kListBorderColor));
  auto* hint = new KessamoLabel(GetLocalizedString(IDS_ALBUM_PROPERTY_LIST_HINT));
  hint->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  transition_box_ = new KessamoCombobox(false);
  transition_box_->set_delegate(this);
  slide_time_slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, 0);
  transition_time_slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, 0);
  for (KessamoSlider* slider : {slide_time_slider_, transition_time_slider_})
    slider->set_keyboard_increment(kSliderStep);
  // The starting texts match the smallest ratio, 0.01: 100 of 10000 here and 50 of 5000 below.
  slide_time_label_ = property_form::CreateValueLabel(u"100");
  transition_time_label_ = property_form::CreateValueLabel(u"50");
  loop_box_ = new KessamoCheckbox(GetLocalizedString(IDS_ALBUM_PROPERTY_LOOP));
  random_box_ = new KessamoCheckbox(GetLocalizedString(IDS_ALBUM_PROPERTY_RANDOM));
  for (KessamoCheckbox* box : {loop_box_, random_box_})
    box->set_listener(this);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);

  // Puts the views side by side at their preferred sizes, with the gap before each one but the
  // first: four buttons get three gaps.
  auto row_of = [](std::initializer_list<views::View*> views, int gap) {
    auto* row = new views::View;
    auto* row_layout = new GridLayout(row);
    row->SetLayoutManager(row_layout);
    views::ColumnSet* columns = row_layout->AddColumnSet(0);
    bool first = true;
    for (size_t i = 0; i < views.size(); ++i) {
      if (!first)
        columns->AddPaddingColumn(0, gap);
      first = false;
      columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    }
    // This column alone has a weight, so it takes the spare width and the views stay together at
    // the left.
    columns->AddPaddingColumn(1, 0);
    row_layout->StartRow(0, 0);
    for (views::View* view : views)
      row_layout->AddView(view);
    return row;
  };
  auto* name_row = new views::View;
  {
    auto* name_layout = new GridLayout(name_row);
    name_row->SetLayoutManager(name_layout);
    views::ColumnSet* columns = name_layout->AddColumnSet(0);
    // The edit field takes all the spare width; the tip button beside it keeps its own size.
    columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
    columns->AddPaddingColumn(0, 12);
    columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    name_layout->StartRow(0, 0);
    name_layout->AddView(name_edit_);
    name_layout->AddView(new KessamoHoverTipButton(GetLocalizedString(IDS_PROPERTY_TIP_TITLE),
                                                   GetLocalizedString(IDS_ALBUM_PROPERTY_NAME_TIP),
                                                   views::BubbleBorder::BOTTOM_RIGHT));
  }

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_ALBUM_PROPERTY_TITLE));
  layout->AddView(name_row);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_ALBUM_PROPERTY_FILES));
  layout->AddView(row_of({add_images_button_, add_folder_button_, delete_button_, clear_button_}, 12));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  // An empty view fills the label column; without it the list would land there instead of under
  // the buttons.
  layout->AddView(new views::View);
  // The list goes in through its scroll view, at a fixed height scaled for the display, so a long
  // list scrolls and does not stretch the form.
  layout->AddView(file_list_->GetScrollView(), 1, 1, GridLayout::FILL, GridLayout::FILL, 0,
                  GetLengthByDPIScale(kListHeight));
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 0);
  layout->AddView(new views::View);
  layout->AddView(hint);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_ALBUM_PROPERTY_TRANSITION));
  layout->AddView(transition_box_);
  // The longest text either label needs; the transition row gets it too, though its scale ends at
  // 5000.
  const base::string16 widest = u"10000";
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_ALBUM_PROPERTY_SLIDE_TIME));
  layout->AddView(property_form::CreateSliderRow(slide_time_slider_, slide_time_label_, widest));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_ALBUM_PROPERTY_TRANSITION_TIME));
  layout->AddView(property_form::CreateSliderRow(transition_time_slider_, transition_time_label_, widest));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_ALBUM_PROPERTY_PLAYBACK));
  layout->AddView(row_of({loop_box_, random_box_}, 12));
}

void AlbumPropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  for (const base::string16& path : presenter_->GetFiles()) {
    // Row and presenter entry are added in pairs, so an index means the same file in both;
    // deleting relies on this.
    AddFileRow(path);
    presenter_->AddFile(path);
  }
  for (int i = 0; i < static_cast<int>(std::size(kTransitionTexts)); ++i)
    transition_box_->AddItem(GetLocalizedString(kTransitionTexts[i]), static_cast<int64_t>(i));
  const int transition = presenter_->GetTransition();
  // Looks the stored transition up by value. A number outside 0 to 3 matches no item, and nothing
  // is selected here.
  for (int i = 0; i < transition_box_->GetItemCount(); ++i) {
    if (transition_box_->GetItem(i)->value == transition)
      transition_box_->SetSelectedIndex(i);
  }
  // initialised_ is still false, so a change reported from these two calls sets the label and
  // hands the rounded ratio to the presenter.
  slide_time_slider_->SetValue(presenter_->GetSlideTime());
  transition_time_slider_->SetValue(presenter_->GetTransitionSpeed());
  loop_box_->SetChecked(presenter_->GetLoop());
  random_box_->SetChecked(presenter_->GetRandomize());
  // Taken after all controls are filled, so Cancel returns to the state the user first saw. From
  // the next line on, slider changes made by code are ignored.
  presenter_->Snapshot();
  initialised_ = true;
}

bool AlbumPropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

bool AlbumPropertyView::SaveSetupChange() {
  // Before InitData() the controls hold no data of the item, so saving then would write blanks
  // over it.
  if (!initialised_)
    return false;
  // The edited file list is committed before the update, so that the update can include it.
  presenter_->CommitFiles();
  presenter_->Update();
  // The result is that of saving the name alone; files and settings have been applied by this
  // point.
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

bool AlbumPropertyView::CancelSetupChange() {
  presenter_->Restore();
  return true;
}

gfx::ImageSkia AlbumPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_PICTURE);
}

base::string16 AlbumPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_ALBUM_PROPERTY_TITLE);
}

void AlbumPropertyView::AddFileRow(const base::string16& path) {
  // The list lays its rows out itself: the window's layout leaves the list
  // alone while the scroll view keeps its size.
  file_list_->AppendItem(new AlbumFileItemView(file_list_, path), true);
}

// Runs the dialog for pictures or for folders and appends what was chosen. Paths are not compared
// with those already listed, so one chosen twice gets two rows.
void AlbumPropertyView::AddChosenPaths(int dialog_type) {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(static_cast<views::View*>(
      dialog_type == SelectFileDialog::SELECT_FOLDER ? add_folder_button_ : add_images_button_));
  dialog->ClearFilters();
  // A folder dialog gets no filter, since the filter is made of picture file extensions.
  if (dialog_type != SelectFileDialog::SELECT_FOLDER)
    property_form::SetFileFilter(dialog.get(), IDS_FILE_FILTER_IMAGES, orvelle::GetImageFileExtensions());
  // A dialog closed without a choice leaves both lists as they were.
  if (!dialog->RunDialog(dialog_type))
    return;
  for (const base::FilePath& path : dialog->GetSelectedPaths()) {
    const base::string16 text = base::UTF8ToUTF16(path.value());
    AddFileRow(text);
    presenter_->AddFile(text);
  }
}

// Only the check boxes act on the item at once. The file buttons change the rows and the
// presenter's list and call no update.
void AlbumPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == add_images_button_) {
    AddChosenPaths(SelectFileDialog::SELECT_OPEN_MULTI_FILE);
  } else if (sender == add_folder_button_) {
    AddChosenPaths(SelectFileDialog::SELECT_FOLDER);
  } else if (sender == delete_button_) {
    const int index = file_list_->GetFirstSelectedIndex();
    // A negative index means no row is selected.
    if (index < 0)
      return;
    // The list gives the removed row back, and it is freed here. The same index then names the
    // matching presenter entry, so both removals must stay together.
    delete file_list_->RemoveItemAt(index);
    presenter_->RemoveFile(index);
  } else if (sender == clear_button_) {
    file_list_->RemoveAllItems(true);
    presenter_->ClearFiles();
  } else if (sender == loop_box_) {
    ApplyChange(kLoop);
  } else if (sender == random_box_) {
    ApplyChange(kRandom);
  }
}

void AlbumPropertyView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                           views::SliderChangeReason reason) {
  // While the data loads a slider change counts as the user's, so a stored
  // time that is not a whole step becomes one before the snapshot.
  if (initialised_ && reason != views::VALUE_CHANGED_BY_USER)
    return;
  // Label and presenter both get the value through RoundedRatio(), so a thumb at 0.256 is shown
  // and applied as 0.26.
  if (sender == slide_time_slider_) {
    slide_time_label_->SetText(Decimal(RatioToValue(RoundedRatio(value), 0, kSlideTimeMax)));
    ApplyChange(kSlideTime);
  } else if (sender == transition_time_slider_) {
    transition_time_label_->SetText(Decimal(RatioToValue(RoundedRatio(value), 0, kTransitionTimeMax)));
    ApplyChange(kTransitionTime);
  }
}

// Has no test of initialised_: a selection reported during InitData() just writes back the value
// that was read.
void AlbumPropertyView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  ApplyChange(kTransition);
}

// Reads the new value from the control itself, so the control must already hold it when this is
// called. Each call sets one value and then updates the item.
void AlbumPropertyView::ApplyChange(int change) {
  switch (change) {
    case kNone:
      return;
    case kTransition: {
      const OrvelleComboboxItem* item = transition_box_->GetItem(transition_box_->selected_index());
      // Without a selected item there is nothing to set, and the update is skipped as well.
      if (!item)
        return;
      presenter_->SetTransition(static_cast<int>(item->value));
      break;
    }
    case kSlideTime:
      presenter_->SetSlideTime(RoundedRatio(slide_time_slider_->value()));
      break;
    case kTransitionTime:
      presenter_->SetTransitionSpeed(RoundedRatio(transition_time_slider_->value()));
      break;
    case kLoop:
      presenter_->SetLoop(loop_box_->checked());
      break;
    case kRandom:
      presenter_->SetRandomize(random_box_->checked());
      break;
    // An unknown number sets nothing but still reaches the update below, unlike kNone, which
    // returns early.
    default:
      break;
  }
  presenter_->Update();
}
