/*
 * Ties a GTK window to its view tree, its delegate and its observers. Requests such as showing,
 * moving or stacking go down to the native widget; input and window changes come back through the
 * event and OnNativeWidget methods, which pass them to the root view, focus manager, delegate and
 * observers. Init() builds these parts and has to run first, because many methods use them without
 * a null check. Teardown has two steps, one while views and delegate are still alive and one that
 * frees them. Modal children share a count kept on their owner's window.
 */
#include "ui/views/widget/widget.h"

#include <gtk/gtk.h>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "ui/base/cursor/cursor.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/path.h"
#include "ui/gfx/screen.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/views_delegate.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/root_view.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/widget/widget_observer.h"
#include "ui/views/window/client_view.h"
#include "ui/views/window/hit_test.h"
#include "ui/views/window/non_client_view.h"

namespace views {
namespace {

// Object data key that leads from a GtkWindow to its Widget. The lookups below cast whatever they
// find under it without a check, so nothing but a Widget pointer may be stored there.
const char kWidgetKey[] = "__VIEWS_WIDGET__";
// The count is stored as an integer packed into the data pointer. A window that never had a modal
// child has no such data, which reads as null and so as 0.
const char kModalChildCountKey[] = "__VIEWS_MODAL_CHILDREN__";

// Not owned: the provider must outlive its use by widgets without a theme of their own, or be
// replaced first.
ui::ThemeProvider* g_default_theme_provider = nullptr;

// The delegate of a widget created without one.
class DefaultWidgetDelegate : public WidgetDelegate {
 public:
  explicit DefaultWidgetDelegate(Widget* widget) : widget_(widget) {}
  // Deletes itself, so it has to come from new, as in Widget::Init(), and the widget must drop its
  // pointer after the call.
  void DeleteDelegate() override { delete this; }
  Widget* GetWidget() override { return widget_; }
  const Widget* GetWidget() const override { return widget_; }

 private:
  Widget* widget_;
};

// Counts the modal children open on an owner window; the owner is
// disabled while any is.
void ChangeModalChildCount(GtkWidget* owner_view, int delta) {
  // Does nothing when |owner_view| is null or its top level holds no widget. This covers an owner
  // destroyed before its modal child, when owner_ has become null.
  Widget* owner = Widget::GetWidgetForNativeView(owner_view);
  if (!owner || !owner->GetNativeWindow())
    return;
  GObject* window = G_OBJECT(owner->GetNativeWindow());
  // With two modal children the count goes 0, 1, 2; closing one gives 1 and the owner stays
  // disabled, closing the other gives 0 and enables it.
  int count = GPOINTER_TO_INT(g_object_get_data(window, kModalChildCountKey)) + delta;
  count = std::max(0, count);
  g_object_set_data(window, kModalChildCountKey, GINT_TO_POINTER(count));
  owner->native_widget()->SetEnabled(count == 0);
}

}  // namespace

Widget::Widget() = default;

Widget::~Widget() {
  // Set before anything else: if closing the window below leads to OnNativeWidgetDestroyed(), that
  // method must not delete this widget a second time.
  in_destructor_ = true;
  // GObject would otherwise write null into owner_ after this memory is freed, when the owner is
  // destroyed later.
  if (owner_)
    g_object_remove_weak_pointer(G_OBJECT(owner_), reinterpret_cast<gpointer*>(&owner_));
  if (native_widget_ && native_widget_->window())
    native_widget_->CloseNow();
  root_view_.reset();
  // Already null if OnNativeWidgetDestroyed() has run, so the delegate is deleted once. The views
  // go first here too, as the delegate may be one of them.
  if (widget_delegate_)
    widget_delegate_->DeleteDelegate();
  native_widget_.reset();
}

Widget* Widget::CreateWindowWithParent(WidgetDelegate* delegate, gfx::NativeView parent) {
  return CreateWindowWithParentAndBounds(delegate, parent, gfx::Rect());
}

// The caller still has to call Show(). With the default ownership the returned pointer becomes
// invalid once the native window is destroyed, so the caller must not delete or keep it beyond
// that.
Widget* Widget::CreateWindowWithParentAndBounds(WidgetDelegate* delegate,
                                                gfx::NativeView parent,
                                                const gfx::Rect& bounds) {
  Widget* widget = new Widget;
  InitParams params;
  params.delegate = delegate;
  params.parent = parent;
  params.bounds = bounds;
  widget->Init(params);
  return widget;
}

Widget* Widget::GetWidgetForNativeView(gfx::NativeView native_view) {
  if (!native_view)
    return nullptr;
  // Any GTK widget inside the window will do, since the search starts from its top-level ancestor.
  // One that is not in a window yields itself or its topmost container, which holds no widget
  // data, and so null.
  GtkWidget* toplevel = gtk_widget_get_toplevel(native_view);
  return toplevel ? static_cast<Widget*>(g_object_get_data(G_OBJECT(toplevel), kWidgetKey))
                  : nullptr;
}

Widget* Widget::GetWidgetForNativeWindow(gfx::NativeWindow native_window) {
  return native_window ? static_cast<Widget*>(g_object_get_data(G_OBJECT(native_window),
                                                                kWidgetKey))
                       : nullptr;
}

void Widget::CloseAllSecondaryWidgets() {
  GList* toplevels = gtk_window_list_toplevels();
  // Collected first and closed in a second pass, because Close() runs observers and may destroy
  // windows while the list is being walked. A weak pointer turns null if closing one widget
  // deletes another.
  std::vector<base::WeakPtr<Widget>> widgets;
  for (GList* l = toplevels; l; l = l->next) {
    Widget* widget = GetWidgetForNativeWindow(GTK_WINDOW(l->data));
    if (widget && widget->is_secondary_widget())
      widgets.push_back(widget->weak_factory_.GetWeakPtr());
  }
  // Frees the list only; the windows in it still belong to GTK.
  g_list_free(toplevels);
  for (const auto& widget : widgets)
    if (widget)
      widget->Close();
}

void Widget::SetDefaultThemeProvider(ui::ThemeProvider* provider) {
  g_default_theme_provider = provider;
}

void Widget::Init(const InitParams& in_params) {
  // Works on a copy, so that the views delegate can adjust the parameters without changing the
  // caller's.
  InitParams params = in_params;
  if (ViewsDelegate::views_delegate)
    ViewsDelegate::views_delegate->OnBeforeWidgetInit(&params);
  type_ = params.type;
  ownership_ = params.ownership;
  owner_ = params.parent;
  // The owner may be destroyed first; the pointer then clears itself.
  if (owner_)
    g_object_add_weak_pointer(G_OBJECT(owner_), reinterpret_cast<gpointer*>(&owner_));
  widget_delegate_ = params.delegate ? params.delegate : new DefaultWidgetDelegate(this);
  // The focus manager and root view are made before the native window, since OnKeyEvent() and the
  // activation handler use focus_manager_ without a null check as soon as the window reports
  // events.
  focus_manager_ = std::make_unique<FocusManager>(this);
  root_view_ = std::make_unique<internal::RootView>(this);
  native_widget_.reset(params.native_widget ? params.native_widget : new NativeWidgetGtk(this));
  native_widget_->InitNativeWidget(params);

  // Bubbles have a frame too: their border and arrow.
  if (type_ == InitParams::TYPE_WINDOW || type_ == InitParams::TYPE_BUBBLE) {
    non_client_view_ = new NonClientView;
    // The frame is chosen in order: the widget delegate's, then the views delegate's default, then
    // NativeFrameView, which leaves the drawing to the window system.
    NonClientFrameView* frame = widget_delegate_->CreateNonClientFrameView(this);
    if (!frame && ViewsDelegate::views_delegate)
      frame = ViewsDelegate::views_delegate->CreateDefaultNonClientFrameView(this);
    // Without a frame of its own the window system draws one.
    bool native_frame = frame == nullptr;
    if (native_frame)
      frame = new NativeFrameView;
    non_client_view_->SetFrameView(frame);
    non_client_view_->set_client_view(widget_delegate_->CreateClientView(this));
    root_view_->SetContentsView(non_client_view_);
    // Window system decorations appear only when no custom frame was found and the caller did not
    // ask to remove them; a custom frame always turns them off.
    native_widget_->SetDecorated(native_frame && !params.remove_standard_frame);
    UpdateWindowTitle();
    UpdateWindowIcon();
  } else if (params.delegate) {
    // The default delegate is not asked for contents. A widget made without a delegate starts
    // empty and gets its view later through SetContentsView().
    root_view_->SetContentsView(widget_delegate_->GetContentsView());
  }
  // Comes after the contents are in place, because an empty size is filled from their preferred
  // size. A saved placement is applied next and so wins over the bounds in |params|.
  ApplyInitialSize(params);
  RestoreSavedPlacement();
  initialized_ = true;
  OnNativeWidgetCreated();
}

void Widget::ApplyInitialSize(const InitParams& params) {
  gfx::Rect bounds = params.bounds;
  // Only the size is replaced and the origin stays: bounds of (40, 30) with size 0x0 and a
  // preferred size of 300x200 become (40, 30) 300x200. If the contents have no preferred size
  // either, 100x100 keeps the window from being empty.
  if (bounds.IsEmpty()) {
    gfx::Size preferred = root_view_->GetPreferredSize();
    bounds.set_size(preferred.IsEmpty() ? gfx::Size(100, 100) : preferred);
  }
  SetBounds(bounds);
}

gfx::NativeView Widget::GetNativeView() const {
  return native_widget_ ? GTK_WIDGET(native_widget_->window()) : nullptr;
}

gfx::NativeWindow Widget::GetNativeWindow() const {
  return native_widget_ ? native_widget_->window() : nullptr;
}

void Widget::SetContentsView(View* view) {
  root_view_->SetContentsView(view);
}

View* Widget::GetContentsView() {
  return root_view_ ? root_view_->GetContentsView() : nullptr;
}

View* Widget::GetRootView() {
  return root_view_.get();
}

const View* Widget::GetRootView() const {
  return root_view_.get();
}

ClientView* Widget::client_view() {
  return non_client_view_ ? non_client_view_->client_view() : nullptr;
}

void Widget::AddObserver(WidgetObserver* observer) {
  observers_.AddObserver(observer);
}

void Widget::RemoveObserver(WidgetObserver* observer) {
  observers_.RemoveObserver(observer);
}

bool Widget::HasObserver(WidgetObserver* observer) {
  return observers_.HasObserver(observer);
}

// Bounds ------------------------------------------------------------------------

gfx::Rect Widget::GetWindowBoundsInScreen() const {
  return native_widget_ ? native_widget_->GetWindowBoundsInScreen() : gfx::Rect();
}

gfx::Rect Widget::GetClientAreaBoundsInScreen() const {
  gfx::Rect bounds = GetWindowBoundsInScreen();
  // The frame gives the client area in window coordinates, so the window's origin is added: a
  // window at (100, 50) with a client area at (4, 24) yields (104, 74). Without a frame view the
  // whole window counts as client area.
  if (non_client_view_ && non_client_view_->frame_view())
    bounds = non_client_view_->frame_view()->GetBoundsForClientView() +
             bounds.OffsetFromOrigin();
  return bounds;
}

gfx::Rect Widget::GetRestoredBounds() const {
  return GetWindowBoundsInScreen();
}

void Widget::SetBounds(const gfx::Rect& bounds) {
  native_widget_->SetBounds(bounds);
  // Lay the views out now; the window system confirms the size later.
  if (root_view_)
    root_view_->SetSize(bounds.size());
}

void Widget::SetSize(const gfx::Size& size) {
  SetBounds(gfx::Rect(GetWindowBoundsInScreen().origin(), size));
}

void Widget::CenterWindow(const gfx::Size& size) {
  gfx::Rect area;
  // owner_ may be null from the start or cleared when the owner was destroyed; the lookup then
  // returns null and the primary display's work area is used.
  if (Widget* owner = GetWidgetForNativeView(owner_))
    area = owner->GetWindowBoundsInScreen();
  else
    area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  // In an area at (0, 0) of 1920x1040, a 400x300 window lands at (760, 370). A window larger than
  // the area gets a negative offset and sticks out equally on both sides.
  SetBounds(gfx::Rect(area.x() + (area.width() - size.width()) / 2,
                      area.y() + (area.height() - size.height()) / 2, size.width(),
                      size.height()));
}

void Widget::SetBoundsConstrained(const gfx::Rect& bounds) {
  gfx::Rect work_area =
      gfx::Screen::GetNativeScreen()->GetDisplayMatching(bounds).work_area();
  gfx::Rect constrained = bounds;
  // An empty work area would squeeze the window to nothing, so the bounds are then used as given.
  // Otherwise a 400 wide window at x 1800 on a 1920 wide work area moves to x 1520.
  if (!work_area.IsEmpty())
    constrained.AdjustToFit(work_area);
  SetBounds(constrained);
}

void Widget::SetShape(const gfx::Path* shape) {
  native_widget_->SetShape(shape);
}

void Widget::RestoreSavedPlacement() {
  std::string name = widget_delegate_->GetWindowName();
  gfx::Rect bounds;
  ui::WindowShowState state = ui::SHOW_STATE_DEFAULT;
  // An empty window name opts the window out of saved placement, here and in
  // SaveWindowPlacement().
  if (name.empty() || !ViewsDelegate::views_delegate ||
      !ViewsDelegate::views_delegate->GetSavedWindowPlacement(this, name, &bounds, &state))
    return;
  // A saved place on a monitor that is gone comes back into view.
  SetBoundsConstrained(bounds);
  // Runs after the bounds are set, so that the window is on the right monitor when it is
  // maximised. Other saved states change nothing beyond the bounds.
  if (state == ui::SHOW_STATE_MAXIMIZED)
    Maximize();
}

void Widget::SaveWindowPlacement() {
  // The name is the key under which RestoreSavedPlacement() finds the entry again. Only maximised
  // and normal are recorded; a minimised or fullscreen window is saved as normal.
  std::string name = widget_delegate_ ? widget_delegate_->GetWindowName() : std::string();
  if (name.empty() || !ViewsDelegate::views_delegate)
    return;
  ViewsDelegate::views_delegate->SaveWindowPlacement(
      this, name, GetRestoredBounds(),
      IsMaximized() ? ui::SHOW_STATE_MAXIMIZED : ui::SHOW_STATE_NORMAL);
}

// State -------------------------------------------------------------------------

void Widget::Close() {
  if (widget_closed_)
    return;
  // A refusal returns before widget_closed_ is set, so a later Close() asks again.
  if (non_client_view_ && !non_client_view_->CanClose())
    return;
  // Set before the observers run, so that an observer calling Close() returns at once instead of
  // notifying everyone again.
  widget_closed_ = true;
  // Must come before Hide() and the destruction, while the window can still report its bounds and
  // state.
  SaveWindowPlacement();
  FOR_EACH_OBSERVER(WidgetObserver, observers_, OnWidgetClosing(this));
  // The window disappears now although it is destroyed later. The posted task is bound to a weak
  // pointer, so it does nothing if the widget has been deleted in the meantime.
  native_widget_->Hide();
  // Destroy later, so that callers further up the stack still find the
  // widget they are inside of.
  if (base::MessageLoop::current())
    base::MessageLoop::current()->PostTask(FROM_HERE,
                                           base::Bind(&Widget::CloseNow,
                                                      weak_factory_.GetWeakPtr()));
  else
    CloseNow();
}

// Skips what Close() does first: no question to the frame, no saved placement and no
// OnWidgetClosing(). With the default ownership the widget may be deleted by the time this
// returns, so callers must not touch it afterwards.
void Widget::CloseNow() {
  native_widget_->CloseNow();
}

void Widget::Show() {
  if (!native_widget_->window())
    return;
  // Read before the window is shown. It is true each time a hidden window appears, not just the
  // first time, so focus is set again then but not when Show() is called on a visible window.
  bool first = !native_widget_->IsVisible();
  // disabled_owner_ makes this window count once however often it is shown. Otherwise two calls to
  // Show() and one destruction would leave the count at 1 and the owner disabled.
  if (IsModal() && owner_ && !disabled_owner_) {
    disabled_owner_ = true;
    ChangeModalChildCount(owner_, 1);
  }
  native_widget_->Show(widget_delegate_->CanActivate());
  if (first)
    SetInitialFocus();
}

// Blocks the owner of a modal window just as Show() does, but neither activates the window nor
// sets the initial focus.
void Widget::ShowInactive() {
  if (IsModal() && owner_ && !disabled_owner_) {
    disabled_owner_ = true;
    ChangeModalChildCount(owner_, 1);
  }
  native_widget_->Show(false);
}

void Widget::Hide() {
  native_widget_->Hide();
}

void Widget::SetInitialFocus() {
  View* view = widget_delegate_->GetInitiallyFocusedView();
  if (view)
    view->RequestFocus();
}

void Widget::Activate() {
  native_widget_->Activate();
}

void Widget::Deactivate() {
  native_widget_->Deactivate();
}

bool Widget::IsActive() const {
  return native_widget_->IsActive();
}

bool Widget::IsVisible() const {
  return native_widget_ && native_widget_->IsVisible();
}

void Widget::SetAlwaysOnTop(bool on_top) {
  native_widget_->SetAlwaysOnTop(on_top);
}

bool Widget::IsAlwaysOnTop() const {
  return native_widget_->IsAlwaysOnTop();
}

void Widget::Maximize() {
  native_widget_->Maximize();
}

void Widget::Minimize() {
  native_widget_->Minimize();
}

void Widget::Restore() {
  native_widget_->Restore();
}

bool Widget::IsMaximized() const {
  return native_widget_->IsMaximized();
}

bool Widget::IsMinimized() const {
  return native_widget_->IsMinimized();
}

void Widget::SetFullscreen(bool fullscreen) {
  native_widget_->SetFullscreen(fullscreen);
}

bool Widget::IsFullscreen() const {
  return native_widget_->IsFullscreen();
}

void Widget::SetOpacity(unsigned char opacity) {
  native_widget_->SetOpacity(opacity);
}

void Widget::FlashFrame(bool flash) {
  native_widget_->FlashFrame(flash);
}

void Widget::StackAtTop() {
  native_widget_->StackAtTop();
}

void Widget::StackAboveWidget(Widget* widget) {
  if (widget)
    native_widget_->StackAbove(widget->GetNativeWindow());
}

void Widget::StackBelowWidget(Widget* widget) {
  if (widget)
    native_widget_->StackBelow(widget->GetNativeWindow());
}

bool Widget::IsModal() const {
  // The delegate is null once the native window is destroyed; such a widget is no longer modal.
  return widget_delegate_ && widget_delegate_->GetModalType() != ui::MODAL_TYPE_NONE;
}

// Theme, focus, painting ----------------------------------------------------------

ui::ThemeProvider* Widget::GetThemeProvider() const {
  // The result is null when neither the widget nor the program has set a provider.
  return theme_provider_ ? theme_provider_ : g_default_theme_provider;
}

void Widget::ThemeChanged() {
  root_view_->PropagateThemeChanged();
}

void Widget::SchedulePaintInRect(const gfx::Rect& rect) {
  native_widget_->SchedulePaintInRect(rect);
}

void Widget::SetCursor(gfx::NativeCursor cursor) {
  // A null cursor means that no particular one was asked for, and the ordinary pointer is shown.
  native_widget_->SetCursor(cursor == gfx::kNullCursor ? gfx::NativeCursor(ui::kCursorPointer) : cursor);
}

void Widget::SetCapture(View* view) {
  // Two halves are needed: the native capture brings the events to this window, and the mouse
  // handler makes the root view send the rest of the drag and the release to |view|.
  native_widget_->SetCapture();
  root_view_->SetMouseHandler(view);
}

void Widget::ReleaseCapture() {
  native_widget_->ReleaseCapture();
}

bool Widget::HasCapture() {
  return native_widget_->HasCapture();
}

bool Widget::ShouldUseNativeFrame() const {
  // A forced type decides alone. By default the answer comes from the frame view in use: its class
  // name is compared as text with that of NativeFrameView, so a frame reporting another name
  // counts as custom. A widget without a NonClientView counts as native.
  if (frame_type_ != FRAME_TYPE_DEFAULT)
    return frame_type_ == FRAME_TYPE_FORCE_NATIVE;
  return !non_client_view_ ||
         std::string(non_client_view_->frame_view()->GetClassName()) ==
             NativeFrameView::kViewClassName;
}

void Widget::FrameTypeChanged() {
  native_widget_->HandleFrameChanged();
}

void Widget::UpdateWindowTitle() {
  if (!widget_delegate_)
    return;
  native_widget_->SetTitle(widget_delegate_->GetWindowTitle());
  if (non_client_view_)
    non_client_view_->UpdateWindowTitle();
}

void Widget::UpdateWindowIcon() {
  if (non_client_view_)
    non_client_view_->UpdateWindowIcon();
  gfx::ImageSkia icon = widget_delegate_ ? widget_delegate_->GetWindowIcon() : gfx::ImageSkia();
  // The views delegate's icon is the fallback when the widget delegate is gone or has none. If
  // that is empty too, the window's icon is left as it was.
  if (icon.isNull() && ViewsDelegate::views_delegate)
    icon = ViewsDelegate::views_delegate->GetDefaultWindowIcon();
  const SkBitmap* bitmap = icon.bitmap();
  if (!bitmap || bitmap->empty() || !native_widget_->window())
    return;
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_surface(bitmap->surface(), 0, 0, bitmap->width(), bitmap->height());
  if (pixbuf) {
    gtk_window_set_icon(native_widget_->window(), pixbuf);
    // The window holds its own reference to the icon, so the one from creating the pixbuf is
    // dropped here.
    g_object_unref(pixbuf);
  }
}

// For the view tree and the native widget -----------------------------------------

void Widget::NotifyWillRemoveView(View* view) {
  // May be called while the tree is being destroyed. root_view_.reset() clears the pointer before
  // it deletes the root view, so the second check then skips a root view that is half gone; the
  // focus manager lives on and still has to forget the view.
  if (focus_manager_)
    focus_manager_->ViewRemoved(view);
  if (root_view_)
    root_view_->ViewRemoved(view);
}

void Widget::OnHoveredViewChanged() {
  // The tooltip text depends on the view under the pointer, so GTK is told to ask for it again.
  if (native_widget_->drawing_area())
    gtk_widget_trigger_tooltip_query(native_widget_->drawing_area());
}

int Widget::GetNonClientComponent(const gfx::Point& point) {
  // Without a NonClientView there is no title bar or border to hit, so each point is client area.
  return non_client_view_ ? non_client_view_->NonClientHitTest(point) : HTCLIENT;
}

void Widget::OnNativeWidgetCreated() {
  // Called at the end of Init(), so only observers added before Init() hear it.
  FOR_EACH_OBSERVER(WidgetObserver, observers_, OnWidgetCreated(this));
}

// First step of teardown: the views and delegate still exist, so observers may use them here.
void Widget::OnNativeWidgetDestroying() {
  destroying_ = true;
  // Undoes the count from Show() or ShowInactive(). The flag is cleared first so that it is taken
  // back once; if the owner has already gone, owner_ is null and the call has no effect.
  if (disabled_owner_) {
    disabled_owner_ = false;
    ChangeModalChildCount(owner_, -1);
  }
  FOR_EACH_OBSERVER(WidgetObserver, observers_, OnWidgetDestroying(this));
  if (non_client_view_)
    non_client_view_->WindowClosing();
  if (widget_delegate_)
    widget_delegate_->WindowClosing();
}

// Second step of teardown. Observers are told while the views and delegate still exist; after that
// the widget is an empty shell, which is why the event methods below check root_view_.
void Widget::OnNativeWidgetDestroyed() {
  FOR_EACH_OBSERVER(WidgetObserver, observers_, OnWidgetDestroyed(this));
  // The views go before their delegate, which may be one of them.
  non_client_view_ = nullptr;
  root_view_.reset();
  if (widget_delegate_)
    widget_delegate_->DeleteDelegate();
  widget_delegate_ = nullptr;
  // Has to be the last statement, as no member may be used after it. With
  // WIDGET_OWNS_NATIVE_WIDGET the object stays until the caller deletes it, and in_destructor_
  // covers a deletion already under way.
  if (ownership_ == InitParams::NATIVE_WIDGET_OWNS_WIDGET && !in_destructor_)
    delete this;
}

void Widget::OnNativeWidgetVisibilityChanged(bool visible) {
  if (root_view_)
    root_view_->PropagateVisibilityNotifications(root_view_.get(), visible);
  FOR_EACH_OBSERVER(WidgetObserver, observers_, OnWidgetVisibilityChanged(this, visible));
}

void Widget::OnNativeWidgetActivationChanged(bool active) {
  // Only these types save the focused view when they lose activation and bring it back when they
  // regain it. Popups, menus, tooltips, bubbles and controls leave the stored focus alone.
  if (type_ == InitParams::TYPE_WINDOW || type_ == InitParams::TYPE_WINDOW_FRAMELESS ||
      type_ == InitParams::TYPE_PANEL) {
    if (active)
      focus_manager_->RestoreFocusedView();
    else
      focus_manager_->StoreFocusedView();
  }
  // The frame may look different in an active window, so it is told after the focus has been
  // settled and before the observers hear.
  if (non_client_view_ && non_client_view_->frame_view())
    non_client_view_->frame_view()->ShouldPaintAsActiveChanged();
  FOR_EACH_OBSERVER(WidgetObserver, observers_, OnWidgetActivationChanged(this, active));
}

void Widget::OnNativeWidgetMove() {
  if (widget_delegate_)
    widget_delegate_->OnWidgetMove();
  FOR_EACH_OBSERVER(WidgetObserver, observers_,
                    OnWidgetBoundsChanged(this, GetWindowBoundsInScreen()));
}

void Widget::OnNativeWidgetSizeChanged(const gfx::Size& new_size) {
  // The size confirmed by the window system replaces the one SetBounds() assumed, so the layout
  // follows when the window manager grants a different size. Observers are told after that and see
  // the views at their new size.
  if (root_view_)
    root_view_->SetSize(new_size);
  FOR_EACH_OBSERVER(WidgetObserver, observers_,
                    OnWidgetBoundsChanged(this, GetWindowBoundsInScreen()));
}

// A window manager may resize a window it maximises before it says so:
// observers that read IsMaximized() when the bounds changed hear again once
// the state is known.
void Widget::OnNativeWidgetWindowStateChanged() {
  FOR_EACH_OBSERVER(WidgetObserver, observers_,
                    OnWidgetBoundsChanged(this, GetWindowBoundsInScreen()));
}

void Widget::OnNativeWidgetPaint(gfx::Canvas* canvas) {
  if (root_view_)
    root_view_->Paint(canvas);
}

bool Widget::OnKeyEvent(ui::KeyEvent* event) {
  // False from the focus manager means that it used the key itself, so the views never see it and
  // the caller is told it was used. Otherwise the views get the event and its handled flag gives
  // the answer.
  if (!focus_manager_->OnKeyEvent(*event))
    return true;
  if (!root_view_)
    return false;
  root_view_->DispatchKeyEvent(event);
  return event->handled();
}

bool Widget::OnMousePressed(const ui::MouseEvent& event) {
  // Without a root view the press is reported as not taken, as is a wheel turn in OnMouseWheel().
  return root_view_ && root_view_->DispatchMousePressed(event);
}

void Widget::OnMouseDragged(const ui::MouseEvent& event) {
  if (root_view_)
    root_view_->DispatchMouseDragged(event);
}

void Widget::OnMouseReleased(const ui::MouseEvent& event) {
  if (root_view_)
    root_view_->DispatchMouseReleased(event);
}

void Widget::OnMouseMoved(const ui::MouseEvent& event) {
  if (root_view_)
    root_view_->DispatchMouseMoved(event);
}

void Widget::OnMouseExited(const ui::MouseEvent& event) {
  if (root_view_)
    root_view_->DispatchMouseExited(event);
}

bool Widget::OnMouseWheel(const ui::MouseWheelEvent& event) {
  return root_view_ && root_view_->DispatchMouseWheel(event);
}

void Widget::OnMouseCaptureLost() {
  if (root_view_)
    root_view_->DispatchMouseCaptureLost();
}

bool Widget::GetTooltipTextAt(const gfx::Point& point, base::string16* text) {
  // Returns false and leaves |text| untouched once the views are gone.
  return root_view_ && root_view_->GetTooltipTextAt(point, text);
}

}  // namespace views
