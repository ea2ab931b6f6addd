#include "orvelle/orvelle/ui/preview/kessamo_obs_preview_control.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <obs.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"
#include "obs/obs_proxy/ui_proxy/preview/test/ui_proxy_engine_test.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_floating_preview_control.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_main_preview_control.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

// Last: Xlib's macros clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using obs_proxy::SceneItem;

obs_sceneitem_t *Engine(SceneItem *item) {
  return static_cast<obs_proxy::SceneItemImpl *>(item)->engine_item();
}

class MainPreviewContents : public views::WidgetDelegateView {
 public:
  MainPreviewContents() {
    SetLayoutManager(new views::FillLayout);
    preview_ = new KessamoOBSMainPreviewControl;
    AddChildView(preview_);
  }
  KessamoOBSMainPreviewControl *preview() const { return preview_; }

 private:
  KessamoOBSMainPreviewControl *preview_;
};

TEST(KessamoOBSPreviewControlWheelTest, HorizontalTurnsGoLeftAsTheyGoRight) {
  EXPECT_EQ(KessamoOBSPreviewControl::WheelOffset(false, 120), gfx::Vector2d(0, 120));
  EXPECT_EQ(KessamoOBSPreviewControl::WheelOffset(false, -120), gfx::Vector2d(0, -120));
  EXPECT_EQ(KessamoOBSPreviewControl::WheelOffset(true, 120), gfx::Vector2d(-120, 0));
  EXPECT_EQ(KessamoOBSPreviewControl::WheelOffset(true, -120), gfx::Vector2d(120, 0));
}

// The main window's preview on a real widget: a 1280x720 canvas at half
// size in a 640x360 window at the screen's origin.
class PreviewControlTest : public obs_proxy_ui::test::UIProxyEngineTest {
 protected:
  PreviewControlTest() : UIProxyEngineTest(1280, 720) {}

  static void SetUpTestSuite() {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
    UIProxyEngineTest::SetUpTestSuite();
  }

  void SetUp() override {
    UIProxyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    delegate()->prefs().Set("core.basic.snapping_enabled", "false");
    delegate()->prefs().Set("source.drag_mode", "zoom");
    scene_ = collection()->current_scene();
    contents_ = new MainPreviewContents;
    widget_ = new views::Widget;
    views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
    params.delegate = contents_;
    params.bounds = gfx::Rect(0, 0, 640, 360);
    widget_->Init(params);
    widget_->Show();
    ASSERT_TRUE(Pump([&] {
      if (!preview()->obs_preview())
        return false;
      GtkAllocation allocation;
      gtk_widget_get_allocation(preview()->GetNativeControl(), &allocation);
      return allocation.width == 640 && allocation.height == 360;
    }));
    proxy_->OnSceneCollectionLoaded();
    preview()->obs_preview()->OnResize();
    Xdo("mousemove 630 350");
  }

  void TearDown() override {
    Xdo("mouseup 1");
    if (widget_)
      widget_->CloseNow();
    PumpFor(50);
    UIProxyEngineTest::TearDown();
  }

  KessamoOBSMainPreviewControl *preview() const { return contents_->preview(); }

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

  // The preview window's pixel at (x, y) as 0xRRGGBB.
  uint32_t PixelAt(int x, int y) {
    const obs_proxy_ui::NativePreviewWindow window = preview()->GetNativeWindow();
    Display *display = static_cast<Display *>(window.display);
    XImage *image = XGetImage(display, window.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
      return 0xFFFFFFFF;
    const uint32_t pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  SceneItem *AddBox(const std::string &name, float x, float y, int width, int height) {
    SceneItem *item = AddColourAt(scene_, name, 0xFF00FF00, x, y, width, height);
    EXPECT_NE(item, nullptr);
    return item;
  }

  // The screen as "<name>.png" among the run's artifacts.
  static void KeepScreenshot(const std::string &name) {
    const char *artifacts = std::getenv("ORVELLE_TEST_ARTIFACTS");
    if (!artifacts || !*artifacts)
      return;
    const std::string command =
        "xwd -root -silent | convert xwd:- '" + std::string(artifacts) + "/preview/" + name + ".png'";
    EXPECT_EQ(std::system(("mkdir -p '" + std::string(artifacts) + "/preview' && " + command).c_str()), 0);
  }

  obs_proxy::Scene *scene_ = nullptr;
  MainPreviewContents *contents_ = nullptr;
  views::Widget *widget_ = nullptr;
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

}  // namespace
