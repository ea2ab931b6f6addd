// Bubbles on GTK: the widget is an override-redirect pop-up, so taking the
// keyboard is an explicit seat grab (the pointer with owner events), and
// deactivation is seen through an emission hook on button presses.
#include "ui/views/bubble/bubble_delegate.h"

#include <gtk/gtk.h>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "ui/base/accelerators/accelerator.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/animation/slide_animation.h"
#include "ui/views/bubble/bubble_frame_view.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"

namespace views {

// Static callbacks for GTK's C signals. Each gets the bubble as a bare pointer in |data|, so
// ReleaseKeyboard must unhook them before the bubble goes; the struct is a friend so that they can
// reach private members.
struct BubbleGtkHooks {
  // Runs for a button press on any widget in the program, not just the bubble's. |params| holds
  // the emitting widget first and the event second.
  static gboolean OnButtonPress(GSignalInvocationHint*, guint n_params, const GValue* params,
                                gpointer data) {
    auto* bubble = static_cast<BubbleDelegateView*>(data);
    if (n_params < 2)
      return TRUE;
    GtkWidget* widget = GTK_WIDGET(g_value_get_object(&params[0]));
    const auto* event = static_cast<const GdkEventButton*>(g_value_get_boxed(&params[1]));
    // The topmost ancestor of a widget that sits in no window is not a GtkWindow, hence the type
    // check below; it also turns away null.
    GtkWidget* toplevel = widget ? gtk_widget_get_toplevel(widget) : nullptr;
    if (event && GTK_IS_WINDOW(toplevel))
      bubble->OnPressInWindow(GTK_WINDOW(toplevel),
                              gfx::Point(static_cast<int>(event->x_root),
                                         static_cast<int>(event->y_root)));
    // TRUE keeps the hook installed. FALSE would make GLib drop it while press_hook_id_ still
    // names it.
    return TRUE;
  }

  // GDK reports a pointer event to the grab window whenever it does not know
  // the pointer to be in another of the program's windows, as when the grab
  // began with the pointer resting in one, or a window opened under it: no
  // crossing tells it. The grab leaves the program's own windows their
  // events, so one over another of them goes on to that window: the press
  // there lands (and closes the bubble through the press hook) instead of
  // reaching the bubble's views at that window's coordinates.
  static gboolean OnGrabbedEvent(GtkWidget*, GdkEvent* event, gpointer data) {
    // Key, crossing and other events take their normal way through the bubble's widget.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE &&
        event->type != GDK_MOTION_NOTIFY)
      return FALSE;
    double root_x = 0, root_y = 0;
    gdk_event_get_root_coords(event, &root_x, &root_y);
    Widget* widget = static_cast<BubbleDelegateView*>(data)->GetWidget();
    // Over the bubble itself the event is already in the right place.
    if (!widget || widget->GetWindowBoundsInScreen().Contains(static_cast<int>(root_x), static_cast<int>(root_y)))
      return FALSE;
    // Null when none of the program's windows lies under the pointer. The event then stays with
    // the bubble, and for a press the hook finds the point outside the bubble's bounds.
    GdkWindow* target = gdk_device_get_window_at_position(gdk_event_get_device(event), nullptr, nullptr);
    if (!target || gdk_window_get_toplevel(target) == gdk_window_get_toplevel(event->any.window))
      return FALSE;
    int origin_x = 0, origin_y = 0;
    gdk_window_get_origin(target, &origin_x, &origin_y);
    // The copy owns a reference to its window, which gdk_event_free drops. Swapping the window
    // therefore means releasing the old one and referencing the new one, or the counts go wrong.
    GdkEvent* forwarded = gdk_event_copy(event);
    g_object_unref(forwarded->any.window);
    forwarded->any.window = GDK_WINDOW(g_object_ref(target));
    if (event->type == GDK_MOTION_NOTIFY) {
      // Positions must be relative to the new window: a pointer at root x 500 over a window
      // starting at 420 becomes 80.
      forwarded->motion.x = root_x - origin_x;
      forwarded->motion.y = root_y - origin_y;
    } else {
      forwarded->button.x = root_x - origin_x;
      forwarded->button.y = root_y - origin_y;
    }
    gtk_main_do_event(forwarded);
    gdk_event_free(forwarded);
    // The bubble's own handlers must not see the event as well.
    return TRUE;
  }

  // The flag is cleared before OnDeactivated so that ReleaseKeyboard, called from there, skips the
  // ungrab: the grab is already lost. Losing only the pointer grab changes nothing here.
  static gboolean OnGrabBroken(GtkWidget*, GdkEventGrabBroken* event, gpointer data) {
    auto* bubble = static_cast<BubbleDelegateView*>(data);
    if (event->keyboard && bubble->keyboard_grabbed_) {
      bubble->keyboard_grabbed_ = false;
      bubble->OnDeactivated();
    }
    return FALSE;
  }
};

const char BubbleDelegateView::kViewClassName[] = "BubbleDelegateView";

BubbleDelegateView::BubbleDelegateView() : BubbleDelegateView(nullptr, BubbleBorder::TOP_LEFT) {}

// The colour comes from the theme without setting color_explicitly_set_, so it keeps following
// theme changes until set_color is called.
BubbleDelegateView::BubbleDelegateView(View* anchor_view, BubbleBorder::Arrow arrow)
    : arrow_(arrow),
      color_(ui::NativeTheme::instance()->GetSystemColor(
          ui::NativeTheme::kColorId_DialogBackground)) {
  AddAccelerator(ui::Accelerator(ui::VKEY_ESCAPE, 0));
  SetAnchorView(anchor_view);
}

// The keyboard goes first, since the press hook and signal handlers still point at this object;
// then the observer registrations on the anchor's widget and the bubble's own are undone.
BubbleDelegateView::~BubbleDelegateView() {
  ReleaseKeyboard();
  SetAnchorView(nullptr);
  if (GetWidget())
    GetWidget()->RemoveObserver(this);
}

// Init must come first: it builds the contents whose preferred size SizeToContents needs at the
// end. The flags and the parent are read once here, so setting them later does not alter the
// widget's parameters.
Widget* BubbleDelegateView::CreateBubble(BubbleDelegateView* bubble_delegate) {
  bubble_delegate->Init();
  Widget* widget = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_BUBBLE);
  params.delegate = bubble_delegate;
  params.opacity = Widget::InitParams::TRANSLUCENT_WINDOW;
  params.accept_events = bubble_delegate->accept_events();
  params.can_activate = bubble_delegate->CanActivate();
  // An explicit parent window wins over the anchor's; with neither, the widget gets no parent.
  if (bubble_delegate->parent_window())
    params.parent = bubble_delegate->parent_window();
  else if (bubble_delegate->anchor_widget())
    params.parent = bubble_delegate->anchor_widget()->GetNativeView();
  widget->Init(params);
  widget->AddObserver(bubble_delegate);
  bubble_delegate->SizeToContents();
  return widget;
}

// The old widget is left before the pointer to it is overwritten, so at most one anchor widget is
// observed. The widget is looked up at this moment only: a view not yet in a widget leaves
// anchor_widget_ null. The bubble is not moved.
void BubbleDelegateView::SetAnchorView(View* anchor_view) {
  if (anchor_widget_)
    anchor_widget_->RemoveObserver(this);
  anchor_view_ = anchor_view;
  anchor_widget_ = anchor_view ? anchor_view->GetWidget() : nullptr;
  if (anchor_widget_)
    anchor_widget_->AddObserver(this);
}

void BubbleDelegateView::SetAnchorRect(const gfx::Rect& rect) {
  anchor_rect_ = rect;
  if (GetWidget())
    SizeToContents();
}

// An anchor view takes precedence over anchor_rect_. With insets of 5 on each side, a 40x20 view
// at (100, 100) gives a 30x10 rectangle at (105, 105).
gfx::Rect BubbleDelegateView::GetAnchorRect() {
  if (!anchor_view_)
    return anchor_rect_;
  gfx::Rect rect = anchor_view_->GetBoundsInScreen();
  rect.Inset(anchor_view_insets_);
  return rect;
}

// Before the widget exists the value is only stored, and CreateNonClientFrameView hands it to the
// border; afterwards the live border is changed and the bubble placed again.
void BubbleDelegateView::SetAlignment(BubbleBorder::BubbleAlignment alignment) {
  alignment_ = alignment;
  if (BubbleFrameView* frame = GetBubbleFrameView()) {
    frame->bubble_border()->set_alignment(alignment);
    SizeToContents();
  }
}

void BubbleDelegateView::SetArrowPaintType(BubbleBorder::ArrowPaintType paint_type) {
  arrow_paint_type_ = paint_type;
  if (BubbleFrameView* frame = GetBubbleFrameView()) {
    frame->bubble_border()->set_paint_arrow(paint_type);
    SizeToContents();
  }
}

// From here on OnNativeThemeChanged leaves the colour alone. A colour does not affect the
// geometry, so a repaint is enough.
void BubbleDelegateView::set_color(SkColor color) {
  color_ = color;
  color_explicitly_set_ = true;
  if (BubbleFrameView* frame = GetBubbleFrameView()) {
    frame->bubble_border()->set_background_color(color);
    frame->SchedulePaint();
  }
}

// Null until the widget has a frame. The cast relies on CreateNonClientFrameView, so an override
// of that method must still return a BubbleFrameView.
BubbleFrameView* BubbleDelegateView::GetBubbleFrameView() const {
  const Widget* widget = GetWidget();
  const NonClientView* view = widget ? widget->non_client_view() : nullptr;
  return view ? static_cast<BubbleFrameView*>(view->frame_view()) : nullptr;
}

// Needs an existing frame, which SizeToContents checks. This is not a pure query: the frame may
// flip or shift the border's arrow while looking for room.
gfx::Rect BubbleDelegateView::GetBubbleBounds() {
  return GetBubbleFrameView()->GetUpdatedWindowBounds(GetAnchorRect(), GetPreferredSize(),
                                                      adjust_if_offscreen_);
}

void BubbleDelegateView::SizeToContents() {
  if (GetWidget() && GetBubbleFrameView())
    GetWidget()->SetBounds(GetBubbleBounds());
}

// Arrow, shadow and margins are copied into the frame here; their plain setters do not reach a
// frame already made.
NonClientFrameView* BubbleDelegateView::CreateNonClientFrameView(Widget* widget) {
  BubbleFrameView* frame = new BubbleFrameView(margins_);
  BubbleBorder* border = new BubbleBorder(arrow_, shadow_, color_);
  border->set_alignment(alignment_);
  border->set_paint_arrow(arrow_paint_type_);
  frame->SetBubbleBorder(border);
  return frame;
}

// Fading ----------------------------------------------------------------------

void BubbleDelegateView::StartFade(bool fade_in) {
  Widget* widget = GetWidget();
  if (!widget)
    return;
  fading_in_ = fade_in;
  // A new fade replaces a running one and starts from its own end of the range, not from the
  // opacity reached so far.
  fade_animation_ = std::make_unique<gfx::SlideAnimation>(this);
  fade_animation_->SetSlideDuration(GetFadeDuration());
  fade_animation_->Reset(fade_in ? 0.0 : 1.0);
  if (fade_in) {
    // Transparent before Show, or the bubble would flash at full opacity before the first step.
    widget->SetOpacity(0);
    widget->Show();
    fade_animation_->Show();
  } else {
    fade_animation_->Hide();
  }
  // A fade without duration is over at once.
  if (!fade_animation_->is_animating())
    AnimationEnded(fade_animation_.get());
}

void BubbleDelegateView::ResetFade() {
  fade_animation_.reset();
  if (GetWidget())
    GetWidget()->SetOpacity(255);
}

// Maps 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut
// to 255.
void BubbleDelegateView::AnimationProgressed(const gfx::Animation* animation) {
  if (GetWidget())
    GetWidget()->SetOpacity(static_cast<unsigned char>(
        fade_animation_->GetCurrentValue() * 255 + 0.5));
}

// fading_in_ tells the two ends apart: a fade in leaves the bubble opaque, a fade out closes it.
void BubbleDelegateView::AnimationEnded(const gfx::Animation* animation) {
  Widget* widget = GetWidget();
  if (!widget)
    return;
  if (fading_in_) {
    widget->SetOpacity(255);
    return;
  }
  widget->SetOpacity(0);
  widget->Close();
}

// Keyboard and activation -------------------------------------------------------

void BubbleDelegateView::TakeKeyboard() {
  // Does nothing if the grab is already held or there is no GDK window to grab on. If the grab is
  // refused, no handler is connected and the bubble stays up without being active.
  Widget* widget = GetWidget();
  if (keyboard_grabbed_ || !widget || !widget->native_widget())
    return;
  GtkWidget* area = widget->native_widget()->drawing_area();
  GdkWindow* gdk = area ? gtk_widget_get_window(area) : nullptr;
  if (!gdk)
    return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gdk));
  // The pointer too, with owner events: presses in the program's windows
  // arrive as usual, presses anywhere else come to the bubble.
  if (gdk_seat_grab(seat, gdk, GDK_SEAT_CAPABILITY_ALL, TRUE, nullptr, nullptr, nullptr,
                    nullptr) != GDK_GRAB_SUCCESS)
    return;
  keyboard_grabbed_ = true;
  widget->native_widget()->FocusViews();
  grab_broken_handler_ = g_signal_connect(area, "grab-broken-event",
                                          G_CALLBACK(BubbleGtkHooks::OnGrabBroken), this);
  // GTK emits "event" before the signal for the specific type, so OnGrabbedEvent can divert a
  // press before the bubble's views get it.
  grabbed_event_handler_ = g_signal_connect(area, "event", G_CALLBACK(BubbleGtkHooks::OnGrabbedEvent), this);
  press_hook_id_ = g_signal_add_emission_hook(
      g_signal_lookup("button-press-event", GTK_TYPE_WIDGET), 0, BubbleGtkHooks::OnButtonPress,
      this, nullptr);
}

// Can be called in any state and repeatedly: each id and the flag are cleared once dealt with. The
// press hook belongs to the signal, not to a widget, so it is removed even when the widget is
// gone.
void BubbleDelegateView::ReleaseKeyboard() {
  if (press_hook_id_) {
    g_signal_remove_emission_hook(g_signal_lookup("button-press-event", GTK_TYPE_WIDGET),
                                  press_hook_id_);
    press_hook_id_ = 0;
  }
  Widget* widget = GetWidget();
  GtkWidget* area = widget && widget->native_widget() ? widget->native_widget()->drawing_area()
                                                      : nullptr;
  for (unsigned long* handler : {&grab_broken_handler_, &grabbed_event_handler_}) {
    if (*handler && area)
      g_signal_handler_disconnect(area, *handler);
    *handler = 0;
  }
  // Only a grab still held is given back.
  if (!keyboard_grabbed_)
    return;
  keyboard_grabbed_ = false;
  gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
}

// The window alone does not decide, because the grab also reports presses outside the program to
// the bubble's window. For a bubble covering x 100 to 300, a press at x 350 counts as outside even
// if reported there. The weak pointer drops the posted task if the bubble dies first.
void BubbleDelegateView::OnPressInWindow(gfx::NativeWindow window,
                                         const gfx::Point& screen_point) {
  Widget* widget = GetWidget();
  if (!widget ||
      (window == widget->GetNativeWindow() &&
       widget->GetWindowBoundsInScreen().Contains(screen_point)))
    return;
  // Not from inside the signal emission: closing destroys windows.
  base::MessageLoop::current()->PostTask(
      FROM_HERE, base::Bind(&BubbleDelegateView::OnDeactivated, weak_factory_.GetWeakPtr()));
}

// The keyboard is released even when close_on_deactivate_ is off; the bubble then stays visible
// but inactive.
void BubbleDelegateView::OnDeactivated() {
  ReleaseKeyboard();
  if (close_on_deactivate_ && GetWidget())
    GetWidget()->Close();
}

// WidgetObserver ------------------------------------------------------------------

void BubbleDelegateView::OnWidgetDestroying(Widget* widget) {
  // The anchor's widget is going: forget it before closing, so that nothing uses the dying view or
  // widget meanwhile.
  if (widget == anchor_widget_) {
    SetAnchorView(nullptr);
    if (GetWidget())
      GetWidget()->Close();
    return;
  }
  // The bubble's own widget is going: drop the grab with its hooks, the fade that would set its
  // opacity, and the anchor.
  ReleaseKeyboard();
  fade_animation_.reset();
  SetAnchorView(nullptr);
}

void BubbleDelegateView::OnWidgetVisibilityChanged(Widget* widget, bool visible) {
  // The anchor's widget is observed too, but its visibility does not matter here.
  if (widget != GetWidget())
    return;
  // A hidden bubble must not keep holding the program's input.
  if (!visible) {
    ReleaseKeyboard();
    return;
  }
  // Show() maps the window with focus-on-map, ShowInactive() without.
  if (CanActivate() && gtk_window_get_focus_on_map(widget->GetNativeWindow()))
    TakeKeyboard();
}

void BubbleDelegateView::OnWidgetBoundsChanged(Widget* widget, const gfx::Rect& new_bounds) {
  // Follows the anchor's window as it moves. Changes to the bubble's own bounds are ignored, so
  // the SetBounds made here cannot set off another round.
  if (widget == anchor_widget_ && GetWidget() && GetWidget()->IsVisible())
    SizeToContents();
}

// View ------------------------------------------------------------------------------

const char* BubbleDelegateView::GetClassName() const {
  return kViewClassName;
}

bool BubbleDelegateView::AcceleratorPressed(const ui::Accelerator& accelerator) {
  // False leaves the key unhandled, so something else may use it.
  if (!close_on_esc_ || accelerator.key_code() != ui::VKEY_ESCAPE)
    return false;
  if (GetWidget())
    GetWidget()->Close();
  return true;
}

void BubbleDelegateView::OnNativeThemeChanged(const ui::NativeTheme* theme) {
  if (color_explicitly_set_)
    return;
  // Stored even without a frame, since a frame made later takes its colour from here.
  color_ = theme->GetSystemColor(ui::NativeTheme::kColorId_DialogBackground);
  if (BubbleFrameView* frame = GetBubbleFrameView()) {
    frame->bubble_border()->set_background_color(color_);
    frame->SchedulePaint();
  }
}

}  // namespace views
