// A pane's painting on a real X server: the hardware path's retry,
// repair and fallback, and the frames it keeps.
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "base/message_loop/message_loop.h"
#include "base/notification/notification_registrar.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "ui/gfx/canvas.h"

namespace {

// The count runs for the fixture's whole life and is not reset, so a test compares totals, not
// what one paint sent.
class Counter : public NotificationObserver {
 public:
  void Observe(int, const NotificationSource&, const NotificationDetails&) override { ++count; }
  int count = 0;
};

class RenderViewPaintTest : public testing::Test {
 protected:
  RenderViewPaintTest() : view_(7, &fetcher_) {
    registrar_.Add(&counter_, orvelle::NOTIFICATION_DANMAKU_QINA_RENDER_ERROR, NotificationService::AllSources());
  }

  // One paint pass into a throwaway 120 x 80 image; the tests judge the view's state afterwards,
  // not the pixels.
  void Paint() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 80);
    cairo_t* cr = cairo_create(surface);
    {
      // The inner scope ends the canvas before the cairo context it draws on is destroyed.
      gfx::Canvas canvas(cr, 1.0f);
      view_.OnPaint(&canvas);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  SurfaceRef Frame() { return D2DManager::GetInstance()->CreateImageTarget(120, 80); }

  // Members are destroyed in reverse order: view_ first, while the fetcher, notification service
  // and message loop still exist, and registrar_ before the counter it points to.
  base::MessageLoop loop_;
  NotificationService service_;
  FakeImageFetcher fetcher_;
  Counter counter_;
  NotificationRegistrar registrar_;
  DanmakuRenderView view_;
};

TEST_F(RenderViewPaintTest, ANullFrameKeepsThePicture) {
  SurfaceRef frame = Frame();
  view_.OnRendered(frame, false);
  view_.OnRendered(SurfaceRef(), false);
  EXPECT_EQ(frame.get(), view_.bitmap().get());
  EXPECT_EQ(&view_, DanmakuRenderView::FromId(7));
}

TEST_F(RenderViewPaintTest, AViewWithoutWidthFallsBackToSoftware) {
  ASSERT_TRUE(D2DManager::GetInstance()->HasDevice());
  // hardware_ starts out false, so a hardware frame has to come first; otherwise the check below
  // would pass without any fallback.
  view_.OnRendered(Frame(), true);
  view_.SetBounds(0, 0, 0, 80);
  Paint();
  EXPECT_FALSE(view_.hardware());
}

// One blit attempt uses up one queued fault, so the number queued decides the outcome: one spoils
// the first attempt and lets the retry succeed, two spoil both.
TEST_F(RenderViewPaintTest, RecoverableFaultsAreRetriedAndRepaired) {
  ASSERT_TRUE(D2DManager::GetInstance()->HasDevice());
  view_.SetBounds(0, 0, 120, 80);
  view_.OnRendered(Frame(), true);
  Paint();
  EXPECT_TRUE(view_.hardware());
  // Wrong domain: retried in the same paint, repaired.
  D2DManager::GetInstance()->QueueBlitFaultForTesting(DeviceResult::kWrongResourceDomain);
  Paint();
  EXPECT_TRUE(view_.hardware());
  // A lost device is recreated, every pane told (notification 64), repaired.
  D2DManager::GetInstance()->QueueBlitFaultForTesting(DeviceResult::kDeviceRemoved);
  Paint();
  // A total of 1 also shows that the wrong-domain repair above sent no such notification.
  EXPECT_EQ(1, counter_.count);
  EXPECT_TRUE(view_.hardware());
  // Failing again on the retry: software from now on.
  D2DManager::GetInstance()->QueueBlitFaultForTesting(DeviceResult::kWrongResourceDomain);
  D2DManager::GetInstance()->QueueBlitFaultForTesting(DeviceResult::kWrongResourceDomain);
  Paint();
  EXPECT_FALSE(view_.hardware());
  // A fatal fault falls back at once.
  view_.OnRendered(Frame(), true);
  D2DManager::GetInstance()->QueueBlitFaultForTesting(DeviceResult::kFailed);
  Paint();
  EXPECT_FALSE(view_.hardware());
}

}  // namespace
