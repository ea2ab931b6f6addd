/*
 * Shows the editor for a phone receiver item and turns the receiver's ready notice into an
 * automatic OK. Once the view joins a view tree the base class runs InitViews and then InitData,
 * so the name field and the panel exist before anything is loaded into them. Both work through one
 * presenter, which is built with the item and with this view as its delegate. Notices arrive
 * through the two On... methods, and OnReceiverReady saves by the same SaveSetupChange that the
 * window's OK uses.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/receiver_property_view.h"

#include <cstring>

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/mobile_receiver_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kResultOk = 1;

}  // namespace

SourcePropertyContentView* CreateReceiverPropertyView(obs_proxy::SceneItem* item, int mode) {
  return new ReceiverPropertyView(item, mode);
}

ReceiverPropertyView::ReceiverPropertyView(obs_proxy::SceneItem* item, int mode)
    : mode_(mode), presenter_(std::make_shared<SourceReceiverPropertyPresenterImpl>(item, this)) {}

ReceiverPropertyView::~ReceiverPropertyView() = default;

void ReceiverPropertyView::InitViews() {
  using views::GridLayout;
  name_edit_ = new KessamoNativeEditView;
  // Mode 0, an item just added, passes true here; a window opened on an existing item passes
  // false.
  receiver_view_ = new MobileReceiverView(mode_ == 0);
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // Column set 1 has one column without margins or stretch, so the panel keeps its preferred width
  // instead of being squeezed into the form's control column.
  views::ColumnSet* panel = layout->AddColumnSet(1);
  panel->AddColumn(GridLayout::LEADING, GridLayout::LEADING, 0, GridLayout::USE_PREF, 0, 0);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(property_form::CreateRowLabel(IDS_PROPERTY_NAME));
  layout->AddView(name_edit_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(receiver_view_);
}

void ReceiverPropertyView::InitData() {
  receiver_view_->SetPresenter(presenter_);
  name_edit_->SetText(presenter_->GetSourceName());
  // Pairs with Restore in CancelSetupChange: what is recorded here is what Cancel goes back to, so
  // it has to run before the user can edit.
  presenter_->Snapshot();
}

bool ReceiverPropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

bool ReceiverPropertyView::SaveSetupChange() {
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

bool ReceiverPropertyView::CancelSetupChange() {
  presenter_->Restore();
  return true;
}

gfx::ImageSkia ReceiverPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_RECEIVER);
}

base::string16 ReceiverPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_GUIDE_MOBILE_HEADER);
}

void ReceiverPropertyView::OnReceiverReady() {
  // Reported ahead of the early returns below, so a pairing counts even when the window then stays
  // open.
  SourcePropertyBaseView::ReportUsage(orvelle::USAGE_EVENT_MOBILE_67, "mobile:all");
  views::Widget* widget = GetWidget();
  views::WidgetDelegate* delegate = widget ? widget->widget_delegate() : nullptr;
  // static_cast checks nothing at run time, so the class name is compared first. A view without a
  // widget has a null delegate and stops here too.
  if (!delegate || std::strcmp(delegate->GetDelegateClassName(), OrvelleWidgetDelegate::kDelegateClassName) != 0)
    return;
  auto* window = static_cast<OrvelleWidgetDelegate*>(delegate);
  if (window->HasModalChild())
    return;
  // The pairing ends the window as OK does; a refused name keeps it open
  // with the notice, so nothing half-saved is taken for a success.
  if (!SaveSetupChange())
    return;
  // The code is set before Close, so that it is in place by the time the closing window reports
  // its result.
  window->SetResultCode(kResultOk);
  widget->Close();
}

void ReceiverPropertyView::OnReceiverStateChanged(bool connected) {
  receiver_view_->SetConnectedState(!connected);
}
