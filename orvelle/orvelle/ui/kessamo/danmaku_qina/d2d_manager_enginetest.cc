// The render device on a real X server: server-side targets, and the
// recovery from a lost device.
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/text_layout.h"

namespace {

uint32_t ReadPixel(const SurfaceRef& surface, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(image);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface.get(), -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  const uint32_t pixel = *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
  cairo_surface_destroy(image);
  return pixel;
}

TEST(D2DManagerEngineTest, HardwareTargetsDrawOnTheServer) {
  D2DManager* manager = D2DManager::GetInstance();
  ASSERT_TRUE(manager->HasDevice());
  Sculptor canvas(30, 20, false, true);
  ASSERT_FALSE(canvas.IsInvalid());
  canvas.BeginDraw();
  canvas.paint()->SetColor(ColorF{0, 1, 0, 1});
  canvas.DrawRoundRect(RectF{0, 0, 15, 20}, 0);
  ASSERT_TRUE(canvas.EndDraw());
  SurfaceRef bitmap = canvas.GetBitmap();
  EXPECT_EQ(CAIRO_SURFACE_TYPE_XLIB, cairo_surface_get_type(bitmap.get()));
  EXPECT_EQ(0xFF00FF00u, ReadPixel(bitmap, 5, 5));
  EXPECT_EQ(0u, ReadPixel(bitmap, 25, 5));

  // An item rendered for hardware uses the server too, with its images.
  FakeImageFetcher fetcher;
  fetcher.SetGiftImage(1, MakePngBytes(40, 40, 0xFFFF0000));
  DanmakuStampData gift;
  gift.type = 2;
  gift.user_name = u"送礼的人";
  gift.action = u"赠送";
  gift.gift_name = u"小花花";
  gift.gift_id = 1;
  gift.count = 1;
  scoped_refptr<DanmakuStamp> stamp = new DanmakuStamp(gift, 300, &fetcher);
  stamp->BuildLayouts(true);
  stamp->SetFontSize(14);
  stamp->Render(255, 0, true);
  ASSERT_TRUE(stamp->bitmap_valid());
  EXPECT_EQ(CAIRO_SURFACE_TYPE_XLIB, cairo_surface_get_type(stamp->bitmap().get()));
  EXPECT_EQ(1u, stamp->main_layout()->image_count());
}

TEST(D2DManagerEngineTest, ALostDeviceIsRecreatedAndOldTargetsLiveOn) {
  D2DManager* manager = D2DManager::GetInstance();
  ASSERT_TRUE(manager->HasDevice());
  SurfaceRef old_target = manager->CreateSurfaceTarget(8, 8);
  ASSERT_TRUE(old_target);
  const int generation = manager->device_generation_for_testing();

  // Device removed while making a target: nothing, without a report.
  manager->QueueSurfaceFaultForTesting(DeviceResult::kDeviceRemoved);
  EXPECT_FALSE(manager->CreateSurfaceTarget(8, 8));

  EXPECT_TRUE(manager->HandleDeviceError(DeviceResult::kDeviceRemoved));
  EXPECT_EQ(generation + 1, manager->device_generation_for_testing());
  EXPECT_TRUE(manager->CreateSurfaceTarget(8, 8));
  // A target of the old device can still be drawn and then let go.
  cairo_t* cr = cairo_create(old_target.get());
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  EXPECT_EQ(0xFFFF0000u, ReadPixel(old_target, 1, 1));
  old_target.reset();

  // A reset whose recreation fails leaves no device; the next loss brings it back.
  manager->FailNextDeviceCreationForTesting();
  EXPECT_FALSE(manager->HandleDeviceError(DeviceResult::kDeviceReset));
  EXPECT_FALSE(manager->HasDevice());
  EXPECT_TRUE(Sculptor(4, 4, false, true).IsInvalid());
  EXPECT_TRUE(manager->HandleDeviceError(DeviceResult::kDeviceReset));
  EXPECT_FALSE(Sculptor(4, 4, false, true).IsInvalid());
}

}  // namespace
