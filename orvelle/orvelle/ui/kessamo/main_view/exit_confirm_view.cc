/*
 * Asks whether closing the main window should hide the program to the tray or quit it, and whether
 * to remember the answer. The stored choice is read through exit_mode_ when the view joins its
 * widget and written back only on OK. The dialog itself neither hides nor quits anything: it saves
 * the settings, sets a result code and closes. In the settings, mode 0 means hide and mode 1 means
 * quit.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/exit_confirm_view.h"

#include <algorithm>

#include "base/logging.h"

#include "orvelle/orvelle/exit_mode_delegate.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kMinimumWidth = 358;
// Any way of closing through a button sets one of these two codes.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

}  // namespace

ExitConfirmView::ExitConfirmView(std::unique_ptr<ExitModeDelegate> exit_mode, bool tray_shown)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_EXIT_DIALOG_TITLE), 1),
      exit_mode_(std::move(exit_mode)),
      tray_shown_(tray_shown) {}

ExitConfirmView::~ExitConfirmView() = default;

ui::ModalType ExitConfirmView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

gfx::Size ExitConfirmView::GetPreferredSize() {
  gfx::Size size = OrvelleWidgetDelegate::GetPreferredSize();
  // Only the width has a lower limit: a layout 300 wide becomes 358, one 400 wide stays. The
  // height is what the base class worked out.
  size.set_width(std::max(size.width(), kMinimumWidth));
  return size;
}

void ExitConfirmView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // ok_button_ doubles as the mark that the children exist, so they are built once. LoadState must
  // come second because it sets the controls InitViews creates.
  if (details.is_add && details.child == this && !ok_button_) {
    InitViews();
    LoadState();
  }
}

void ExitConfirmView::InitViews() {
  using views::GridLayout;
  // Raised before the radio buttons are made, so that both get the same number and exclude each
  // other.
  ++radio_group_;
  hide_radio_ = new KessamoRadioButton(GetLocalizedString(IDS_EXIT_DIALOG_HIDE), radio_group_);
  quit_radio_ = new KessamoRadioButton(GetLocalizedString(IDS_EXIT_DIALOG_QUIT), radio_group_);
  remember_box_ = new KessamoCheckbox(GetLocalizedString(IDS_EXIT_DIALOG_REMEMBER));
  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_MESSAGEBOX_OK), kStyleDefault);
  ok_button_->SetIsDefault(true);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_MESSAGEBOX_CANCEL), kStyleOutlined);
  for (KessamoLabelButton* button : {ok_button_, cancel_button_}) {
    button->set_min_size(GetMediumButtonSize());
    button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  }
  auto* prompt = new OrvelleLabel(GetLocalizedString(IDS_EXIT_DIALOG_PROMPT));
  ApplyLabelStyleNormalDark(prompt);
  prompt->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // Set 0 holds one view in a row, indented by 21; the prompt and the checkbox use it.
  views::ColumnSet* single = layout->AddColumnSet(0);
  single->AddPaddingColumn(0, 21);
  single->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  single->AddPaddingColumn(1, 0);
  // Set 1 places the two radio buttons side by side. Their equal resize weights share any extra
  // width evenly.
  views::ColumnSet* radios = layout->AddColumnSet(1);
  radios->AddPaddingColumn(0, 21);
  radios->AddColumn(GridLayout::LEADING, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  radios->AddPaddingColumn(0, 12);
  radios->AddColumn(GridLayout::LEADING, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  radios->AddPaddingColumn(0, 21);
  // Set 2 centres the buttons: the outer padding columns have equal weight and take up the spare
  // width, while the buttons keep their size with 24 between them.
  views::ColumnSet* buttons = layout->AddColumnSet(2);
  buttons->AddPaddingColumn(1, 0);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1, 0);

  layout->AddPaddingRow(0, 24);
  // The second argument picks the column set, and AddView fills its columns from left to right.
  // The order of the calls therefore decides the places: hide before quit, OK before Cancel.
  layout->StartRow(0, 0);
  layout->AddView(prompt);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(hide_radio_);
  layout->AddView(quit_radio_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(remember_box_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 2);
  layout->AddView(ok_button_);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);
}

void ExitConfirmView::LoadState() {
  // Without a tray icon a hidden window could not be brought back from the tray, so the stored
  // mode is not read and quit is preselected. The hide button is made invisible, which leaves quit
  // as the one choice on show.
  const int mode = tray_shown_ ? exit_mode_->GetExitMode() : 1;
  hide_radio_->SetVisible(tray_shown_);
  LOG_IF(INFO, !tray_shown_) << "No tray shows the icon: the close question offers no hiding to the tray";
  hide_radio_->SetChecked(mode == 0);
  quit_radio_->SetChecked(mode == 1);
  remember_box_->SetChecked(exit_mode_->IsExitStyleRemembered());
}

void ExitConfirmView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_) {
    // The settings are written only here. Cancel leaves the stored mode and the remembered flag as
    // they were, even if the user changed the controls.
    exit_mode_->SetExitMode(quit_radio_->checked() ? 1 : 0);
    exit_mode_->SetExitStyleRemembered(remember_box_->checked());
    SetResultCode(kResultOk);
  } else {
    SetResultCode(kResultCancel);
  }
  // The result code is set before this call, so that it is in place when the window closes.
  GetWidget()->Close();
}

void ShowExitConfirmDialog(views::Widget* parent, bool tray_shown,
                           const OrvelleWidgetDelegate::ClosingCallback& end_callback) {
  OrvelleProcess* process = GetOrvelleProcess();
  Profile* global = process ? process->global_profile() : nullptr;
  // Without a parent window or a global profile no dialog appears, and end_callback is not run
  // from here. A caller must not count on an answer.
  if (!parent || !global)
    return;
  // The view takes ownership of the delegate, which reads and writes the preferences of the global
  // profile.
  auto* view = new ExitConfirmView(std::make_unique<PrefsExitModeDelegate>(global->GetPrefs()), tray_shown);
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  params.parent = parent->GetNativeView();
  params.opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  OrvelleWidgetDelegate::ShowModalWindow(view, widget, params, end_callback);
}
