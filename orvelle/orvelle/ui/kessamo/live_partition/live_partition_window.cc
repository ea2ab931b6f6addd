/*
 * Wraps the chooser's contents in a modal window with confirm and cancel buttons.
 * ShowLivePartitionWindow either activates the open window or creates a new one, which builds its
 * layout once it is added to a widget. Confirm closes the window only after the contents' Commit
 * succeeds, and the result code is set before closing. g_window, set by the constructor and
 * cleared by the destructor, is what keeps the window single.
 */
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_window.h"

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kPreferredHeight = 560;
constexpr int kResultConfirmed = 1;
constexpr int kResultCancelled = 2;

LivePartitionWindow* g_window = nullptr;

}  // namespace

LivePartitionWindow::LivePartitionWindow(LivePartitionView::Dependencies dependencies)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_LIVE_PARTITION_TITLE), 1) {
  // Must happen before the dependencies are moved into the contents. base::Unretained keeps
  // nothing alive, so the callback may run only while this window exists.
  if (dependencies.show_message.is_null())
    dependencies.show_message = base::Bind(&LivePartitionWindow::ShowMessage, base::Unretained(this));
  contents_ = new LivePartitionView(std::move(dependencies));
  DCHECK(!g_window);
  g_window = this;
}

LivePartitionWindow::~LivePartitionWindow() {
  if (g_window == this)
    g_window = nullptr;
  // Until Build adds the scroll view to this window, no view tree owns it or the contents, so both
  // are deleted here. Afterwards they are left to the tree.
  if (!built_) {
    delete contents_->GetScrollView();
    delete contents_;
  }
}

// static
LivePartitionWindow* LivePartitionWindow::GetShown() {
  return g_window;
}

ui::ModalType LivePartitionWindow::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// The width follows the contents, but the height is fixed and scaled for the DPI; taller contents
// scroll.
gfx::Size LivePartitionWindow::GetPreferredSize() {
  return gfx::Size(contents_->GetPreferredSize().width(), GetLengthByDPIScale(kPreferredHeight));
}

void LivePartitionWindow::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Additions of child views also reach this method; the checks let Build run once, for the window
  // itself.
  if (details.is_add && details.child == this && !built_)
    Build();
}

void LivePartitionWindow::Build() {
  using views::GridLayout;
  // From here on the destructor leaves the contents to the view tree.
  built_ = true;
  confirm_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_LIVE_PARTITION_CONFIRM), kStyleDefault);
  confirm_button_->SetIsDefault(true);
  confirm_button_->set_tag(kConfirm);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_LIVE_PARTITION_CANCEL), kStyleOutlined);
  cancel_button_->set_tag(kCancel);
  for (KessamoLabelButton* button : {confirm_button_, cancel_button_}) {
    button->set_min_size(GetMediumButtonSize());
    button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  }
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* full = layout->AddColumnSet(0);
  full->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  views::ColumnSet* buttons = layout->AddColumnSet(1);
  // Equal weights on the outer paddings keep the pair of buttons centred at any width.
  buttons->AddPaddingColumn(1, 0);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1, 0);
  layout->AddPaddingRow(0, 24);
  // This row alone has a resize weight, so the contents take the spare height and the buttons stay
  // at the bottom.
  layout->StartRow(1, 0);
  layout->AddView(contents_->GetScrollView());
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  layout->AddView(confirm_button_);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);
}

void LivePartitionWindow::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender->tag() == kConfirm) {
    // On a refusal Commit has already shown its message, and the window stays open so that another
    // area can be picked.
    if (!contents_->Commit())
      return;
    SetResultCode(kResultConfirmed);
  } else {
    SetResultCode(kResultCancelled);
  }
  GetWidget()->Close();
}

void LivePartitionWindow::ShowMessage(int title_id, int message_id) {
  // Without a widget the message box gets a null parent.
  views::Widget* widget = GetWidget();
  KessamoMessageBox::ShowWithIconType(widget ? widget->GetNativeView() : nullptr,
                                      base::UTF16ToWide(GetLocalizedString(title_id)),
                                      base::UTF16ToWide(GetLocalizedString(message_id)),
                                      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_GOT_IT)), nullptr, 0);
}

void ShowLivePartitionWindow(views::Widget* parent, const OrvelleWidgetDelegate::ClosingCallback& closing,
                             LivePartitionView::Dependencies dependencies) {
  // With a chooser already open, the closing callback and dependencies of this call are not used.
  // The widget can still be null if the window has been constructed but not yet attached.
  if (g_window) {
    if (views::Widget* widget = g_window->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  if (parent)
    params.parent = parent->GetNativeView();
  params.opacity = views::Widget::InitParams::OPAQUE_WINDOW;
  // The constructor sets g_window, so a further call made while ShowModalWindow is running takes
  // the branch above.
  auto* window = new LivePartitionWindow(std::move(dependencies));
  window->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(window, widget, params, closing);
}
