/*
 * Builds the modal settings window and carries requests between its pages and the presenter. The
 * tabs, buttons and first five pages are created when the view joins a view hierarchy; the CDN
 * page can follow once its lines arrive. pages_ and sub_views_tabbed_ids_ grow together in
 * AddPage, so one index serves both. OK checks the pages and then hands over to the presenter,
 * which holds this view as its SettingsFrameKindView. Closing without applying makes WindowClosing
 * undo the live edits.
 */
#include "orvelle/orvelle/ui/kessamo/settings/settings_frame_view.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/settings/audio_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/cdn_line_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/danmaku_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/general_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/hotkey_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/output_settings_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_message_box.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// Set by the constructor and cleared by the destructor; it does not own the window.
SettingsFrameView* g_settings_frame = nullptr;

constexpr int kWindowWidth = 700;
constexpr int kWindowHeight = 610;
constexpr SkColor kStripColor = 0xFFFFFFFF;
constexpr SkColor kSeparatorColor = 0xFFEBEBEB;
constexpr int kTitleBarFlags = 1;

}  // namespace

void ShowSettingsDialog(views::View* parent, int page_index) {
  if (g_settings_frame) {
    if (views::Widget* widget = g_settings_frame->GetWidget())
      widget->Activate();
    // An index outside the page list is only logged, so the open window then stays on its current
    // tab.
    g_settings_frame->SelectPage(page_index);
    return;
  }
  views::Widget* owner = parent ? parent->GetWidget() : nullptr;
  auto* widget = new views::Widget;
  auto* native_widget = new OrvelleNativeWidget(widget);
  native_widget->set_escape_action(OrvelleNativeWidget::kActionClose);
  views::Widget::InitParams params;
  params.native_widget = native_widget;
  if (owner)
    params.parent = owner->GetNativeView();
  // The constructor only stores page_index, because no tab exists yet; InitViews selects it.
  auto* frame = new SettingsFrameView(page_index);
  frame->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(frame, widget, params);
}

SettingsFrameView::SettingsFrameView(int start_page)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_SETTINGS_TITLE), kTitleBarFlags),
      start_page_(start_page),
      presenter_(std::make_unique<SettingsPresenterImpl>(static_cast<SettingsFrameKindView*>(this))) {
  // ShowSettingsDialog reuses an open frame, so construction expects none to be registered.
  DCHECK(!g_settings_frame);
  g_settings_frame = this;
}

SettingsFrameView::~SettingsFrameView() {
  if (g_settings_frame == this)
    g_settings_frame = nullptr;
}

SettingsFrameView* SettingsFrameView::current() {
  return g_settings_frame;
}

ui::ModalType SettingsFrameView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

gfx::Size SettingsFrameView::GetPreferredSize() {
  return gfx::Size(std::max(0, GetLengthByDPIScale(kWindowWidth)), std::max(0, GetLengthByDPIScale(kWindowHeight)));
}

void SettingsFrameView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // The notification also arrives for views added below this one, so only the frame's own
  // insertion counts. The tab_strip_ test keeps a later re-insertion from building everything
  // twice.
  if (details.is_add && details.child == this && !tab_strip_)
    InitViews();
}

void SettingsFrameView::InitViews() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* single = layout->AddColumnSet(0);
  single->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  // The outer padding columns share spare width equally, which centres the button pair: 200 spare
  // pixels become 100 on each side. The 24 between the buttons does not stretch.
  views::ColumnSet* buttons = layout->AddColumnSet(1);
  buttons->AddPaddingColumn(1, 0);
  buttons->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1, 0);

  tab_strip_ = new NavigationBar(this, NavigationBar::kStripLeft, false);
  tab_strip_->SetBarColor(kStripColor);
  // Only this row has a vertical weight, so the strip takes the extra height and the button row
  // stays at the bottom.
  layout->StartRow(1, 0);
  layout->AddView(tab_strip_);

  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_SETTINGS_OK), kStyleDefault);
  ok_button_->SetIsDefault(true);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_SETTINGS_CANCEL), kStyleOutlined);
  for (KessamoLabelButton* button : {ok_button_, cancel_button_}) {
    button->set_min_size(GetMediumButtonSize());
    button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  }
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  layout->AddView(ok_button_);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);

  // The order here must match kPageOutput to kPageGeneral (0 to 4), since callers select pages by
  // those numbers.
  AddPage(new OutputSettingsView, IDS_SETTINGS_TAB_OUTPUT);
  AddPage(new AudioSettingsView, IDS_SETTINGS_TAB_AUDIO);
  AddPage(new HotkeySettingsView, IDS_SETTINGS_TAB_HOTKEY);
  AddPage(new DanmakuSettingsView, IDS_SETTINGS_TAB_DANMAKU);
  AddPage(new GeneralSettingsView, IDS_SETTINGS_TAB_GENERAL);
  // Must follow the AddPage calls: before them the id list is empty and every index would be
  // rejected.
  SelectPage(start_page_);
  // Requested last because OnCdnLinesReady accepts lines only when the five fixed pages are
  // already in the list.
  presenter_->RequestCdnLines();
}

// Appends the page and its tab id at the same position. Tab ids come from the strip and need not
// equal the page index, hence the second list.
void SettingsFrameView::AddPage(SettingsPageView* page, int tab_text_id) {
  pages_.push_back(page);
  auto* tab = new KessamoNavigationBarItem(GetLocalizedString(tab_text_id), nullptr);
  sub_views_tabbed_ids_.push_back(tab_strip_->AddTab(base::string16(), tab, page->GetScrollView(), nullptr));
}

void SettingsFrameView::SelectPage(int index) {
  // With the five fixed pages, kPageCdnLine (5) fails this test; it becomes valid once
  // OnCdnLinesReady adds the sixth page.
  if (index < 0 || index >= static_cast<int>(sub_views_tabbed_ids_.size())) {
    LOG(ERROR) << "Check failed: index >= 0 && index < static_cast<int>(sub_views_tabbed_ids_.size()). ";
    return;
  }
  tab_strip_->SelectTabById(sub_views_tabbed_ids_[index]);
}

int SettingsFrameView::GetSelectedPage() const {
  const int id = tab_strip_ ? tab_strip_->GetSelectedTabId() : -1;
  // Turns the strip's tab id back into a page index: with ids {10, 11, 12} and 11 selected, the
  // result is 1.
  auto it = std::find(sub_views_tabbed_ids_.begin(), sub_views_tabbed_ids_.end(), id);
  return it == sub_views_tabbed_ids_.end() ? -1 : static_cast<int>(it - sub_views_tabbed_ids_.begin());
}

void SettingsFrameView::OnCdnLinesReady(bool ok, const CdnLineList& lines) {
  // Fewer than two lines leave nothing to choose. Requiring exactly five pages puts the new one at
  // index 5 and makes a repeated reply do nothing, as the count is then six.
  if (!ok || lines.size() < 2 || pages_.size() != kPageCdnLine)
    return;
  AddPage(new CdnLineSettingsView(lines), IDS_SETTINGS_TAB_CDN_LINE);
  Layout();
}

// Every page gets the same flags pointer, in tab order, so one integer serves the whole pass.
void SettingsFrameView::CollectOrSaveChanges(bool check_only, int* flags) {
  for (SettingsPageView* page : pages_)
    page->SaveSetupChange(check_only, flags);
}

void SettingsFrameView::SaveNormalChanges() {
  for (SettingsPageView* page : pages_)
    page->SaveNormalSetupChange();
}

bool SettingsFrameView::ConfirmRestart() {
  const std::wstring answer = AskSettingsQuestion(GetWidget(), IDS_SETTINGS_RESTART_TITLE,
                                                  GetLocalizedString(IDS_SETTINGS_RESTART_MESSAGE),
                                                  {IDS_SETTINGS_RESTART_CONFIRM, IDS_MESSAGEBOX_CANCEL});
  // The answer is the pressed button's label, so it is compared with the same localized string
  // that labelled it. Any other text counts as a refusal.
  return answer == base::UTF16ToWide(GetLocalizedString(IDS_SETTINGS_RESTART_CONFIRM));
}

void SettingsFrameView::ShowColiveBusyNotice() {
  AskSettingsQuestion(GetWidget(), IDS_SETTINGS_RESTART_TITLE, GetLocalizedString(IDS_SETTINGS_COLIVE_BUSY),
                      {IDS_MESSAGEBOX_OK});
}

void SettingsFrameView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_)
    OnOkPressed();
  else if (sender == cancel_button_)
    GetWidget()->Close();
}

void SettingsFrameView::OnOkPressed() {
  for (size_t i = 0; i < pages_.size(); ++i) {
    // Stops at the first invalid page and shows it, before anything is applied. If page 2 fails,
    // pages 3 and up are not checked and the window stays open.
    if (!pages_[i]->CheckSetupValid()) {
      tab_strip_->SelectTabById(sub_views_tabbed_ids_[i]);
      return;
    }
  }
  presenter_->ApplySettings();
  presenter_->ReportSettingsSummary();
  // Must be set before closing, or WindowClosing would treat the window as cancelled.
  applied_ = true;
  GetWidget()->Close();
}

void SettingsFrameView::WindowClosing() {
  if (!applied_) {
    // The overlay page showed its edits live; the overlay goes back to the
    // stored settings, and a hotkey cleared on the page is registered again.
    presenter_->NotifyDanmakuSettingsChanged();
    presenter_->RestoreHotkeys();
  }
  OrvelleWidgetDelegate::WindowClosing();
}

void SettingsFrameView::OnPaint(gfx::Canvas* canvas) {
  OrvelleWidgetDelegate::OnPaint(canvas);
  NavigationBarItem* strip = tab_strip_ ? tab_strip_->GetSelectedItem() : nullptr;
  if (!strip) {
    LOG(ERROR) << "Check failed: strip != nullptr. ";
    return;
  }
  // Draws a one-pixel line just right of the tabs, taking the selected item's width as the strip's
  // edge: a width of 120 puts it at x = 120.
  canvas->FillRect(gfx::Rect(strip->width(), 0, 1, tab_strip_->height()), kSeparatorColor);
}
