// Real windows under the test display: events fed through the widget, GDK
// events sent to its window, and input from xdotool.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/location.h"
#include "base/run_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/base/events/event.h"
#include "ui/gfx/canvas.h"
#include "ui/views/background.h"
#include "ui/views/context_menu_controller.h"
#include "ui/views/controls/native/native_view_host.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/views_delegate.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/widget/widget_observer.h"
#include "ui/views/widget/widget_test_util.h"
#include "ui/views/window/client_view.h"
#include "ui/views/window/hit_test.h"
#include "ui/views/window/non_client_view.h"

// Last: X11's macros would clash with the headers above.
#include <gdk/gdkx.h>
#include <signal.h>
#include <sys/wait.h>
#include <X11/extensions/shape.h>

namespace views {
namespace {

// Logs the mouse and key events it gets.
class EventView : public View {
 public:
  EventView(std::vector<std::string>* log, std::string name)
      : log_(log), name_(std::move(name)) {}

  bool OnMousePressed(const ui::MouseEvent& e) override {
    Log("press" + std::to_string(e.GetClickCount()));
    return handles_press;
  }
  bool OnMouseDragged(const ui::MouseEvent& e) override {
    Log("drag " + e.location().ToString());
    return true;
  }
  void OnMouseReleased(const ui::MouseEvent& e) override { Log("release"); }
  void OnMouseEntered(const ui::MouseEvent&) override { Log("enter"); }
  void OnMouseExited(const ui::MouseEvent&) override { Log("exit"); }
  bool OnMouseWheel(const ui::MouseWheelEvent& e) override {
    Log("wheel " + std::to_string(e.y_offset()));
    return handles_wheel;
  }
  bool OnKeyPressed(const ui::KeyEvent& e) override {
    Log("key " + std::to_string(e.key_code()));
    return true;
  }
  bool AcceleratorPressed(const ui::Accelerator& a) override {
    Log("accelerator " + std::to_string(a.key_code()));
    return true;
  }
  bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& e) override {
    return wants_tab && e.key_code() == ui::VKEY_TAB;
  }

  bool handles_press = true;
  bool handles_wheel = false;
  bool wants_tab = false;

 private:
  void Log(const std::string& what) { log_->push_back(name_ + " " + what); }

  std::vector<std::string>* log_;
  std::string name_;
};

ui::MouseEvent Mouse(ui::EventType type, int x, int y, int flags = ui::EF_LEFT_MOUSE_BUTTON) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), flags);
}

// A button event of the left button at (|x|, |y|) in |widget|'s views, as
// the X server hands it to the window.
void SendButton(Widget* widget, GdkEventType type, int x, int y, guint32 time) {
  GtkWidget* area = widget->native_widget()->drawing_area();
  GdkEvent* event = gdk_event_new(type);
  event->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
  event->button.button = 1;
  event->button.x = x;
  event->button.y = y;
  event->button.time = time;
  event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_widget_event(area, event);
  gdk_event_free(event);
}

ui::KeyEvent Key(ui::KeyboardCode code, int flags = 0) {
  return ui::KeyEvent(ui::ET_KEY_PRESSED, code, flags, false);
}

class WidgetInteractiveTest : public test::WidgetTest {
 protected:
  // A frameless window at |bounds| whose contents view is returned.
  View* MakeWindow(const gfx::Rect& bounds, Widget::InitParams::Type type =
                                                Widget::InitParams::TYPE_WINDOW_FRAMELESS) {
    widget_ = new Widget;
    Widget::InitParams params(type);
    params.bounds = bounds;
    widget_->Init(params);
    View* contents = new View;
    contents->set_background(Background::CreateSolidBackground(SK_ColorWHITE));
    widget_->SetContentsView(contents);
    return contents;
  }

  // Logging views "a" at (0, 0) and "b" at (100, 0), 50 x 50 each, in
  // |contents|.
  std::pair<EventView*, EventView*> AddTwoViews(View* contents) {
    EventView* a = new EventView(&log_, "a");
    a->SetBounds(0, 0, 50, 50);
    EventView* b = new EventView(&log_, "b");
    b->SetBounds(100, 0, 50, 50);
    contents->AddChildView(a);
    contents->AddChildView(b);
    return {a, b};
  }

  void TearDown() override {
    if (widget_)
      widget_->CloseNow();
    RunFor(20);
  }

  std::vector<std::string> log_;
  Widget* widget_ = nullptr;
};

TEST_F(WidgetInteractiveTest, PressedViewKeepsTheMouseUntilRelease) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 200, 100));
  AddTwoViews(contents);

  EXPECT_TRUE(widget_->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 10, 10)));
  widget_->OnMouseDragged(Mouse(ui::ET_MOUSE_DRAGGED, 120, 10));
  widget_->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 120, 10));
  EXPECT_EQ((std::vector<std::string>{"a press1", "a drag 120,10", "a release"}), log_);

  // A disabled view swallows the press: its parent never sees it.
  log_.clear();
  EventView* parent = new EventView(&log_, "parent");
  parent->SetBounds(0, 60, 100, 40);
  EventView* disabled = new EventView(&log_, "disabled");
  disabled->SetBounds(0, 0, 50, 40);
  disabled->SetEnabled(false);
  parent->AddChildView(disabled);
  contents->AddChildView(parent);
  EXPECT_TRUE(widget_->OnMousePressed(Mouse(ui::ET_MOUSE_PRESSED, 10, 70)));
  EXPECT_TRUE(log_.empty());
}

TEST_F(WidgetInteractiveTest, EnterAndExitAtTheOutlineOfNotifyingParents) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 200, 100));
  EventView* parent = new EventView(&log_, "parent");
  parent->set_notify_enter_exit_on_child(true);
  parent->SetBounds(0, 0, 100, 100);
  EventView* child = new EventView(&log_, "child");
  child->SetBounds(10, 10, 30, 30);
  parent->AddChildView(child);
  contents->AddChildView(parent);

  widget_->OnMouseMoved(Mouse(ui::ET_MOUSE_MOVED, 20, 20, 0));
  EXPECT_EQ((std::vector<std::string>{"child enter", "parent enter"}), log_);
  log_.clear();
  widget_->OnMouseMoved(Mouse(ui::ET_MOUSE_MOVED, 60, 60, 0));
  EXPECT_EQ((std::vector<std::string>{"child exit"}), log_);
  log_.clear();
  widget_->OnMouseMoved(Mouse(ui::ET_MOUSE_MOVED, 150, 60, 0));
  EXPECT_EQ((std::vector<std::string>{"parent exit"}), log_);
}

TEST_F(WidgetInteractiveTest, WheelBubblesAndRightReleaseOpensTheContextMenu) {
  View* contents = MakeWindow(gfx::Rect(30, 40, 200, 100));
  EventView* outer = new EventView(&log_, "outer");
  outer->handles_wheel = true;
  outer->SetBounds(0, 0, 100, 100);
  EventView* inner = new EventView(&log_, "inner");
  inner->SetBounds(0, 0, 50, 50);
  inner->handles_press = false;
  outer->AddChildView(inner);
  contents->AddChildView(outer);

  EXPECT_TRUE(widget_->OnMouseWheel(
      ui::MouseWheelEvent(gfx::Vector2d(0, -120), gfx::Point(5, 5), gfx::Point(5, 5), 0)));
  EXPECT_EQ((std::vector<std::string>{"inner wheel -120", "outer wheel -120"}), log_);

  struct Menu : ContextMenuController {
    void ShowContextMenuForView(View* source, const gfx::Point& p, ui::MenuSourceType) override {
      shown_at = p;
      this->source = source;
    }
    gfx::Point shown_at;
    View* source = nullptr;
  } menu;
  inner->set_context_menu_controller(&menu);
  log_.clear();
  EXPECT_TRUE(widget_->OnMousePressed(
      Mouse(ui::ET_MOUSE_PRESSED, 5, 6, ui::EF_RIGHT_MOUSE_BUTTON)));
  widget_->OnMouseReleased(Mouse(ui::ET_MOUSE_RELEASED, 5, 6, ui::EF_RIGHT_MOUSE_BUTTON));
  EXPECT_EQ(inner, menu.source);
  EXPECT_EQ(gfx::Point(35, 46), menu.shown_at);
}

TEST_F(WidgetInteractiveTest, ClicksOnTheWindowCountRepeats) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 100, 100));
  EventView* view = new EventView(&log_, "v");
  view->SetBounds(0, 0, 100, 100);
  contents->AddChildView(view);
  widget_->Show();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget_->GetNativeWindow())); }));

  for (guint32 time : {1000u, 1100u, 3000u}) {
    for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE})
      SendButton(widget_, type, 20, 20, time);
  }
  EXPECT_EQ((std::vector<std::string>{"v press1", "v release", "v press2", "v release",
                                      "v press1", "v release"}),
            log_);
}

TEST_F(WidgetInteractiveTest, TabTraversalAndAccelerators) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 300, 100));
  EventView* first = new EventView(&log_, "first");
  EventView* skipped = new EventView(&log_, "skipped");
  EventView* second = new EventView(&log_, "second");
  EventView* third = new EventView(&log_, "third");
  for (EventView* v : {first, skipped, second, third}) {
    v->SetBounds(contents->child_count() * 60, 0, 50, 50);
    v->set_focusable(v != skipped);
    contents->AddChildView(v);
  }
  third->SetEnabled(false);
  widget_->Show();
  FocusManager* fm = widget_->GetFocusManager();
  fm->SetFocusedView(first);

  ui::KeyEvent tab = Key(ui::VKEY_TAB);
  widget_->OnKeyEvent(&tab);
  EXPECT_EQ(second, fm->GetFocusedView());
  // The disabled view is skipped; traversal wraps around.
  ui::KeyEvent tab2 = Key(ui::VKEY_TAB);
  widget_->OnKeyEvent(&tab2);
  EXPECT_EQ(first, fm->GetFocusedView());
  ui::KeyEvent back = Key(ui::VKEY_TAB, ui::EF_SHIFT_DOWN);
  widget_->OnKeyEvent(&back);
  EXPECT_EQ(second, fm->GetFocusedView());

  // Return goes to the registered accelerator, other keys to the focused view.
  third->SetEnabled(true);
  third->AddAccelerator(ui::Accelerator(ui::VKEY_RETURN, 0));
  ui::KeyEvent enter = Key(ui::VKEY_RETURN);
  EXPECT_TRUE(widget_->OnKeyEvent(&enter));
  ui::KeyEvent a = Key(ui::VKEY_A);
  EXPECT_TRUE(widget_->OnKeyEvent(&a));
  EXPECT_EQ((std::vector<std::string>{"third accelerator 13", "second key 65"}), log_);

  // A view that wants Tab gets it.
  log_.clear();
  second->wants_tab = true;
  ui::KeyEvent tab3 = Key(ui::VKEY_TAB);
  widget_->OnKeyEvent(&tab3);
  EXPECT_EQ(second, fm->GetFocusedView());
  EXPECT_EQ((std::vector<std::string>{"second key 9"}), log_);
}

// A delegate whose client view may refuse to close.
class ClosingDelegate : public WidgetDelegateView, public WidgetObserver {
 public:
  explicit ClosingDelegate(std::vector<std::string>* log) : log_(log) {}
  ~ClosingDelegate() override { log_->push_back("delegate deleted"); }

  ClientView* CreateClientView(Widget* widget) override {
    struct Client : ClientView {
      Client(Widget* w, View* v, bool* allow) : ClientView(w, v), allow(allow) {}
      bool CanClose() override { return *allow; }
      bool* allow;
    };
    return new Client(widget, this, &allow_close);
  }
  ui::ModalType GetModalType() const override { return modal; }
  void WindowClosing() override { log_->push_back("closing"); }
  void OnWidgetDestroying(Widget*) override { log_->push_back("destroying"); }

  bool allow_close = true;
  ui::ModalType modal = ui::MODAL_TYPE_NONE;

 private:
  std::vector<std::string>* log_;
};

TEST_F(WidgetInteractiveTest, CloseAsksTheFrameThenDestroysLater) {
  auto* delegate = new ClosingDelegate(&log_);
  Widget* widget = new Widget;
  widget->AddObserver(delegate);
  Widget::InitParams params;
  params.delegate = delegate;
  params.bounds = gfx::Rect(0, 0, 120, 80);
  widget->Init(params);
  widget->Show();

  delegate->allow_close = false;
  widget->Close();
  EXPECT_FALSE(widget->IsClosed());
  delegate->allow_close = true;
  widget->Close();
  EXPECT_TRUE(widget->IsClosed());
  EXPECT_TRUE(log_.empty()) << "destroyed before the posted task";
  RunUntil([&] { return log_.size() == 3; });
  EXPECT_EQ((std::vector<std::string>{"destroying", "closing", "delegate deleted"}), log_);
}

// Records the hook events of its window.
class HookedNativeWidget : public NativeWidgetGtk {
 public:
  HookedNativeWidget(Widget* widget, std::vector<NativeEvent::Type>* seen)
      : NativeWidgetGtk(widget), seen_(seen) {}
  bool PreHandleEvent(const NativeEvent& event) override {
    seen_->push_back(event.type);
    return false;
  }

 private:
  std::vector<NativeEvent::Type>* seen_;
};

// A 200 x 200 frameless window whose native events are logged in |seen|.
Widget* MakeHookedOwner(std::vector<NativeEvent::Type>* seen) {
  Widget* owner = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.bounds = gfx::Rect(0, 0, 200, 200);
  params.native_widget = new HookedNativeWidget(owner, seen);
  owner->Init(params);
  return owner;
}

// A window-modal child of |owner|, shown.
Widget* ShowModalChild(Widget* owner, std::vector<std::string>* log) {
  auto* delegate = new ClosingDelegate(log);
  delegate->modal = ui::MODAL_TYPE_WINDOW;
  Widget* dialog = new Widget;
  Widget::InitParams params;
  params.delegate = delegate;
  params.parent = owner->GetNativeView();
  params.bounds = gfx::Rect(50, 50, 100, 60);
  dialog->Init(params);
  dialog->Show();
  return dialog;
}

TEST_F(WidgetInteractiveTest, ModalChildBlocksItsOwnerAndFlashesOnItsClicks) {
  std::vector<NativeEvent::Type> seen;
  Widget* owner = MakeHookedOwner(&seen);
  owner->Show();

  Widget* dialog = ShowModalChild(owner, &log_);
  EXPECT_FALSE(owner->native_widget()->IsEnabled());
  EXPECT_EQ(dialog->GetNativeWindow(),
            NativeWidgetGtk::GetModalChild(owner->GetNativeWindow()));

  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(owner->GetNativeWindow())); }));
  GdkEvent* press = gdk_event_new(GDK_BUTTON_PRESS);
  GtkWidget* area = owner->native_widget()->drawing_area();
  press->button.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
  press->button.button = 1;
  gtk_widget_event(area, press);
  gdk_event_free(press);
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), NativeEvent::kBlockedClick));
  EXPECT_TRUE(gtk_window_get_urgency_hint(dialog->GetNativeWindow()));

  dialog->CloseNow();
  EXPECT_TRUE(owner->native_widget()->IsEnabled());
  EXPECT_EQ(nullptr, NativeWidgetGtk::GetModalChild(owner->GetNativeWindow()));
  owner->CloseNow();
}

// A press opens a modal child (a double click on an item opens its
// properties) and the press's release is swallowed while the child is up.
// Once the child has closed, the owner's next click goes where it lands,
// not to the view of that old press.
TEST_F(WidgetInteractiveTest, AModalChildEndsThePressThatOpenedIt) {
  AddTwoViews(MakeWindow(gfx::Rect(0, 0, 200, 200)));
  widget_->Show();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget_->GetNativeWindow())); }));

  SendButton(widget_, GDK_BUTTON_PRESS, 10, 10, 1000);
  std::vector<std::string> dialog_log;
  Widget* dialog = ShowModalChild(widget_, &dialog_log);
  SendButton(widget_, GDK_BUTTON_RELEASE, 10, 10, 1050);
  dialog->CloseNow();
  ASSERT_TRUE(widget_->native_widget()->IsEnabled());
  SendButton(widget_, GDK_BUTTON_PRESS, 120, 10, 5000);
  SendButton(widget_, GDK_BUTTON_RELEASE, 120, 10, 5050);
  EXPECT_EQ((std::vector<std::string>{"a press1", "b press1", "b release"}), log_);
}

// A window that grows takes clicks on its new part at once, before GTK
// has laid its contents out at the new size.
TEST_F(WidgetInteractiveTest, ClicksOnTheGrownPartOfAWindowReachTheViews) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 100, 100));
  contents->SetLayoutManager(new FillLayout);
  EventView* view = new EventView(&log_, "v");
  contents->AddChildView(view);
  widget_->Show();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget_->GetNativeWindow())); }));
  RunFor(100);

  widget_->SetBounds(gfx::Rect(0, 0, 300, 200));
  gdk_display_sync(gdk_display_get_default());
  ASSERT_TRUE(XdoTool("mousemove --sync 250 150 click 1"));
  auto seen = [&](const char* what) { return std::find(log_.begin(), log_.end(), what) != log_.end(); };
  EXPECT_TRUE(RunUntil([&] { return seen("v release"); })) << "the click was lost";
  EXPECT_TRUE(seen("v press1"));
}

// A hosted native widget (the engine's preview, an edit) gets its mouse
// events before the window does; while a modal child is open it gets
// none, and a press on it flashes the child as one on the window does.
TEST_F(WidgetInteractiveTest, HostedWidgetsOfABlockedOwnerTakeNoMouse) {
  std::vector<NativeEvent::Type> seen;
  Widget* owner = MakeHookedOwner(&seen);
  View* contents = new View;
  owner->SetContentsView(contents);
  NativeViewHost* host = new NativeViewHost;
  host->SetBounds(10, 10, 100, 100);
  contents->AddChildView(host);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                  GDK_SCROLL_MASK);
  std::vector<int> got;
  auto record = +[](GtkWidget*, GdkEvent* event, std::vector<int>* got) -> gboolean {
    got->push_back(event->type);
    return TRUE;
  };
  for (const char* signal : {"button-press-event", "button-release-event", "motion-notify-event", "scroll-event"})
    g_signal_connect(area, signal, G_CALLBACK(record), &got);
  host->Attach(area);
  owner->Show();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(area); }));
  auto send = [area](GdkEventType type) {
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(area)));
    if (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE)
      event->button.button = 1;
    gtk_widget_event(area, event);
    gdk_event_free(event);
  };

  Widget* dialog = ShowModalChild(owner, &log_);
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_MOTION_NOTIFY, GDK_SCROLL})
    send(type);
  EXPECT_TRUE(got.empty());
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), NativeEvent::kBlockedClick));
  EXPECT_TRUE(gtk_window_get_urgency_hint(dialog->GetNativeWindow()));
  // A release ends a press the child took before the window was blocked.
  send(GDK_BUTTON_RELEASE);
  EXPECT_EQ(got, std::vector<int>{GDK_BUTTON_RELEASE});

  dialog->CloseNow();
  got.clear();
  send(GDK_BUTTON_PRESS);
  EXPECT_EQ(got, std::vector<int>{GDK_BUTTON_PRESS});
  owner->CloseNow();
}

// A frame whose top 30 pixels are the caption.
class CaptionFrame : public NonClientFrameView {
 public:
  gfx::Rect GetBoundsForClientView() const override {
    return gfx::Rect(0, 30, width(), std::max(0, height() - 30));
  }
  gfx::Rect GetWindowBoundsForClientBounds(const gfx::Rect& client) const override {
    return gfx::Rect(client.x(), client.y() - 30, client.width(), client.height() + 30);
  }
  int NonClientHitTest(const gfx::Point& p) override {
    if (!GetLocalBounds().Contains(p))
      return HTNOWHERE;
    return p.y() < 30 ? HTCAPTION : HTCLIENT;
  }
  void GetWindowMask(const gfx::Size&, gfx::Path*) override {}
  void ResetWindowControls() override {}
  void UpdateWindowIcon() override {}
  void UpdateWindowTitle() override {}
  void OnPaint(gfx::Canvas* canvas) override { canvas->FillRect(GetLocalBounds(), SK_ColorBLUE); }
};

class CaptionDelegate : public WidgetDelegateView {
 public:
  NonClientFrameView* CreateNonClientFrameView(Widget*) override { return new CaptionFrame; }
  bool CanResize() const override { return true; }
};

TEST_F(WidgetInteractiveTest, RealWindowMovesByCaptionDragAndResizes) {
  Widget* widget = new Widget;
  Widget::InitParams params;
  params.delegate = new CaptionDelegate;
  params.bounds = gfx::Rect(100, 100, 240, 160);
  widget->Init(params);
  widget->client_view()->contents_view()->set_background(
      Background::CreateSolidBackground(SK_ColorRED));
  widget->Show();
  GtkWindow* window = widget->GetNativeWindow();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
  RunFor(150);

  // The frame and the client area show where the views put them.
  SaveScreenshot(window, "widget_caption_window");
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk, 0, 0, 240, 160);
  ASSERT_NE(nullptr, shot);
  auto pixel = [shot](int x, int y) {
    const guchar* p = gdk_pixbuf_read_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) +
                      x * gdk_pixbuf_get_n_channels(shot);
    return SkColorSetRGB(p[0], p[1], p[2]);
  };
  EXPECT_EQ(SK_ColorBLUE, pixel(120, 10));
  EXPECT_EQ(SK_ColorRED, pixel(120, 100));
  g_object_unref(shot);

  ASSERT_EQ(0, XdoToolWhileRunning({"mousemove", "--sync", "160", "110", "mousedown", "1", "sleep", "0.1",
                                    "mousemove", "--sync", "220", "150", "sleep", "0.1", "mousemove", "--sync",
                                    "260", "190", "sleep", "0.1", "mouseup", "1"}));
  EXPECT_TRUE(RunUntil([&] { return widget->GetWindowBoundsInScreen().origin() == gfx::Point(200, 180); }))
      << widget->GetWindowBoundsInScreen().ToString();

  widget->SetBounds(gfx::Rect(widget->GetWindowBoundsInScreen().origin(), gfx::Size(300, 200)));
  EXPECT_TRUE(RunUntil([&] { return widget->GetWindowBoundsInScreen().size() == gfx::Size(300, 200); }));
  EXPECT_EQ(gfx::Rect(0, 30, 300, 170), widget->client_view()->bounds());
  widget->CloseNow();
}

// A caption window whose contents need at least |minimum|.
class SizedCaptionDelegate : public CaptionDelegate {
 public:
  explicit SizedCaptionDelegate(bool resizable) : resizable_(resizable) {}
  bool CanResize() const override { return resizable_; }
  gfx::Size GetPreferredSize() override { return gfx::Size(240, 160); }
  gfx::Size GetMinimumSize() override { return minimum; }

  gfx::Size minimum{200, 120};

 private:
  bool resizable_;
};

// The window manager reads the smallest size from WM_NORMAL_HINTS.
gfx::Size MinimumSizeHint(Widget* widget) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(widget->GetNativeWindow()));
  XSizeHints hints = {};
  long supplied = 0;
  if (!XGetWMNormalHints(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk)), GDK_WINDOW_XID(gdk), &hints,
                         &supplied) ||
      !(hints.flags & PMinSize))
    return gfx::Size();
  return gfx::Size(hints.min_width, hints.min_height);
}

// A resizable window cannot be made smaller than its views need (the
// contents' minimum and the frame's 30-pixel caption); the hint follows
// the contents when their minimum changes. A fixed-size window states none.
TEST_F(WidgetInteractiveTest, ResizableWindowTellsTheWindowManagerItsMinimumSize) {
  auto* resizable = new SizedCaptionDelegate(true);
  Widget* widget = new Widget;
  Widget::InitParams params;
  params.delegate = resizable;
  params.bounds = gfx::Rect(100, 100, 240, 190);
  widget->Init(params);
  widget->Show();
  Widget* fixed_widget = new Widget;
  params.delegate = new SizedCaptionDelegate(false);
  params.bounds = gfx::Rect(400, 100, 240, 190);
  fixed_widget->Init(params);
  fixed_widget->Show();
  ASSERT_TRUE(RunUntil([&] { return OnScreen(widget->GetNativeWindow()) && OnScreen(fixed_widget->GetNativeWindow()); }));
  EXPECT_EQ(gfx::Size(200, 150), MinimumSizeHint(widget));
  EXPECT_EQ(gfx::Size(), MinimumSizeHint(fixed_widget));

  widget->SetBounds(gfx::Rect(100, 100, 120, 80));
  EXPECT_TRUE(RunUntil([&] { return widget->GetWindowBoundsInScreen().size() == gfx::Size(200, 150); }))
      << widget->GetWindowBoundsInScreen().ToString();

  resizable->minimum = gfx::Size(260, 170);
  widget->GetRootView()->Layout();
  EXPECT_TRUE(RunUntil([&] { return MinimumSizeHint(widget) == gfx::Size(260, 200); }))
      << MinimumSizeHint(widget).ToString();
  fixed_widget->CloseNow();
  widget->CloseNow();
}

TEST_F(WidgetInteractiveTest, HostedEntryTakesTypedChineseText) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 300, 120));
  NativeViewHost* host = new NativeViewHost;
  host->SetBounds(20, 40, 200, 30);
  contents->AddChildView(host);
  GtkWidget* entry = gtk_entry_new();
  host->Attach(entry);
  widget_->Show();
  GtkWindow* window = widget_->GetNativeWindow();
  // The entry sits at its view's place in the window.
  int x = -1, y = -1;
  EXPECT_TRUE(RunUntil([&] {
    return gtk_widget_get_mapped(entry) && OnScreen(window) &&
           gtk_widget_translate_coordinates(entry, GTK_WIDGET(window), 0, 0, &x, &y) &&
           x == 20 && y == 40;
  })) << x << "," << y;

  std::string xid = WindowXid(window);
  // A window manager puts the window inside its frame, below the title bar.
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &origin_x, &origin_y);
  ASSERT_TRUE(XdoTool("mousemove --sync " + std::to_string(origin_x + 100) + " " +
                      std::to_string(origin_y + 55) + " click 1"));
  XdoTool("windowfocus --sync " + xid);
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_is_focus(entry); }));
  // The views hear of it once the window is active, which a window manager
  // may make it a moment after the click.
  EXPECT_TRUE(RunUntil([&] { return widget_->GetFocusManager()->GetFocusedView() == host; }));
  // Real key presses from the X server reach the entry through the window.
  ASSERT_TRUE(XdoTool("type --delay 40 'ab'"));
  EXPECT_TRUE(RunUntil([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(entry))) == "ab"; }))
      << "[" << gtk_entry_get_text(GTK_ENTRY(entry)) << "]";
  // Chinese characters as the key events an input method's keyvals give.
  for (char32_t c : std::u32string(U"直播间")) {
    GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
    key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
    key->key.keyval = gdk_unicode_to_keyval(c);
    key->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(key, gdk_seat_get_keyboard(
                                  gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(key);
    gdk_event_free(key);
  }
  EXPECT_TRUE(RunUntil([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(entry))) == "ab直播间"; }))
      << "[" << gtk_entry_get_text(GTK_ENTRY(entry)) << "]";
  SaveScreenshot(window, "widget_hosted_entry");

  // Hiding the view hides the native widget.
  host->SetVisible(false);
  EXPECT_FALSE(gtk_widget_get_visible(entry));
}

class NamedDelegate : public WidgetDelegateView {
 public:
  std::string GetWindowName() const override { return "settings"; }
};

TEST_F(WidgetInteractiveTest, NamedWindowsComeBackWhereTheyClosed) {
  struct Placements : ViewsDelegate {
    void SaveWindowPlacement(const Widget*, const std::string& name, const gfx::Rect& bounds,
                             ui::WindowShowState state) override {
      saved_name = name;
      saved = bounds;
    }
    bool GetSavedWindowPlacement(const Widget*, const std::string& name, gfx::Rect* bounds,
                                 ui::WindowShowState* state) const override {
      if (name != saved_name)
        return false;
      *bounds = saved;
      *state = ui::SHOW_STATE_NORMAL;
      return true;
    }
    std::string saved_name;
    gfx::Rect saved;
  } placements;
  ViewsDelegate::views_delegate = &placements;

  Widget* first = new Widget;
  Widget::InitParams params;
  params.delegate = new NamedDelegate;
  params.bounds = gfx::Rect(40, 50, 160, 90);
  first->Init(params);
  first->Close();
  EXPECT_EQ("settings", placements.saved_name);
  EXPECT_EQ(gfx::Rect(40, 50, 160, 90), placements.saved);

  Widget* second = new Widget;
  params.delegate = new NamedDelegate;
  params.bounds = gfx::Rect(0, 0, 10, 10);
  second->Init(params);
  EXPECT_EQ(gfx::Rect(40, 50, 160, 90), second->GetWindowBoundsInScreen());
  second->CloseNow();
  ViewsDelegate::views_delegate = nullptr;
  RunFor(20);
}

TEST_F(WidgetInteractiveTest, ModalDialogRunsInANestedLoopUntilItCloses) {
  View* contents = MakeWindow(gfx::Rect(0, 0, 200, 200));
  auto* dialog_delegate = new ClosingDelegate(&log_);
  dialog_delegate->modal = ui::MODAL_TYPE_WINDOW;
  Widget* dialog = new Widget;
  Widget::InitParams params;
  params.delegate = dialog_delegate;
  params.parent = widget_->GetNativeView();
  params.bounds = gfx::Rect(20, 20, 100, 60);
  dialog->Init(params);

  struct QuitOnDestroyed : WidgetObserver {
    void OnWidgetDestroyed(Widget*) override { loop->Quit(); }
    base::RunLoop* loop;
  } quit;
  base::RunLoop run_loop;
  quit.loop = &run_loop;
  dialog->AddObserver(&quit);
  dialog->Show();
  EXPECT_FALSE(widget_->native_widget()->IsEnabled());
  // Work goes on while the dialog is up; then the dialog closes.
  bool ran_inside = false;
  base::MessageLoop::current()->PostTask(FROM_HERE, base::Bind([](bool* ran) { *ran = true; },
                                                               &ran_inside));
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE, base::Bind(&Widget::Close, base::Unretained(dialog)),
      base::TimeDelta::FromMilliseconds(50));
  run_loop.Run();
  EXPECT_TRUE(ran_inside);
  EXPECT_TRUE(widget_->native_widget()->IsEnabled());
  EXPECT_EQ("delegate deleted", log_.back());
  (void)contents;
}

// What the screen shows at |x|, |y| (root coordinates), as 0xRRGGBB.
uint32_t ScreenPixel(int x, int y) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (!shot)
    return 0xFFFFFFFF;
  const guchar* p = gdk_pixbuf_read_pixels(shot);
  const uint32_t rgb = (p[0] << 16) | (p[1] << 8) | p[2];
  g_object_unref(shot);
  return rgb;
}

// Whether two 0xRRGGBB colours differ by at most 3 in each channel.
bool Near(uint32_t a, uint32_t b) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 3)
      return false;
  }
  return true;
}

// Whether |window|'s bounding shape holds |x|, |y| (window coordinates).
bool ShapeHolds(GtkWindow* window, int x, int y) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk)), GDK_WINDOW_XID(gdk),
                                          ShapeBounding, &count, &ordering);
  bool holds = false;
  for (int i = 0; i < count; ++i)
    holds |= x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y && y < rects[i].y + rects[i].height;
  if (rects)
    XFree(rects);
  return holds;
}

// Whether the X server holds a bounding shape for |window|.
bool HasBoundingShape(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk));
  int bounding = 0, clip = 0, x = 0, y = 0, cx = 0, cy = 0;
  unsigned w = 0, h = 0, cw = 0, ch = 0;
  XShapeQueryExtents(display, GDK_WINDOW_XID(gdk), &bounding, &x, &y, &w, &h, &clip, &cx, &cy, &cw, &ch);
  return bounding;
}

// A click-through translucent window over a red one: a blue square
// (opaque), a faint plate (alpha 0x40) and a strong one (alpha 0xC0) on
// nothing.
TEST_F(WidgetInteractiveTest, TranslucentWindowIsCutToWhatItPaintsUntilACompositorBlendsIt) {
  View* below = nullptr;
  Widget* host = ShowHostWindow(gfx::Rect(300, 300, 120, 60), &below);
  below->set_background(Background::CreateSolidBackground(SK_ColorRED));
  below->SchedulePaint();
  widget_ = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_POPUP);
  params.opacity = Widget::InitParams::TRANSLUCENT_WINDOW;
  params.accept_events = false;
  params.bounds = gfx::Rect(300, 300, 120, 60);
  widget_->Init(params);
  View* contents = new View;
  auto add = [contents](const gfx::Rect& bounds, SkColor color) {
    View* view = new View;
    view->SetBoundsRect(bounds);
    view->set_background(Background::CreateSolidBackground(color));
    contents->AddChildView(view);
    return view;
  };
  add(gfx::Rect(10, 10, 20, 20), SK_ColorBLUE);
  add(gfx::Rect(40, 10, 20, 20), SkColorSetARGB(0x40, 0, 0xFF, 0));
  add(gfx::Rect(70, 10, 20, 20), SkColorSetARGB(0xC0, 0, 0xFF, 0));
  View* later = add(gfx::Rect(10, 35, 20, 20), SK_ColorBLUE);
  later->SetVisible(false);
  widget_->SetContentsView(contents);
  ASSERT_TRUE(widget_->native_widget()->IsTranslucent());
  widget_->ShowInactive();
  GtkWindow* window = widget_->GetNativeWindow();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
  // The desktops with a compositor leave this to the run on a bare display.
  if (NativeWidgetGtk::IsCompositingActive())
    GTEST_SKIP() << "the test display has a compositor";

  // No compositor: where the window painted nothing (or too faintly) the
  // window beneath shows; where it painted, its own pixels.
  EXPECT_TRUE(RunUntil([] { return ScreenPixel(320, 320) == 0x0000FF; })) << std::hex << ScreenPixel(320, 320);
  EXPECT_EQ(0xFF0000u, ScreenPixel(302, 302));
  EXPECT_EQ(0xFF0000u, ScreenPixel(350, 320));
  EXPECT_EQ(0x00C000u, ScreenPixel(380, 320)) << "premultiplied, unblended";
  EXPECT_EQ(0xFF0000u, ScreenPixel(320, 345));
  // A part painted later joins the shape.
  later->SetVisible(true);
  EXPECT_TRUE(RunUntil([] { return ScreenPixel(320, 345) == 0x0000FF; })) << std::hex << ScreenPixel(320, 345);
  EXPECT_EQ(0xFF0000u, ScreenPixel(410, 350));

  // A compositor blends the whole window: the shape goes; when it leaves,
  // the shape is back.
  GPid compositor = 0;
  const char* argv[] = {"/usr/bin/xcompmgr", "-n", nullptr};
  ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                            &compositor, nullptr));
  const bool composited = RunUntil([] { return NativeWidgetGtk::IsCompositingActive(); }, 10000);
  EXPECT_TRUE(composited);
  EXPECT_TRUE(RunUntil([&] { return !HasBoundingShape(window); }));
  // Blended by the compositor: the faint plate tints the red beneath.
  EXPECT_TRUE(RunUntil([] { return Near(ScreenPixel(350, 320), 0xBF4000); }, 5000)) << std::hex << ScreenPixel(350, 320);
  EXPECT_EQ(0x0000FFu, ScreenPixel(320, 320));
  EXPECT_EQ(0xFF0000u, ScreenPixel(302, 302));
  kill(compositor, SIGTERM);
  waitpid(compositor, nullptr, 0);
  g_spawn_close_pid(compositor);
  EXPECT_TRUE(RunUntil([] { return !NativeWidgetGtk::IsCompositingActive(); }, 10000));
  // The shape is back once the window has painted anew.
  EXPECT_TRUE(RunUntil([&] {
    return HasBoundingShape(window) && ScreenPixel(350, 320) == 0xFF0000 && ScreenPixel(320, 345) == 0x0000FF;
  })) << std::hex << ScreenPixel(350, 320) << " " << ScreenPixel(320, 345);
  host->CloseNow();
}

// The shape bounds the input too: a translucent window that takes events
// keeps a nearly transparent paint (how a view asks for the mouse over
// what shows through it) and lets only the untouched pixels through.
TEST_F(WidgetInteractiveTest, TranslucentWindowTakingEventsKeepsItsNearlyTransparentPaint) {
  widget_ = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_POPUP);
  params.opacity = Widget::InitParams::TRANSLUCENT_WINDOW;
  params.bounds = gfx::Rect(300, 300, 100, 40);
  widget_->Init(params);
  std::vector<std::string> log;
  View* contents = new View;
  EventView* frame = new EventView(&log, "frame");
  frame->SetBounds(10, 10, 40, 20);
  frame->set_background(Background::CreateSolidBackground(SkColorSetARGB(0x01, 0xFF, 0xFF, 0xFF)));
  contents->AddChildView(frame);
  widget_->SetContentsView(contents);
  widget_->ShowInactive();
  GtkWindow* window = widget_->GetNativeWindow();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }));
  // The desktops with a compositor leave this to the run on a bare display.
  if (NativeWidgetGtk::IsCompositingActive())
    GTEST_SKIP() << "the test display has a compositor";
  EXPECT_TRUE(RunUntil([&] { return ShapeHolds(window, 30, 20); }));
  EXPECT_FALSE(ShapeHolds(window, 70, 20));
  EXPECT_FALSE(ShapeHolds(window, 30, 35));
  ASSERT_TRUE(XdoTool("mousemove --sync 330 320 click 1"));
  EXPECT_TRUE(RunUntil([&] { return std::find(log.begin(), log.end(), "frame press1") != log.end(); }));
}

// Hears whether the window it hooks was restacked.
class StackingHook : public NativeEventHook {
 public:
  bool PreHandleNativeEvent(const NativeEvent& event) override {
    if (event.type == NativeEvent::kStackingChanged)
      ++restacked;
    return false;
  }
  int restacked = 0;
};

// A popup that takes no input and never activates, as a shadow is, shown.
Widget* NewShadowLikePopup() {
  Widget* popup = new Widget;
  Widget::InitParams params(Widget::InitParams::TYPE_POPUP);
  params.bounds = gfx::Rect(90, 90, 220, 170);
  params.accept_events = false;
  params.can_activate = false;
  popup->Init(params);
  popup->SetContentsView(new View);
  popup->ShowInactive();
  return popup;
}

TEST_F(WidgetInteractiveTest, APopupStackedBelowAWindowStaysJustBelowItAfterTheWindowRises) {
  MakeWindow(gfx::Rect(100, 100, 200, 150));
  widget_->ShowInactive();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget_->GetNativeWindow())); }));
  Widget* below = NewShadowLikePopup();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(below->GetNativeWindow())); }));
  // A popup maps on top, but a window manager that frames the window in its
  // own time may put the frame above it after that: the popup rises again,
  // so that it starts above the window.
  ASSERT_TRUE(RunUntil([&] {
    below->StackAtTop();
    return StackingIndex(below) > StackingIndex(widget_);
  })) << "the popup does not rise above the window";

  // A window manager frames the window and carries out its raise in its own
  // time, each time moving the frame the popup has to go below; the popup
  // follows as the shadow does, on every restack.
  const auto just_below = [&] {
    below->StackBelowWidget(widget_);
    return StackingIndex(below) == StackingIndex(widget_) - 1;
  };
  EXPECT_TRUE(RunUntil(just_below));

  // The window's own raise tells its hooks, which put the popup back under it.
  StackingHook hook;
  widget_->native_widget()->AddEventHook(&hook);
  widget_->StackAtTop();
  EXPECT_EQ(hook.restacked, 1);
  EXPECT_TRUE(RunUntil(just_below));
  widget_->native_widget()->RemoveEventHook(&hook);
  below->CloseNow();
}

// A window manager takes a frame down whenever it likes; a popup asked to
// go below a window whose X window another client just destroyed stays
// where it is, and the X error that brings is no end of the program.
TEST_F(WidgetInteractiveTest, APopupStackedBelowAWindowGoneElsewhereStaysWhereItIs) {
  GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(other);
  const ::Window gone = GDK_WINDOW_XID(gtk_widget_get_window(other));
  Widget* below = NewShadowLikePopup();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(below->GetNativeWindow())); }));

  Display* elsewhere = XOpenDisplay(nullptr);
  ASSERT_NE(elsewhere, nullptr);
  XDestroyWindow(elsewhere, gone);
  XSync(elsewhere, False);
  XCloseDisplay(elsewhere);
  const int index = StackingIndex(below);
  below->native_widget()->StackBelow(GTK_WINDOW(other));
  EXPECT_EQ(StackingIndex(below), index);

  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  gtk_widget_destroy(other);
  below->CloseNow();
  RunFor(200);
  gdk_display_sync(display);
  gdk_x11_display_error_trap_pop_ignored(display);
}

int g_errors_past_the_trap = 0;

int CountErrorPastTheTrap(Display*, XErrorEvent*) {
  ++g_errors_past_the_trap;
  return 0;
}

// Another part of the process (the engine's graphics) may hold the X error
// handler the toolkit falls back to. An error the restack brings and means
// to ignore is settled while the restack's trap holds, never left to reach
// that handler later, where it would be logged as an X error.
TEST_F(WidgetInteractiveTest, AnErrorARestackIgnoresNeverReachesTheHandlerBeforeIt) {
  Widget* popup = NewShadowLikePopup();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(popup->GetNativeWindow())); }));
  GdkDisplay* display = gdk_display_get_default();
  gdk_display_sync(display);
  g_errors_past_the_trap = 0;
  XErrorHandler previous = XSetErrorHandler(&CountErrorPastTheTrap);

  // Below itself: the server answers the restack with BadMatch.
  popup->native_widget()->StackBelow(GTK_WINDOW(popup->GetNativeWindow()));
  gdk_display_sync(display);
  RunFor(50);

  XSetErrorHandler(previous);
  EXPECT_EQ(g_errors_past_the_trap, 0);
  popup->CloseNow();
}

// Records the places a widget is told it stands at.
class OriginsSeen : public WidgetObserver {
 public:
  void OnWidgetBoundsChanged(Widget*, const gfx::Rect& bounds) override { origins.push_back(bounds.origin()); }
  std::vector<gfx::Point> origins;
};

// A window manager frames a window wherever it likes before it moves the
// frame to the place asked for. A window shown at a place is never told,
// on its way there, that it stands elsewhere: a shadow or a popup that
// follows it would jump to the corner and back. It happens now and then,
// so a few windows are shown.
TEST_F(WidgetInteractiveTest, AWindowShownAtAPlaceIsNeverToldItStandsElsewhere) {
  MakeWindow(gfx::Rect(0, 0, 960, 610));
  widget_->Show();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(widget_->GetNativeWindow())); }));
  const gfx::Point place(570, 40);
  for (int i = 0; i < 16; ++i) {
    Widget* popup = new Widget;
    Widget::InitParams params(Widget::InitParams::TYPE_WINDOW_FRAMELESS);
    params.parent = GTK_WIDGET(widget_->GetNativeWindow());
    popup->Init(params);
    popup->SetContentsView(new View);
    popup->SetBounds(gfx::Rect(place, gfx::Size(390, 500)));
    OriginsSeen seen;
    popup->AddObserver(&seen);
    popup->Show();
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(popup->GetNativeWindow()));
    EXPECT_TRUE(RunUntil([&] {
      XWindowAttributes attributes;
      return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk), &attributes) &&
             attributes.map_state == IsViewable;
    }));
    RunFor(100);
    for (const gfx::Point& origin : seen.origins)
      EXPECT_EQ(origin, place) << "window " << i;
    EXPECT_EQ(popup->GetWindowBoundsInScreen().origin(), place) << "window " << i;
    popup->RemoveObserver(&seen);
    popup->CloseNow();
  }
}

// Records whether the widget said it was maximised each time its bounds
// changed.
class MaximizedAtBoundsChange : public WidgetObserver {
 public:
  void OnWidgetBoundsChanged(Widget* widget, const gfx::Rect&) override { seen.push_back(widget->IsMaximized()); }
  std::vector<bool> seen;
};

TEST_F(WidgetInteractiveTest, ObserversOfTheBoundsLearnTheMaximisedStateOnceTheWindowManagerSetIt) {
  if (!gdk_x11_screen_supports_net_wm_hint(gdk_screen_get_default(),
                                           gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT")))
    GTEST_SKIP() << "no window manager maximises windows on the test display";
  MakeWindow(gfx::Rect(100, 100, 300, 200));
  widget_->Show();
  ASSERT_TRUE(RunUntil([&] { return OnScreen(widget_->GetNativeWindow()); }));
  MaximizedAtBoundsChange observer;
  widget_->AddObserver(&observer);
  for (bool maximize : {true, false}) {
    SCOPED_TRACE(maximize ? "maximised" : "restored");
    observer.seen.clear();
    maximize ? widget_->Maximize() : widget_->Restore();
    ASSERT_TRUE(RunUntil([&] { return widget_->IsMaximized() == maximize; }));
    RunFor(300);
    ASSERT_FALSE(observer.seen.empty());
    EXPECT_EQ(observer.seen.back(), maximize) << "a title bar would show the button of the state before";
  }
  widget_->RemoveObserver(&observer);
}

}  // namespace
}  // namespace views
