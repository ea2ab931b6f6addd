// Program windows on the test display: modal windows over an owner that
// they block, results that reach the closing callback after the window is
// gone, nested modal loops, and the keys and clicks a user gives.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_title_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/non_client_view.h"

// Last: X11 macros (None, Bool) clash with other headers.
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

namespace {

// A program window that counts the presses its contents get and says when
// it is gone.
class TestWindow : public OrvelleWidgetDelegate {
 public:
  TestWindow(ui::ModalType modal_type, bool* destroyed = nullptr)
      : OrvelleWidgetDelegate(gfx::ImageSkia(), u"测试窗口", 7),
        modal_type_(modal_type),
        destroyed_(destroyed) {}
  ~TestWindow() override {
    if (destroyed_)
      *destroyed_ = true;
  }

  int presses() const { return presses_; }

  ui::ModalType GetModalType() const override { return modal_type_; }
  gfx::Size GetPreferredSize() override { return gfx::Size(240, 160); }
  bool OnMousePressed(const ui::MouseEvent& event) override {
    ++presses_;
    return true;
  }

 private:
  ui::ModalType modal_type_;
  bool* destroyed_;
  int presses_ = 0;
};

class WindowBaseTest : public ProgramWindowTest {
 protected:
  views::Widget::InitParams Params(const gfx::Rect& bounds, views::Widget* widget,
                                   TestWindow* owner = nullptr) {
    views::Widget::InitParams params;
    params.bounds = bounds;
    params.native_widget = new OrvelleNativeWidget(widget);
    if (owner)
      params.parent = owner->GetWidget()->GetNativeView();
    return params;
  }

  TestWindow* ShowMain(const gfx::Rect& bounds = gfx::Rect(40, 40, 500, 400)) {
    auto* window = new TestWindow(ui::MODAL_TYPE_NONE);
    auto* widget = new views::Widget;
    OrvelleWidgetDelegate::ShowWindow(window, widget, Params(bounds, widget), true, false);
    EXPECT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
    // A window that was just mapped takes pointer input once it is drawn.
    RunFor(150);
    return window;
  }

  TestWindow* ShowModal(TestWindow* owner, const gfx::Rect& bounds,
                        const OrvelleWidgetDelegate::ClosingCallback& callback =
                            OrvelleWidgetDelegate::ClosingCallback(),
                        bool* destroyed = nullptr, void* data = nullptr) {
    auto* window = new TestWindow(ui::MODAL_TYPE_WINDOW, destroyed);
    auto* widget = new views::Widget;
    OrvelleWidgetDelegate::ShowModalWindow(window, widget, Params(bounds, widget, owner),
                                           callback, data);
    EXPECT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
    return window;
  }

  static OrvelleFrameView* Frame(TestWindow* window) {
    return static_cast<OrvelleFrameView*>(window->GetWidget()->non_client_view()->frame_view());
  }

  void ClickAt(int x, int y) {
    ASSERT_TRUE(XdoTool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1"));
  }
};

struct EnabledLog : WidgetEnabledObserver {
  void OnWidgetEnabledChanged(OrvelleWidgetDelegate*, bool enabled) override {
    states.push_back(enabled);
  }
  std::vector<bool> states;
};

TEST_F(WindowBaseTest, ModalWindowBlocksItsOwnerAndFlashesOnAClick) {
  TestWindow* main = ShowMain();
  EnabledLog log;
  main->AddEnabledObserver(&log);
  main->AddEnabledObserver(&log);  // a second registration is ignored
  TestWindow* dialog = ShowModal(main, gfx::Rect(700, 100, 300, 200));
  EXPECT_EQ(std::vector<bool>{false}, log.states);
  EXPECT_TRUE(main->HasModalChild());
  EXPECT_EQ(dialog->GetWidget()->GetNativeWindow(), main->GetModalChild());
  EXPECT_STREQ("OrvelleFrameView", Frame(dialog)->GetClassName());
  RunFor(100);
  SaveScreenshot(dialog->GetWidget()->GetNativeWindow(), "window_base_modal_dialog");

  // A click on the blocked owner does not reach it; the dialog flashes.
  ClickAt(200, 250);
  ASSERT_TRUE(RunUntil([dialog] { return Frame(dialog)->is_flashing(); }));
  EXPECT_EQ(0, main->presses());
  // The flash ends after nine steps, lit.
  ASSERT_TRUE(RunUntil([dialog] { return !Frame(dialog)->is_flashing(); }, 3000));
  EXPECT_TRUE(Frame(dialog)->title_bar()->active());

  // A second modal window on the blocked owner goes over the first, and a
  // click on the owner flashes the innermost.
  TestWindow* inner = ShowModal(main, gfx::Rect(700, 400, 300, 200));
  EXPECT_EQ(dialog->GetWidget()->GetNativeWindow(),
            gtk_window_get_transient_for(inner->GetWidget()->GetNativeWindow()));
  EXPECT_EQ(inner->GetWidget()->GetNativeWindow(), main->GetModalChild());
  ClickAt(200, 250);
  ASSERT_TRUE(RunUntil([inner] { return Frame(inner)->is_flashing(); }));
  EXPECT_FALSE(Frame(dialog)->is_flashing());

  inner->GetWidget()->Close();
  dialog->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([&log] { return log.states.size() == 2; }));
  EXPECT_EQ((std::vector<bool>{false, true}), log.states);
  EXPECT_FALSE(main->HasModalChild());
  ClickAt(200, 250);
  ASSERT_TRUE(RunUntil([main] { return main->presses() == 1; }));
  main->RemoveEnabledObserver(&log);
}

// A modal dialog brings its owner forward, and the owner comes forward again
// when the dialog closes; the owner's other windows (popups, floating parts)
// stay above it and take the clicks on them, as under a window manager.
TEST_F(WindowBaseTest, AnOwnersOtherWindowsStayAboveItAroundAModalDialog) {
  TestWindow* main = ShowMain();
  auto* popup = new TestWindow(ui::MODAL_TYPE_NONE);
  auto* popup_widget = new views::Widget;
  OrvelleWidgetDelegate::ShowWindow(popup, popup_widget, Params(gfx::Rect(60, 60, 240, 160), popup_widget, main),
                                    true, false);
  ASSERT_TRUE(RunUntil([popup_widget] { return popup_widget->IsVisible(); }));
  RunFor(150);

  TestWindow* dialog = ShowModal(main, gfx::Rect(600, 100, 300, 200));
  RunFor(150);
  dialog->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([main] { return !main->HasModalChild(); }));
  RunFor(150);
  ClickAt(120, 120);
  ASSERT_TRUE(RunUntil([popup] { return popup->presses() == 1; }));
  EXPECT_EQ(0, main->presses());
  popup_widget->Close();
  main->GetWidget()->Close();
  RunFor(50);
}

// Without a window manager a dialog lands exactly where the program puts
// it: one that names no bounds goes over the middle of its owner.
TEST_F(WindowBaseTest, ADialogWithoutBoundsIsCentredOverItsOwner) {
  TestWindow* main = ShowMain(gfx::Rect(100, 80, 600, 500));
  TestWindow* dialog = ShowModal(main, gfx::Rect());
  RunFor(100);
  const gfx::Rect owner = main->GetWidget()->GetWindowBoundsInScreen();
  const gfx::Rect placed = dialog->GetWidget()->GetWindowBoundsInScreen();
  ASSERT_FALSE(placed.IsEmpty());
  EXPECT_EQ(placed.x(), owner.x() + (owner.width() - placed.width()) / 2) << placed.ToString();
  EXPECT_EQ(placed.y(), owner.y() + (owner.height() - placed.height()) / 2) << placed.ToString();
  // Where the X server has it, too, once it has taken the move (a busy
  // machine takes longer than the pause above).
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog->GetWidget()->GetNativeWindow()));
  gint x = 0, y = 0;
  RunUntil([&] {
    gdk_window_get_origin(window, &x, &y);
    return gfx::Point(x, y) == placed.origin();
  });
  EXPECT_EQ(gfx::Point(x, y), placed.origin());
  dialog->GetWidget()->Close();
  main->GetWidget()->Close();
  RunFor(50);
}

TEST_F(WindowBaseTest, ResultCodeReachesTheClosingCallbackAfterTheWindowIsGone) {
  TestWindow* main = ShowMain();
  struct Result {
    int code = -1;
    void* data = nullptr;
    bool window_gone_then = false;
    bool* destroyed = nullptr;
  } result;
  bool destroyed = false;
  result.destroyed = &destroyed;
  OrvelleWidgetDelegate::ClosingCallback callback = base::Bind(
      [](Result* result, int code, void* data) {
        result->code = code;
        result->data = data;
        result->window_gone_then = *result->destroyed;
      },
      &result);
  int data = 0;
  TestWindow* dialog = ShowModal(main, gfx::Rect(600, 100, 300, 200), callback, &destroyed, &data);
  dialog->SetResultCode(2);
  dialog->GetWidget()->Close();
  EXPECT_EQ(-1, result.code);
  ASSERT_TRUE(RunUntil([&result] { return result.code != -1; }));
  EXPECT_EQ(2, result.code);
  EXPECT_EQ(&data, result.data);
  EXPECT_TRUE(result.window_gone_then);
}

TEST_F(WindowBaseTest, OwnerClosedBeforeItsModalChild) {
  TestWindow* main = ShowMain();
  bool destroyed = false;
  TestWindow* dialog = ShowModal(main, gfx::Rect(600, 100, 300, 200),
                                 OrvelleWidgetDelegate::ClosingCallback(), &destroyed);
  main->GetWidget()->CloseNow();
  dialog->GetWidget()->CloseNow();
  EXPECT_TRUE(destroyed);
}

TEST_F(WindowBaseTest, DoModalRunsOnlyOverTheMainWindow) {
  TestWindow* main = ShowMain();
  TestWindow* other = ShowMain(gfx::Rect(600, 40, 400, 300));
  OrvelleWidgetDelegate::SetMainWindowProvider(
      [main] { return main->GetWidget()->GetNativeWindow(); });

  // Refused: nothing is shown and the window is gone.
  bool refused_gone = false;
  auto* refused = new TestWindow(ui::MODAL_TYPE_WINDOW, &refused_gone);
  auto* refused_widget = new views::Widget;
  EXPECT_EQ(0, OrvelleWidgetDelegate::DoModal(
                   refused, refused_widget, Params(gfx::Rect(0, 0, 200, 100), refused_widget, other)));
  EXPECT_TRUE(refused_gone);
  EXPECT_FALSE(other->HasModalChild());

  // An outer modal loop over the main window and an inner one over the
  // outer window. Closing the outer window first leaves the inner loop
  // running until its own window closes.
  auto* outer = new TestWindow(ui::MODAL_TYPE_WINDOW);
  auto* outer_widget = new views::Widget;
  int inner_result = -1;
  base::MessageLoop::current()->PostTask(FROM_HERE, base::Bind([&] {
    auto* inner = new TestWindow(ui::MODAL_TYPE_WINDOW);
    auto* inner_widget = new views::Widget;
    base::MessageLoop::current()->PostTask(FROM_HERE, base::Bind([&, inner] {
      outer->SetResultCode(3);
      outer->GetWidget()->Close();
      base::MessageLoop::current()->PostDelayedTask(
          FROM_HERE, base::Bind([inner] {
            inner->SetResultCode(5);
            inner->GetWidget()->Close();
          }),
          base::TimeDelta::FromMilliseconds(200));
    }));
    inner_result = OrvelleWidgetDelegate::DoModal(
        inner, inner_widget, Params(gfx::Rect(300, 300, 200, 100), inner_widget, outer));
  }));
  EXPECT_EQ(3, OrvelleWidgetDelegate::DoModal(
                   outer, outer_widget, Params(gfx::Rect(200, 200, 300, 200), outer_widget, main)));
  EXPECT_EQ(5, inner_result);
}

TEST_F(WindowBaseTest, EscapeFollowsTheWindowsAction) {
  for (int action : {OrvelleNativeWidget::kActionClose, OrvelleNativeWidget::kActionNone}) {
    SCOPED_TRACE(action);
    bool destroyed = false;
    auto* window = new TestWindow(ui::MODAL_TYPE_NONE, &destroyed);
    auto* widget = new views::Widget;
    views::Widget::InitParams params = Params(gfx::Rect(100, 100, 300, 200), widget);
    static_cast<OrvelleNativeWidget*>(params.native_widget)->set_escape_action(action);
    OrvelleWidgetDelegate::ShowWindow(window, widget, params, true, false);
    ASSERT_TRUE(RunUntil([widget] { return widget->IsVisible() && OnScreen(widget->GetNativeWindow()); }));
    std::string xid = WindowXid(widget->GetNativeWindow());
    ASSERT_TRUE(XdoTool("windowfocus --sync " + xid + " key --window " + xid + " Escape"));
    RunFor(300);
    EXPECT_EQ(action == OrvelleNativeWidget::kActionClose, destroyed);
    if (!destroyed)
      widget->CloseNow();
  }
}

TEST_F(WindowBaseTest, TitleBarButtonsAndTheirDelegate) {
  TestWindow* main = ShowMain();
  views::Widget* widget = main->GetWidget();
  struct Refuse : TitleBarDelegate {
    bool OnTitleBarButtonPressed(int flag) override {
      pressed = flag;
      return false;
    }
    int pressed = 0;
  } refuse;
  Frame(main)->SetTitleBarDelegate(&refuse);
  auto* bar = static_cast<OrvelleStandardTitleBar*>(Frame(main)->title_bar());
  views::ImageButton* close = bar->GetButton(OrvelleFrameTitleBar::kCloseButton);
  gfx::Point centre = close->GetBoundsInScreen().CenterPoint();
  RunFor(200);
  ClickAt(centre.x(), centre.y());
  ASSERT_TRUE(RunUntil([&refuse] { return refuse.pressed != 0; }));
  EXPECT_EQ(OrvelleFrameTitleBar::kCloseButton, refuse.pressed);
  RunFor(100);
  EXPECT_TRUE(widget->IsVisible());

  Frame(main)->SetTitleBarDelegate(nullptr);
  SaveScreenshot(widget->GetNativeWindow(), "window_base_frame");
  bool gone = false;
  struct Observer : views::WidgetObserver {
    explicit Observer(bool* gone) : gone(gone) {}
    void OnWidgetDestroying(views::Widget*) override { *gone = true; }
    bool* gone;
  } observer(&gone);
  widget->AddObserver(&observer);
  ClickAt(centre.x(), centre.y());
  ASSERT_TRUE(RunUntil([&gone] { return gone; }));
}

// Whether the window, and the frame a window manager put around it, let
// every click through.
bool FrameTakesNoInput(GtkWindow* window) {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  Display* display = GDK_WINDOW_XDISPLAY(gdk);
  XSync(display, False);
  for (::Window xid = GDK_WINDOW_XID(gdk);;) {
    int count = -1, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, xid, ShapeInput, &count, &ordering);
    if (rects)
      XFree(rects);
    if (count != 0)
      return false;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(display, xid, &root, &parent, &children, &n))
      return false;
    if (children)
      XFree(children);
    if (!parent || parent == root)
      return true;
    xid = parent;
  }
}

TEST_F(WindowBaseTest, FloatingViewFollowsItsHost) {
  TestWindow* main = ShowMain();
  auto* floating = new OrvelleFloatingView(nullptr, nullptr, false, false);
  main->AddChildView(floating);
  floating->SetBounds(100, 120, 200, 150);
  views::Widget* window = floating->floating_widget();
  ASSERT_TRUE(window);
  auto over_the_view = [floating, window] {
    return window->IsVisible() &&
           window->GetWindowBoundsInScreen() == floating->GetBoundsInScreen();
  };
  ASSERT_TRUE(RunUntil(over_the_view));

  // The host moves: the floating window follows.
  main->GetWidget()->SetBounds(gfx::Rect(140, 60, 500, 400));
  ASSERT_TRUE(RunUntil([&] { return over_the_view() && floating->GetBoundsInScreen().x() > 200; }));

  // Hidden with its view, shown again with it.
  floating->SetVisible(false);
  EXPECT_FALSE(window->IsVisible());
  floating->SetVisible(true);
  ASSERT_TRUE(RunUntil(over_the_view));

  // Without accept events a click goes through to the host, once a window
  // manager has moved the host's frame where it was asked to and given the
  // floating window's frame its empty input shape.
  ASSERT_TRUE(RunUntil([main] {
    int x = -1, y = -1;
    gtk_window_get_position(main->GetWidget()->GetNativeWindow(), &x, &y);
    return gfx::Point(x, y) == gfx::Point(140, 60);
  }));
  ASSERT_TRUE(RunUntil([window] { return FrameTakesNoInput(window->GetNativeWindow()); }));
  RunFor(150);
  gfx::Point centre = floating->GetBoundsInScreen().CenterPoint();
  ClickAt(centre.x(), centre.y());
  ASSERT_TRUE(RunUntil([main] { return main->presses() == 1; }));

  // A modal child disables the floating window with its host.
  TestWindow* dialog = ShowModal(main, gfx::Rect(700, 500, 300, 200));
  EXPECT_FALSE(window->native_widget()->IsEnabled());
  dialog->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([window] { return window->native_widget()->IsEnabled(); }));

  // Removed from its host, the floating window closes.
  main->RemoveChildView(floating);
  EXPECT_FALSE(floating->floating_widget());
  delete floating;
}

// Counts the presses the floating window's contents get.
class PressedView : public views::View {
 public:
  bool OnMousePressed(const ui::MouseEvent& event) override {
    ++presses;
    return true;
  }
  int presses = 0;
};

// Records what the floating window tells it, and whether the contents had
// the press already when it heard of it.
class FloatingLog : public FloatingViewObserver {
 public:
  explicit FloatingLog(PressedView* contents) : contents_(contents) {}
  void OnFloatingMouseEvent(OrvelleFloatingView* view, const ui::MouseEvent& event) override {
    if (event.type() != ui::ET_MOUSE_PRESSED && event.type() != ui::ET_MOUSE_RELEASED)
      return;
    types.push_back(event.type());
    if (event.type() == ui::ET_MOUSE_PRESSED)
      contents_presses_before = contents_->presses;
    location = event.location();
  }
  void OnFloatingNativeWidgetCreated(OrvelleFloatingView* view) override { ++created; }
  std::vector<ui::EventType> types;
  int contents_presses_before = -1;
  gfx::Point location;
  int created = 0;

 private:
  PressedView* contents_;
};

TEST_F(WindowBaseTest, FloatingViewTellsItsObserverOfTheMouseFirst) {
  TestWindow* main = ShowMain();
  auto* contents = new PressedView;
  auto* floating = new OrvelleFloatingView(nullptr, contents, true, false);
  FloatingLog log(contents);
  floating->SetEventObserver(&log);
  main->AddChildView(floating);
  EXPECT_EQ(1, log.created);
  floating->SetBounds(100, 120, 200, 150);
  views::Widget* window = floating->floating_widget();
  ASSERT_TRUE(RunUntil([&] {
    return window->IsVisible() && window->GetWindowBoundsInScreen() == floating->GetBoundsInScreen();
  }));
  RunFor(150);

  gfx::Point at = floating->GetBoundsInScreen().origin() + gfx::Vector2d(30, 40);
  ClickAt(at.x(), at.y());
  ASSERT_TRUE(RunUntil([&] { return log.types.size() == 2; }));
  EXPECT_EQ(ui::ET_MOUSE_PRESSED, log.types[0]);
  EXPECT_EQ(ui::ET_MOUSE_RELEASED, log.types[1]);
  EXPECT_EQ(0, log.contents_presses_before);
  EXPECT_EQ(1, contents->presses);
  EXPECT_EQ(gfx::Point(30, 40), log.location);
  EXPECT_EQ(0, main->presses());

  floating->SetEventObserver(nullptr);
  main->RemoveChildView(floating);
  delete floating;
}

TEST_F(WindowBaseTest, BubbleShownThenFadedOut) {
  TestWindow* main = ShowMain();
  auto* anchor = new views::View;
  main->AddChildView(anchor);
  anchor->SetBounds(60, 80, 120, 30);
  auto* bubble = new OrvelleBubbleView(anchor, views::BubbleBorder::TOP_LEFT,
                                       u"直播已开始，观众可以看到你了");
  views::Widget* widget = views::BubbleDelegateView::CreateBubble(bubble);
  bool gone = false;
  struct Observer : views::WidgetObserver {
    explicit Observer(bool* gone) : gone(gone) {}
    void OnWidgetDestroying(views::Widget*) override { *gone = true; }
    bool* gone;
  } observer(&gone);
  widget->AddObserver(&observer);
  widget->Show();
  ASSERT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
  ASSERT_TRUE(bubble->label());
  EXPECT_EQ(OrvelleBubbleView::kDefaultTextColor, bubble->label()->text_color());
  // The bubble sits below the anchor, its arrow pointing up at it.
  gfx::Rect anchor_bounds = anchor->GetBoundsInScreen();
  EXPECT_EQ(anchor_bounds.bottom(), widget->GetWindowBoundsInScreen().y());
  RunFor(150);
  SaveScreenshot(widget->GetNativeWindow(), "bubble_text");

  // A fade out after a delay closes the bubble; a negative duration is 0.
  bubble->StartFade(false, 100, -5);
  RunFor(50);
  EXPECT_FALSE(gone);
  ASSERT_TRUE(RunUntil([&gone] { return gone; }));
}

}  // namespace
