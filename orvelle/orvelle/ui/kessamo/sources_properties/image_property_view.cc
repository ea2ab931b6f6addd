/*
 * Edits an image item's name, file, opacity and orientation. Opacity and turns go through the
 * presenter to the item at once, while the name and the file wait in their edits for
 * SaveSetupChange. InitViews has to run before InitData, which fills the controls and takes the
 * snapshot that CancelSetupChange restores. A turn pressed while the item has no picture is kept
 * in waiting_turns_; saving hands these to a repeating delayed task that applies them in order
 * once the picture has a size.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/image_property_view.h"

#include <string>

#include "base/files/file_path.h"
#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "base/time/time.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_collection_access.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_image_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "resources/orvelle_resource_ids.h"

SourcePropertyContentView* CreateImagePropertyView(obs_proxy::SceneItem* item) {
  return new ImagePropertyView(item);
}

namespace {

// The engine sizes a source from its new file a frame or so after the
// update; the waits give it a second.
constexpr int kTurnWaitAttempts = 50;
// 50 waits of 20 ms make 1000 ms. The first look comes without a wait, so there are up to 51
// looks, with attempts_left running from 50 down to 0.
constexpr base::TimeDelta kTurnWaitInterval = base::TimeDelta::FromMilliseconds(20);

// Compares exactly on purpose: both values are read from the same item around one turn, and the
// question is whether anything changed at all, not whether two placements look alike.
bool SameTransform(const obs_proxy::SceneItemTransform& a, const obs_proxy::SceneItemTransform& b) {
  return a.rotation == b.rotation && a.x == b.x && a.y == b.y && a.scale_x == b.scale_x && a.scale_y == b.scale_y;
}

// Acts on the item directly, not through a presenter as ApplyChange does, so it needs no open
// editor when it runs from a delayed task. Values that are not turns do nothing.
void Turn(obs_proxy::SceneItem* item, int change) {
  switch (change) {
    case ImagePropertyView::kRotateRight:
      item->RotateRight();
      return;
    case ImagePropertyView::kRotateLeft:
      item->RotateLeft();
      return;
    case ImagePropertyView::kFlipVertical:
      item->FlipVertical();
      return;
    case ImagePropertyView::kFlipHorizontal:
      item->FlipHorizontal();
      return;
    default:
      return;
  }
}

// Gives an item of the current scene, found by name on every look (it may
// go meanwhile), the turns chosen before it had a picture, once its picture
// has a size. A turn acts only on a selected item; the item is selected for
// the turns and then left as it was.
void ApplyTurnsOnceSized(const std::string& item_name, const std::vector<int>& turns, int attempts_left) {
  obs_proxy::SceneCollection* collection = GetCurrentSceneCollection();
  obs_proxy::Scene* scene = collection ? collection->current_scene() : nullptr;
  obs_proxy::SceneItem* item = scene ? scene->GetItem(item_name) : nullptr;
  // A missing collection, scene or item ends the waiting, as no further task is posted. The check
  // for an empty list also guards turns.front() below.
  if (!item || turns.empty())
    return;
  const bool selected = item->IsSelected();
  item->SetSelected(true);
  const obs_proxy::SceneItemTransform before = item->GetTransform();
  // The first turn doubles as the test for a picture. If the transform stays the same, the turn
  // had no effect and can be tried again on the next look without being applied twice.
  Turn(item, turns.front());
  const bool taken = !SameTransform(item->GetTransform(), before);
  if (taken) {
    // Starts at 1 because the first turn has already acted. With a right turn and a flip waiting,
    // each early look tries the right turn alone; the look where it takes adds the flip.
    for (size_t i = 1; i < turns.size(); ++i)
      Turn(item, turns[i]);
  }
  // Done on every look, also the ones without effect, so the selection does not stay changed
  // between two tries.
  item->SetSelected(selected);
  if (taken || attempts_left <= 0)
    return;
  // Bind stores copies of the name and the turns, so the task holds no pointer to the item or the
  // editor and does not mind that SaveSetupChange clears its own list.
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE, base::Bind(&ApplyTurnsOnceSized, item_name, turns, attempts_left - 1), kTurnWaitInterval);
}

}  // namespace

ImagePropertyView::ImagePropertyView(obs_proxy::SceneItem* item)
    : item_(item), presenter_(std::make_unique<SourceImagePropertyPresenterImpl>(item)) {}

ImagePropertyView::~ImagePropertyView() = default;

views::View* ImagePropertyView::CreateButtonPair(KessamoLabelButton* first, KessamoLabelButton* second) {
  using views::GridLayout;
  auto* pair = new views::View;
  auto* layout = new GridLayout(pair);
  pair->SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  // This last column takes all the spare width, which keeps the two buttons together at the left.
  columns->AddPaddingColumn(1, 0);
  layout->StartRow(0, 0);
  layout->AddView(first);
  layout->AddView(second);
  return pair;
}

void ImagePropertyView::InitViews() {
  using views::GridLayout;
  using property_form::CreateRowLabel;
  // All the buttons report to this view, and ButtonPressed tells them apart by their pointers.
  auto button = [this](int text_id) {
    return new KessamoFunctionLabelButton(this, GetLocalizedString(text_id), kStyleFunction);
  };
  name_edit_ = new KessamoNativeEditView;
  file_edit_ = new KessamoNativeEditView;
  browse_button_ = button(IDS_PROPERTY_BROWSE);
  opacity_slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, 0);
  value_label_ = property_form::CreateValueLabel(u"0");
  rotate_right_button_ = button(IDS_IMAGE_PROPERTY_ROTATE_RIGHT);
  rotate_left_button_ = button(IDS_IMAGE_PROPERTY_ROTATE_LEFT);
  flip_horizontal_button_ = button(IDS_IMAGE_PROPERTY_FLIP_H);
  flip_vertical_button_ = button(IDS_IMAGE_PROPERTY_FLIP_V);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // The file row has no label, so it gets a column set of its own: the indent, an edit of fixed
  // width and the browse button. StartRow picks it by its id, 1.
  views::ColumnSet* file = layout->AddColumnSet(1);
  file->AddPaddingColumn(0, indent_width_);
  file->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, control_column_width_,
                  control_column_width_);
  file->AddPaddingColumn(0, 12);
  file->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  file->AddPaddingColumn(0, 21);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_PROPERTY_NAME));
  layout->AddView(name_edit_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(file_edit_);
  layout->AddView(browse_button_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_IMAGE_PROPERTY_OPACITY));
  layout->AddView(property_form::CreateSliderRow(opacity_slider_, value_label_, u"100"));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_IMAGE_PROPERTY_ROTATE));
  layout->AddView(CreateButtonPair(rotate_right_button_, rotate_left_button_));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_IMAGE_PROPERTY_FLIP));
  layout->AddView(CreateButtonPair(flip_horizontal_button_, flip_vertical_button_));
}

void ImagePropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  file_edit_->SetText(presenter_->GetFilePath());
  opacity_slider_->SetValue(presenter_->GetOpacity());
  // Taken after the controls are filled, since setting the slider can already write the opacity.
  // The flag follows last because it is what shuts out such writes from then on.
  presenter_->Snapshot();
  initialised_ = true;
}

// Only the name can be refused here; the file path is not looked at.
bool ImagePropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

bool ImagePropertyView::SaveSetupChange() {
  // Before InitData the edits do not hold the item's values, and saving them would overwrite its
  // file and name.
  if (!initialised_)
    return false;
  presenter_->SetFilePath(file_edit_->GetText());
  presenter_->Update();
  // If the name is not saved, the waiting turns are kept for the next OK.
  if (!SaveSourceName(presenter_.get(), name_edit_->GetText()))
    return false;
  // Runs after the name is saved because the item is found again by name, and that must be the new
  // one.
  if (!waiting_turns_.empty())
    ApplyTurnsOnceSized(item_->name(), waiting_turns_, kTurnWaitAttempts);
  // The turns now belong to the task; left here, a second save would apply them again.
  waiting_turns_.clear();
  return true;
}

bool ImagePropertyView::CancelSetupChange() {
  // These turns never reached the item, so forgetting them is enough; Restore deals with the
  // changes made at once.
  waiting_turns_.clear();
  presenter_->Restore();
  return true;
}

gfx::ImageSkia ImagePropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_PICTURE);
}

base::string16 ImagePropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_IMAGE_PROPERTY_TITLE);
}

void ImagePropertyView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                           views::SliderChangeReason reason) {
  // While the data loads, the value read is written back once, before the
  // snapshot; afterwards only the user's changes count.
  if (sender != opacity_slider_ || (initialised_ && reason != views::VALUE_CHANGED_BY_USER))
    return;
  // The slider works in ratios from 0 to 1 and the label in whole numbers from 0 to 100: 0.5 shows
  // as 50.
  value_label_->SetText(base::UTF8ToUTF16(std::to_string(RatioToValue(value, 0, 100))));
  ApplyChange(kOpacity);
}

void ImagePropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == browse_button_) {
    std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(browse_button_);
    property_form::SetFileFilter(dialog.get(), IDS_FILE_FILTER_IMAGES, orvelle::GetImageFileExtensions());
    // Starts from the text in the edit, so a path typed or chosen but not yet saved is where the
    // dialog opens.
    dialog->SetInitialPath(base::FilePath(base::UTF16ToUTF8(file_edit_->GetText())));
    // A chosen file only changes the edit's text; the item gets it on saving. A dismissed dialog
    // leaves the text as it was.
    if (dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE))
      file_edit_->SetText(base::UTF8ToUTF16(dialog->GetSelectedPath().value()));
    return;
  }
  if (sender == rotate_right_button_)
    ApplyTurn(kRotateRight);
  else if (sender == rotate_left_button_)
    ApplyTurn(kRotateLeft);
  else if (sender == flip_vertical_button_)
    ApplyTurn(kFlipVertical);
  else if (sender == flip_horizontal_button_)
    ApplyTurn(kFlipHorizontal);
}

// Tries the turn at once and queues it only if nothing moved and the item has no file. The path
// asked for is the presenter's, not the edit's: a new item still counts as having no picture after
// browsing, until OK stores the file. Two presses of the same button queue two entries.
void ImagePropertyView::ApplyTurn(int change) {
  const obs_proxy::SceneItemTransform before = item_->GetTransform();
  ApplyChange(change);
  // An item without a picture yet (a new one whose file waits for OK) has
  // nothing to turn; the turn waits for the picture.
  if (SameTransform(item_->GetTransform(), before) && presenter_->GetFilePath().empty())
    waiting_turns_.push_back(change);
}

void ImagePropertyView::ApplyChange(int change) {
  switch (change) {
    case kNone:
      return;
    case kOpacity:
      presenter_->SetOpacity(opacity_slider_->value());
      // Opacity is carried by a filter on the source, so the filters are updated and not the
      // source's own settings.
      presenter_->UpdateFilters();
      return;
    case kRotateRight:
      presenter_->RotateRight();
      return;
    case kRotateLeft:
      presenter_->RotateLeft();
      return;
    case kFlipVertical:
      presenter_->FlipVertical();
      return;
    case kFlipHorizontal:
      presenter_->FlipHorizontal();
      return;
    default:
      presenter_->UpdateFilters();
      return;
  }
}
