// The window base on GTK: the Win32 window procedure it hooked becomes a
// NativeEventHook on the window's native widget, window ownership is GTK's
// transient-for link, and the system calls (foreground, flash, beep) are
// GTK's.
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstring>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/base/events/event_constants.h"
#include "ui/gfx/screen.h"
#include "ui/views/background.h"
#include "ui/views/window/non_client_view.h"

namespace {

// Theme colours of the frame and of the contents.
constexpr int kFrameColorId = 2;
constexpr int kContentsColorId = 5;
constexpr SkColor kDimOverlayColor = 0xFF888888;
constexpr unsigned char kDimOverlayOpacity = 128;

// The static is built on first use, so a provider can be set at any point of start-up. Until then
// it is an empty function, which GetMainWindow turns into null.
std::function<gfx::NativeWindow()>& MainWindowProvider() {
  static std::function<gfx::NativeWindow()> provider;
  return provider;
}

// For a widget that is in no window, GTK returns the topmost container instead, hence the type
// check. The result is null for a null view too.
gfx::NativeWindow ToplevelWindow(gfx::NativeView view) {
  GtkWidget* toplevel = view ? gtk_widget_get_toplevel(view) : nullptr;
  return toplevel && GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// Asks the kit first and falls back to GTK for windows the kit did not make, such as a GTK dialog.
gfx::Rect WindowRectInScreen(gfx::NativeWindow window) {
  if (views::Widget* widget = views::Widget::GetWidgetForNativeWindow(window))
    return widget->GetWindowBoundsInScreen();
  int x = 0, y = 0, width = 0, height = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &width, &height);
  return gfx::Rect(x, y, width, height);
}

bool IsWindowMinimized(gfx::NativeWindow window) {
  if (views::Widget* widget = views::Widget::GetWidgetForNativeWindow(window))
    return widget->IsMinimized();
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // A window that is not realized has no GdkWindow yet and counts as not minimized.
  return gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED);
}

OrvelleFrameView* GetOrvelleFrameView(views::Widget* widget) {
  views::NonClientView* non_client = widget ? widget->non_client_view() : nullptr;
  views::NonClientFrameView* frame = non_client ? non_client->frame_view() : nullptr;
  // The class name is what makes the cast below valid: a frame that reports another name is
  // treated as not ours, and the caller gets null.
  if (!frame || std::strcmp(frame->GetClassName(), OrvelleFrameView::kViewClassName) != 0)
    return nullptr;
  return static_cast<OrvelleFrameView*>(frame);
}

// Puts the visible windows |owner| owns back above it after it was raised,
// and theirs above them, as a window manager keeps transient windows. On a
// display without one a raised owner would cover its popups and floating
// parts, which then take no clicks. Older windows go first, so the newest
// ends on top.
void RaiseOwnedWindows(GtkWindow* owner, int depth = 0) {
  if (depth >= 32)  // owner cycles
    return;
  for (GtkWindow* owned : views::NativeWidgetGtk::GetOwnedWindows(owner)) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(owned));
    // Hidden or unrealized windows are skipped together with whatever they own.
    if (!gdk || !gtk_widget_get_visible(GTK_WIDGET(owned)))
      continue;
    // Raised before its own children, so they end above it. If A owns B and then D, and B owns C,
    // the order is B, C, D, with D on top.
    gdk_window_raise(gdk);
    RaiseOwnedWindows(owned, depth + 1);
  }
}

// A free function with everything passed in, so the posted task does not touch the delegate, which
// may be gone by the time it runs.
void RunClosingCallback(const OrvelleWidgetDelegate::ClosingCallback& callback, int result_code,
                        void* data) {
  if (!callback.is_null())
    callback.Run(result_code, data);
}

// The translucent grey sheet over an owner while a dimming modal child is
// open. Clicks go through it to the (blocked) owner.
class DimOverlayDelegate : public views::WidgetDelegateView {
 public:
  DimOverlayDelegate() { set_background(views::Background::CreateSolidBackground(kDimOverlayColor)); }
};

}  // namespace

// GetWidgetDelegateFromWindow compares against this name before it casts, so it must stay unique
// to this class and those derived from it.
const char OrvelleWidgetDelegate::kDelegateClassName[] = "OrvelleWidgetDelegate";
// Key under which OnWidgetCreated attaches this delegate to the native view.
const char OrvelleWidgetDelegate::kWindowProperty[] = "__ORVELLE_WIDGETDELEGATE_WNDPROC__";

OrvelleWidgetDelegate::OrvelleWidgetDelegate()
    : OrvelleWidgetDelegate(gfx::ImageSkia(), base::string16(), 1) {}

OrvelleWidgetDelegate::OrvelleWidgetDelegate(const gfx::ImageSkia& window_icon,
                                             const base::string16& window_title,
                                             int title_bar_flags)
    : title_bar_flags_(title_bar_flags),
      window_icon_(window_icon),
      window_title_(window_title),
      result_holder_(std::make_shared<int>(0)) {
  // There is no widget yet, so this sets just the contents background; the frame gets its colour
  // when CreateNonClientFrameView makes it.
  OnThemeChanged();
}

OrvelleWidgetDelegate::~OrvelleWidgetDelegate() {
  // Without this GTK would write null into freed memory when the owner is destroyed later.
  if (owner_window_)
    g_object_remove_weak_pointer(G_OBJECT(owner_window_),
                                 reinterpret_cast<gpointer*>(&owner_window_));
  UnhookWindow();
  CloseDimOverlay();
}

// Showing windows ---------------------------------------------------------------

void OrvelleWidgetDelegate::ShowWindow(OrvelleWidgetDelegate* delegate, views::Widget* widget,
                                       const views::Widget::InitParams& params, bool show,
                                       bool custom_frame) {
  // Has to come before Init, as OnWidgetCreated is where the delegate hooks the window and notes
  // its owner.
  widget->AddObserver(delegate);
  widget->set_frame_type(custom_frame ? views::Widget::FRAME_TYPE_FORCE_CUSTOM
                                      : views::Widget::FRAME_TYPE_FORCE_NATIVE);
  // Marks the proper route; CreateNonClientFrameView checks it, so it must be set before Init.
  delegate->init_by_specified_way_ = true;
  // A copy, because the delegate has to be filled in; a delegate the caller put into params is
  // replaced.
  views::Widget::InitParams init_params = params;
  init_params.delegate = delegate;
  widget->Init(init_params);
  if (show) {
    widget->Show();
    widget->Activate();
  } else {
    widget->Hide();
  }
  if (delegate->centre_on_parent_) {
    // A window without an owner goes over the middle of the work area, not
    // to the screen's top left corner.
    const gfx::Rect parent = params.parent ? WindowRectInScreen(ToplevelWindow(params.parent))
                                           : gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
    gfx::Rect bounds = widget->GetWindowBoundsInScreen();
    int width = std::max(0, bounds.width()), height = std::max(0, bounds.height());
    // A 400 x 300 window over an 800 x 600 parent at (100, 100) goes to (300, 250).
    widget->SetBounds(gfx::Rect(parent.x() + (parent.width() - width) / 2,
                                parent.y() + (parent.height() - height) / 2, width, height));
  }
  // Mode 2 pulls the window into the work area. It runs last because centring over a parent near
  // the screen edge can push part of the window outside.
  AdjustWidgetPosition(widget, 2);
}

// Shows the window and returns at once; the result reaches the caller through the closing
// callback. The parent is prepared first, then the window is set up hidden, and it appears when it
// is already in place.
void OrvelleWidgetDelegate::ShowModalWindow(OrvelleWidgetDelegate* delegate,
                                            views::Widget* widget,
                                            const views::Widget::InitParams& params,
                                            const ClosingCallback& callback,
                                            void* callback_data) {
  DCHECK(delegate->GetModalType() != ui::MODAL_TYPE_NONE)
      << "delegate_view->GetModalType() != ui::MODAL_TYPE_NONE";
  views::Widget::InitParams modal_params = params;
  if (gfx::NativeWindow parent = ToplevelWindow(params.parent)) {
    // A parent that is blocked already hands the new window to its
    // innermost modal child.
    if (gfx::NativeWindow child = views::NativeWidgetGtk::GetModalChild(parent)) {
      // Stacking and dimming below then apply to that child instead of the parent that was passed
      // in.
      parent = child;
      modal_params.parent = GTK_WIDGET(child);
    }
    // Done before the new window is shown, so that raising the parent does not cover it.
    BringWindowToFront(parent);
    if (OrvelleWidgetDelegate* parent_delegate = GetWidgetDelegateFromWindow(parent)) {
      // A window that does not dim removes a sheet left on the parent; one that does reuses an
      // existing sheet instead of laying a second over it.
      if (!delegate->dim_owner_)
        parent_delegate->CloseDimOverlay();
      else if (!parent_delegate->dim_overlay_)
        parent_delegate->CreateDimOverlay(parent);
    }
  }
  // A null callback leaves one set earlier through SetClosingCallback in place.
  if (!callback.is_null())
    delegate->SetClosingCallback(callback, callback_data);
  // A dialog that names no bounds of its own goes over the middle of its
  // parent, whether or not a window manager would place it.
  if (params.bounds.IsEmpty())
    delegate->centre_on_parent_ = true;
  // Initialised with show false, so that the centring and the move into the work area happen while
  // the window is hidden.
  ShowWindow(delegate, widget, modal_params, false, false);
  widget->Show();
}

// Blocks the caller in a nested message loop until OnClosing quits it, then returns the result
// code. The parent must belong, directly or through its owners, to the main window; otherwise both
// the widget and the delegate are deleted, 0 is returned, and the caller must not use either
// again.
int OrvelleWidgetDelegate::DoModal(OrvelleWidgetDelegate* delegate, views::Widget* widget,
                                   const views::Widget::InitParams& params) {
  DCHECK(delegate->GetModalType() != ui::MODAL_TYPE_NONE)
      << "delegate_view->GetModalType() != ui::MODAL_TYPE_NONE";
  DCHECK(params.parent) << "params.parent";
  gfx::NativeWindow top = ToplevelWindow(params.parent);
  // Climbs the transient-for links to the window that nothing owns. For a dialog opened from
  // another dialog, this reaches the main window in two steps.
  while (top && gtk_window_get_transient_for(top))
    top = gtk_window_get_transient_for(top);
  if (!top || top != GetMainWindow()) {
    DCHECK(false) << "real modal window must popup base on owner == main_view";
    // Nothing took the window over: it goes before it was ever shown.
    delete widget;
    delete delegate;
    return 0;
  }
  // Shared with the delegate because the delegate may be deleted while the loop runs.
  // SetResultCode writes into the same int, which stays readable here.
  std::shared_ptr<int> result = std::make_shared<int>(0);
  delegate->result_holder_ = result;
  base::RunLoop run_loop;
  // Points at a local of this function. It is set before the window is shown, so that closing can
  // find the loop, and OnClosing clears it again.
  delegate->modal_loop_ = &run_loop;
  ShowModalWindow(delegate, widget, params);
  {
    // This usually runs inside a task, and a nested loop does not run further tasks by default;
    // without the allowance the window would wait for tasks that are held back.
    base::MessageLoop::ScopedNestableTaskAllower allow(base::MessageLoop::current());
    run_loop.Run();
  }
  return *result;
}

void OrvelleWidgetDelegate::SetMainWindowProvider(std::function<gfx::NativeWindow()> provider) {
  MainWindowProvider() = std::move(provider);
}

gfx::NativeWindow OrvelleWidgetDelegate::GetMainWindow() {
  const auto& provider = MainWindowProvider();
  // With no provider set the answer is null, and DoModal then refuses every window.
  return provider ? provider() : nullptr;
}

// Results and closing --------------------------------------------------------------

void OrvelleWidgetDelegate::SetResultCode(int result_code) {
  // Results belong to modal windows. The code is 0 until it is set, so closing without a choice
  // reads the same as an explicit 0.
  DCHECK(GetModalType() != ui::MODAL_TYPE_NONE) << "GetModalType() != ui::MODAL_TYPE_NONE";
  *result_holder_ = result_code;
}

int OrvelleWidgetDelegate::GetResultCode() const {
  DCHECK(GetModalType() != ui::MODAL_TYPE_NONE) << "GetModalType() != ui::MODAL_TYPE_NONE";
  return *result_holder_;
}

void OrvelleWidgetDelegate::SetClosingCallback(const ClosingCallback& callback, void* data) {
  closing_callback_ = callback;
  // The pointer is passed on as it is, and what it points to must stay valid until the posted
  // callback has run.
  closing_callback_data_ = data;
}

// Runs while the widget is being destroyed. It stops observing, gives the owner its place back,
// posts the callback and then ends the modal loop.
void OrvelleWidgetDelegate::OnClosing() {
  views::Widget* widget = hooked_widget_ ? hooked_widget_ : GetWidget();
  if (widget)
    widget->RemoveObserver(this);
  // Windows that are not modal stop here, so a closing callback set on one of them is not run.
  if (GetModalType() == ui::MODAL_TYPE_NONE)
    return;
  // The native window is already gone here; its owner was noted when it
  // was made.
  if (gfx::NativeWindow owner = owner_window_) {
    if (OrvelleWidgetDelegate* owner_delegate = GetWidgetDelegateFromWindow(owner))
      owner_delegate->CloseDimOverlay();
    // A minimized owner is left alone, since presenting it would restore it against the user's
    // choice.
    if (!IsWindowMinimized(owner)) {
      if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(owner)))
        gdk_window_raise(gdk);
      gtk_window_present(owner);
      // Presenting the owner puts it above its other popups, so those are raised again afterwards.
      RaiseOwnedWindows(owner);
    }
  }
  // Posted rather than called, so the callback runs after the closing has unwound and may open
  // another window. The result is copied now. With no message loop on this thread the callback is
  // dropped.
  if (!closing_callback_.is_null() && base::MessageLoop::current()) {
    base::MessageLoop::current()->PostTask(
        FROM_HERE_WITH_EXPLICIT_FUNCTION("OrvelleWidgetDelegate::OnClosing"),
        base::Bind(&RunClosingCallback, closing_callback_, *result_holder_,
                   closing_callback_data_));
  }
  // Ends this window's own loop, not whatever loop happens to be innermost.
  if (modal_loop_) {
    // Lets DoModal return. The pointer is cleared next because the loop lives on DoModal's stack.
    modal_loop_->Quit();
    modal_loop_ = nullptr;
  }
}

// Modal children -----------------------------------------------------------------

bool OrvelleWidgetDelegate::HasModalChild() const {
  return GetModalChild() != nullptr;
}

gfx::NativeWindow OrvelleWidgetDelegate::GetModalChild() const {
  // Without a widget or a native window there can be no modal child, and the result is null.
  const views::Widget* widget = GetWidget();
  gfx::NativeWindow window = widget ? widget->GetNativeWindow() : nullptr;
  return window ? views::NativeWidgetGtk::GetModalChild(window) : nullptr;
}

// Answers a click on a blocked window by drawing attention to the modal child that blocks it.
// Nothing happens, not even the beep, if the window has none of our delegates or no modal child.
void OrvelleWidgetDelegate::FlashModalChild(gfx::NativeWindow window) {
  OrvelleWidgetDelegate* delegate = GetWidgetDelegateFromWindow(window);
  if (!delegate)
    return;
  gfx::NativeWindow child = delegate->GetModalChild();
  if (!child)
    return;
  if (OrvelleWidgetDelegate* child_delegate = GetWidgetDelegateFromWindow(child)) {
    if (OrvelleFrameView* frame = GetOrvelleFrameView(child_delegate->GetWidget())) {
      // Activated before flashing, so that the frame blinks on the window that is now in front. A
      // child with a different kind of frame just gets the beep.
      child_delegate->GetWidget()->Activate();
      frame->FlashFrame();
    }
  } else {
    // A GTK dialog (file or colour chooser): to the front, caption flashing.
    gtk_window_present(child);
    gtk_window_set_urgency_hint(child, TRUE);
  }
  gdk_display_beep(gtk_widget_get_display(GTK_WIDGET(child)));
}

void OrvelleWidgetDelegate::AddEnabledObserver(WidgetEnabledObserver* observer) {
  // A second registration would make the observer hear each change twice, so it is refused.
  if (enabled_observers_.HasObserver(observer)) {
    DCHECK(false) << "Observers can only be added once!";
    return;
  }
  enabled_observers_.AddObserver(observer);
}

void OrvelleWidgetDelegate::RemoveEnabledObserver(WidgetEnabledObserver* observer) {
  enabled_observers_.RemoveObserver(observer);
}

// Dimming the owner ------------------------------------------------------------------

void OrvelleWidgetDelegate::CreateDimOverlay(gfx::NativeWindow owner) {
  // Without a compositor the sheet would be opaque and hide the owner.
  if (!views::NativeWidgetGtk::IsCompositingActive())
    return;
  views::Widget* overlay = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  // Lets clicks pass to the owner below, whose blocked click handling then flashes the modal
  // child.
  params.accept_events = false;
  params.can_activate = false;
  params.skip_taskbar = true;
  // Being owned by the window it covers keeps the sheet above it.
  params.parent = GTK_WIDGET(owner);
  params.bounds = WindowRectInScreen(owner);
  params.delegate = new DimOverlayDelegate;
  overlay->set_frame_type(views::Widget::FRAME_TYPE_FORCE_CUSTOM);
  overlay->Init(params);
  // 128 of 255 is about half, so the owner stays visible through the grey.
  overlay->SetOpacity(kDimOverlayOpacity);
  // Shown without activation, which would take the focus away from the dialog about to open.
  overlay->ShowInactive();
  dim_overlay_ = overlay;
}

void OrvelleWidgetDelegate::CloseDimOverlay() {
  if (!dim_overlay_)
    return;
  dim_overlay_->CloseNow();
  // Cleared so that the next dimming child creates a new sheet and a second close does nothing.
  dim_overlay_ = nullptr;
}

// views::WidgetDelegate --------------------------------------------------------------

base::string16 OrvelleWidgetDelegate::GetWindowTitle() const {
  return window_title_;
}

views::NonClientFrameView* OrvelleWidgetDelegate::CreateNonClientFrameView(views::Widget* widget) {
  DCHECK(init_by_specified_way_) << "OrvelleWidgetDelegate's Widget must be Init by ShowWindow";
  OrvelleFrameView* frame = new OrvelleFrameView(window_icon_, GetWindowTitle(), title_bar_flags_);
  frame->SetSizeCacheEnabled(frame_size_cache_enabled_);
  frame->SetBackgroundColor(GetThemeColor(kFrameColorId));
  // Called after the frame is set up, so changes made there are not overwritten by the lines
  // above.
  OnFrameViewCreated(frame);
  return frame;
}

const char* OrvelleWidgetDelegate::GetDelegateClassName() const {
  return kDelegateClassName;
}

// views::View ------------------------------------------------------------------------

void OrvelleWidgetDelegate::OnThemeChanged() {
  set_background(views::Background::CreateSolidBackground(GetThemeColor(kContentsColorId)));
  // Null during construction and with any other frame class; then only the contents background
  // changes.
  if (OrvelleFrameView* frame = GetOrvelleFrameView(GetWidget()))
    frame->SetBackgroundColor(GetThemeColor(kFrameColorId));
}

// views::WidgetObserver --------------------------------------------------------------

void OrvelleWidgetDelegate::OnWidgetCreated(views::Widget* widget) {
  if (widget != GetWidget())
    return;
  hooked_widget_ = widget;
  // The starting state, against which kEnableChanged events are compared later.
  enabled_ = widget->native_widget()->IsEnabled();
  // Read now because the closing code can no longer ask the native window for it.
  owner_window_ = gtk_window_get_transient_for(widget->GetNativeWindow());
  // The owner may go first; the pointer then clears itself.
  if (owner_window_)
    g_object_add_weak_pointer(G_OBJECT(owner_window_), reinterpret_cast<gpointer*>(&owner_window_));
  widget->native_widget()->AddEventHook(this);
  window_property_ = std::make_unique<ui::ViewProp>(widget->GetNativeView(), kWindowProperty, this);
}

void OrvelleWidgetDelegate::OnWidgetDestroying(views::Widget* widget) {
  if (widget == GetWidget() || widget == hooked_widget_)
    OnClosing();
}

// views::NativeEventHook --------------------------------------------------------------

// The window messages the hook stood in for: WM_DESTROY is kDestroy,
// WM_ENABLE kEnableChanged, a WM_SETCURSOR for a button press on a
// disabled window kBlockedClick, and SC_MINIMIZE kMinimize.
bool OrvelleWidgetDelegate::PreHandleNativeEvent(const views::NativeEvent& event) {
  // Returning true takes the event away from the kit; false lets its normal handling go on.
  switch (event.type) {
    case views::NativeEvent::kDestroy:
      UnhookWindow();
      return false;
    case views::NativeEvent::kEnableChanged:
      // Repeated events with an unchanged state are dropped. The field is updated before the
      // observers are called, so they see the new state.
      if (event.enabled != enabled_) {
        enabled_ = event.enabled;
        FOR_EACH_OBSERVER(WidgetEnabledObserver, enabled_observers_,
                          OnWidgetEnabledChanged(this, enabled_));
      }
      return false;
    case views::NativeEvent::kBlockedClick:
      // Other buttons are swallowed without a flash, as the event counts as taken in either case.
      if (event.flags & (ui::EF_LEFT_MOUSE_BUTTON | ui::EF_RIGHT_MOUSE_BUTTON))
        FlashModalChild(hooked_widget_->GetNativeWindow());
      // Taken: the kit would otherwise flash the child a second time.
      return true;
    case views::NativeEvent::kMinimize:
      // The hook runs before the kit handles the event, so these are still the bounds from before
      // minimizing.
      last_minimize_origin_ = hooked_widget_->GetWindowBoundsInScreen().origin();
      return false;
    default:
      return false;
  }
}

void OrvelleWidgetDelegate::UnhookWindow() {
  if (!hooked_widget_)
    return;
  // The native widget may be gone before the kit's widget, and there is then no hook left to
  // remove.
  if (hooked_widget_->native_widget())
    hooked_widget_->native_widget()->RemoveEventHook(this);
  window_property_.reset();
}

// Free functions ------------------------------------------------------------------

OrvelleWidgetDelegate* GetWidgetDelegateFromWindow(gfx::NativeWindow window) {
  // Null for windows the kit did not make and for delegates of another class, so callers can pass
  // any native window and test the result.
  views::Widget* widget = views::Widget::GetWidgetForNativeWindow(window);
  views::WidgetDelegate* delegate = widget ? widget->widget_delegate() : nullptr;
  if (!delegate ||
      std::strcmp(delegate->GetDelegateClassName(), OrvelleWidgetDelegate::kDelegateClassName) != 0)
    return nullptr;
  return static_cast<OrvelleWidgetDelegate*>(delegate);
}

void BringWindowToFront(gfx::NativeWindow window) {
  if (!window)
    return;
  if (views::Widget* widget = views::Widget::GetWidgetForNativeWindow(window)) {
    // Shown and restored before it is stacked and activated, as a hidden or minimized window
    // cannot usefully be put in front.
    if (!widget->IsVisible())
      widget->Show();
    if (widget->IsMinimized())
      widget->Restore();
    widget->StackAtTop();
    widget->Activate();
    // Raising the window may have covered its popups and dialogs, so they follow it up.
    RaiseOwnedWindows(window);
    return;
  }
  // A window outside the kit, such as a GTK dialog, gets the same steps through GTK itself.
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_deiconify(window);
  gtk_window_present(window);
  RaiseOwnedWindows(window);
}

// Pure arithmetic on the window rectangle w and the work area a: mode 1 centres, mode 2 keeps the
// window inside, mode 3 limits it mainly at the right and bottom, and other values leave it where
// it is. The size is not changed.
gfx::Point AdjustedWidgetOrigin(const gfx::Rect& w, const gfx::Rect& a, int mode) {
  switch (mode) {
    case 1:
      // In a 1280 x 800 area at the origin, a 400 x 300 window goes to (440, 250). A side longer
      // than the area starts at the area's edge, so the title bar stays reachable.
      return gfx::Point(w.width() > a.width() ? a.x() : a.x() + (a.width() - w.width()) / 2,
                        w.height() > a.height() ? a.y() : a.y() + (a.height() - w.height()) / 2);
    case 2:
      // In that area a 400 x 300 window at (1000, -20) moves to (880, 0). The right and bottom
      // limits are applied last, so a 1400 wide window ends at the right edge and starts at -120.
      return gfx::Point(std::min(std::max(w.x(), a.x()), a.right() - w.width()),
                        std::min(std::max(w.y(), a.y()), a.bottom() - w.height()));
    case 3: {
      int x = a.right() - w.width();
      if (w.width() <= a.width())
        x = w.x() > a.right() - w.width() ? a.right() - w.width() : (w.x() < 0 ? a.x() : w.x());
      // The bottom edge is limited but not the top: a 300 high window at y 700 moves to 500, while
      // one at y -20 stays there.
      int y = w.height() <= a.height() ? std::min(w.y(), a.bottom() - w.height())
                                       : a.bottom() - w.height();
      return gfx::Point(x, y);
    }
    default:
      return w.origin();
  }
}

void AdjustWidgetPosition(views::Widget* widget, int mode) {
  // Mode 0 or an unknown mode means the position is left alone, without asking the screen.
  if (mode < 1 || mode > 3)
    return;
  gfx::Rect window = widget->GetWindowBoundsInScreen();
  // Uses the display the window is nearest to, so on a second monitor it is not pulled back to the
  // primary one.
  gfx::Rect work_area =
      gfx::Screen::GetNativeScreen()->GetDisplayNearestWindow(widget->GetNativeView()).work_area();
  gfx::Point origin = AdjustedWidgetOrigin(window, work_area, mode);
  // Skips SetBounds when nothing moves, which spares a needless resize and layout.
  if (origin != window.origin())
    widget->SetBounds(gfx::Rect(origin, window.size()));
}
