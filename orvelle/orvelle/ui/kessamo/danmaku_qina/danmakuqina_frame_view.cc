/*
 * Builds the floating danmaku overlay window: a bar of buttons and a quality strip on top, the
 * comment panes in a split view below. CreateDanmakuQinaFrameView makes the widget and the view;
 * once the view joins the widget, InitViews creates the children and ApplyPrefs loads the
 * settings, and a settings notification runs ApplyPrefs again. Incoming comments and notices are
 * filtered here and handed to the split view, while appearance changes are kept in settings_ and
 * pushed to the panes by RedrawPanes and ApplyAlpha. The child pointers are null before InitViews
 * and after Teardown, so methods that may run at those times test them first. Stacking depends on
 * both the top-most button and whether a dialog blocks the program.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_frame_view.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/notification/notification_service.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/time/time.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_quality_strip.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_fill.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_modal_watch.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_theme_common.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_window_place.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/display.h"
#include "ui/gfx/screen.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"
#include "ui/views/window/non_client_view.h"

namespace {

constexpr int kButtonGap = 16;
constexpr int kButtonRightMargin = 12;
constexpr int kBarPadding = 10;
constexpr int kSettingsPage = 3;
// Where the streamer last left the window.
constexpr char kPlacedPref[] = "danmakuqina.window_placed";
constexpr char kPlaceXPref[] = "danmakuqina.window_x";
constexpr char kPlaceYPref[] = "danmakuqina.window_y";

// The window's bare frame: the whole window is client area; the top and
// bottom bands resize it.
class DanmakuQinaNonClientFrameView : public views::NonClientFrameView {
 public:
  explicit DanmakuQinaNonClientFrameView(DanmakuQinaFrameView* frame) : frame_(frame) {}

  // The client view covers the full window, so a point in DanmakuQinaFrameView's coordinates also
  // serves as a point in the window. FrameHitTest and the input shape rely on this.
  gfx::Rect GetBoundsForClientView() const override { return gfx::Rect(size()); }
  gfx::Rect GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const override { return client_bounds; }
  int NonClientHitTest(const gfx::Point& point) override { return frame_->FrameHitTest(point); }
  void GetWindowMask(const gfx::Size&, gfx::Path*) override {}
  void ResetWindowControls() override {}
  void UpdateWindowIcon() override {}
  void UpdateWindowTitle() override {}
  gfx::Size GetMinimumSize() override { return frame_->GetMinimumSize(); }
  gfx::Size GetMaximumSize() override { return frame_->GetMaximumSize(); }

 private:
  DanmakuQinaFrameView* frame_;
};

// Escape and deactivation do nothing; a display change pulls the window
// back into its work area; the window manager's close (Alt+F4) is refused.
class DanmakuQinaNativeWidget : public OrvelleNativeWidget {
 public:
  explicit DanmakuQinaNativeWidget(views::Widget* widget) : OrvelleNativeWidget(widget) {
    set_deactivate_action(kActionNone);
    set_escape_action(kActionNone);
    set_display_change_mode(3);
  }

  bool PreHandleEvent(const views::NativeEvent& event) override {
    // Returning true consumes the request before the base class sees it. Other events take the
    // base class's normal path.
    if (event.type == views::NativeEvent::kCloseRequest)
      return true;
    return OrvelleNativeWidget::PreHandleEvent(event);
  }
};

// Creates an icon button whose hover picture also serves as its pressed picture. A picture that
// can't be loaded leaves its states unset instead of passing null to the button.
OrvelleImageButton* MakeButton(views::ButtonListener* listener, int normal, int hover, int tooltip) {
  auto* button = new OrvelleImageButton(listener);
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(normal))
    button->SetImage(views::CustomButton::STATE_NORMAL, image);
  if (const gfx::ImageSkia* image = GetImageSkiaNamed(hover)) {
    button->SetImage(views::CustomButton::STATE_HOVERED, image);
    button->SetImage(views::CustomButton::STATE_PRESSED, image);
  }
  button->SetTooltipText(GetLocalizedString(tooltip));
  return button;
}

// Gives the three states one picture, for buttons whose picture tells an on/off setting: hovering
// or pressing must not look like a change of that setting.
void SetAllStates(views::ImageButton* button, int image_id) {
  const gfx::ImageSkia* image = GetImageSkiaNamed(image_id);
  for (auto state : {views::CustomButton::STATE_NORMAL, views::CustomButton::STATE_HOVERED, views::CustomButton::STATE_PRESSED})
    button->SetImage(state, image);
}

// The bar above the panes: the buttons at its right, bottom-aligned, and
// the quality strip below them.
class TopBar : public views::View {
 public:
  explicit TopBar(DanmakuQualityStrip* strip) : strip_(strip) {}

  // Buttons stand from left to right in the order they are added. Only views added here take part
  // in the row's size and layout; the strip is added as a plain child and placed separately.
  void AddButton(views::View* button) {
    buttons_.push_back(button);
    AddChildView(button);
  }

  // The height is three paddings plus the tallest button and the strip: with 20-pixel buttons and
  // a 16-pixel strip, 10 + 20 + 10 + 16 + 10 = 66. Layout must use the same sums, or the strip
  // would run past the bar.
  gfx::Size GetPreferredSize() override {
    const gfx::Size buttons = ButtonRowSize();
    const gfx::Size strip = strip_->GetPreferredSize();
    return gfx::Size(std::max(buttons.width(), strip.width()),
                     kBarPadding + buttons.height() + kBarPadding + strip.height() + kBarPadding);
  }

  void Layout() override {
    const int row_bottom = kBarPadding + ButtonRowSize().height();
    int right = width() - kButtonRightMargin;
    // Placement runs from the last button to the first, so the row stays against the right edge at
    // any width. In a 300-pixel bar with 20-pixel buttons, the last starts at 300 - 12 - 20 = 268
    // and the one before it at 268 - 16 - 20 = 232.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
      const gfx::Size size = (*it)->GetPreferredSize();
      (*it)->SetBounds(right - size.width(), row_bottom - size.height(), size.width(), size.height());
      right -= size.width() + kButtonGap;
    }
    strip_->SetBounds(0, row_bottom + kBarPadding, width(), strip_->GetPreferredSize().height());
  }

 private:
  // Adds the right margin, the button widths and a gap between neighbours. Four 20-pixel buttons
  // give 12 + 80 + 3 * 16 = 140, which is the space Layout uses from the right edge. With no
  // buttons the result is the margin alone and a height of 0.
  gfx::Size ButtonRowSize() {
    int width = kButtonRightMargin, height = 0;
    for (size_t i = 0; i < buttons_.size(); ++i) {
      const gfx::Size size = buttons_[i]->GetPreferredSize();
      width += size.width() + (i ? kButtonGap : 0);
      height = std::max(height, size.height());
    }
    return gfx::Size(width, height);
  }

  DanmakuQualityStrip* strip_;
  std::vector<views::View*> buttons_;
};

float DisplayScale() {
  return gfx::Display::GetDeviceScaleFactor();
}

// The program's shown windows but the overlay itself.
std::vector<gfx::Rect> ProgramWindowBounds(gfx::NativeWindow overlay) {
  std::vector<gfx::Rect> bounds;
  // GTK hands over the list but not the windows in it, so g_list_free below releases the list
  // cells and leaves the windows alone.
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (window == overlay || !gtk_widget_get_visible(GTK_WIDGET(window)) ||
        gtk_window_get_window_type(window) != GTK_WINDOW_TOPLEVEL)
      continue;
    if (views::Widget* widget = views::Widget::GetWidgetForNativeWindow(window))
      bounds.push_back(widget->GetWindowBoundsInScreen());
  }
  g_list_free(toplevels);
  return bounds;
}

// Picks where the overlay opens: the stored place if it still shows on some display, otherwise a
// first place computed from the primary display, the program's other windows and the coverable
// area. The view must already be the widget's contents, since its preferred and minimum sizes are
// read here.
gfx::Rect OverlayBounds(PrefService* prefs, views::Widget* widget, const std::function<gfx::Rect()>& coverable) {
  views::View* view = widget->GetContentsView();
  const gfx::Size size = view->GetPreferredSize();
  gfx::Screen* screen = gfx::Screen::GetNativeScreen();
  // The flag tells a stored position of 0, 0 from no stored position at all. FindPreference comes
  // first so that an unregistered preference is not read.
  if (prefs && prefs->FindPreference(kPlacedPref) && prefs->GetBoolean(kPlacedPref)) {
    // Only the corner is remembered. The size comes from the view's preferred size, so a height
    // dragged by the streamer does not carry over.
    const gfx::Rect kept(prefs->GetInteger(kPlaceXPref), prefs->GetInteger(kPlaceYPref), size.width(), size.height());
    std::vector<gfx::Rect> work_areas;
    for (const gfx::Display& display : screen->GetAllDisplays())
      work_areas.push_back(display.work_area());
    if (IsOverlayPlaceShown(kept, work_areas))
      return kept;
  }
  // Reached also when a stored place is no longer shown, for example after its monitor was
  // unplugged. The coverable callback runs only on this path.
  OverlayPlaceRequest request;
  request.size = size;
  request.minimum = view->GetMinimumSize();
  request.work_area = screen->GetPrimaryDisplay().work_area();
  request.program_windows = ProgramWindowBounds(widget->GetNativeWindow());
  if (coverable)
    request.coverable = coverable();
  // The margin is scaled to device pixels and rounded to the nearest one: a margin of 10 at a
  // scale of 1.25 is 12.5 and becomes 13.
  request.margin = static_cast<int>(std::lround(DanmakuQinaFrameView::kWindowMargin * DisplayScale()));
  return OverlayFirstPlace(request);
}

}  // namespace

// static
int DanmakuQinaFrameView::FluencyFps(int level) {
  static const std::map<int, int> kFluencyFpsMap = {{0, 25}, {1, 30}, {2, 35}, {3, 40}};
  auto it = kFluencyFpsMap.find(level);
  return it == kFluencyFpsMap.end() ? 0 : it->second;
}

DanmakuQinaFrameView::DanmakuQinaFrameView(PrefService* prefs, ImageFetcher* fetcher, int64_t signed_in_uid,
                                           std::function<int()> room_id)
    : prefs_(prefs), fetcher_(fetcher), signed_in_uid_(signed_in_uid), room_id_(std::move(room_id)) {
  D2DManager::GetInstance();
}

// Teardown has normally run by now through the widget or the view hierarchy; its initialized_
// check makes this further call harmless.
DanmakuQinaFrameView::~DanmakuQinaFrameView() {
  Teardown();
}

// Notifications also arrive for other views in the hierarchy, so those about another child are
// ignored. Building waits for a widget because InitViews observes it at once, and initialized_
// keeps a second add from building the children twice.
void DanmakuQinaFrameView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.child != this)
    return;
  if (details.is_add && GetWidget() && !initialized_)
    InitViews();
  else if (!details.is_add)
    Teardown();
}

void DanmakuQinaFrameView::InitViews() {
  // Set before anything else so that a hierarchy notification raised while the children are added
  // cannot start InitViews again.
  initialized_ = true;
  GetWidget()->AddObserver(this);
  // A transparent border of the same width as the one ApplyAlpha sets later keeps the insets at 1
  // pixel from the start, so colouring it does not shift the layout.
  set_border(views::Border::CreateSolidBorder(1, 0x00000000));
  quality_strip_ = new DanmakuQualityStrip;
  auto* bar = new TopBar(quality_strip_);
  top_bar_ = bar;
  settings_button_ = MakeButton(this, IDR_DANMAKU_QINA_SETTINGS, IDR_DANMAKU_QINA_SETTINGS_HOVER,
                                IDS_DANMAKU_QINA_SETTINGS);
  // These two buttons get no picture here; UpdateLockButton and UpdateTopMostButton set picture
  // and tooltip from the current state, both now and after each toggle.
  lock_button_ = new OrvelleImageButton(this);
  top_most_button_ = new OrvelleImageButton(this);
  close_button_ = MakeButton(this, IDR_DANMAKU_QINA_CLOSE, IDR_DANMAKU_QINA_CLOSE_HOVER, IDS_DANMAKU_QINA_CLOSE);
  for (views::View* button : {static_cast<views::View*>(settings_button_), static_cast<views::View*>(lock_button_),
                              static_cast<views::View*>(top_most_button_), static_cast<views::View*>(close_button_)})
    bar->AddButton(button);
  bar->AddChildView(quality_strip_);
  UpdateLockButton();
  UpdateTopMostButton();
  split_view_ = new DanmakuSplitView(this, top_bar_, prefs_, fetcher_);
  AddChildView(top_bar_);
  AddChildView(split_view_);
  registrar_.Add(this, orvelle::NOTIFICATION_DANMAKU_QINA_SETTINGS_CHANGED, NotificationService::AllSources());
  modal_watch_ = std::make_unique<DanmakuQinaModalWatch>([this](bool blocked) { OnProgramBlocked(blocked); });
  // Must come last: it returns early without a split view, and the setters it calls reach the
  // strip and the bar as well.
  ApplyPrefs();
}

// Undoes InitViews, and is reached from the destructor, from removal out of the hierarchy and from
// the widget's destruction, whichever comes first. The flag is cleared up front so later calls
// return at once. The child views are not deleted here, only their pointers dropped, so late
// callbacks find null.
void DanmakuQinaFrameView::Teardown() {
  if (!initialized_)
    return;
  initialized_ = false;
  registrar_.RemoveAll();
  // The watch holds a callback that captures this view, so it goes before the pointers that
  // callback leads to are cleared.
  modal_watch_.reset();
  if (views::Widget* widget = GetWidget())
    widget->RemoveObserver(this);
  top_bar_ = nullptr;
  settings_button_ = lock_button_ = top_most_button_ = close_button_ = nullptr;
  quality_strip_ = nullptr;
  split_view_ = nullptr;
}

void DanmakuQinaFrameView::OnWidgetDestroying(views::Widget* widget) {
  Teardown();
}

base::string16 DanmakuQinaFrameView::GetWindowTitle() const {
  return u"Orvelle DanmakuQina";
}

views::NonClientFrameView* DanmakuQinaFrameView::CreateNonClientFrameView(views::Widget*) {
  return new DanmakuQinaNonClientFrameView(this);
}

// Sorts a point into the top band, the bottom band or the client area. The left and right edges
// count as client area, so the mouse cannot change the width. The top band is tested first and
// wins if a very short window makes the bands overlap.
int DanmakuQinaFrameView::FrameHitTest(const gfx::Point& point) const {
  if (!gfx::Rect(size()).Contains(point))
    return HTNOWHERE;
  if (point.y() < kTopResizeBand)
    return HTTOP;
  if (point.y() >= height() - kBottomResizeBand)
    return HTBOTTOM;
  return HTCLIENT;
}

// Answers 300 by 500 until InitViews has built the bar and the panes. Afterwards the width is at
// least 300 plus the border, and the height is that of the bar and the panes plus the border.
gfx::Size DanmakuQinaFrameView::GetPreferredSize() {
  const gfx::Insets insets = GetInsets();
  if (!top_bar_ || !split_view_)
    return gfx::Size(300, 500);
  const gfx::Size bar = top_bar_->GetPreferredSize();
  return gfx::Size(std::max(bar.width(), 300) + insets.width(),
                   bar.height() + split_view_->GetPreferredSize().height() + insets.height());
}

gfx::Size DanmakuQinaFrameView::GetMinimumSize() {
  const gfx::Insets insets = GetInsets();
  if (!top_bar_ || !split_view_)
    return gfx::Size();
  const gfx::Size bar = top_bar_->GetPreferredSize();
  // One pane and the splitter are counted in every case; a second pane's minimum is added only
  // while gifts have a pane of their own.
  int height = bar.height() + insets.height() + DanmakuSplitView::kMinPaneHeight + DanmakuSplitView::kSplitterHeight;
  if (split_view_->IsSplittingGift())
    height += DanmakuSplitView::kMinPaneHeight;
  return gfx::Size(bar.width() + insets.width(), height);
}

gfx::Size DanmakuQinaFrameView::GetMaximumSize() {
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  // The height limit is that of the primary display's work area, whichever display the window is
  // on. The width is given as 0 and sets no figure of its own.
  return gfx::Size(0, work_area.height());
}

void DanmakuQinaFrameView::Layout() {
  if (!top_bar_ || !split_view_)
    return;
  const gfx::Rect contents = GetContentsBounds();
  const int bar_height = top_bar_->GetPreferredSize().height();
  top_bar_->SetBounds(contents.x(), contents.y(), contents.width(), bar_height);
  // The panes take what the bar leaves. The floor of 0 keeps a window shorter than the bar from
  // giving them a negative height.
  split_view_->SetBounds(contents.x(), contents.y() + bar_height, contents.width(),
                         std::max(0, contents.height() - bar_height));
}

bool DanmakuQinaFrameView::OnMousePressed(const ui::MouseEvent& event) {
  if (!event.IsOnlyLeftMouseButton() || !GetWidget())
    return false;
  const int component = FrameHitTest(event.location());
  if (component == HTTOP || component == HTBOTTOM) {
    // The bands resize the window vertically, through the window manager.
    const gfx::Point cursor = gfx::Screen::GetNativeScreen()->GetCursorScreenPoint();
    gtk_window_begin_resize_drag(GetWidget()->GetNativeWindow(),
                                 component == HTTOP ? GDK_WINDOW_EDGE_NORTH : GDK_WINDOW_EDGE_SOUTH, 1, cursor.x(),
                                 cursor.y(), gtk_get_current_event_time());
    // The window manager runs the resize from here on. Returning false keeps the view from
    // capturing the mouse and receiving drag events for the same press.
    return false;
  }
  if (component != HTCLIENT)
    return false;
  // Cursor and window position are both kept in screen coordinates: positions relative to the view
  // would change as the window moves under the pointer. Returning true is what brings the drag and
  // release events that use them.
  drag_cursor_ = gfx::Screen::GetNativeScreen()->GetCursorScreenPoint();
  drag_window_ = GetWidget()->GetWindowBoundsInScreen();
  return true;
}

bool DanmakuQinaFrameView::OnMouseDragged(const ui::MouseEvent& event) {
  if (!GetWidget())
    return false;
  const gfx::Point cursor = gfx::Screen::GetNativeScreen()->GetCursorScreenPoint();
  // Each move is worked out from the state at the press, not from the previous event, so the limit
  // below leaves no lasting offset. With the window at 100, 100 and the press at 150, 120, a
  // cursor at 170, 110 puts the window at 120, 90.
  gfx::Rect bounds = drag_window_;
  bounds.set_origin(gfx::Point(drag_window_.x() + cursor.x() - drag_cursor_.x(),
                               drag_window_.y() + cursor.y() - drag_cursor_.y()));
  // The whole window stays on the screen the pointer is on: half of it
  // off the edge could not be grabbed back by its bar.
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetDisplayNearestPoint(cursor).work_area();
  if (!work_area.IsEmpty())
    bounds.AdjustToFit(work_area);
  GetWidget()->SetBounds(bounds);
  return true;
}

void DanmakuQinaFrameView::OnMouseReleased(const ui::MouseEvent& event) {
  // Where the streamer put it is where it opens next time.
  if (!prefs_ || !GetWidget() || !prefs_->FindPreference(kPlacedPref))
    return;
  const gfx::Rect bounds = GetWidget()->GetWindowBoundsInScreen();
  // A plain click moves nothing and must not turn the computed first place into a stored one.
  if (bounds.origin() == drag_window_.origin())
    return;
  prefs_->SetInteger(kPlaceXPref, bounds.x());
  prefs_->SetInteger(kPlaceYPref, bounds.y());
  prefs_->SetBoolean(kPlacedPref, true);
}

void DanmakuQinaFrameView::ButtonPressed(views::Button* sender, const ui::Event&) {
  if (sender == settings_button_) {
    // The params point at this local, so the page number is valid only while the command call
    // runs.
    int page = kSettingsPage;
    CommandParams params{&page};
    orvelle::ExecuteApplicationCommand(IDC_SHOW_SETTINGS, &params);
  } else if (sender == lock_button_) {
    SetLocked(!locked_);
  } else if (sender == top_most_button_) {
    // The streamer's choice is recorded even while a dialog blocks the program. ApplyAlwaysOnTop
    // holds it back until the block ends.
    top_most_ = !top_most_;
    UpdateTopMostButton();
    ApplyAlwaysOnTop();
  } else if (sender == close_button_) {
    // Closing only hides the widget, so the view and its panes stay alive. The preference written
    // next is read when the overlay is created, so it then stays hidden too.
    if (GetWidget())
      GetWidget()->Hide();
    if (prefs_)
      prefs_->SetBoolean("danmaku.show", false);
  }
}

void DanmakuQinaFrameView::ApplyAlwaysOnTop() {
  // top_most_ is the wish, the modal watch a temporary veto. Keeping them apart lets the overlay
  // return to the upper layer after a dialog without remembering an earlier state. Without a
  // watch, the wish alone decides.
  if (views::Widget* widget = GetWidget())
    widget->SetAlwaysOnTop(top_most_ && !(modal_watch_ && modal_watch_->blocked()));
}

// Runs when a dialog starts or stops blocking the program. The layer is changed first, then the
// dialog raised, then the overlay restacked from a posted task, since the main window is still to
// be raised after this returns.
void DanmakuQinaFrameView::OnProgramBlocked(bool blocked) {
  ApplyAlwaysOnTop();
  if (!modal_watch_)
    return;
  // Out of the layer above, the overlay may still stand over the dialog
  // that just opened; the dialog goes to the front of its own layer.
  if (blocked) {
    if (gfx::NativeWindow modal = modal_watch_->ModalWindow()) {
      // A dialog that is not realized yet has no GdkWindow, and there is nothing to raise.
      if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(modal)))
        gdk_window_raise(window);
    }
  }
  // The main window is brought to the front as a dialog opens over it and
  // again once the dialog closed, after this is told.
  restack_factory_.InvalidateWeakPtrs();
  base::MessageLoop::current()->PostTask(
      FROM_HERE, base::Bind(&DanmakuQinaFrameView::StackAboveMainWindow, restack_factory_.GetWeakPtr()));
}

void DanmakuQinaFrameView::StackAboveMainWindow() {
  // A window manager keeps the overlay in the layer above; on a display
  // without one nothing does, and the raised main window would cover it.
  // It goes just above the main window: below a dialog that is up, over
  // the main window once the dialog closed.
  views::Widget* widget = GetWidget();
  views::Widget* main = modal_watch_ ? modal_watch_->main_widget() : nullptr;
  if (!top_most_ || !widget || !main || !widget->IsVisible() || !main->IsVisible())
    return;
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget->GetNativeWindow()));
  // The order of the tests matters: the X11 call below is valid only for an X11 window. GDK
  // reports the name "unknown" when it finds no window manager, and only then is the overlay
  // stacked by hand.
  if (!window || !GDK_IS_X11_WINDOW(window) ||
      std::string(gdk_x11_screen_get_window_manager_name(gdk_window_get_screen(window))) != "unknown")
    return;
  widget->StackAboveWidget(main);
}

views::ImageButton* DanmakuQinaFrameView::lock_button() const {
  return lock_button_;
}

// The flag is set before both updates because each reads it. Locking lets clicks pass through to
// the windows beneath, except on the lock button, which remains the way to unlock.
void DanmakuQinaFrameView::SetLocked(bool locked) {
  locked_ = locked;
  UpdateLockButton();
  ApplyInputShape();
}

void DanmakuQinaFrameView::UpdateLockButton() {
  if (!lock_button_)
    return;
  SetAllStates(lock_button_, locked_ ? IDR_DANMAKU_QINA_LOCKED : IDR_DANMAKU_QINA_UNLOCKED);
  lock_button_->SetTooltipText(GetLocalizedString(locked_ ? IDS_DANMAKU_QINA_UNLOCK : IDS_DANMAKU_QINA_LOCK));
  lock_button_->SchedulePaint();
}

void DanmakuQinaFrameView::UpdateTopMostButton() {
  if (!top_most_button_)
    return;
  SetAllStates(top_most_button_, top_most_ ? IDR_DANMAKU_QINA_TOPMOST_ON : IDR_DANMAKU_QINA_TOPMOST_OFF);
  // The picture shows the present state while the tooltip names what a click will do, so the two
  // pick opposite resources.
  top_most_button_->SetTooltipText(
      GetLocalizedString(top_most_ ? IDS_DANMAKU_QINA_TOPMOST_OFF : IDS_DANMAKU_QINA_TOPMOST_ON));
  top_most_button_->SchedulePaint();
}

// Gives the button's rectangle in this view's coordinates by converting its corner 0, 0 through
// the bar that holds it; its own bounds are relative to the bar. Empty when there is no button.
gfx::Rect DanmakuQinaFrameView::LockButtonBoundsInWindow() const {
  if (!lock_button_)
    return gfx::Rect();
  gfx::Rect bounds = lock_button_->GetLocalBounds();
  gfx::Point origin;
  views::View::ConvertPointToTarget(lock_button_, this, &origin);
  bounds.set_origin(origin);
  return bounds;
}

// Does nothing until the window is realized, as there is no GdkWindow to shape before that.
void DanmakuQinaFrameView::ApplyInputShape() {
  views::Widget* widget = GetWidget();
  GtkWidget* window = widget ? GTK_WIDGET(widget->GetNativeWindow()) : nullptr;
  GdkWindow* gdk_window = window ? gtk_widget_get_window(window) : nullptr;
  if (!gdk_window)
    return;
  if (!locked_) {
    // A null region removes the shape, so the whole window takes the pointer again.
    gdk_window_input_shape_combine_region(gdk_window, nullptr, 0, 0);
    return;
  }
  // Only the lock button takes the pointer; all else falls through.
  const gfx::Rect bounds = LockButtonBoundsInWindow();
  const cairo_rectangle_int_t rect = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
  cairo_region_t* region = cairo_region_create_rectangle(&rect);
  gdk_window_input_shape_combine_region(gdk_window, region, 0, 0);
  // GDK keeps no hold on the caller's region, so it is released here.
  cairo_region_destroy(region);
}

void DanmakuQinaFrameView::RedrawPanes() {
  ++redraws_;
  if (split_view_)
    split_view_->RedrawAllDanmaku(settings_);
}

void DanmakuQinaFrameView::SetFontSize(int size) {
  // Clamping comes before the comparison, so an out-of-range size that ends at the current limit
  // causes no redraw.
  size = std::clamp(size, kMinFontSize, kMaxFontSize);
  if (size == settings_.font_size)
    return;
  settings_.font_size = size;
  RedrawPanes();
}

void DanmakuQinaFrameView::SetTransparency(int alpha) {
  if (alpha == settings_.opacity)
    return;
  settings_.opacity = alpha;
  RedrawPanes();
  // The panes' content takes the opacity from settings_, while the backgrounds and borders get it
  // through WithAlpha, so both must be refreshed.
  ApplyAlpha();
}

void DanmakuQinaFrameView::SetShowGiftIcon(bool show) {
  if (show == settings_.show_gift_icon)
    return;
  settings_.show_gift_icon = show;
  RedrawPanes();
}

void DanmakuQinaFrameView::SetHardwareAcceleration(bool enabled) {
  if (enabled == settings_.hardware)
    return;
  settings_.hardware = enabled;
  RedrawPanes();
}

void DanmakuQinaFrameView::SetFluency(int level) {
  const int fps = FluencyFps(level);
  if (fps && split_view_)
    split_view_->SetScrollingFps(fps);
}

// Replaces the top byte of a colour and keeps its red, green and blue. With a background alpha of
// 0x80, 0xFF112233 becomes 0x80112233. The alpha is derived from both theme and opacity, so a
// change of either calls for ApplyAlpha.
uint32_t DanmakuQinaFrameView::WithAlpha(uint32_t argb) const {
  return (argb & 0x00FFFFFFu) |
         (static_cast<uint32_t>(GetDanmakuQinaBackgroundAlpha(settings_.theme, settings_.opacity)) << 24);
}

void DanmakuQinaFrameView::ApplyAlpha() {
  if (!split_view_)
    return;
  // One colour serves the outer border and the splitter, so it is worked out once. The theme's
  // colours 2 and 3 fill the panes and the bar.
  const uint32_t border = WithAlpha(GetDanmakuQinaThemeColor(settings_.theme, 4));
  top_bar_->set_background(views::Background::CreateSolidBackground(
      WithAlpha(GetDanmakuQinaThemeColor(settings_.theme, 3))));
  split_view_->SetPaneColor(WithAlpha(GetDanmakuQinaThemeColor(settings_.theme, 2)));
  split_view_->SetSplitterColor(border);
  set_border(views::Border::CreateSolidBorder(1, border));
  SchedulePaint();
}

// Themes outside 0 to 2 are ignored. With force the colours are set even if the theme number is
// unchanged, which the first load needs: settings_ may already hold that number while no view has
// been coloured yet.
void DanmakuQinaFrameView::ApplyTheme(int theme, bool force) {
  if (theme < 0 || theme > 2)
    return;
  if (!force && theme == settings_.theme)
    return;
  settings_.theme = theme;
  if (quality_strip_)
    quality_strip_->SetColors(GetDanmakuQinaThemeColor(theme, 1), GetDanmakuQinaThemeColor(theme, 0));
  ApplyAlpha();
  RedrawPanes();
}

// Reads the settings afresh each time, both at start and on a notification. Several setters return
// early when their value has not changed, which spares needless redraws.
void DanmakuQinaFrameView::ApplyPrefs() {
  if (!prefs_ || !split_view_)
    return;
  split_view_->SetSplittingGift(prefs_->GetBoolean("danmaku.enable_splitting_gift"), true, true);
  SetShowGiftIcon(prefs_->GetBoolean("danmakuqina.show_gift_icon"));
  SetFontSize(prefs_->GetInteger("danmaku.detail_fontsize"));
  SetFluency(prefs_->GetInteger("danmakuqina.fluency"));
  // Turns a percentage into an alpha from 0 to 255, dropping the fraction: 50 becomes 127.5 and
  // then 127.
  SetTransparency(static_cast<int>(prefs_->GetInteger("danmaku.show_trans") / 100.0 * 255));
  show_sysmsg_ = prefs_->GetBoolean("danmaku.show_sysmsg");
  SetQualityChecking(prefs_->GetBoolean("danmaku.enable_quality_checking"));
  split_view_->SetSuspending(prefs_->GetBoolean("danmaku.enable_suspending"));
  split_view_->SetGiftFilter(prefs_->GetBoolean("danmaku.enable_gift_filter"));
  SetHardwareAcceleration(prefs_->GetBoolean("danmakuqina.enable_hwa"));
  split_view_->SetGiftEffectsEnabled(prefs_->GetBoolean("danmakuqina.enable_gift_effects"));
  const int theme = prefs_->GetInteger("danmaku.theme");
  // Done after the opacity is set, so the forced colouring uses the new value. An invalid stored
  // theme leaves the current one in place.
  if (theme >= 0 && theme <= 2)
    ApplyTheme(theme, true);
  const orvelle::OrvelleFeatures* features = orvelle::GetFeatures();
  // The speech preferences are read only when the feature is on and they are registered; otherwise
  // the split view's speech settings stay untouched.
  if (features && features->Enabled(orvelle::FEATURE_TTS_DANMAKU) && prefs_->FindPreference("danmaku.enable_tts")) {
    split_view_->SetTTSEnabled(prefs_->GetBoolean("danmaku.enable_tts"));
    split_view_->SetTTSSource(base::UTF8ToUTF16(prefs_->GetString("danmaku.tts_source")));
    split_view_->SetTTSSpeed(prefs_->GetInteger("danmaku.tts_speed"));
    split_view_->SetTTSVolume(prefs_->GetInteger("danmaku.tts_volume"));
  }
}

void DanmakuQinaFrameView::Observe(int, const NotificationSource&, const NotificationDetails&) {
  ApplyPrefs();
  SchedulePaint();
}

void DanmakuQinaFrameView::AddDanmaku(const DanmakuStampData& data) {
  if (split_view_)
    split_view_->AddDanmaku(data);
}

void DanmakuQinaFrameView::RemovePreviewSamples() {
  if (split_view_)
    split_view_->RemovePreviewSamples();
}

void DanmakuQinaFrameView::ClearTTSQueue() {
  if (split_view_)
    split_view_->ClearTTSQueue();
}

// Comments of type 1 are dropped while show_sysmsg_ is off; the others are filled in for the
// signed-in user and passed on. AddDanmaku above takes ready-made data and applies no such filter.
void DanmakuQinaFrameView::NewDanmaku(const DanmakuData& danmaku) {
  if (!split_view_)
    return;
  if (danmaku.type == 1 && !show_sysmsg_)
    return;
  split_view_->AddDanmaku(FillDanmakuStampData(danmaku, signed_in_uid_));
}

void DanmakuQinaFrameView::SetQualityChecking(bool enabled) {
  quality_checking_ = enabled;
  if (quality_strip_)
    quality_strip_->SetQualityChecking(enabled);
}

void DanmakuQinaFrameView::OnPopularityChanged(int popularity) {
  if (quality_strip_)
    quality_strip_->OnPopularityChanged(popularity);
}

void DanmakuQinaFrameView::OnRoomListeningStopped(const base::Value* value) {
  if (quality_strip_)
    quality_strip_->OnRoomListeningStopped(value);
}

// Told as a notice line whatever the room-notice switch says: a silent
// overlay while the connection is lost would pass for a quiet room.
void DanmakuQinaFrameView::OnRoomConnectionChanged(bool joined) {
  if (!split_view_)
    return;
  VLOG(1) << (joined ? "Overlay: the room's comments are back" : "Overlay: the room's comments are cut off");
  // The line is built by hand and given straight to the split view. Sent through NewDanmaku, its
  // type of 1 would be dropped whenever show_sysmsg_ is off.
  DanmakuStampData data;
  data.type = 1;
  data.text = joined ? u"弹幕已重新连接" : u"弹幕连接已断开，正在重新连接…";
  data.time = static_cast<int32_t>(base::Time::Now().ToTimeT());
  data.is_notice = true;
  split_view_->AddDanmaku(data);
}

// Only notices with msg_type 9 pass, and only while show_sysmsg_ is on. The room number is asked
// for at each notice, so it is the current one; without a callback it is 0.
void DanmakuQinaFrameView::NewNoticeDanmaku(const NoticeDanmakuData& notice) {
  if (!split_view_ || !show_sysmsg_ || notice.msg_type != 9)
    return;
  split_view_->AddDanmaku(FillNoticeStampData(notice, room_id_ ? room_id_() : 0));
}

DanmakuQinaFrameView* CreateDanmakuQinaFrameView(PrefService* prefs, ImageFetcher* fetcher, int64_t signed_in_uid,
                                                 std::function<int()> room_id,
                                                 const std::function<gfx::Rect()>& coverable) {
  auto* widget = new views::Widget;
  auto* native_widget = new DanmakuQinaNativeWidget(widget);
  auto* view = new DanmakuQinaFrameView(prefs, fetcher, signed_in_uid, std::move(room_id));
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_PANEL);
  params.delegate = view;
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  params.keep_on_top = true;
  params.skip_taskbar = true;
  params.remove_standard_frame = true;
  params.native_widget = native_widget;
  // Init must precede OverlayBounds: the view builds its bar and panes only once it has a widget,
  // and until then its preferred size is the fixed fallback.
  widget->Init(params);
  // A panel has no frame of its own to carry the title.
  widget->UpdateWindowTitle();
  widget->Hide();
  // Placed while hidden, so the window does not appear in one spot and jump to another.
  widget->SetBounds(OverlayBounds(prefs, widget, coverable));
  // The overlay shows unless the preference exists and is false. ShowInactive leaves the keyboard
  // focus where it was.
  if (!prefs || !prefs->FindPreference("danmaku.show") || prefs->GetBoolean("danmaku.show"))
    widget->ShowInactive();
  return view;
}
