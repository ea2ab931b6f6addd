/*
 * Builds the pages of the guide and turns what is chosen on them into changes to a trial source,
 * which all pages reach through the shared NoviceGuideController. Showing a page first tells the
 * controller which kind of source it wants and then fills its controls from the controller, so
 * that order matters. Picking a monitor, a window or a camera changes the trial source at once,
 * while Commit settles the page and returns false to keep the guide open. A page with sub-tabs
 * passes showing and committing on to the chosen sub-page. The phone page ends the guide with a
 * command, and the audio page works on saved settings without a trial source.
 */
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_pages.h"

#include "base/bind.h"

#include "base/logging.h"
#include "base/strings/string_util.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/novice_guide/novice_guide_controller.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter_impl.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/pending_game_start.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/text_bubble.h"
#include "orvelle/orvelle/ui/kessamo/novice_guide/novice_guide_views.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_controls.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/mobile_receiver_view.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter_impl.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/painter.h"

namespace {

// The two names tell microphone from speaker throughout the audio page: they are passed to
// EnumerateAudioDevices and compared with the names given to AddDeviceItem and
// OnAudioSourceActivated. A spelling that differs from the engine's would send microphones to the
// speaker box and leave the hints up.
constexpr char kMicSource[] = "Mic/Aux";
constexpr char kSpeakerSource[] = "Desktop Audio";
constexpr int kComboboxChars = 24;
constexpr int kCameraComboboxChars = 26;
// Pages with a header start this far down; the window sub-page, without
// one, at 24 px.
constexpr int kPageTop = 54;
// Before DPI scaling. OnPaint takes the band's position from the strip but its width from here, so
// a new tab width does not reach the band by itself.
constexpr int kSubTabWidth = 137;

NoviceGuideController* Controller() {
  return NoviceGuideController::GetInstance();
}

base::string16 Text(int id) {
  return GetLocalizedString(id);
}

ImageLabelView* Header(int text_id, int image_id, SkColor color) {
  return new ImageLabelView(Text(text_id), image_id, color);
}

NoviceGuideTipsView* Tips(int caption_id, int line1_id, int line2_id) {
  return new NoviceGuideTipsView(Text(caption_id), Text(line1_id), Text(line2_id));
}

KessamoLabel* Tip(int text_id) {
  auto* label = new KessamoLabel(Text(text_id));
  label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  label->SetMultiLine(true);
  return label;
}

// |prompt_id|, when not 0, shows while nothing is chosen. The width counts characters
// of the sample text, which is several characters long.
KessamoCombobox* Combobox(OrvelleComboboxExDelegate* delegate, int chars, int prompt_id) {
  auto* box = new KessamoCombobox(false);
  box->set_delegate(delegate);
  box->SetDefaultWidthInChars(chars, Text(IDS_SAMPLE_TEXT).substr(0, 1));
  if (prompt_id)
    box->SetFreeItem(Text(prompt_id), std::string());
  return box;
}

// A page's views one under the other from |top| px, each centred at its
// preferred width; |filling|, when given, takes the spare height and width.
void Column(views::View* page, int top, std::initializer_list<views::View*> views, views::View* filling = nullptr) {
  using views::GridLayout;
  // GridLayout::AddView also makes each view a child of |page|, which then owns it; the pages can
  // therefore keep plain pointers to their controls.
  auto* layout = new GridLayout(page);
  page->SetLayoutManager(layout);
  layout->AddColumnSet(0)->AddColumn(GridLayout::CENTER, GridLayout::LEADING, 1, GridLayout::USE_PREF, 0, 0);
  // The wide set keeps 70 px free at each side. Its row is the only one with vertical weight, so
  // the filling view takes whatever height the rows above leave.
  views::ColumnSet* wide = layout->AddColumnSet(1);
  wide->AddPaddingColumn(0, 70);
  wide->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  wide->AddPaddingColumn(0, 70);
  layout->AddPaddingRow(0, top);
  // A gap of 16 px follows every view, the last one too. With |top| 54 and a single header 40 px
  // high, the filling view starts at 54 + 40 + 16 = 110; with no views at all it starts at 54.
  for (views::View* view : views) {
    layout->StartRow(0, 0);
    layout->AddView(view);
    layout->AddPaddingRow(0, 16);
  }
  if (filling) {
    layout->StartRow(1, 1);
    layout->AddView(filling);
  }
}

void ShowHint(views::View* anchor, int text_id) {
  ShowTextBubble(anchor, views::BubbleBorder::TOP_LEFT, Text(text_id));
}

// Selects the item whose data is |data|; none when no item has it.
void SelectData(KessamoCombobox* box, const std::string& data) {
  if (!SelectComboboxData(box, data))
    box->SetSelectedIndex(-1);
}

}  // namespace

// Screen ----------------------------------------------------------------------

ScreenTabView::ScreenTabView(bool on_drawing_page)
    : on_drawing_page_(on_drawing_page),
      monitor_box_(Combobox(this, kComboboxChars, IDS_GUIDE_SCREEN_PROMPT)),
      refresh_button_(new KessamoLabelButton(this, Text(IDS_GUIDE_REFRESH), kStyleFunction)) {
  // The two tip controls are different classes, so one branch is cast to views::View* to give the
  // conditional a common type.
  Column(this, kPageTop,
         {on_drawing_page ? Header(IDS_GUIDE_SCREEN_HEADER, IDR_GUIDE_HEADER_SCREEN_DRAWING, 0xFFFF6A6E)
                          : Header(IDS_GUIDE_SCREEN_HEADER, IDR_GUIDE_HEADER_SCREEN_GAME, 0xFF7F3BFF),
          CreateSettingsControlRow({monitor_box_, refresh_button_}),
          on_drawing_page ? static_cast<views::View*>(Tip(IDS_GUIDE_SCREEN_TIP))
                          : Tips(IDS_GUIDE_SCREEN_TIP_CAPTION, IDS_GUIDE_SCREEN_TIP_1, IDS_GUIDE_SCREEN_TIP_2)});
}

// Rebuilds the list and then points it at the monitor the trial source uses now. A monitor that
// has gone since leaves the box without a selection, which Commit treats differently on the two
// pages.
void ScreenTabView::Refresh() {
  monitor_box_->ClearItems();
  for (const auto& [name, index] : Controller()->GetMonitors())
    monitor_box_->AddItem(name, index);
  const int64_t current = Controller()->GetMonitor();
  monitor_box_->SetSelectedIndex(-1);
  for (int i = 0; i < monitor_box_->GetItemCount(); ++i) {
    // Matched by the stored monitor number and not by row: with rows holding 0 and 2, a current
    // monitor of 2 selects row 1.
    if (monitor_box_->GetItem(i)->value == current)
      monitor_box_->SetSelectedIndex(i);
  }
}

void ScreenTabView::OnShown(bool shown) {
  if (!shown)
    return;
  // The trial source has to be a screen before Refresh asks the controller for its monitor.
  Controller()->SetGuideType(Screen);
  Refresh();
}

// Without a selection the game page accepts and leaves the trial source on the monitor it has,
// while the drawing page insists on a choice.
bool ScreenTabView::Commit() {
  const int index = monitor_box_->selected_index();
  if (index < 0)
    return !on_drawing_page_;
  Controller()->SetMonitor(monitor_box_->GetItem(index)->value);
  return true;
}

void ScreenTabView::ButtonPressed(views::Button* sender, const ui::Event&) {
  if (sender == refresh_button_)
    Refresh();
}

void ScreenTabView::OnSelectedIndexChanged(OrvelleComboboxEx*) {
  // An index of -1 means that nothing is chosen; the source then keeps its monitor.
  const int index = monitor_box_->selected_index();
  if (index >= 0)
    Controller()->SetMonitor(monitor_box_->GetItem(index)->value);
}

// Window ----------------------------------------------------------------------

WindowTabView::WindowTabView()
    : window_box_(Combobox(this, kComboboxChars, IDS_GUIDE_WINDOW_PROMPT)),
      refresh_button_(new KessamoLabelButton(this, Text(IDS_GUIDE_REFRESH), kStyleFunction)) {
  Column(this, 24, {CreateSettingsControlRow({window_box_, refresh_button_}), Tip(IDS_GUIDE_WINDOW_TIP)});
}

void WindowTabView::Refresh() {
  window_box_->ClearItems();
  for (const auto& [name, spec] : Controller()->GetWindows()) {
    // An empty spec means "nothing chosen" to Commit and OnSelectedIndexChanged, so an entry
    // carrying one could never be committed and is left out.
    if (!spec.empty())
      window_box_->AddItem(name, spec);
  }
  // Reselects the source's own window after the rebuild. If that window has closed, the box shows
  // nothing and Commit refuses until another is picked.
  SelectData(window_box_, Controller()->GetWindow());
}

void WindowTabView::OnShown(bool shown) {
  if (!shown)
    return;
  Controller()->SetGuideType(Window);
  Refresh();
}

// Refuses with a hint at the box while no window is chosen. The guide stays open in that case and
// the trial source is not touched.
bool WindowTabView::Commit() {
  const std::string spec = SelectedComboboxData(window_box_);
  if (spec.empty()) {
    ShowHint(window_box_, IDS_GUIDE_WINDOW_NONE);
    return false;
  }
  Controller()->SetWindow(spec, false);
  return true;
}

void WindowTabView::ButtonPressed(views::Button* sender, const ui::Event&) {
  if (sender == refresh_button_)
    Refresh();
}

void WindowTabView::OnSelectedIndexChanged(OrvelleComboboxEx*) {
  const std::string spec = SelectedComboboxData(window_box_);
  if (!spec.empty())
    Controller()->SetWindow(spec, false);
}

// Game ------------------------------------------------------------------------

GameTabView::GameTabView()
    : adapter_(std::make_unique<GameAdapterPresenterImpl>()),
      selector_(new GameWindowSelectorView(true, this, this)),
      game_start_(std::make_unique<PendingGameStart>(adapter_.get(), selector_)) {
  // The game start helper is built from adapter_ and selector_, so both must be initialised before
  // it. Members are initialised in the order of their declaration in the class, not in the order
  // of the list above.
  Column(this, kPageTop, {Header(IDS_GUIDE_GAME_HEADER, IDR_GUIDE_HEADER_GAME, 0xFF7F3BFF)}, selector_);
}

GameTabView::~GameTabView() = default;

// Asks the controller at each call and does not read the combobox, so a search for a game does not
// depend on when the list was last refreshed. The items take the spec before the name, the reverse
// of the controller's pairs.
std::vector<StringListItem> GameTabView::GameWindows() const {
  std::vector<StringListItem> windows;
  for (const auto& [name, spec] : Controller()->GetGameWindows())
    windows.push_back(StringListItem{true, spec, name});
  return windows;
}

// Unlike the window sub-page, this list also keeps entries with an empty spec; Commit answers such
// a choice with its hint.
void GameTabView::RefreshWindows() {
  KessamoCombobox* box = selector_->window_combobox();
  box->ClearItems();
  for (const auto& [name, spec] : Controller()->GetGameWindows())
    box->AddItem(name, spec);
  SelectData(box, Controller()->GetGameWindow());
}

void GameTabView::OnShown(bool shown) {
  if (!shown)
    return;
  Controller()->SetGuideType(Game);
  RefreshWindows();
  // Each showing starts without a game, so a commit that follows at once goes by the window list
  // and not by a game picked earlier.
  selector_->SelectGame(GameId::None);
  // One snapshot serves all six searches, so the buttons agree with each other even if a window
  // opens or closes meanwhile.
  const std::vector<StringListItem> windows = GameWindows();
  // Covers game ids 1 to 6, skipping those for which the selector has no button. The null pair
  // asks only whether a window exists. With Hearthstone alone running, button 6 stays visible and
  // 1 to 5 are hidden.
  for (int game = 1; game <= 6; ++game) {
    const GameId id = static_cast<GameId>(game);
    if (GameButton* button = selector_->game_button(id))
      button->SetVisible(adapter_->FindGameWindow(id, windows, nullptr));
  }
  // Hiding or showing buttons changes the room the selector needs, so the page has to be laid out
  // again.
  InvalidateLayout();
}

void GameTabView::OnGameSelected(GameId game) {
  if (game == GameId::None)
    return;
  GameWindowPair pair;
  // Searches again at the moment of the choice: a game closed since the page was shown loses its
  // button, and one opened since gets it back. Without a match the hint is given an empty spec.
  const bool found = adapter_->FindGameWindow(game, GameWindows(), &pair);
  if (GameButton* button = selector_->game_button(game))
    button->SetVisible(found);
  selector_->UpdateElevationHint(found ? pair.game_window : std::string());
}

void GameTabView::ButtonPressed(views::Button* sender, const ui::Event&) {
  if (sender != selector_->refresh_button())
    return;
  RefreshWindows();
  // Comes after the rebuild because that can change the selected window on which the hint depends.
  selector_->UpdateElevationHintForSelection();
}

// Makes one source that outlives the guide. The kind must be set before the window, and confirming
// takes the source out of the trial role, so a second call adds another source beside it and does
// not replace it.
void GameTabView::KeepSource(int type, const std::string& spec) {
  Controller()->SetGuideType(static_cast<GuideType>(type));
  if (type == Window)
    Controller()->SetWindow(spec, true);
  else
    Controller()->SetGameWindow(spec, true);
  Controller()->ConfirmGuideSource();
}

// Settles the page in one of two ways. Without a game, the chosen window is set on the trial
// source, which stays unconfirmed. With a game, KeepSource makes and confirms the captures here,
// as one game may need two of them.
bool GameTabView::Commit() {
  const GameId game = selector_->GetSelectedGame();
  if (game == GameId::None) {
    const std::string spec = SelectedComboboxData(selector_->window_combobox());
    if (spec.empty()) {
      ShowHint(selector_->window_combobox(), IDS_GUIDE_GAME_NO_WINDOW);
      return false;
    }
    Controller()->SetGameWindow(spec, false);
    committed_game_ = GameId::None;
    return true;
  }
  // False covers two cases: the game can be neither found nor started, or its start has just been
  // asked for. In the second case CommitAgain repeats the commit later, and this call then lets it
  // through. The callback holds a bare pointer, so it must not run once this view is gone.
  if (!game_start_->RunsOrStart(game, GameWindows(), base::Bind(&GameTabView::CommitAgain, base::Unretained(this)),
                                base::Closure()))
    return false;
  game_start_->Reset();
  GameWindowPair pair;
  // A game started for this commit is not up yet: the captures wait for the
  // windows the table names.
  if (!adapter_->FindGameWindow(game, GameWindows(), &pair))
    pair = adapter_->GetGameWindowSpec(game);
  // The client's capture comes before the game's, which fixes their order in the scene. League of
  // Legends names both windows and keeps a window capture and a game capture; a game with an empty
  // client window keeps just the latter.
  if (!pair.client_window.empty())
    KeepSource(Window, pair.client_window);
  if (!pair.game_window.empty())
    KeepSource(Game, pair.game_window);
  // A refused commit returns before this point and leaves the earlier value standing.
  committed_game_ = game;
  return true;
}

// Camera ----------------------------------------------------------------------

CameraTabView::CameraTabView(bool camera_page)
    : device_box_(Combobox(this, kCameraComboboxChars, IDS_GUIDE_CAMERA_DEVICE_PROMPT)),
      resolution_box_(Combobox(this, kCameraComboboxChars, IDS_GUIDE_CAMERA_RESOLUTION_PROMPT)) {
  // As a sub-page of the drawing page it adds no space at the top, because the enclosing page
  // already starts its strip 54 px down.
  Column(this, camera_page ? kPageTop : 0,
         {camera_page ? Header(IDS_GUIDE_CAMERA_HEADER, IDR_GUIDE_HEADER_CAMERA, 0xFFFF9E2C)
                      : Header(IDS_GUIDE_CAMERA_HEADER, IDR_GUIDE_HEADER_CAMERA_DRAWING, 0xFFFF6A6E),
          CreateSettingsControlRow({new KessamoLabel(Text(IDS_GUIDE_CAMERA_DEVICE)), device_box_}),
          CreateSettingsControlRow({new KessamoLabel(Text(IDS_GUIDE_CAMERA_RESOLUTION)), resolution_box_}),
          Tips(IDS_GUIDE_CAMERA_TIP_CAPTION, IDS_GUIDE_CAMERA_TIP_1, IDS_GUIDE_CAMERA_TIP_2)});
}

void CameraTabView::OnShown(bool shown) {
  if (!shown)
    return;
  // Set before RefreshDevices, which may disable the device box and then relies on this callback
  // to enable it again. The camera page and the drawing page's camera sub-page use the same slot,
  // so the report goes to the one shown last.
  Controller()->callbacks().camera_changed = base::Bind(&CameraTabView::OnDeviceApplied, base::Unretained(this));
  Controller()->SetGuideType(Camera);
  RefreshDevices();
}

void CameraTabView::RefreshDevices() {
  device_box_->ClearItems();
  // An earlier showing may have ended while a device was still being opened, which leaves the box
  // disabled.
  device_box_->SetEnabled(true);
  for (const auto& [name, id] : Controller()->GetVideoDevices())
    device_box_->AddItem(name, id);
  // With no camera there is no device to wait for. The resolutions are still refreshed so that the
  // box does not keep those of a device now unplugged, and Commit refuses for want of a device.
  if (device_box_->GetItemCount() == 0) {
    RefreshResolutions();
    return;
  }
  device_box_->SetSelectedIndex(0);
  ApplyDevice(device_box_->GetItem(0)->data);
}

void CameraTabView::ApplyDevice(const std::string& id) {
  // The source already uses this device, so no opening has to be awaited: the resolutions can be
  // read now and the box stays enabled.
  if (id == Controller()->GetVideoDeviceId()) {
    RefreshResolutions();
    return;
  }
  // Until the engine has opened the device, another choice would race it.
  device_box_->SetEnabled(false);
  // This only begins the change. The resolution box keeps its old entries until OnDeviceApplied
  // refills it.
  Controller()->SetVideoDeviceId(id);
}

// Reached through the controller's camera_changed callback. The resolutions are read here and not
// in ApplyDevice because the engine must have opened the device first.
void CameraTabView::OnDeviceApplied() {
  device_box_->SetEnabled(true);
  RefreshResolutions();
}

void CameraTabView::RefreshResolutions() {
  resolution_box_->ClearItems();
  for (const auto& [name, value] : Controller()->GetResolutions(Text(IDS_GUIDE_RESOLUTION_DEFAULT)))
    resolution_box_->AddItem(name, value);
  // A fresh device normally stands on the first entry, the device's own choice. A resolution that
  // is not in the list leaves the box empty, and Commit then asks for one.
  SelectData(resolution_box_, Controller()->GetResolution());
}

// Needs both a device and a resolution and hints at the first one missing. The device is not
// written again, since ApplyDevice set it when it was picked.
bool CameraTabView::Commit() {
  if (device_box_->selected_index() < 0) {
    ShowHint(device_box_, IDS_GUIDE_CAMERA_NO_DEVICE);
    return false;
  }
  if (resolution_box_->selected_index() < 0) {
    ShowHint(resolution_box_, IDS_GUIDE_CAMERA_NO_RESOLUTION);
    return false;
  }
  Controller()->SetResolution(SelectedComboboxData(resolution_box_));
  return true;
}

void CameraTabView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  // Changes in the resolution box arrive here too and are passed over; that choice reaches the
  // source in Commit.
  if (sender != device_box_ || device_box_->selected_index() < 0)
    return;
  ApplyDevice(SelectedComboboxData(device_box_));
}

// Sub-tab pages ---------------------------------------------------------------

NoviceGuideSubTabPage::NoviceGuideSubTabPage(Kind kind)
    : strip_(new NavigationBar(this, NavigationBar::kStripLeft, false)),
      gradient_top_(kind == kGamePage ? 0xFFF3F7FF : 0xFFFFF3FA) {
  strip_->SetBarColor(SK_ColorTRANSPARENT);
  // The strip contains the sub-pages as well as the tabs, so it is the one view laid out and fills
  // the page.
  Column(this, kPageTop, {}, strip_);
  struct SubTab {
    int text;
    NoviceGuidePage* page;
    // What chosen_kind() returns. The numbers belong to each page and are not shared: the screen
    // is 1 on the game page but 3 on the drawing page, while the window is 2 on both.
    int kind;
  };
  std::vector<SubTab> tabs;
  SkColor normal = 0xFFADA0A0, selected = 0xFFFF6A6E;
  if (kind == kGamePage) {
    game_tab_ = new GameTabView;
    tabs = {{IDS_GUIDE_SUBTAB_GAME, game_tab_, 3},
            {IDS_GUIDE_SUBTAB_SCREEN, new ScreenTabView(false), 1},
            {IDS_GUIDE_SUBTAB_WINDOW, new WindowTabView, 2}};
    normal = 0xFFA9A4B3;
    selected = 0xFF7F3BFF;
  } else {
    tabs = {{IDS_GUIDE_SUBTAB_CAMERA, new CameraTabView(false), 1},
            {IDS_GUIDE_SUBTAB_WINDOW, new WindowTabView, 2},
            {IDS_GUIDE_SUBTAB_SCREEN, new ScreenTabView(true), 3}};
  }
  // sub_pages_, kinds_ and tab_ids_ run in parallel and must keep the same order. The first two
  // grow before AddTab, so a selection reported from within AddTab finds the sizes unequal, 1
  // against 0 for the first tab, and OnTabSelected ignores it.
  for (const SubTab& tab : tabs) {
    sub_pages_.push_back(tab.page);
    kinds_.push_back(tab.kind);
    // Only the game sub-tab carries the mark.
    auto* item = new NoviceGuideTextTabItem(Text(tab.text), normal, selected, tab.page == game_tab_ && game_tab_);
    tab_ids_.push_back(strip_->AddTab(base::string16(), item, tab.page, nullptr));
  }
}

NoviceGuideSubTabPage::~NoviceGuideSubTabPage() = default;

int NoviceGuideSubTabPage::SubTabStripTop() const {
  // The strip bounds are in the strip's own coordinates; adding its y turns them into this page's.
  return strip_->y() + strip_->GetStripBounds().y();
}

void NoviceGuideSubTabPage::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  if (!gradient_)
    gradient_.reset(views::Painter::CreateVerticalGradient(gradient_top_, 0xFFFFFFFF));
  const int radius = GetLengthByDPIScale(8);
  // Gives only the corner and the width of the band, hence the height of 0; the next rectangle
  // runs from there to the bottom of the page.
  const gfx::Rect column(strip_->x() + strip_->GetStripBounds().x(), SubTabStripTop() - radius,
                         GetLengthByDPIScale(kSubTabWidth), 0);
  const gfx::Rect area(column.x(), column.y(), column.width(), height() - column.y());
  // Rounded at the top only: the path's lower corners lie below the page.
  SkPath outline;
  // At 100% scale, with the strip top at 54 and a page 500 px high, the band covers 46 to 500 and
  // the outline reaches 508, so the lower curves fall outside the page.
  outline.addRoundRect(SkRect::MakeXYWH(area.x(), area.y(), area.width(), area.height() + radius), radius, radius);
  // Restore lifts the clip again; otherwise later drawing on this canvas would be cut to the band.
  canvas->Save();
  canvas->ClipPath(outline, true);
  views::Painter::PaintPainterAt(canvas, gradient_.get(), area);
  canvas->Restore();
}

// Selects the current sub-tab anew, as another page may have changed the trial source in the
// meantime and the sub-page has to claim it back.
void NoviceGuideSubTabPage::OnShown(bool shown) {
  if (shown)
    OnTabSelected(strip_->GetSelectedTabId());
}

void NoviceGuideSubTabPage::OnTabSelected(int item_id) {
  // Tabs report while they are added, before the page is shown.
  if (tab_ids_.size() != sub_pages_.size())
    return;
  // The index is stored before the sub-page is shown, so Commit and committed_game() already refer
  // to it. An id that matches no tab leaves the choice as it was. The sub-page left behind is not
  // told.
  for (size_t i = 0; i < tab_ids_.size(); ++i) {
    if (tab_ids_[i] == item_id) {
      chosen_index_ = static_cast<int>(i);
      chosen_kind_ = kinds_[i];
      sub_pages_[i]->OnShown(true);
    }
  }
}

bool NoviceGuideSubTabPage::Commit() {
  // Guards against a commit before any sub-tab was chosen: it is logged and refused, so the guide
  // stays.
  if (chosen_index_ < 0 || chosen_index_ >= static_cast<int>(sub_pages_.size())) {
    LOG(ERROR) << "Check failed: false. ";
    return false;
  }
  return sub_pages_[chosen_index_]->Commit();
}

void NoviceGuideSubTabPage::set_commit_again(const base::Closure& commit_again) {
  NoviceGuidePage::set_commit_again(commit_again);
  for (size_t i = 0; i < sub_pages_.size(); ++i)
    sub_pages_[i]->set_commit_again(base::Bind(&NoviceGuideSubTabPage::CommitSubPageAgain, base::Unretained(this),
                                               static_cast<int>(i), commit_again));
}

// Each sub-page holds the closure bound to its own index, which drops a late commit once the user
// has moved on. If the game at index 0 is being started and the screen at index 1 is chosen
// meanwhile, 0 differs from 1 and nothing is committed.
void NoviceGuideSubTabPage::CommitSubPageAgain(int index, const base::Closure& commit_again) {
  if (index == chosen_index_)
    commit_again.Run();
}

// Gives None when another sub-tab is chosen, even if a game was committed before, and on the
// drawing page, which has no game tab.
GameId NoviceGuideSubTabPage::committed_game() const {
  return game_tab_ && chosen_index_ >= 0 && sub_pages_[chosen_index_] == game_tab_ ? game_tab_->committed_game()
                                                                                   : GameId::None;
}

// Phone -----------------------------------------------------------------------

NoviceGuideMobileView::NoviceGuideMobileView() : receiver_view_(new MobileReceiverView(true)) {
  Column(this, kPageTop, {Header(IDS_GUIDE_MOBILE_HEADER, IDR_GUIDE_HEADER_MOBILE, 0xFF4D82FF)}, receiver_view_);
}

NoviceGuideMobileView::~NoviceGuideMobileView() = default;

void NoviceGuideMobileView::OnShown(bool shown) {
  if (!shown)
    return;
  NoviceGuideController* controller = Controller();
  // The kind is set first so that the presenter fetched below belongs to the phone receiver. The
  // callbacks are in place before the panel gets that presenter, so a state reported while it is
  // being bound is not lost.
  controller->SetGuideType(Mobile);
  NoviceGuideCallbacks& callbacks = controller->callbacks();
  // The callbacks stay in the shared controller, which may outlast this view; bound to weak
  // pointers, they do nothing once the view is destroyed.
  callbacks.receiver_signal = base::Bind(&NoviceGuideMobileView::OnPhoneStream, weak_factory_.GetWeakPtr());
  callbacks.receiver_state = base::Bind(&NoviceGuideMobileView::OnReceiverState, weak_factory_.GetWeakPtr());
  callbacks.mobile_removed = base::Bind(&NoviceGuideMobileView::OnMobileRemoved, weak_factory_.GetWeakPtr());
  receiver_view_->SetPresenter(controller->GetMobilePresenter());
}

// Takes the place of the main button, which this page does not show: the phone's picture itself
// ends the guide.
void NoviceGuideMobileView::OnPhoneStream() {
  ReportUsageEvent(orvelle::GetSecretCore(), orvelle::USAGE_EVENT_MOBILE_68, "mobile:all");
  // Step 2 finishes the guide and keeps the receiver in the scene. The parameters point at this
  // local variable, so the command has to read it before the call returns.
  int step = 2;
  CommandParams params{&step};
  orvelle::ExecuteApplicationCommand(IDC_SHOW_NOVICE_GUIDE, &params);
}

void NoviceGuideMobileView::OnReceiverState(bool connected) {
  receiver_view_->SetConnectedState(!connected);
  // The panel swaps its code pane for its status pane or back, so the page is arranged again at
  // once.
  Layout();
}

// Runs when the receiver is taken away, for instance by choosing another tab. Without a presenter
// the panel follows no further statuses, until OnShown gives it one again.
void NoviceGuideMobileView::OnMobileRemoved() {
  receiver_view_->SetPresenter(nullptr);
}

// Audio devices ---------------------------------------------------------------

AudioDeviceSettingsView::AudioDeviceSettingsView()
    : presenter_(std::make_unique<SettingsPresenterImpl>(static_cast<SettingsAudioKindView*>(this))),
      mic_box_(Combobox(nullptr, kCameraComboboxChars, 0)),
      speaker_box_(Combobox(nullptr, kCameraComboboxChars, 0)),
      mic_hint_(new KessamoLabel(Text(IDS_GUIDE_MIC_HINT), 0xFFFB7299)),
      speaker_hint_(new KessamoLabel(Text(IDS_GUIDE_SPEAKER_HINT), 0xFFFB7299)) {
  // Neither box has a delegate, so choosing a device changes nothing until SaveChanges reads the
  // boxes.
  Column(this, kPageTop,
         {Header(IDS_GUIDE_AUDIO_HEADER, IDR_GUIDE_HEADER_AUDIO, 0xFF0D9390),
                CreateSettingsControlRow({new KessamoLabel(Text(IDS_SETTINGS_MIC_CAPTION)), mic_box_}), mic_hint_,
                CreateSettingsControlRow({new KessamoLabel(Text(IDS_SETTINGS_SPEAKER_CAPTION)), speaker_box_}),
                speaker_hint_, Tip(IDS_GUIDE_AUDIO_TIP)});
}

// Keeps the proxy from holding a pointer to a destroyed view when no removal was seen before. The
// proxy is looked up again here because it may already be gone.
AudioDeviceSettingsView::~AudioDeviceSettingsView() {
  if (observing_) {
    if (auto* ui_proxy = static_cast<obs_proxy_ui::UIProxyImpl*>(obs_proxy_ui::UIProxy::GetInstance()))
      ui_proxy->RemoveObserver(this);
  }
}

// Views are also told of changes to their ancestors, so anything but this view's own adding or
// removal is skipped. observing_ keeps the registration paired: one AddObserver, then one
// RemoveObserver.
void AudioDeviceSettingsView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child != this)
    return;
  auto* ui_proxy = static_cast<obs_proxy_ui::UIProxyImpl*>(obs_proxy_ui::UIProxy::GetInstance());
  if (!ui_proxy)
    return;
  if (details.is_add && !observing_) {
    ui_proxy->AddObserver(this);
    observing_ = true;
  } else if (!details.is_add && observing_) {
    ui_proxy->RemoveObserver(this);
    observing_ = false;
  }
}

void AudioDeviceSettingsView::OnShown(bool shown) {
  if (!shown)
    return;
  // Audio needs no trial source, so the one left by the previous page is taken out of the scene.
  Controller()->SetGuideType(None);
  mic_box_->ClearItems();
  speaker_box_->ClearItems();
  // The devices come back through AddDeviceItem, which appends; without the clearing above, each
  // showing would list them once more.
  presenter_->EnumerateAudioDevices(kMicSource);
  presenter_->EnumerateAudioDevices(kSpeakerSource);
  // Comes after the filling, since it needs the items, and so that a saved device replaces the
  // default entry AddDeviceItem selected.
  SelectComboboxData(mic_box_, presenter_->GetMicDeviceId());
  SelectComboboxData(speaker_box_, presenter_->GetSpeakerDeviceId());
}

void AudioDeviceSettingsView::AddDeviceItem(const std::string& source_name,
                                            const base::string16& display_name,
                                            const std::string& device_id) {
  KessamoCombobox* box = source_name == kMicSource ? mic_box_ : speaker_box_;
  // The comparison ignores case, so "Default" and "default" both get the translated caption and
  // are selected at once. The device id is stored as reported, and the caption does not affect
  // what is saved.
  if (base::StringToLowerASCII(base::UTF16ToUTF8(display_name)) == "default") {
    box->SetSelectedIndex(box->AddItem(Text(IDS_SETTINGS_DEFAULT_DEVICE), device_id));
    return;
  }
  box->AddItem(display_name, device_id);
}

// Hides the hint of the source that has become active; the other hint stays up until its own
// source is reported.
void AudioDeviceSettingsView::OnAudioSourceActivated(obs_proxy::VolumeController* controller) {
  if (!controller)
    return;
  if (controller->name() == kMicSource)
    mic_hint_->SetVisible(false);
  else if (controller->name() == kSpeakerSource)
    speaker_hint_->SetVisible(false);
}

bool AudioDeviceSettingsView::SaveChanges() {
  SettingsPresenter::StringPrefs strings;
  const std::string mic = SelectedComboboxData(mic_box_);
  const std::string speaker = SelectedComboboxData(speaker_box_);
  // An empty id means that no device is chosen. It is left out, so the value already saved is not
  // overwritten with nothing.
  if (!mic.empty())
    strings["core.audio.micaux"] = mic;
  if (!speaker.empty())
    strings["core.audio.speaker"] = speaker;
  int flags = 0;
  presenter_->SaveAudioSettings(strings, {}, false, &flags);
  // Comes after saving because it is given no devices itself.
  presenter_->ApplyAudioDevices();
  return true;
}
