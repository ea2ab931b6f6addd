/*
 * Builds the window and monitor capture forms on a shared base that supplies the name row, list
 * row, portal note and rename. InitViews must run before InitData, because it creates the controls
 * that InitData fills from the scene item helper. Edits stay in those controls until
 * SaveSetupChange hands them to the helper, calls Update and finishes with the rename. The portal
 * note works apart from that path: a watch on the source's properties refreshes its text while the
 * form is open.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/capture_property_views.h"

#include <string>

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/capture_scene_item_helpers.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_properties_watch.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_property_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_combobox.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

// Last: its macros clash with the names above.
#include <X11/Xlib.h>

namespace {

using views::GridLayout;

// Column sets of the capture forms, after the name row's 0.
enum Columns { kListColumns = 1, kFlagColumns = 2, kSecondFlagColumns = 3, kNoteColumns = 4 };

// Pink, as the settings' hints that say why something cannot be done.
constexpr SkColor kPortalErrorColor = 0xFFFB7299;

// Returns a bare new view; callers pass it to GridLayout::AddView, which puts it into the form's
// view tree.
KessamoHoverTipButton* CreateTip(int text_id) {
  return new KessamoHoverTipButton(GetLocalizedString(IDS_PROPERTY_TIP_TITLE), GetLocalizedString(text_id),
                                   views::BubbleBorder::BOTTOM_RIGHT);
}

// Selects the first item with this value and leaves the selection alone when none matches. With a
// stored monitor 99 that is not listed, the first entry, selected when the list was filled, stays
// selected.
void SelectValue(KessamoCombobox* list, int64_t value) {
  for (int i = 0; i < list->GetItemCount(); ++i) {
    if (list->GetItem(i)->value == value) {
      list->SetSelectedIndex(i);
      return;
    }
  }
}

}  // namespace

bool IsDesktopCompositionEnabled() {
  Display* display = XOpenDisplay(nullptr);
  // Without a reachable X display the answer is false, so false does not prove that an X desktop
  // runs uncomposited.
  if (!display)
    return false;
  // The selection name carries the screen number: default screen 0 gives _NET_WM_CM_S0.
  const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
  // Passing False makes XInternAtom create the atom if nobody has used the name yet, so the owner
  // query gets a valid atom and simply returns None when no manager holds it. The query must come
  // before XCloseDisplay.
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
  XCloseDisplay(display);
  return owned;
}

// The constructor creates no controls: the accessors for the name, list and boxes return null
// until InitViews has run.
SourcePropertyContentView* CreateWindowPropertyView(obs_proxy::SceneItem* item) {
  return new WindowPropertyView(item);
}

SourcePropertyContentView* CreateMonitorPropertyView(obs_proxy::SceneItem* item) {
  return new MonitorPropertyView(item);
}

// CapturePropertyView --------------------------------------------------------

CapturePropertyView::CapturePropertyView(obs_proxy::SceneItem* item)
    : presenter_(std::make_unique<SourcePropertyPresenter>(item)) {}

// Defined here because the header only forward-declares the types held by unique_ptr, and
// destroying them needs the full definitions.
CapturePropertyView::~CapturePropertyView() = default;

// Checks only the name as currently typed; the list choice and the flags are not validated.
bool CapturePropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

// There is nothing to roll back, since the controls hold the edits and SaveSetupChange is what
// writes them.
bool CapturePropertyView::CancelSetupChange() {
  return true;
}

// The capture editors share the camera editor's caption image.
gfx::ImageSkia CapturePropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_CAMERA);
}

// Must come first in each InitViews: it installs the layout manager and creates the controls
// behind name_edit(), list() and refresh_button(). The returned layout lets the caller append rows
// below the list.
GridLayout* CapturePropertyView::InitCommonViews(int refresh_text_id, int list_tip_id) {
  name_edit_ = new KessamoNativeEditView;
  list_ = new KessamoCombobox(false);
  refresh_button_ = new KessamoFunctionLabelButton(this, GetLocalizedString(refresh_text_id), kStyleFunction);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // AddView fills the view columns from left to right and skips padding, so the row needs exactly
  // three views in this order: list, refresh button, tip. The list has a fixed width, while the
  // other two take their preferred size after 12-pixel gaps.
  views::ColumnSet* list_columns = layout->AddColumnSet(kListColumns);
  list_columns->AddPaddingColumn(0, indent_width_);
  list_columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, control_column_width_,
                          control_column_width_);
  for (int i = 0; i < 2; ++i) {
    list_columns->AddPaddingColumn(0, 12);
    list_columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  }
  // The only column with a resize weight, so spare width collects at the right edge and the
  // controls stay together at the left.
  list_columns->AddPaddingColumn(1, 21);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(property_form::CreateRowLabel(IDS_PROPERTY_NAME));
  layout->AddView(name_edit_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, kListColumns);
  layout->AddView(list_);
  layout->AddView(refresh_button_);
  layout->AddView(CreateTip(list_tip_id));
  return layout;
}

// Without the "portal" property no row is added, and both portal_note_ and portal_watch_ stay
// null. UpdatePortalNote dereferences the note and the helper without checks, so both are set
// before its first call. The watch's callback holds an unretained pointer to this view, which is
// why the watch is a member and goes away with it.
void CapturePropertyView::AddPortalNote(GridLayout* layout, const SceneItemHelper& helper) {
  if (!helper.HasProperty("portal"))
    return;
  portal_helper_ = &helper;
  portal_note_ = new KessamoLabel;
  // The column below has a fixed width, so longer messages must wrap. Character breaks let text
  // without spaces wrap too.
  portal_note_->SetMultiLine(true);
  portal_note_->SetAllowCharacterBreak(true);
  portal_note_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  UpdatePortalNote();
  // The portal answers after the capture was made, often while this window
  // is open: its chooser opens as the capture starts.
  portal_watch_ = std::make_unique<SourcePropertiesWatch>(
      helper.item(), base::Bind(&CapturePropertyView::UpdatePortalNote, base::Unretained(this)));
  views::ColumnSet* note = layout->AddColumnSet(kNoteColumns);
  note->AddPaddingColumn(0, indent_width_);
  note->AddColumn(GridLayout::FILL, GridLayout::LEADING, 0, GridLayout::FIXED, control_column_width_,
                  control_column_width_);
  note->AddPaddingColumn(1, 21);
  layout->AddPaddingRow(0, 8);
  layout->StartRow(0, kNoteColumns);
  layout->AddView(portal_note_);
}

// Runs once while the form is built and again whenever the watch reports a change. Each run reads
// the properties afresh, so no state of the portal is kept here.
void CapturePropertyView::UpdatePortalNote() {
  const bool failed = portal_helper_->HasProperty("portal_failed");
  const bool screens_only = portal_helper_->HasProperty("portal_screens_only");
  // The most specific cause wins: a failed start outranks screens-only, which outranks a missing
  // portal. If "portal_failed" and "portal_screens_only" are both present, the start failure is
  // shown. The chooser text appears only when none of the three is present.
  const bool unavailable = failed || screens_only || portal_helper_->HasProperty("portal_unavailable");
  portal_note_->SetText(GetLocalizedString(failed         ? IDS_CAPTURE_PORTAL_START_FAILED
                                           : screens_only ? IDS_CAPTURE_PORTAL_SCREENS_ONLY
                                           : unavailable  ? IDS_CAPTURE_PORTAL_UNAVAILABLE
                                                          : IDS_CAPTURE_PORTAL_CHOOSER));
  if (unavailable)
    portal_note_->SetEnabledColor(kPortalErrorColor);
  // A new message can wrap to a different number of lines, so the rows are arranged again at once
  // and not just repainted.
  InvalidateLayout();
  Layout();
  SchedulePaint();
}

bool CapturePropertyView::SaveName() {
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

// WindowPropertyView ---------------------------------------------------------

WindowPropertyView::WindowPropertyView(obs_proxy::SceneItem* item)
    : CapturePropertyView(item), helper_(std::make_unique<WindowSceneItemHelper>(item)) {}

// helper_ is destroyed before the base class members, among them portal_watch_ and the
// portal_helper_ pointer to it, so base teardown must not read the helper.
WindowPropertyView::~WindowPropertyView() = default;

void WindowPropertyView::InitViews() {
  GridLayout* layout = InitCommonViews(IDS_WINDOW_PROPERTY_REFRESH, IDS_WINDOW_PROPERTY_LIST_TIP);
  // Added before the flag rows so that the note sits directly under the list.
  AddPortalNote(layout, *helper_);
  cursor_box_ = new KessamoCheckbox(GetLocalizedString(IDS_WINDOW_PROPERTY_CURSOR));
  whole_screen_box_ = new KessamoCheckbox(GetLocalizedString(IDS_WINDOW_PROPERTY_WHOLE_SCREEN));
  compatibility_box_ = new KessamoCheckbox(GetLocalizedString(IDS_CAPTURE_PROPERTY_COMPAT));
  composition_button_ = new KessamoFunctionLabelButton(this, GetLocalizedString(IDS_WINDOW_PROPERTY_COMPOSITION),
                                               kStyleFunction);

  // Five view columns: the cursor box, then two pairs of a control and its tip. The gap before
  // each pair has weight 1, so the two share spare width equally, while the last padding is a
  // fixed 21. The second row reuses the set and fills only the first column, which lines up the
  // compatibility box with the cursor box.
  views::ColumnSet* flags = layout->AddColumnSet(kFlagColumns);
  flags->AddPaddingColumn(0, indent_width_);
  flags->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  flags->AddPaddingColumn(1, 12);
  for (int i = 0; i < 2; ++i) {
    flags->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    flags->AddPaddingColumn(0, 12);
    flags->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    flags->AddPaddingColumn(i == 0 ? 1 : 0, i == 0 ? 0 : 21);
  }

  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, kFlagColumns);
  layout->AddView(cursor_box_);
  layout->AddView(whole_screen_box_);
  layout->AddView(CreateTip(IDS_WINDOW_WHOLE_SCREEN_TIP));
  layout->AddView(composition_button_);
  layout->AddView(CreateTip(IDS_WINDOW_COMPOSITION_TIP));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, kFlagColumns);
  layout->AddView(compatibility_box_);
}

void WindowPropertyView::InitData() {
  name_edit()->SetText(helper_->GetName());
  FillWindows();
  cursor_box_->SetChecked(helper_->GetCursor());
  whole_screen_box_->SetChecked(helper_->GetCaptureFromWholeScreen());
  compatibility_box_->SetChecked(helper_->GetCompatibility());
}

// Filling selects the first entry, which remains selected if the stored window is no longer
// listed. Refresh also comes through here, so it returns to the stored window and drops a choice
// not yet saved.
void WindowPropertyView::FillWindows() {
  FillComboboxWithStringItems(list(), helper_->GetWindows());
  property_form::SelectComboboxData(list(), helper_->GetWindow());
}

// The setters all run before the single Update, and the rename comes last. The return value is
// therefore the rename's result alone.
bool WindowPropertyView::SaveSetupChange() {
  helper_->SetWindow(GetComboboxSelectedData(list()));
  helper_->SetCursor(cursor_box_->checked());
  helper_->SetCaptureFromWholeScreen(whole_screen_box_->checked());
  helper_->SetCompatibility(compatibility_box_->checked());
  helper_->Update();
  return SaveName();
}

base::string16 WindowPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_WINDOW_PROPERTY_TITLE);
}

void WindowPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == refresh_button()) {
    FillWindows();
    return;
  }
  if (sender != composition_button_)
    return;
  // X has no switch for the compositing manager: the state stays as the
  // desktop's own settings have it, and the streamer is told so.
  const bool before = IsDesktopCompositionEnabled();
  if (IsDesktopCompositionEnabled() != before)
    return;
  // GetWidget is null while the view is not in a window; the box then gets no parent.
  KessamoMessageBox::ShowWithIconType(GetWidget() ? GetWidget()->GetNativeView() : nullptr,
                                      base::UTF16ToWide(GetLocalizedString(IDS_WINDOW_COMPOSITION_TITLE)),
                                      base::UTF16ToWide(GetLocalizedString(IDS_WINDOW_COMPOSITION_FAILED)),
                                      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)), nullptr, 0);
}

// MonitorPropertyView --------------------------------------------------------

MonitorPropertyView::MonitorPropertyView(obs_proxy::SceneItem* item)
    : CapturePropertyView(item), helper_(std::make_unique<MonitorSceneItemHelper>(item)) {}

MonitorPropertyView::~MonitorPropertyView() = default;

void MonitorPropertyView::InitViews() {
  GridLayout* layout = InitCommonViews(IDS_MONITOR_PROPERTY_REFRESH, IDS_MONITOR_PROPERTY_LIST_TIP);
  AddPortalNote(layout, *helper_);
  cursor_box_ = new KessamoCheckbox(GetLocalizedString(IDS_MONITOR_PROPERTY_CURSOR));
  compatibility_box_ = new KessamoCheckbox(GetLocalizedString(IDS_CAPTURE_PROPERTY_COMPAT));
  // Whether the source offers the option is not known until InitData asks the helper, so the box
  // starts disabled and its tip hidden.
  compatibility_box_->SetEnabled(false);
  compatibility_tip_ = CreateTip(IDS_MONITOR_PROPERTY_COMPAT_TIP);
  compatibility_tip_->SetVisible(false);

  // The boxes use separate column sets so that the width of the cursor box cannot push the tip
  // away from the compatibility box.
  views::ColumnSet* flag = layout->AddColumnSet(kFlagColumns);
  flag->AddPaddingColumn(0, indent_width_);
  flag->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  flag->AddPaddingColumn(1, 21);
  views::ColumnSet* flag_with_tip = layout->AddColumnSet(kSecondFlagColumns);
  flag_with_tip->AddPaddingColumn(0, indent_width_);
  flag_with_tip->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  flag_with_tip->AddPaddingColumn(0, 12);
  flag_with_tip->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  flag_with_tip->AddPaddingColumn(1, 21);

  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, kFlagColumns);
  layout->AddView(cursor_box_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, kSecondFlagColumns);
  layout->AddView(compatibility_box_);
  layout->AddView(compatibility_tip_);
}

void MonitorPropertyView::InitData() {
  name_edit()->SetText(helper_->GetName());
  FillComboboxWithIntItems(list(), helper_->GetMonitors());
  SelectValue(list(), helper_->GetMonitor());
  cursor_box_->SetChecked(helper_->GetCaptureCursor());
  // The box and the tip are opposites: the box is enabled when the option exists, and otherwise
  // the tip is shown. The stored value is read only in the first case, so without the option the
  // box stays unchecked.
  const bool has_compatibility = helper_->HasCompatibilityOption();
  if (has_compatibility)
    compatibility_box_->SetChecked(helper_->GetCompatibility());
  compatibility_box_->SetEnabled(has_compatibility);
  compatibility_tip_->SetVisible(!has_compatibility);
}

bool MonitorPropertyView::SaveSetupChange() {
  // An empty list reads as 0, so saving where the portal does the choosing and no monitors are
  // listed writes monitor 0.
  helper_->SetMonitor(GetComboboxSelectedIntData(list()));
  helper_->SetCaptureCursor(cursor_box_->checked());
  // Written even when the box is disabled; a source without the option then gets false.
  helper_->SetCompatibility(compatibility_box_->checked());
  helper_->Update();
  return SaveName();
}

base::string16 MonitorPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_MONITOR_PROPERTY_TITLE);
}

// Unlike the window form, refresh does not look up the stored monitor again: the refilled list is
// left on its first entry, and that is what OK would save.
void MonitorPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == refresh_button())
    FillComboboxWithIntItems(list(), helper_->GetMonitors());
}
