/*
 * Opens the volume popup and decides what becomes of the changes made in it. ShowVolumeWindow
 * creates the view, which registers itself in g_volume_window so that a second call finds it. Once
 * added to its widget, the view places the settings page and the two buttons. When the window
 * closes, WindowClosing reads the result code to choose between keeping and undoing, so
 * ButtonPressed has to save and set the code before it calls Close.
 */
#include "orvelle/orvelle/ui/kessamo/volume/volume_window_view.h"

#include "base/logging.h"
#include "orvelle/orvelle/kessamo/volume/microphone_effect_preferences.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/profile.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/volume/sound_effect_property_view.h"
#include "resources/orvelle_resource_ids.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// Set by the constructor and cleared by the destructor, so a popup counts as open until its view
// is destroyed.
VolumeWindowView* g_volume_window = nullptr;

constexpr int kWindowWidth = 465;
constexpr int kWindowHeight = 500;
constexpr int kOuterPadding = 24;
constexpr int kButtonPadding = 21;
constexpr int kButtonSpacing = 24;

}  // namespace

// A missing process object counts as a missing profile: the error is logged and nothing opens.
void ShowVolumeWindow(views::Widget* owner) {
  Profile* profile = GetOrvelleProcess() ? GetOrvelleProcess()->profile() : nullptr;
  if (!profile) {
    LOG(ERROR) << "Volume popup: no user profile";
    return;
  }
  ShowVolumeWindow(owner, orvelle::CreateProfileAudioEffectPreferences(profile->GetPrefs()));
}

void ShowVolumeWindow(views::Widget* owner, std::unique_ptr<AudioEffectPreferences> preferences) {
  // The open popup keeps the preferences it was created with; those passed in are destroyed on
  // return.
  if (g_volume_window) {
    if (views::Widget* widget = g_volume_window->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  auto* native_widget = new OrvelleNativeWidget(widget);
  // Escape closes the window without setting a result code, so it counts as a cancel.
  native_widget->set_escape_action(OrvelleNativeWidget::kActionClose);
  views::Widget::InitParams params;
  params.native_widget = native_widget;
  if (owner) {
    params.parent = owner->GetNativeView();
    owner->Activate();
  }
  auto* window = new VolumeWindowView(std::move(preferences));
  window->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(window, widget, params);
}

VolumeWindowView::VolumeWindowView(std::unique_ptr<AudioEffectPreferences> preferences)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_VOLUME_POPUP_TITLE), 1),
      content_(new SoundEffectPropertyView(std::move(preferences))) {
  DCHECK(!g_volume_window);
  g_volume_window = this;
}

VolumeWindowView::~VolumeWindowView() {
  if (g_volume_window == this)
    g_volume_window = nullptr;
  // Until placed, the content's scroll view (which owns the content) is ours.
  if (!initialized_)
    delete content_->GetScrollView();
}

VolumeWindowView* VolumeWindowView::current() {
  return g_volume_window;
}

ui::ModalType VolumeWindowView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

gfx::Size VolumeWindowView::GetPreferredSize() {
  return gfx::Size(GetLengthByDPIScale(kWindowWidth), GetLengthByDPIScale(kWindowHeight));
}

// The notice also arrives for views added below this one, so the child test singles out this
// view's own arrival. The flag prevents a second build if the view is added again.
void VolumeWindowView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (details.is_add && details.child == this && !initialized_)
    Init();
}

void VolumeWindowView::Init() {
  // From here on the view tree takes over the content, so the destructor must no longer delete its
  // scroll view.
  initialized_ = true;
  views::GridLayout* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* single = layout->AddColumnSet(0);
  single->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 1, views::GridLayout::USE_PREF, 0, 0);
  views::ColumnSet* buttons = layout->AddColumnSet(1);
  // The equal padding on both sides shares the spare width, which centres the buttons.
  buttons->AddPaddingColumn(1, 0);
  buttons->AddColumn(views::GridLayout::CENTER, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, kButtonSpacing);
  buttons->AddColumn(views::GridLayout::CENTER, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1, 0);

  layout->AddPaddingRow(0, kOuterPadding);
  // This row takes the spare height, while the button row keeps its preferred one.
  layout->StartRow(1, 0);
  layout->AddView(content_->GetScrollView());
  layout->AddPaddingRow(0, kButtonPadding);
  layout->StartRow(0, 1);
  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DIALOG_OK), kStyleDefault);
  ok_button_->SetIsDefault(true);
  layout->AddView(ok_button_);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DIALOG_CANCEL), kStyleOutlined);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, kOuterPadding);
}

void VolumeWindowView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_) {
    content_->SaveChanges();
    SetResultCode(kResultOk);
  } else if (sender == cancel_button_) {
    // Nothing is undone here; WindowClosing does that for closing without a button too.
    SetResultCode(kResultCancel);
  } else {
    return;
  }
  GetWidget()->Close();
}

void VolumeWindowView::WindowClosing() {
  // Cancel, the close box and Escape all leave the microphone as it was.
  if (GetResultCode() != kResultOk)
    content_->RestoreState();
  OrvelleWidgetDelegate::WindowClosing();
}
