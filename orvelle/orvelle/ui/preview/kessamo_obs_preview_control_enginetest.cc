#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <obs.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/notification/notification_service.h"
#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_floating_preview_control.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_main_preview_control.h"
#include "orvelle/orvelle/ui/preview/kessamo_preview_commands.h"
#include "orvelle/orvelle/ui/preview/kessamo_preview_view.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

// Last: Xlib's macros clash with the names above.
#include <gdk/gdkx.h>

namespace {

using obs_proxy::SceneItem;

obs_sceneitem_t *Engine(SceneItem *item) {
  return static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item();
}

// A window's only content: a |T|, filling it.
template <typename T>
class Contents : public views::WidgetDelegateView {
 public:
  explicit Contents(T *child) : child_(child) {
    SetLayoutManager(new views::FillLayout);
    AddChildView(child_);
  }
  T *child() const { return child_; }

 private:
  T *child_;
};

// Previews on real widgets over a 1280x720 canvas; windows are placed at
// the screen's origin, the pointer and keyboard driven with xdotool.
class PreviewWidgetTest : public obs_proxy_ui::test::UIProxyEngineTest {
 protected:
  PreviewWidgetTest() : UIProxyEngineTest(1280, 720) {}

  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
    UIProxyEngineTest::SetUpTestSuite();
  }

  void SetUp() override {
    UIProxyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    SetPreviewCommandRunnerForTesting(base::Bind([](std::vector<int> *commands, int id) { commands->push_back(id); },
                                                 &commands_));
    delegate()->prefs().Set("core.basic.snapping_enabled", "false");
    delegate()->prefs().Set("source.drag_mode", "zoom");
    scene_ = collection()->current_scene();
  }

  void TearDown() override {
    Xdo("mouseup 1");
    if (widget_)
      widget_->CloseNow();
    PumpFor(50);
    SetPreviewCommandRunnerForTesting({});
    UIProxyEngineTest::TearDown();
  }

  // A frameless window of |bounds| with |contents|.
  void ShowWindow(views::WidgetDelegateView *contents, const gfx::Rect &bounds) {
    widget_ = new views::Widget;
    views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
    params.delegate = contents;
    params.bounds = bounds;
    widget_->Init(params);
    widget_->Show();
  }

  // Waits until |control| has its preview and its native window |size|.
  static bool WaitForPreview(KessamoOBSPreviewControl *control, const gfx::Size &size) {
    return Pump([&] {
      if (!control->obs_preview())
        return false;
      GtkAllocation allocation;
      gtk_widget_get_allocation(control->GetNativeControl(), &allocation);
      return gfx::Size(allocation.width, allocation.height) == size;
    });
  }

  // Runs the layer's tasks and GTK's own sources (window configuration,
  // size allocation, input) until |done| holds.
  static bool Pump(const std::function<bool()> &done, int timeout_ms = 3000) {
    return RunUntil(
        [&] {
          while (g_main_context_iteration(nullptr, FALSE)) {
          }
          return done();
        },
        timeout_ms);
  }
  static void PumpFor(int ms) { Pump([] { return false; }, ms); }

  void Xdo(const std::string &args) {
    ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
    PumpFor(60);
  }

  static Display *XDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

  // The screen's top-left |width| x |height| among the run's artifacts.
  static void KeepScreenshot(const std::string &name, int width = 1100, int height = 400) {
    Display *display = XDisplay();
    obs_proxy_ui::test::SavePixels(
        obs_proxy_ui::test::CaptureWindow(display, DefaultRootWindow(display), width, height), width, name);
  }

  SceneItem *AddBox(const std::string &name, float x, float y, int width, int height) {
    SceneItem *item = AddColourAt(scene_, name, 0xFF00FF00, x, y, width, height);
    EXPECT_NE(item, nullptr);
    return item;
  }

  NotificationService notifications_;
  std::vector<int> commands_;
  obs_proxy::Scene *scene_ = nullptr;
  views::Widget *widget_ = nullptr;
};

// The main window's preview: the canvas at half size in a 640x360 window.
class PreviewControlTest : public PreviewWidgetTest {
 protected:
  void SetUp() override {
    PreviewWidgetTest::SetUp();
    if (HasFatalFailure())
      return;
    contents_ = new Contents<KessamoOBSMainPreviewControl>(new KessamoOBSMainPreviewControl);
    ShowWindow(contents_, gfx::Rect(0, 0, 640, 360));
    ASSERT_TRUE(WaitForPreview(preview(), gfx::Size(640, 360)));
    proxy_->OnSceneCollectionLoaded();
    preview()->obs_preview()->OnResize();
    Xdo("mousemove 630 350");
  }

  KessamoOBSMainPreviewControl *preview() const { return contents_->child(); }

  // The preview window's pixel at (x, y) as 0xRRGGBB.
  uint32_t PixelAt(int x, int y) {
    const obs_proxy_ui::NativePreviewWindow window = preview()->GetNativeWindow();
    const std::vector<uint32_t> pixel =
        obs_proxy_ui::test::CaptureWindow(window.display, window.window, x + 1, y + 1);
    return pixel.empty() ? 0xFFFFFFFF : pixel.back();
  }

  // Where the native window lies inside the main window.
  gfx::Point NativeWindowOrigin() {
    int x = 0, y = 0;
    gdk_window_get_position(gtk_widget_get_window(preview()->GetNativeControl()), &x, &y);
    return gfx::Point(x, y);
  }

  Contents<KessamoOBSMainPreviewControl> *contents_ = nullptr;
};

TEST_F(PreviewControlTest, TheWindowShowsTheCompositionAndEscapeEndsADrag) {
  SceneItem *item = AddBox("green", 100, 100, 200, 200);
  item->SetSelected(true);
  // Canvas (200, 200) is the middle of the item, host (100, 100).
  EXPECT_TRUE(Pump([&] { return (PixelAt(100, 100) & 0xF0F0F0) == 0x00F000; }, 5000)) << "the item is green";
  EXPECT_TRUE(Pump([&] { return (PixelAt(400, 300) & 0xF0F0F0) == 0; }, 5000)) << "the empty canvas is black";

  Xdo("mousemove 100 100 mousedown 1");
  Xdo("mousemove 125 100");
  EXPECT_FLOAT_EQ(item->GetTransform().x, 150.f);
  Xdo("key Escape");
  Xdo("mousemove 150 100");
  Xdo("mouseup 1");
  EXPECT_FLOAT_EQ(item->GetTransform().x, 150.f);  // the drag ended with Escape
  KeepScreenshot("main-preview");
}

// Nobody sees the preview while its window is minimised (the window
// manager unmaps it), hidden to the tray or covered, so the engine skips it;
// once the window shows again it draws, with what changed meanwhile.
TEST_F(PreviewControlTest, DrawsOnlyWhileItsWindowCanBeSeen) {
  obs_proxy_ui::OBSPreview *shown = preview()->obs_preview();
  ASSERT_TRUE(shown->is_shown());
  // Another client of the display: the window manager, another program.
  Display *other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window toplevel = gdk_x11_window_get_xid(gtk_widget_get_window(gtk_widget_get_toplevel(preview()->GetNativeControl())));
  Window cover = 0;
  auto make_cover = [&](int width, int height) {
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    cover = XCreateWindow(other, DefaultRootWindow(other), 0, 0, width, height, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(other, cover);
    XFlush(other);
  };
  auto remove_cover = [&] {
    XDestroyWindow(other, cover);
    XFlush(other);
  };
  struct Case {
    const char *what;
    std::function<void()> hide;
    std::function<void()> show;
    // A compositor has every window drawn aside, so none is ever covered
    // in the X server's eyes, and the preview goes on drawing.
    bool without_compositor = false;
  };
  // A window manager minimises a window on request and marks it hidden;
  // without one, minimising is unmapping. A window mapped again is normal
  // again for both.
  GdkScreen *screen = gdk_screen_get_default();
  const bool managed = gdk_x11_screen_supports_net_wm_hint(screen, gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN"));
  const Case cases[] = {
      {"minimised",
       [&] {
         if (managed)
           XIconifyWindow(other, toplevel, DefaultScreen(other));
         else
           XUnmapWindow(other, toplevel);
         XFlush(other);
       },
       [&] {
         XMapWindow(other, toplevel);
         XFlush(other);
       }},
      {"hidden to the tray", [&] { widget_->Hide(); }, [&] { widget_->Show(); }},
      {"covered", [&] { make_cover(700, 400); }, remove_cover, true},
  };
  int box_x = 100;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.without_compositor && gdk_screen_is_composited(screen))
      continue;
    c.hide();
    EXPECT_TRUE(Pump([&] { return !shown->is_shown(); }));
    AddBox(c.what, static_cast<float>(box_x * 2), 200, 100, 100);
    c.show();
    EXPECT_TRUE(Pump([&] { return shown->is_shown(); }));
    EXPECT_TRUE(Pump([&] { return (PixelAt(box_x + 25, 125) & 0xF0F0F0) == 0x00F000; }, 5000))
        << "what changed while unseen shows at once";
    box_x += 150;
  }

  make_cover(100, 100);
  PumpFor(200);
  EXPECT_TRUE(shown->is_shown()) << "a window over part of the preview leaves the rest to see";
  remove_cover();
  XCloseDisplay(other);
}

TEST_F(PreviewControlTest, ReleasingDeleteAsksToDeleteTheSelection) {
  AddBox("green", 100, 100, 200, 200)->SetSelected(true);
  Xdo("mousemove 500 300 click 1");  // focus, on the empty canvas
  Xdo("keydown Delete");
  EXPECT_TRUE(commands_.empty()) << "a pressed Delete does nothing special";
  Xdo("keyup Delete");
  EXPECT_EQ(commands_, std::vector<int>{IDC_SCENEITEM_NOTIFY});
  EXPECT_NE(scene_->GetItem("green"), nullptr) << "the preview itself deletes nothing";
}

TEST_F(PreviewControlTest, ClosingTheNoviceGuidePutsTheNativeWindowBackOverTheView) {
  gdk_window_move(gtk_widget_get_window(preview()->GetNativeControl()), 40, 30);
  ASSERT_TRUE(Pump([&] { return NativeWindowOrigin() == gfx::Point(40, 30); }));

  const int open = 1;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&open);
  PumpFor(100);
  EXPECT_EQ(NativeWindowOrigin(), gfx::Point(40, 30)) << "a guide page changes nothing";

  const int closed = 0;
  orvelle::Notify<orvelle::NOTIFICATION_NOVICE_GUIDE_PAGE>(&closed);
  EXPECT_TRUE(Pump([&] { return NativeWindowOrigin() == gfx::Point(0, 0); })) << NativeWindowOrigin().ToString();
}

TEST_F(PreviewControlTest, FlaggedItemsAreKeptFittedToTheCanvas) {
  EXPECT_TRUE(preview()->has_fit_to_screen_presenter());
  SceneItem *big = AddBox("big", 0, 0, 2560, 1440);
  big->SetFitToScreen(true);
  big->ClearBounds();
  vec2 pos;
  vec2_set(&pos, 300, 200);
  obs_sceneitem_set_pos(Engine(big), &pos);
  ASSERT_TRUE(Pump([&] { return big->GetTransform().scale_x == 0.5f; }, 2000));
  EXPECT_EQ(big->GetTransform().x, 0.f);
  EXPECT_EQ(big->GetTransform().y, 0.f);

  // Dragging takes the item out of the automatic fit.
  big->SetSelected(true);
  Xdo("mousemove 300 150 mousedown 1 mousemove 310 150 mousemove 320 150 mouseup 1");
  EXPECT_FALSE(big->IsFitToScreen());
  const float moved_x = big->GetTransform().x;
  EXPECT_GT(moved_x, 0.f);
  PumpFor(700);
  EXPECT_EQ(big->GetTransform().x, moved_x);
}

TEST_F(PreviewControlTest, TheFloatingPreviewOpensOncePerOriginAndClosesWithEscape) {
  ShowPreviewWindowAt(700, 40, 320, 180);
  ASSERT_TRUE(Pump([] {
    const auto &all = KessamoOBSFloatingPreviewControl::All();
    return all.size() == 1 && all[0]->obs_preview() && all[0]->obs_preview()->has_display();
  }));
  ShowPreviewWindowAt(700, 40, 320, 180);
  PumpFor(100);
  EXPECT_EQ(KessamoOBSFloatingPreviewControl::All().size(), 1u);
  const obs_proxy_ui::FitLayout layout = KessamoOBSFloatingPreviewControl::All()[0]->obs_preview()->layout();
  EXPECT_EQ(layout.cx, 320);
  EXPECT_EQ(layout.cy, 180);
  KeepScreenshot("floating-preview");

  Xdo("mousemove 800 100 click 1 key Escape");
  EXPECT_TRUE(Pump([] { return KessamoOBSFloatingPreviewControl::All().empty(); }));
}

// A source that records the wheel turns it is sent.
struct WheelProbe {
  static std::vector<std::pair<int, int>> turns;

  static void Register() {
    obs_source_info info = {};
    info.id = "orvelle_test_wheel_probe";
    info.type = OBS_SOURCE_TYPE_INPUT;
    info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_INTERACTION;
    info.get_name = [](void *) { return "wheel probe"; };
    info.create = [](obs_data_t *, obs_source_t *) -> void * { return &turns; };
    info.destroy = [](void *) {};
    info.get_width = [](void *) -> uint32_t { return 100; };
    info.get_height = [](void *) -> uint32_t { return 100; };
    info.mouse_wheel = [](void *, const obs_mouse_event *, int x_delta, int y_delta) {
      turns.emplace_back(x_delta, y_delta);
    };
    obs_register_source(&info);
  }
};
std::vector<std::pair<int, int>> WheelProbe::turns;

// A control previewing one source, as the co-streaming and web page
// interaction windows do.
class SourcePreviewControl : public KessamoOBSPreviewControl {
 public:
  explicit SourcePreviewControl(obs_source_t *source)
      : KessamoOBSPreviewControl(obs_proxy_ui::PreviewType::PREVIEW_SOURCE), source_(source) {}
  obs_source *GetSource() override { return source_; }

 private:
  obs_source_t *source_;
};

class SourcePreviewTest : public PreviewWidgetTest {
 protected:
  static void SetUpTestSuite() {
    PreviewWidgetTest::SetUpTestSuite();
    WheelProbe::Register();
  }

  void SetUp() override {
    PreviewWidgetTest::SetUp();
    if (HasFatalFailure())
      return;
    WheelProbe::turns.clear();
    source_ = obs_source_create("orvelle_test_wheel_probe", "probe", nullptr, nullptr);
    ASSERT_NE(source_, nullptr);
    control_ = new SourcePreviewControl(source_);
    ShowWindow(new Contents<SourcePreviewControl>(control_), gfx::Rect(0, 0, 400, 400));
    ASSERT_TRUE(WaitForPreview(control_, gfx::Size(400, 400)));
  }

  void TearDown() override {
    PreviewWidgetTest::TearDown();
    obs_source_release(source_);
  }

  obs_source_t *source_ = nullptr;
  SourcePreviewControl *control_ = nullptr;
};

TEST_F(SourcePreviewTest, WheelTurnsReachTheSourceWithTheirOffsets) {
  // X buttons 4 and 5 turn the wheel up and down, 6 and 7 tilt it left and
  // right; a horizontal turn to the right arrives as a move to the left.
  Xdo("mousemove 200 200 click 4 click 5 click 7 click 6");
  EXPECT_EQ(WheelProbe::turns, (std::vector<std::pair<int, int>>{{0, 120}, {0, -120}, {-120, 0}, {120, 0}}));
}

// The main window's preview area: the main preview and the two slots whose
// floating windows lie over the native preview.
class PreviewViewTest : public PreviewWidgetTest {
 protected:
  void SetUp() override {
    PreviewWidgetTest::SetUp();
    if (HasFatalFailure())
      return;
    view_ = new KessamoPreviewView;
    ShowWindow(new Contents<KessamoPreviewView>(view_), gfx::Rect(0, 0, 640, 360));
    ASSERT_NE(view_->main_preview(), nullptr);
    ASSERT_TRUE(WaitForPreview(view_->main_preview(), gfx::Size(640, 360)));
  }

  // A content of a fixed preferred size.
  class Bar : public views::View {
   public:
    Bar(int width, int height) : size_(width, height) {}
    gfx::Size GetPreferredSize() override { return size_; }

   private:
    const gfx::Size size_;
  };

  views::Widget *SlotWindow(int index) { return view_->slot_holder(index)->floating_widget(); }

  // Waits until slot |index|'s floating window is shown at |bounds| on the
  // screen.
  bool WaitForSlotAt(int index, const gfx::Rect &bounds) {
    return Pump([&] {
      views::Widget *window = SlotWindow(index);
      return window && window->IsVisible() && window->GetWindowBoundsInScreen() == bounds;
    });
  }

  std::string SlotBounds(int index) {
    views::Widget *window = SlotWindow(index);
    return window ? window->GetWindowBoundsInScreen().ToString() + (window->IsVisible() ? " shown" : " hidden")
                  : "no window";
  }

  KessamoPreviewView *view_ = nullptr;
};

TEST_F(PreviewViewTest, SlotsFloatOverThePreviewAndFollowTheWindow) {
  // Slot 0 lies along the top edge, slot 1 along the bottom, both centred.
  const int top = KessamoPreviewView::RequestSlotContent(0, new Bar(200, 40));
  const int bottom = KessamoPreviewView::RequestSlotContent(1, new Bar(300, 30));
  ASSERT_NE(top, -1);
  ASSERT_NE(bottom, -1);
  EXPECT_TRUE(WaitForSlotAt(0, gfx::Rect(220, 0, 200, 40))) << SlotBounds(0);
  EXPECT_TRUE(WaitForSlotAt(1, gfx::Rect(170, 330, 300, 30))) << SlotBounds(1);
  KeepScreenshot("preview-slots");

  widget_->SetBounds(gfx::Rect(100, 50, 800, 400));
  EXPECT_TRUE(WaitForSlotAt(0, gfx::Rect(400, 50, 200, 40))) << SlotBounds(0);
  EXPECT_TRUE(WaitForSlotAt(1, gfx::Rect(350, 420, 300, 30))) << SlotBounds(1);

  widget_->Hide();
  EXPECT_TRUE(Pump([&] { return !SlotWindow(0)->IsVisible() && !SlotWindow(1)->IsVisible(); })) << SlotBounds(0);
  widget_->Show();
  EXPECT_TRUE(WaitForSlotAt(0, gfx::Rect(400, 50, 200, 40))) << SlotBounds(0);

  KessamoPreviewView::ReleaseSlotContent(0, top, true);
  EXPECT_TRUE(Pump([&] { return !SlotWindow(0)->IsVisible(); })) << "a free slot shows nothing";
  EXPECT_TRUE(SlotWindow(1)->IsVisible());
  KessamoPreviewView::ReleaseSlotContent(1, bottom, true);
}

TEST_F(PreviewViewTest, ASlotTakesOneRequestAtATime) {
  const int first = KessamoPreviewView::RequestSlotContent(0, new Bar(100, 20));
  ASSERT_NE(first, -1);
  EXPECT_EQ(KessamoPreviewView::RequestSlotContent(0, new Bar(100, 20)), -1) << "the slot is taken";
  KessamoPreviewView::ReleaseSlotContent(0, first + 1, true);
  EXPECT_EQ(KessamoPreviewView::RequestSlotContent(0, new Bar(100, 20)), -1) << "a wrong id frees nothing";
  KessamoPreviewView::ReleaseSlotContent(0, first, true);
  EXPECT_EQ(KessamoPreviewView::RequestSlotContent(0, new Bar(100, 20)), first + 3) << "refused requests take ids too";
  // The window closes with the slot still taken.
}

}  // namespace
