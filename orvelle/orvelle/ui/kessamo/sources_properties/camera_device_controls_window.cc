/*
 * Builds a modal window from the list of controls a camera reports, with one row for each: a
 * slider, a check box or a drop-down list. Every change by the user goes through the presenter at
 * once, so the picture shows it while the window is open. OK keeps the changes, while Cancel and
 * every other way of closing have the presenter restore the old values. Rows tie a view to its
 * control: an event looks up its sender among them and writes to the control found there. The
 * result code tells WindowClosing whether a button has already settled the matter.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/camera_device_controls_window.h"

#include <algorithm>
#include <cmath>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/camera_device_controls_presenter.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using views::GridLayout;

// Neither result may be 0, as WindowClosing takes 0 to mean that no button was pressed.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
constexpr int kLabelWidth = 96;
constexpr int kWidth = 460;

CameraDeviceControlsWindow* g_open_window = nullptr;

// Our texts for the names devices give their common controls and menu
// entries (drivers name them in English, some in two spellings); other
// names are shown as the device gives them.
constexpr struct {
  // Compared whole and with case, so each spelling a driver uses needs an entry of its own;
  // several entries may share one text.
  const char* name;
  int text_id;
} kKnownNames[] = {
    {"Brightness", IDS_CAMERA_PROPERTY_BRIGHTNESS},
    {"Contrast", IDS_CAMERA_PROPERTY_CONTRAST},
    {"Saturation", IDS_CAMERA_CONTROL_SATURATION},
    {"Hue", IDS_CAMERA_CONTROL_HUE},
    {"Gamma", IDS_CAMERA_CONTROL_GAMMA},
    {"Gain", IDS_CAMERA_CONTROL_GAIN},
    {"Sharpness", IDS_CAMERA_CONTROL_SHARPNESS},
    {"Backlight Compensation", IDS_CAMERA_CONTROL_BACKLIGHT},
    {"Power Line Frequency", IDS_CAMERA_CONTROL_POWER_LINE},
    {"White Balance, Automatic", IDS_CAMERA_CONTROL_WHITE_BALANCE_AUTO},
    {"White Balance Temperature, Auto", IDS_CAMERA_CONTROL_WHITE_BALANCE_AUTO},
    {"White Balance Temperature", IDS_CAMERA_CONTROL_WHITE_BALANCE},
    {"Auto Exposure", IDS_CAMERA_CONTROL_EXPOSURE_AUTO},
    {"Exposure, Auto", IDS_CAMERA_CONTROL_EXPOSURE_AUTO},
    {"Exposure Time, Absolute", IDS_CAMERA_CONTROL_EXPOSURE},
    {"Exposure (Absolute)", IDS_CAMERA_CONTROL_EXPOSURE},
    {"Exposure, Dynamic Framerate", IDS_CAMERA_CONTROL_EXPOSURE_PRIORITY},
    {"Exposure, Auto Priority", IDS_CAMERA_CONTROL_EXPOSURE_PRIORITY},
    {"Focus, Automatic Continuous", IDS_CAMERA_CONTROL_FOCUS_AUTO},
    {"Focus, Auto", IDS_CAMERA_CONTROL_FOCUS_AUTO},
    {"Focus, Absolute", IDS_CAMERA_CONTROL_FOCUS},
    {"Focus (absolute)", IDS_CAMERA_CONTROL_FOCUS},
    {"Zoom, Absolute", IDS_CAMERA_CONTROL_ZOOM},
    {"Pan, Absolute", IDS_CAMERA_CONTROL_PAN},
    {"Tilt, Absolute", IDS_CAMERA_CONTROL_TILT},
    {"Horizontal Flip", IDS_CAMERA_PROPERTY_FLIP_H},
    {"Vertical Flip", IDS_CAMERA_PROPERTY_FLIP_V},
    {"Color Effects", IDS_CAMERA_CONTROL_COLOR_EFFECTS},
    {"None", IDS_CAMERA_CHOICE_NONE},
    {"Black & White", IDS_CAMERA_CHOICE_BLACK_WHITE},
    {"Negative", IDS_CAMERA_CHOICE_NEGATIVE},
    {"Sepia", IDS_CAMERA_CHOICE_SEPIA},
    {"Disabled", IDS_CAMERA_CHOICE_DISABLED},
    {"Auto", IDS_CAMERA_CHOICE_AUTO},
    {"Auto Mode", IDS_CAMERA_CHOICE_AUTO},
    {"Manual Mode", IDS_CAMERA_CHOICE_MANUAL},
    {"Shutter Priority Mode", IDS_CAMERA_CHOICE_SHUTTER_PRIORITY},
    {"Aperture Priority Mode", IDS_CAMERA_CHOICE_APERTURE_PRIORITY},
};

// Serves control names and menu entries alike, from the same table. A name without an entry comes
// back unchanged.
base::string16 ShownName(const base::string16& name) {
  const std::string utf8 = base::UTF16ToUTF8(name);
  for (const auto& known : kKnownNames) {
    if (utf8 == known.name)
      return GetLocalizedString(known.text_id);
  }
  return name;
}

base::string16 Decimal(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

// Turns a device value into a slider position from 0 to 1: in a range of -64 to 64, a value of 0
// gives 64 / 128 = 0.5. A value outside the range is moved to the nearer end first, so the
// position stays on the track.
float SliderRatio(const CameraDeviceControl& control, int value) {
  return static_cast<float>(std::clamp(value, control.min, control.max) - control.min) /
         static_cast<float>(control.max - control.min);
}

}  // namespace

CameraDeviceControlsWindow* CameraDeviceControlsWindow::GetOpenWindowForTesting() {
  return g_open_window;
}

CameraDeviceControlsWindow::CameraDeviceControlsWindow(std::unique_ptr<CameraDeviceControlsPresenter> presenter)
    : OrvelleWidgetDelegate(property_form::CaptionImage(IDR_PROPERTY_CAPTION_CAMERA),
                            GetLocalizedString(IDS_CAMERA_PROPERTY_CONFIG), 1),
      presenter_(std::move(presenter)) {
  g_open_window = this;
}

CameraDeviceControlsWindow::~CameraDeviceControlsWindow() {
  // A window that is no longer the registered one leaves the pointer to its successor alone.
  if (g_open_window == this)
    g_open_window = nullptr;
}

ui::ModalType CameraDeviceControlsWindow::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

void CameraDeviceControlsWindow::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // The rows are built when the window itself joins a view tree. ok_button_ doubles as the mark
  // that this has happened: InitViews sets it first, so a later arrival does not build a second
  // set.
  if (details.is_add && details.child == this && !ok_button_)
    InitViews();
}

gfx::Size CameraDeviceControlsWindow::GetPreferredSize() {
  // The width is fixed and the height follows from the rows, so a camera with more controls gets a
  // taller window.
  return gfx::Size(kWidth, GetHeightForWidth(kWidth));
}

void CameraDeviceControlsWindow::InitViews() {
  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DIALOG_OK), kStyleDefault);
  ok_button_->SetIsDefault(true);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DIALOG_CANCEL), kStyleOutlined);
  for (KessamoLabelButton* button : {ok_button_, cancel_button_}) {
    button->set_min_size(GetMediumButtonSize());
    button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  }

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // Three column sets share the layout: 0 for label and control, 1 for the hint line, 2 for the
  // buttons. StartRow picks one by its number.
  property_form::AddFormColumnSet(layout, 0, kLabelWidth, true);
  views::ColumnSet* hint = layout->AddColumnSet(1);
  hint->AddPaddingColumn(0, 21);
  hint->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  hint->AddPaddingColumn(0, 21);
  views::ColumnSet* buttons = layout->AddColumnSet(2);
  // The padding at both ends has the same weight and takes all the spare width, which centres the
  // two buttons.
  buttons->AddPaddingColumn(1, 0);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1, 0);

  layout->AddPaddingRow(0, 12);
  rows_.reserve(presenter_->controls().size());
  for (const CameraDeviceControl& control : presenter_->controls()) {
    // The row keeps a pointer into the presenter's list and no copy, so that list must stay where
    // it is for as long as the rows are used.
    rows_.push_back(Row{&control});
    Row& row = rows_.back();
    row.label = new OrvelleLabel(ShownName(base::UTF8ToUTF16(control.name)));
    ApplyLabelStyleNormalDark(row.label);
    row.label->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
    // Fills in row.view, which the next line needs, so the order matters. The view returned can be
    // a container around the control; it goes into the layout, while row.view is the control
    // itself, the one that sends events.
    views::View* view = CreateControlView(&row);
    // A control the device reports as disabled still gets its row and shows its value, but cannot
    // be moved.
    row.view->SetEnabled(control.enabled);
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 0);
    layout->AddView(row.label);
    layout->AddView(view);
  }
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_CAMERA_SETTINGS_HINT)));
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 2);
  layout->AddView(ok_button_);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);
}

// Each kind gets its starting value without writing it back to the device: the check box and the
// list are given their listener only after the value is set, and the slider's handler ignores
// changes that do not come from the user.
views::View* CameraDeviceControlsWindow::CreateControlView(Row* row) {
  const CameraDeviceControl& control = *row->control;
  const int value = presenter_->GetValue(control);
  switch (control.kind) {
    case CameraDeviceControl::Kind::kSlider: {
      auto* slider = new KessamoSlider(this, views::Slider::HORIZONTAL, 0);
      slider->SetValue(SliderRatio(control, value));
      row->view = slider;
      row->value_label = property_form::CreateValueLabel(Decimal(value));
      // The widest text the value label may have to hold: a range of -10 to 5 gives "-10", and 0
      // to 255 gives "-255", with the sign included either way.
      const int widest = std::max(std::abs(control.min), std::abs(control.max));
      return property_form::CreateSliderRow(slider, row->value_label, u"-" + Decimal(widest));
    }
    case CameraDeviceControl::Kind::kSwitch: {
      auto* box = new KessamoCheckbox(GetLocalizedString(IDS_CAMERA_DEVICE_CONTROL_ON));
      box->SetChecked(value != 0);
      box->set_listener(this);
      row->view = box;
      return property_form::CreateControlRow({{box, 0}});
    }
    case CameraDeviceControl::Kind::kMenu: {
      auto* box = new KessamoCombobox(false);
      for (const IntListItem& choice : control.choices) {
        // The device's own number travels with the entry, and OnSelectedIndexChanged reads it
        // back. Menu values need not start at 0 or be without gaps, so the index could not stand
        // in for them.
        const int index = box->AddItem(ShownName(choice.name), choice.value);
        // When the current value is not among the choices, no entry is selected here.
        if (choice.value == value)
          box->SetSelectedIndex(index);
      }
      box->set_delegate(this);
      row->view = box;
      return box;
    }
  }
  return nullptr;
}

// Matches by address, so it finds the control itself and not the container that may surround it.
// Null means that the view belongs to no row, as with OK and Cancel.
const CameraDeviceControlsWindow::Row* CameraDeviceControlsWindow::FindRow(const views::View* view) const {
  for (const Row& row : rows_) {
    if (row.view == view)
      return &row;
  }
  return nullptr;
}

// Looks for the device's own name, not the translated text on the label. If two controls share a
// name, the first one is found.
const CameraDeviceControlsWindow::Row* CameraDeviceControlsWindow::FindRow(const std::string& name) const {
  for (const Row& row : rows_) {
    if (row.control->name == name)
      return &row;
  }
  return nullptr;
}

views::View* CameraDeviceControlsWindow::control_view(const std::string& name) const {
  const Row* row = FindRow(name);
  return row ? row->view : nullptr;
}

OrvelleLabel* CameraDeviceControlsWindow::row_label(const std::string& name) const {
  const Row* row = FindRow(name);
  return row ? row->label : nullptr;
}

// Null for an unknown name. Only sliders are given a value label, so a switch or a menu has none
// to return.
OrvelleLabel* CameraDeviceControlsWindow::value_label(const std::string& name) const {
  const Row* row = FindRow(name);
  return row ? row->value_label : nullptr;
}

// static
int CameraDeviceControlsWindow::SliderValue(const CameraDeviceControl& control, float ratio) {
  // The division below is done in double, so part steps survive until std::round picks the nearest
  // whole one.
  const double span = control.max - control.min;
  const double steps = std::round(std::clamp(ratio, 0.f, 1.f) * span / control.step);
  // The last step can overshoot when the step does not divide the range. With 0 to 255 in steps of
  // 10, position 1 gives 25.5, rounded to 26 and so to 260, which is cut to 255; position 0.5
  // gives 12.75, so 13 steps and 130.
  return std::min(control.max, control.min + static_cast<int>(steps) * control.step);
}

void CameraDeviceControlsWindow::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                                    views::SliderChangeReason reason) {
  // Positions set from code, as in CreateControlView, must not be written to the device.
  if (reason != views::VALUE_CHANGED_BY_USER)
    return;
  const Row* row = FindRow(sender);
  if (!row)
    return;
  const int control_value = SliderValue(*row->control, value);
  row->value_label->SetText(Decimal(control_value));
  // A drag sends many positions that fall on the same step; only a step that differs from the
  // presenter's current value is written.
  if (control_value != presenter_->GetValue(*row->control))
    presenter_->SetValue(*row->control, control_value);
}

void CameraDeviceControlsWindow::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  const Row* row = FindRow(sender);
  // Null when the sender has no row or no entry is selected, and then nothing is written.
  const OrvelleComboboxItem* item = row ? sender->GetItem(sender->selected_index()) : nullptr;
  if (item)
    presenter_->SetValue(*row->control, static_cast<int>(item->value));
}

void CameraDeviceControlsWindow::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_) {
    // Set before Close, because WindowClosing reads it: with the code still 0, the changes just
    // accepted would be taken back.
    SetResultCode(kResultOk);
    GetWidget()->Close();
  } else if (sender == cancel_button_) {
    // Restores here, and the non-zero code then keeps WindowClosing from doing it a second time.
    presenter_->Restore();
    SetResultCode(kResultCancel);
    GetWidget()->Close();
  } else if (const Row* row = FindRow(sender)) {
    // Any other button with a row is a switch, since check boxes are the only buttons stored in
    // rows; that is what makes the cast hold.
    presenter_->SetValue(*row->control, static_cast<KessamoCheckbox*>(sender)->checked() ? 1 : 0);
  }
}

void CameraDeviceControlsWindow::WindowClosing() {
  // Escape, the close box or a close from outside: the changes go back.
  if (GetResultCode() == 0)
    presenter_->Restore();
  OrvelleWidgetDelegate::WindowClosing();
}

void ShowCameraDeviceControlsWindow(views::Widget* parent, obs_proxy::SceneItem* item) {
  auto presenter = std::make_unique<CameraDeviceControlsPresenter>(item);
  gfx::NativeView parent_view = parent ? parent->GetNativeView() : nullptr;
  // A camera without controls gets a notice instead of a window with no rows. The presenter is
  // made first because only it knows the list, and it goes away again on this return.
  if (presenter->controls().empty()) {
    KessamoMessageBox::Show(parent_view, base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_TITLE_NOTICE)),
                            base::UTF16ToWide(GetLocalizedString(IDS_CAMERA_DEVICE_CONTROLS_NONE)),
                            base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)), nullptr, nullptr, 1);
    return;
  }
  auto* widget = new views::Widget;
  const views::Widget::InitParams params = property_form::WindowParams(widget, parent_view);
  // From here the window owns the presenter, and with it the old values that Restore needs, until
  // the window is destroyed.
  auto* window = new CameraDeviceControlsWindow(std::move(presenter));
  window->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(window, widget, params);
}
