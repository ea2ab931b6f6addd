/*
 * Builds the panel that pairs a phone with a receiver item by QR code, and the modal help window
 * opened from it. The constructor lays out the views with both lower panes hidden;
 * SetConnectedState later picks which one shows. SetPresenter renews the pairing key and calls
 * BuildQRCode, which joins address, port and key into the push URL and draws it. The switch button
 * goes back to BuildQRCode with the next address, so presenter_, pairing_key_ and address_index_
 * carry the state between clicks. The help window is independent of the panel and is tracked by a
 * file-level pointer.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/mobile_receiver_view.h"

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/kessamo/obs/sources/qr_code_image.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_receiver_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/fill_layout_view.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_volume_control_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

using views::GridLayout;

// Left and right margin shared by the panel's rows and both panes, so that their contents line up
// although they are laid out by separate grids.
constexpr int kSideGap = 67;
constexpr int kQRModuleSize = 3;
constexpr int kQRSize = 100;
constexpr SkColor kLinkColor = 0xFF0EBEFF;

OrvelleLabel* DarkLabel(int text_id) {
  auto* label = new OrvelleLabel(GetLocalizedString(text_id));
  ApplyLabelStyleNormalDark(label);
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

KessamoLabel* HintLabel(int text_id) {
  auto* label = new KessamoLabel(GetLocalizedString(text_id));
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  return label;
}

KessamoTextButton* LinkButton(views::ButtonListener* listener, int text_id) {
  auto* button = new KessamoTextButton(listener, GetLocalizedString(text_id));
  button->SetTextColorForAllStates(kLinkColor);
  return button;
}

// The help window --------------------------------------------------------------

class MobileReceiverHelpWindow;
// Non-owning: the window's constructor sets it and its destructor clears it, so a non-null value
// means that a help window exists.
MobileReceiverHelpWindow* g_help_window = nullptr;

class MobileReceiverHelpWindow : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  MobileReceiverHelpWindow()
      : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_RECEIVER_HELP_TITLE), 1) {
    g_help_window = this;
  }
  ~MobileReceiverHelpWindow() override { g_help_window = nullptr; }

  ui::ModalType GetModalType() const override { return ui::MODAL_TYPE_WINDOW; }

  void ButtonPressed(views::Button* sender, const ui::Event& event) override {
    if (sender == app_button_)
      orvelle::OpenUrlInBrowser(orvelle::GetPhoneAppUrl());
    else if (sender == tutorial_button_)
      orvelle::OpenUrlInBrowser(orvelle::GetToolsTutorialUrl());
  }

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override {
    OrvelleWidgetDelegate::ViewHierarchyChanged(details);
    // Runs when the window itself enters a view tree. The children that InitViews adds report here
    // as well, but with another details.child, and app_button_ serves as the mark that the
    // contents are already built if the window is added again.
    if (details.is_add && details.child == this && !app_button_)
      InitViews();
  }

 private:
  // Three column sets with one row each: the picture, the app link, and the hint beside the
  // tutorial link. StartRow names the set by its id, and AddView then fills that set's view
  // columns from left to right, skipping padding, so the order of the AddView calls is the order
  // on screen.
  void InitViews() {
    app_button_ = LinkButton(this, IDS_RECEIVER_HELP_APP);
    tutorial_button_ = LinkButton(this, IDS_RECEIVER_HELP_TUTORIAL);
    auto* picture = new views::ImageView;
    if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_RECEIVER_HELP))
      picture->SetImage(*image);
    auto* layout = new GridLayout(this);
    SetLayoutManager(layout);
    views::ColumnSet* single = layout->AddColumnSet(0);
    single->AddPaddingColumn(0, 21);
    single->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
    single->AddPaddingColumn(0, 21);
    views::ColumnSet* centred = layout->AddColumnSet(1);
    // The two padding columns have equal weight and the link's column has none, so spare width is
    // split evenly and the link stays centred; with 100 pixels to spare each side gets 50.
    centred->AddPaddingColumn(1, 0);
    centred->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    centred->AddPaddingColumn(1, 0);
    views::ColumnSet* pair = layout->AddColumnSet(2);
    pair->AddPaddingColumn(1, 0);
    pair->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    pair->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
    pair->AddPaddingColumn(1, 0);
    layout->AddPaddingRow(0, 21);
    layout->StartRow(0, 0);
    layout->AddView(picture);
    layout->AddPaddingRow(0, 21);
    layout->StartRow(0, 1);
    layout->AddView(app_button_);
    layout->AddPaddingRow(0, 21);
    layout->StartRow(0, 2);
    layout->AddView(HintLabel(IDS_RECEIVER_HELP_TUTORIAL_HINT));
    layout->AddView(tutorial_button_);
    layout->AddPaddingRow(0, 21);
  }

  KessamoTextButton* app_button_ = nullptr;
  KessamoTextButton* tutorial_button_ = nullptr;
};

}  // namespace

void ShowMobileReceiverHelpWindow(views::Widget* parent) {
  // While a window is open it is brought forward and |parent| is ignored, even if it differs from
  // the parent the window was opened over.
  if (g_help_window) {
    g_help_window->GetWidget()->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params =
      property_form::WindowParams(widget, parent ? parent->GetNativeView() : nullptr);
  auto* window = new MobileReceiverHelpWindow;
  window->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(window, widget, params);
}

views::Widget* GetMobileReceiverHelpWindowForTesting() {
  return g_help_window ? g_help_window->GetWidget() : nullptr;
}

// The pairing panel -------------------------------------------------------------

MobileReceiverView::MobileReceiverView(bool new_source)
    : volume_row_(new SourceVolumeControlView(SourceVolumeControlView::kReceiver, new_source)) {
  InitViews();
}

MobileReceiverView::~MobileReceiverView() = default;

void MobileReceiverView::InitViews() {
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* volume = layout->AddColumnSet(0);
  volume->AddPaddingColumn(0, kSideGap);
  volume->AddColumn(GridLayout::LEADING, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  volume->AddPaddingColumn(0, 6);
  volume->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  volume->AddPaddingColumn(0, kSideGap);
  views::ColumnSet* hints = layout->AddColumnSet(1);
  hints->AddPaddingColumn(0, kSideGap);
  hints->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  hints->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  hints->AddPaddingColumn(0, kSideGap);
  views::ColumnSet* panes = layout->AddColumnSet(2);
  panes->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);

  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(DarkLabel(IDS_RECEIVER_VOLUME));
  layout->AddView(volume_row_);
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 1);
  layout->AddView(HintLabel(IDS_RECEIVER_HINT_TITLE));
  layout->AddView(HintLabel(IDS_RECEIVER_HINT_NETWORK));
  for (int text_id : {IDS_RECEIVER_HINT_SCAN, IDS_RECEIVER_HINT_PREVIEW}) {
    layout->AddPaddingRow(0, 6);
    layout->StartRow(0, 1);
    // The first hint row has the title in its first column; skipping that column lines these hints
    // up under the network hint instead.
    layout->SkipColumns(1);
    layout->AddView(HintLabel(text_id));
  }
  auto* stack = new FillLayoutView;
  qr_pane_ = CreateQRPane();
  status_pane_ = CreateStatusPane();
  stack->AddChildView(qr_pane_);
  stack->AddChildView(status_pane_);
  // The caller has to use SetConnectedState before either pane appears; SetPresenter fills the QR
  // pane but does not itself show it.
  qr_pane_->SetVisible(false);
  status_pane_->SetVisible(false);
  layout->AddPaddingRow(0, 36);
  layout->StartRow(0, 2);
  layout->AddView(stack);
}

views::View* MobileReceiverView::CreateQRPane() {
  auto* pane = new views::View;
  qr_image_ = new views::ImageView;
  help_link_ = LinkButton(this, IDS_RECEIVER_HELP_LINK);
  switch_button_ = new KessamoTextButton(this, GetLocalizedString(IDS_RECEIVER_SWITCH_ADDRESS));
  switch_button_->SetFont(kFontPx12);
  switch_button_->SetVisible(false);

  auto* text_block = new views::View;
  auto* text_layout = new GridLayout(text_block);
  text_block->SetLayoutManager(text_layout);
  views::ColumnSet* text_columns = text_layout->AddColumnSet(0);
  text_columns->AddPaddingColumn(0, 12);
  text_columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  text_columns->AddPaddingColumn(0, 12);
  text_columns->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  text_columns->AddPaddingColumn(0, 12);
  text_layout->StartRow(0, 0);
  text_layout->AddView(DarkLabel(IDS_RECEIVER_SCAN_TITLE));
  text_layout->AddView(help_link_);
  for (int text_id : {IDS_RECEIVER_SCAN_HINT, IDS_RECEIVER_SCAN_TROUBLE}) {
    text_layout->AddPaddingRow(0, 9);
    text_layout->StartRow(0, 0);
    // The span counts padding columns too: starting at the first view column, 3 covers that
    // column, the 12 pixel gap and the second view column, so long hints run under the title and
    // the help link together.
    text_layout->AddView(HintLabel(text_id), 3, 1);
  }

  auto* layout = new GridLayout(pane);
  pane->SetLayoutManager(layout);
  views::ColumnSet* code = layout->AddColumnSet(0);
  code->AddPaddingColumn(0, kSideGap);
  code->AddColumn(GridLayout::LEADING, GridLayout::LEADING, 0, GridLayout::USE_PREF, 0, 0);
  code->AddPaddingColumn(0, 12);
  code->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  code->AddPaddingColumn(0, kSideGap);
  views::ColumnSet* below = layout->AddColumnSet(1);
  below->AddPaddingColumn(0, kSideGap);
  below->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  below->AddPaddingColumn(0, kSideGap);
  layout->StartRow(0, 0);
  layout->AddView(qr_image_);
  layout->AddView(text_block);
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 1);
  layout->AddView(switch_button_);
  views::ColumnSet* notice = layout->AddColumnSet(2);
  notice->AddPaddingColumn(0, kSideGap);
  notice->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  notice->AddPaddingColumn(0, kSideGap);
  no_address_label_ = new OrvelleLabel(GetLocalizedString(IDS_RECEIVER_NO_ADDRESS));
  ApplyLabelStyleNormalDark(no_address_label_);
  no_address_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  no_address_label_->SetMultiLine(true);
  no_address_label_->SetAllowCharacterBreak(true);
  no_address_label_->SetVisible(false);
  layout->StartRow(0, 2);
  layout->AddView(no_address_label_);
  return pane;
}

views::View* MobileReceiverView::CreateStatusPane() {
  auto* pane = new views::View;
  status_image_ = new views::ImageView;
  if (gfx::ImageSkia* image = GetImageSkiaNamed(IDR_RECEIVER_CONNECTED))
    status_image_->SetImage(*image);
  OrvelleLabel* connected = DarkLabel(IDS_RECEIVER_CONNECTED);
  connected->SetFont(kFontPx14Bold);
  // Overrides the left alignment from DarkLabel: the label fills the column, so its text has to
  // centre itself, while the picture is centred by its cell.
  connected->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  auto* layout = new GridLayout(pane);
  pane->SetLayoutManager(layout);
  views::ColumnSet* column = layout->AddColumnSet(0);
  column->AddPaddingColumn(0, kSideGap);
  column->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  column->AddPaddingColumn(0, kSideGap);
  layout->StartRow(0, 0);
  // The explicit alignment replaces the column's FILL, so the picture keeps its own size rather
  // than being stretched across the pane.
  layout->AddView(status_image_, 1, 1, GridLayout::CENTER, GridLayout::CENTER);
  layout->StartRow(0, 0);
  layout->AddView(connected);
  return pane;
}

// The order matters: the key has to be renewed before BuildQRCode puts it into the URL and before
// Update applies the settings, or the code and the source would disagree about the key.
void MobileReceiverView::SetPresenter(std::shared_ptr<SourceReceiverPropertyPresenterImpl> presenter) {
  presenter_ = std::move(presenter);
  // Unbinding stops here: the key, the URL and the picture stay as they were, and BuildQRCode does
  // nothing until a presenter is set again.
  if (!presenter_) {
    volume_row_->SetSceneItem(nullptr);
    return;
  }
  address_count_ = presenter_->GetLocalAddresses().size();
  // Each pairing gets a key of its own: the phone of an earlier pairing
  // no longer gets in.
  pairing_key_ = presenter_->RenewPairingKey();
  BuildQRCode(0);
  presenter_->Update();
  volume_row_->SetSceneItem(presenter_->scene_item());
}

// Contains is true for the view itself, so the test below matches removal of the panel or of a
// view above it, and not removal of the panel's own children. Adding the panel back does not
// rebind the row; that takes another SetPresenter.
void MobileReceiverView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::View::ViewHierarchyChanged(details);
  // Out of its window the panel lets go of the item, which may go first.
  if (!details.is_add && details.child && details.child->Contains(this))
    volume_row_->SetSceneItem(nullptr);
}

void MobileReceiverView::SetConnectedState(bool show_code) {
  qr_pane_->SetVisible(show_code);
  status_pane_->SetVisible(!show_code);
  // The two panes may ask for different heights, so the layout is recomputed at once instead of
  // waiting for the next pass.
  InvalidateLayout();
  Layout();
  SchedulePaint();
}

void MobileReceiverView::BuildQRCode(size_t index) {
  if (!presenter_ || !qr_image_)
    return;
  // A port of -1 ends the build before anything is touched, so a code already shown stays.
  const int64_t port = presenter_->GetRtmpPort();
  if (port == -1)
    return;
  const std::vector<std::string> addresses = presenter_->GetLocalAddresses();
  // Without an address of this machine's network there is no code to scan:
  // the panel says why in its place.
  no_address_label_->SetVisible(addresses.empty());
  if (addresses.empty())
    LOG(WARNING) << "Phone projection: no address on a local network, so no code to scan";
  // Covers the empty list too, as index 0 is not below size 0. On this return address_index_ keeps
  // its value.
  if (index >= addresses.size())
    return;
  pairing_url_ = "rtmp://" + addresses[index] + ":" + std::to_string(port) + "/kessamo/" + pairing_key_;
  qr_image_->SetImageSize(GetSizeByDPIScale(gfx::Size(kQRSize, kQRSize)));
  qr_image_->SetImage(GenerateQRCodeImage(pairing_url_, kQRModuleSize));
  switch_button_->SetVisible(addresses.size() > 1);
  // Recorded only after the code was built, so the next switch starts from the address on display.
  address_index_ = index;
}

void MobileReceiverView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == help_link_) {
    ShowMobileReceiverHelpWindow(GetWidget());
    return;
  }
  // Steps through the addresses and wraps: with three of them the index goes 0, 1, 2 and back to
  // 0. The key does not change, so switching stays within the same pairing.
  if (sender == switch_button_)
    BuildQRCode(address_index_ + 1 < address_count_ ? address_index_ + 1 : 0);
}
