/*
 * Shows the beginner's guide: a strip of five tabs, each with its own page, above a start button
 * and a tutorial link. The view begins hidden and empty; Build fills it once, when the scene
 * collection is ready or when the guide is first shown. ShowPage takes numbered steps that show
 * the guide, confirm its source or cancel it. The start button commits the selected page and then
 * sends step 2 through an application command. The ids in tab_ids_ tie the strip's tabs to pages_,
 * and tab selections are ignored until they are filled in.
 */
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_main_view.h"

#include "base/bind.h"
#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/stringprintf.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/common/desktop_browser.h"
#include "orvelle/common/site_urls.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/novice_guide/novice_guide_controller.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_pages.h"
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_views.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/painter.h"

namespace {

constexpr char kGuideShowPref[] = "kessamo.novice_guide_show";
struct TabImages {
  int normal;
  int selected;
  int tooltip;
};
// Indexed by Tab value in Build, so the rows must keep the enum's order and there must be one for
// each tab.
constexpr TabImages kTabImages[] = {
    {IDR_GUIDE_TAB_GAME, IDR_GUIDE_TAB_GAME_SELECTED, IDS_GUIDE_TAB_GAME},
    {IDR_GUIDE_TAB_MOBILE, IDR_GUIDE_TAB_MOBILE_SELECTED, IDS_GUIDE_TAB_MOBILE},
    {IDR_GUIDE_TAB_CAMERA, IDR_GUIDE_TAB_CAMERA_SELECTED, IDS_GUIDE_TAB_CAMERA},
    {IDR_GUIDE_TAB_DRAWING, IDR_GUIDE_TAB_DRAWING_SELECTED, IDS_GUIDE_TAB_DRAWING},
    {IDR_GUIDE_TAB_AUDIO, IDR_GUIDE_TAB_AUDIO_SELECTED, IDS_GUIDE_TAB_AUDIO},
};
// The game page's sub-tabs, which the middle decoration lines up with.
constexpr int kSubTabHeight = 42;

views::ImageView* Image(int image_id) {
  auto* image = new views::ImageView;
  image->SetImage(GetImageSkiaNamed(image_id));
  return image;
}

// Can be null, so the callers test it before they add or remove an observer.
obs_proxy_ui::UIProxyImpl* UIProxy() {
  return static_cast<obs_proxy_ui::UIProxyImpl*>(obs_proxy_ui::UIProxy::GetInstance());
}

NoviceGuideController* Controller() {
  return NoviceGuideController::GetInstance();
}

void Report(int event_id, const std::string& text = std::string()) {
  ReportUsageEvent(orvelle::GetSecretCore(), event_id, text);
}

}  // namespace

NoviceGuideMainView::NoviceGuideMainView() {
  SetVisible(false);
}

NoviceGuideMainView::~NoviceGuideMainView() {
  // Taking the view out of its parent already removes the observer and clears observing_; this
  // covers a view destroyed while it is still registered.
  if (observing_ && UIProxy())
    UIProxy()->RemoveObserver(this);
}

// static
std::string NoviceGuideMainView::TutorialUrl() {
  return orvelle::GetToolsTutorialUrl();
}

void NoviceGuideMainView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child != this)
    return;
  if (details.is_add) {
    obs_proxy_ui::UIProxyImpl* ui_proxy = UIProxy();
    // observing_ keeps a repeated add from registering the view twice.
    if (!ui_proxy || observing_)
      return;
    ui_proxy->AddObserver(this);
    observing_ = true;
    // When the collection is already there, the pages are built now instead of waiting for
    // OnSceneCollectionReady.
    if (ui_proxy->IsSceneCollectionReady())
      Build();
    return;
  }
  if (observing_ && UIProxy())
    UIProxy()->RemoveObserver(this);
  observing_ = false;
  // Out of the window the guide has no page to work on, so the controller is set back to no guide.
  Controller()->SetGuideType(None);
}

void NoviceGuideMainView::OnSceneCollectionReady() {
  Build();
  // A guide shown before the collection was there gets its trial source now.
  if (visible())
    OnTabSelected(strip_->GetSelectedTabId());
}

// Later calls return at the built() check, so ShowGuide and OnSceneCollectionReady can both call
// it in either order.
void NoviceGuideMainView::Build() {
  if (built())
    return;
  set_background(views::Background::CreateSolidBackground(0xFFFFFFFF));
  contents_ = new views::View;
  AddChildView(contents_);
  auto* layout = new views::GridLayout(contents_);
  contents_->SetLayoutManager(layout);
  views::ColumnSet* centred = layout->AddColumnSet(0);
  centred->AddPaddingColumn(1, 0);
  centred->AddColumn(views::GridLayout::CENTER, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF, 0, 0);
  centred->AddPaddingColumn(1, 0);
  views::ColumnSet* filling = layout->AddColumnSet(1);
  filling->AddPaddingColumn(1, 0);
  // Spare width is shared 1:4:1 with the paddings on both sides: of 600 spare pixels the strip
  // gets 400 and each side 100.
  filling->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 4, views::GridLayout::USE_PREF, 0, 0);
  filling->AddPaddingColumn(1, 0);

  strip_ = new NavigationBar(this, NavigationBar::kStripTop, true);
  main_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_GUIDE_START), kStyleDefault);
  main_button_->set_min_size(GetSizeByDPIScale(gfx::Size(100, 40)));
  link_ = new KessamoTextButton(this, GetLocalizedString(IDS_GUIDE_TUTORIAL));

  layout->AddPaddingRow(0, 30);
  layout->StartRow(0, 0);
  layout->AddView(Image(IDR_GUIDE_HEADER));
  layout->AddPaddingRow(0, 40);
  // The only row with a vertical weight, so the tab strip and its page take up the spare height.
  layout->StartRow(1, 1);
  layout->AddView(strip_);
  layout->StartRow(0, 0);
  layout->AddView(main_button_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(link_);
  layout->AddPaddingRow(0, 32);

  pages_[kGameTab] = new NoviceGuideSubTabPage(NoviceGuideSubTabPage::kGamePage);
  pages_[kPhoneTab] = new NoviceGuideMobileView;
  pages_[kCameraTab] = new CameraTabView(true);
  pages_[kDrawingTab] = new NoviceGuideSubTabPage(NoviceGuideSubTabPage::kDrawingPage);
  pages_[kAudioTab] = new AudioDeviceSettingsView;
  // The ids are kept only once every tab is in, so that no page hears it
  // is shown while the strip is built.
  int ids[kTabCount];
  // AddTab may report a selection while tabs are still being added. The ids are gathered in a
  // local array so that OnTabSelected sees unset ones and returns.
  for (int tab = 0; tab < kTabCount; ++tab) {
    const TabImages& images = kTabImages[tab];
    ids[tab] = strip_->AddTab(base::string16(),
                              new NoviceGuideImageTabItem(images.normal, images.selected,
                                                          GetLocalizedString(images.tooltip)),
                              pages_[tab], nullptr);
  }
  std::copy(std::begin(ids), std::end(ids), std::begin(tab_ids_));
  // Unretained keeps no hold on this view, so a page must not run the callback once the view is
  // gone. The tab is bound in, so CommitPageAgain knows which page is asking.
  for (int tab = 0; tab < kTabCount; ++tab)
    pages_[tab]->set_commit_again(
        base::Bind(&NoviceGuideMainView::CommitPageAgain, base::Unretained(this), static_cast<Tab>(tab)));
  // Above the grid, at the corners and beside the game page's sub-tabs.
  decoration_right_ = Image(IDR_GUIDE_DECORATION_RIGHT);
  decoration_tabs_ = Image(IDR_GUIDE_DECORATION_TABS);
  decoration_left_ = Image(IDR_GUIDE_DECORATION_LEFT);
  // Children of this view and not of the grid, so Layout has to place them by hand; added after
  // contents_, they paint over it.
  for (views::View* decoration : {decoration_right_, decoration_tabs_, decoration_left_})
    AddChildView(decoration);
  Layout();
  SchedulePaint();
}

void NoviceGuideMainView::Layout() {
  if (!built()) {
    views::View::Layout();
    return;
  }
  contents_->SetBoundsRect(GetLocalBounds());
  // Must come before the decorations are placed, as the middle one takes its position from the
  // strip and the game page.
  contents_->Layout();
  const gfx::Size left = decoration_left_->GetPreferredSize();
  decoration_left_->SetBounds(0, height() - left.height(), left.width(), left.height());
  const gfx::Size right = decoration_right_->GetPreferredSize();
  decoration_right_->SetBounds(width() - right.width(), height() - right.height(), right.width(), right.height());
  auto* game_page = static_cast<NoviceGuideSubTabPage*>(pages_[kGameTab]);
  // The strip's top is given in the page's own coordinates and has to be converted to this view's.
  // If it lands at y = 120 at a scale of 1, the decoration goes to 120 + 3 * 42 = 246, just below
  // three sub-tabs.
  gfx::Point sub_tabs(0, game_page->SubTabStripTop());
  views::View::ConvertPointToTarget(game_page, this, &sub_tabs);
  const gfx::Size middle = decoration_tabs_->GetPreferredSize();
  // strip_->x() is relative to contents_, which fills this view from its origin, so the value
  // needs no conversion.
  decoration_tabs_->SetBounds(strip_->x() - GetLengthByDPIScale(86),
                              sub_tabs.y() + 3 * GetLengthByDPIScale(kSubTabHeight), middle.width(),
                              middle.height());
}

void NoviceGuideMainView::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  constexpr int kGradientHeight = 180;
  // Made at the first paint and kept for later ones.
  if (!bottom_painter_)
    bottom_painter_.reset(views::Painter::CreateVerticalGradient(0xFFFFFFFF, 0xFFF2FCFF));
  // A view 700 high gets the gradient from 520 down; one only 100 high is covered from 0, with the
  // band cut to its height.
  const int band = std::min(height(), kGradientHeight);
  views::Painter::PaintPainterAt(canvas, bottom_painter_.get(), gfx::Rect(0, height() - band, width(), band));
}

// Steps 0 and 1 both show the guide, but 1 also reports it. Steps 2 and 3 both hide it: 2 keeps
// the chosen source, 3 drops the guide type first. Other numbers are logged and change nothing.
void NoviceGuideMainView::ShowPage(int step) {
  switch (step) {
    case 0:
      ShowGuide();
      break;
    case 1:
      Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_52);
      ShowGuide();
      break;
    case 2:
      Controller()->ConfirmGuideSource();
      HideGuide();
      break;
    case 3:
      Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_53);
      Controller()->SetGuideType(None);
      HideGuide();
      break;
    default:
      LOG(ERROR) << "Check failed: false. ";
      break;
  }
}

void NoviceGuideMainView::ShowGuide() {
  // First, because strip_ is null until the view is built.
  Build();
  SetVisible(true);
  VLOG(1) << "Novice guide shown";
  // Showing the view doesn't change the strip's selection, so the selected page is told here that
  // it is on show.
  OnTabSelected(strip_->GetSelectedTabId());
  int shown = 1;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&shown);
}

void NoviceGuideMainView::HideGuide() {
  SetVisible(false);
  VLOG(1) << "Novice guide hidden";
  // Page 0 is what the title bar and the preview hear as "closed".
  int hidden = 0;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&hidden);
  // Both ways out, confirming and cancelling, come through here, so either one clears the setting.
  // Without user prefs it is left alone.
  if (PrefService* prefs = orvelle::GetUserPrefs())
    prefs->SetBoolean(kGuideShowPref, false);
}

// kTabCount means that no tab matches; it isn't a valid index into pages_, so CommitShownPage
// tests for it first.
NoviceGuideMainView::Tab NoviceGuideMainView::SelectedTab() const {
  const int id = strip_ ? strip_->GetSelectedTabId() : -1;
  for (int tab = 0; tab < kTabCount; ++tab) {
    if (tab_ids_[tab] == id)
      return static_cast<Tab>(tab);
  }
  return kTabCount;
}

void NoviceGuideMainView::OnTabSelected(int item_id) {
  // The last id is set only when Build copies the whole array, so a negative value means the tabs
  // aren't all in yet.
  if (tab_ids_[kTabCount - 1] < 0)
    return;
  // The phone page has nothing to commit from here, so the start button and the link are hidden
  // with it; CommitShownPage turns it away as well.
  const bool phone = item_id == tab_ids_[kPhoneTab];
  main_button_->SetVisible(!phone);
  link_->SetVisible(!phone);
  // Each page is told, so the one being left hears false as the new one hears true.
  for (int tab = 0; tab < kTabCount; ++tab)
    pages_[tab]->OnShown(tab_ids_[tab] == item_id);
  Layout();
}

bool NoviceGuideMainView::CommitShownPage() {
  const Tab tab = SelectedTab();
  // Commit runs last, after the phone tab and "no tab" are ruled out. False means that nothing was
  // reported and the guide stays open.
  if (tab == kPhoneTab || tab == kTabCount || !pages_[tab]->Commit())
    return false;
  switch (tab) {
    case kGameTab: {
      auto* game_page = static_cast<NoviceGuideSubTabPage*>(pages_[tab]);
      const int kind = game_page->chosen_kind();
      // An unexpected kind costs only the usage report; the page is already committed, so the
      // method still returns true.
      if (kind < 1 || kind > 3) {
        LOG(ERROR) << "Check failed: false. ";
        break;
      }
      Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_SCREEN_54, base::StringPrintf("screen_status:%d", kind));
      const GameId game = game_page->committed_game();
      // The game's name is reported just for kind 3, and only when a game was really chosen.
      if (kind == 3 && game != GameId::None)
        Report(orvelle::USAGE_EVENT_GAME_66, "game:" + kGameKeys.at(static_cast<int>(game)));
      break;
    }
    case kCameraTab:
      Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_56);
      break;
    case kDrawingTab: {
      const int kind = static_cast<NoviceGuideSubTabPage*>(pages_[tab])->chosen_kind();
      // This page reports its kind from 0, the game page from 1: kind 2 is sent as
      // "screen_status:1" here but as "screen_status:2" there.
      if (kind >= 1 && kind <= 3)
        Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_SCREEN_57, base::StringPrintf("screen_status:%d", kind - 1));
      else
        LOG(ERROR) << "Check failed: false. ";
      break;
    }
    // Reached by the audio tab, as the phone tab and kTabCount have returned above.
    default:
      Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_59);
      break;
  }
  return true;
}

void NoviceGuideMainView::ButtonPressed(views::Button* sender, const ui::Event&) {
  // Opens the tutorial and leaves the guide as it is, with nothing committed.
  if (sender == link_) {
    Report(orvelle::USAGE_EVENT_NOVICE_GUIDE_58);
    orvelle::OpenUrlInBrowser(TutorialUrl());
    return;
  }
  if (sender == main_button_)
    AcceptShownPage();
}

void NoviceGuideMainView::CommitPageAgain(Tab tab) {
  // The page may ask after the user has moved to another tab; the request is then dropped, so that
  // the wrong page isn't committed.
  if (SelectedTab() == tab)
    AcceptShownPage();
}

void NoviceGuideMainView::AcceptShownPage() {
  if (!CommitShownPage())
    return;
  // Step 2 is the one ShowPage answers by confirming the source and hiding the guide. params holds
  // the address of this local, so the command has to read it before this method returns.
  int step = 2;
  CommandParams params{&step};
  orvelle::ExecuteApplicationCommand(IDC_SHOW_NOVICE_GUIDE, &params);
}
