/*
 * Builds the camera property content, either a short form or a tabbed view, and carries edits
 * between the controls and the source. In the short form InitViews() must come first, since
 * InitData() fills the controls it creates and records the device that a cancel goes back to.
 * Choosing another device writes it through the presenter and locks the device box until
 * OnDeviceUpdated() arrives with a new resolution list to load. Resolution and name stay in the
 * controls until SaveSetupChange(). The tabbed view holds no settings itself: it creates three
 * pages and passes save and cancel to them in tab order.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_view.h"

#include <algorithm>
#include <vector>

#include "base/logging.h"

#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_property_pages.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "resources/orvelle_resource_ids.h"

namespace {

using views::GridLayout;

constexpr int kNameLength = 16;

}  // namespace

SourcePropertyContentView* CreateCameraPropertyView(obs_proxy::SceneItem* item, int mode) {
  // Mode 1 alone selects the tabs; any other value falls through to the short form, which the
  // engine tests open with 0.
  if (mode == 1)
    return new CameraPropertyTabView(item);
  return new CameraPropertyView(item);
}

// CameraPropertyView ---------------------------------------------------------

CameraPropertyView::CameraPropertyView(obs_proxy::SceneItem* item)
    : presenter_(std::make_unique<SourceCameraPropertyPresenterImpl>(item, this)) {}

// Members are destroyed before base classes, so presenter_ goes while the delegate part of this
// view still exists.
CameraPropertyView::~CameraPropertyView() = default;

// Creates and places the controls without reading the source; texts and selections are left to
// InitData().
void CameraPropertyView::InitViews() {
  using property_form::CreateRowLabel;
  name_edit_ = new KessamoNativeEditView;
  name_edit_->SetMaxLength(kNameLength);
  device_box_ = new KessamoCombobox(false);
  resolution_box_ = new KessamoCombobox(false);
  device_box_->set_delegate(this);
  resolution_box_->set_delegate(this);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // The hints get a column set of their own: an indent, then two columns at their preferred width,
  // so their texts do not affect the label and control columns of set 0.
  views::ColumnSet* hints = layout->AddColumnSet(1);
  hints->AddPaddingColumn(0, indent_width_);
  hints->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  hints->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  hints->AddPaddingColumn(0, 21);

  const std::pair<int, views::View*> rows[] = {
      {IDS_PROPERTY_NAME, name_edit_},
      {IDS_CAMERA_PROPERTY_DEVICE, device_box_},
      {IDS_CAMERA_PROPERTY_RESOLUTION, resolution_box_},
  };
  for (const auto& [text_id, control] : rows) {
    // The name row comes first and gets 24 above it; the other two rows get 12. The text id serves
    // as the test for the first row.
    layout->AddPaddingRow(0, text_id == IDS_PROPERTY_NAME ? 24 : 12);
    layout->StartRow(0, 0);
    layout->AddView(CreateRowLabel(text_id));
    layout->AddView(control);
  }
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_CAMERA_ADD_HINT_1)));
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_CAMERA_ADD_HINT_2)));
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 1);
  // Skips the first hint column, so the third hint stands under the second one.
  layout->SkipColumns(1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_CAMERA_ADD_HINT_3)));
  no_camera_label_ = new OrvelleLabel(GetLocalizedString(IDS_CAMERA_NONE_FOUND));
  ApplyLabelStyleNormalDark(no_camera_label_);
  no_camera_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  no_camera_label_->SetMultiLine(true);
  // Lets a line break inside a word, so text without spaces can still wrap within the control
  // column.
  no_camera_label_->SetAllowCharacterBreak(true);
  no_camera_label_->SetVisible(false);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  // Leaves the label column empty, which lines the message up with the controls above it.
  layout->SkipColumns(1);
  layout->AddView(no_camera_label_);
}

// Lists are filled before anything is selected, because a selection by data needs the entry to be
// in the box already.
void CameraPropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  // The list is empty when there is no camera, without even the default entry, which is why
  // empty() below is enough to detect that case. With the two test cameras it has three entries.
  const std::vector<StringListItem> devices =
      presenter_->GetVideoDevices(GetLocalizedString(IDS_CAMERA_PROPERTY_DEFAULT_DEVICE));
  property_form::FillCombobox(device_box_, devices);
  // The item can be kept for a camera plugged in later, but it shows
  // nothing until then: the streamer is told so before choosing.
  no_camera_label_->SetVisible(devices.empty());
  if (devices.empty())
    LOG(WARNING) << "[camera source property dialog] no camera found";
  FillResolutions();
  // Read before the user can change the device; CancelSetupChange() writes this value back.
  initial_device_id_ = presenter_->GetVideoDeviceId();
  property_form::SelectComboboxData(device_box_, initial_device_id_);
  property_form::SelectComboboxData(resolution_box_, presenter_->GetResolution());
}

// The choices depend on the current device, so this runs again after a switch. Refilling replaces
// the entries, and an earlier choice is not reselected here.
void CameraPropertyView::FillResolutions() {
  property_form::FillCombobox(resolution_box_,
                              presenter_->GetResolutions(GetLocalizedString(IDS_GUIDE_RESOLUTION_DEFAULT)));
}

std::string CameraPropertyView::SelectedData(OrvelleComboboxEx* box) const {
  const OrvelleComboboxItem* item = box->GetItem(box->selected_index());
  // An empty device list leaves no item to select. The result is then an empty string, which the
  // callers pass on to the presenter unchecked.
  return item ? item->data : std::string();
}

// Only the name can be invalid; device and resolution come from lists.
bool CameraPropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

// Both settings are set before the single Update(). The result is that of the rename, which comes
// last, so device and resolution have already been passed on when it returns false.
bool CameraPropertyView::SaveSetupChange() {
  presenter_->SetVideoDeviceId(SelectedData(device_box_));
  presenter_->SetResolution(SelectedData(resolution_box_));
  presenter_->Update();
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

// Only the device needs undoing, since resolution and name are not written before a save.
// InitData() must have run, or there is no recorded device to return to.
bool CameraPropertyView::CancelSetupChange() {
  presenter_->SetVideoDeviceId(initial_device_id_);
  presenter_->Update();
  return true;
}

gfx::ImageSkia CameraPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_CAMERA);
}

base::string16 CameraPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_CAMERA_PROPERTY_TITLE);
}

// Ends the wait begun in OnSelectedIndexChanged(). The resolutions are reloaded first, so the box
// opens up again with a list that fits the new device.
void CameraPropertyView::OnDeviceUpdated() {
  FillResolutions();
  device_box_->SetEnabled(true);
}

void CameraPropertyView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  // A new resolution needs no action here, as SaveSetupChange() reads it from the box.
  if (sender != device_box_)
    return;
  const std::string device = SelectedData(device_box_);
  // The same device was picked again, so there is no switch to wait for. The box must stay enabled
  // here, because OnDeviceUpdated() is what enables it.
  if (device == presenter_->GetVideoDeviceId()) {
    FillResolutions();
    return;
  }
  presenter_->SetVideoDeviceId(device);
  // Disabled before registering, so that a report can only come afterwards. In the reverse order,
  // a report arriving within the call would be followed by the disabling and leave the box locked.
  device_box_->SetEnabled(false);
  presenter_->RegisterSceneItemDeferredUpdate();
}

// CameraPropertyTabView ------------------------------------------------------

CameraPropertyTabView::CameraPropertyTabView(obs_proxy::SceneItem* item) : item_(item) {}

CameraPropertyTabView::~CameraPropertyTabView() = default;

void CameraPropertyTabView::InitViews() {
  settings_page_ = new CameraSettingsPage(item_);
  beauty_page_ = new CameraBeautyPage(item_);
  color_page_ = new CameraColorPage(item_);
  tab_strip_ = new NavigationBar(nullptr, NavigationBar::kStripTop, true);
  // The order here is the tab order, and Pages() repeats it; keep the two in step.
  const std::pair<int, SourcePropertyContentView*> tabs[] = {
      {IDS_CAMERA_PROPERTY_TITLE, settings_page_},
      {IDS_CAMERA_PROPERTY_BEAUTY, beauty_page_},
      {IDS_CAMERA_PROPERTY_COLOR, color_page_},
  };
  for (const auto& [text_id, page] : tabs) {
    // Gives the page its own scroll container, so one that is taller than the window can still be
    // reached in full.
    auto* container = new ScrollViewWithFloatingScrollbar(page);
    if (page == beauty_page_)
      beauty_container_ = container;
    // The title argument is empty because the navigation item carries the visible text.
    tab_strip_->AddTab(base::string16(), new KessamoNavigationBarItem(GetLocalizedString(text_id), nullptr),
                       container, nullptr);
  }
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  layout->StartRow(1, 0);
  layout->AddView(tab_strip_);
}

// Settings come first, so a refused rename stops a save before the other pages are asked. The
// pointers are null until InitViews() has run, and the callers use them unchecked.
std::vector<SourcePropertySetup*> CameraPropertyTabView::Pages() const {
  return {settings_page_, beauty_page_, color_page_};
}

// The pages inherit a check that returns true, so their results are not looked at. A refusal, such
// as a taken name, comes from SaveSetupChange() instead.
bool CameraPropertyTabView::CheckSetupValid() {
  for (SourcePropertySetup* page : Pages())
    page->CheckSetupValid();
  return true;
}

bool CameraPropertyTabView::SaveSetupChange() {
  for (SourcePropertySetup* page : Pages()) {
    // Pages before the refusing one stay saved; nothing is rolled back.
    if (!page->SaveSetupChange())
      return false;
  }
  return true;
}

bool CameraPropertyTabView::CancelSetupChange() {
  for (SourcePropertySetup* page : Pages()) {
    // The pages undo separate parts of the source, so the order does not change the result, but a
    // refusal would leave the later pages unrestored.
    if (!page->CancelSetupChange())
      return false;
  }
  return true;
}

gfx::ImageSkia CameraPropertyTabView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_CAMERA);
}

base::string16 CameraPropertyTabView::GetCaptionText() {
  return GetLocalizedString(IDS_CAMERA_PROPERTY_TITLE);
}

gfx::Size CameraPropertyTabView::GetPreferredSize() {
  // A size can be asked for before InitViews() has created the page and the strip.
  if (!beauty_page_ || !tab_strip_)
    return views::View::GetPreferredSize();
  // The beauty page alone sets the size. If it wants 400 by 500 and the strip is 40 high, the view
  // asks for 400 by 540, and a taller page scrolls in its container.
  const gfx::Size page = beauty_page_->GetPreferredSize();
  const int height = page.height() + tab_strip_->GetStripBounds().height();
  return gfx::Size(std::max(0, page.width()), std::max(0, height));
}
