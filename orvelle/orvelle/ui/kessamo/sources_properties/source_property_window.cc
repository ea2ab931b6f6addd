/*
 * Frames a source's content view with OK and Cancel in a modal window and reports how it ended.
 * ShowSourcePropertyWindow makes the content view for the type, hands it to a
 * SourcePropertyBaseView and shows that in a new widget; the buttons are built once the view joins
 * a hierarchy. The content view does the checking, saving and undoing, and may refuse a button
 * press, which keeps the window open. The result code ties the paths together: the buttons set it
 * before closing, and a code still at 0 tells WindowClosing that the undo is due.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"

#include "base/bind.h"
#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// Both codes must differ from 0, which WindowClosing reads as no button having closed the window.
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;

// Returned by reference, so the setter can assign through it; a null callback means no test
// reporter is set.
SourcePropertyBaseView::UsageReporter& TestReporter() {
  static SourcePropertyBaseView::UsageReporter reporter;
  return reporter;
}

SourcePropertyBaseView* g_open_window = nullptr;

// Callers may pass a null callback. The unnamed pointer is there only to match the signature the
// modal window calls.
void RunClosed(const base::Callback<void(int)>& closed, int result_code, void*) {
  if (!closed.is_null())
    closed.Run(result_code);
}

}  // namespace

void SourcePropertyBaseView::SetUsageReporterForTesting(const UsageReporter& reporter) {
  TestReporter() = reporter;
}

// static
void SourcePropertyBaseView::ReportUsage(int event_id, const std::string& text) {
  // A test's reporter replaces the real report, so a test run sends no usage event from here.
  if (!TestReporter().is_null()) {
    TestReporter().Run(event_id, text);
    return;
  }
  ReportUsageEvent(event_id, text);
}

SourcePropertyBaseView* SourcePropertyBaseView::GetOpenWindowForTesting() {
  return g_open_window;
}

// The caption is read from |content_view| while the base class is constructed, so it must not be
// null.
SourcePropertyBaseView::SourcePropertyBaseView(SourcePropertyContentView* content_view,
                                               obs_proxy::SceneItem* scene_item)
    : OrvelleWidgetDelegate(content_view->GetCaptionImage(), content_view->GetCaptionText(), 1),
      scene_item_(scene_item),
      content_view_(content_view) {
  g_open_window = this;
  // The content view is this window's child and goes with it.
  content_view_->set_accept_again(base::Bind(&SourcePropertyBaseView::OnOk, base::Unretained(this)));
}

SourcePropertyBaseView::~SourcePropertyBaseView() {
  // Cleared only if it still points here, so a window destroyed late cannot wipe the pointer to a
  // newer one.
  if (g_open_window == this)
    g_open_window = nullptr;
}

ui::ModalType SourcePropertyBaseView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

void SourcePropertyBaseView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Adding children also raises this notification, so it checks that the view itself was added;
  // the null check keeps a second add from building the buttons twice.
  if (details.is_add && details.child == this && !ok_button_)
    InitViews();
}

void SourcePropertyBaseView::InitViews() {
  using views::GridLayout;
  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DIALOG_OK), kStyleDefault);
  ok_button_->SetIsDefault(true);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DIALOG_CANCEL), kStyleOutlined);
  for (KessamoLabelButton* button : {ok_button_, cancel_button_}) {
    button->set_min_size(GetMediumButtonSize());
    button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  }

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* content = layout->AddColumnSet(0);
  content->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  // The two outer padding columns share the spare width equally, which centres the buttons with a
  // gap of 24: with 100 to spare, each side gets 50.
  views::ColumnSet* buttons = layout->AddColumnSet(1);
  buttons->AddPaddingColumn(1, 0);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1, 0);

  // Only the content row has a vertical resize weight, so extra height goes to it and the button
  // row keeps its size.
  layout->StartRow(1, 0);
  layout->AddView(content_view_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  layout->AddView(ok_button_);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);
}

void SourcePropertyBaseView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_)
    OnOk();
  else if (sender == cancel_button_)
    OnCancel();
}

void SourcePropertyBaseView::OnOk() {
  // Copied before saving, because the save may rename the item and the comparison below needs the
  // old name.
  const std::string name_before = scene_item_->name();
  // The check runs first and a failure skips the save. Either refusal leaves the window open with
  // no result code, so a later Escape still undoes.
  if (!content_view_->CheckSetupValid() || !content_view_->SaveSetupChange())
    return;
  if (scene_item_->name() != name_before)
    ReportUsage(orvelle::USAGE_EVENT_PROPERTY_DIALOG_TYPE, "type:" + scene_item_->GetTypeName());
  // Set before Close: with the code still 0, WindowClosing would undo the edits just saved.
  SetResultCode(kResultOk);
  GetWidget()->Close();
}

void SourcePropertyBaseView::OnCancel() {
  // When the content view refuses to cancel, no code is set and the window stays.
  if (!content_view_->CancelSetupChange())
    return;
  SetResultCode(kResultCancel);
  GetWidget()->Close();
}

// After OK or Cancel the code is 1 or 2, so the undo is not run here again. Its return value is
// ignored, since the window is already closing.
void SourcePropertyBaseView::WindowClosing() {
  // Escape, the close box or a close from outside: the live edits go back.
  if (GetResultCode() == 0)
    content_view_->CancelSetupChange();
  OrvelleWidgetDelegate::WindowClosing();
}

bool HasSourcePropertyWindow(obs_proxy::SceneItemType type) {
  return HasSourcePropertyView(type);
}

void ShowSourcePropertyWindow(obs_proxy::SceneItemType type, views::Widget* parent, obs_proxy::SceneItem* item,
                              int mode, const base::Callback<void(int result_code)>& closed) {
  if (!HasSourcePropertyView(type)) {
    LOG(WARNING) << "unexpected source property type = " << static_cast<int>(type)
                 << ", name = " << (item ? item->name() : std::string());
    // Stops a debug build; a release build only logs and returns without running |closed|.
    DCHECK(false);
    return;
  }
  SourcePropertyContentView* content_view = CreateSourcePropertyView(type, item, mode);
  if (!content_view)
    return;
  auto* widget = new views::Widget;
  const views::Widget::InitParams params =
      property_form::WindowParams(widget, parent ? parent->GetNativeView() : nullptr);
  auto* srcpropview = new SourcePropertyBaseView(content_view, item);
  DCHECK(srcpropview != 0);
  srcpropview->set_centre_on_parent(true);
  // Binding |closed| as the first argument leaves the result code and the pointer to be supplied
  // when the window ends.
  OrvelleWidgetDelegate::ShowModalWindow(srcpropview, widget, params, base::Bind(&RunClosed, closed));
}
