/*
 * Brings up GTK, then the resource bundle, then the engine, and takes the engine down before the
 * resources. All waiting goes through PumpUntil, which drains GTK's sources each time before it
 * asks whether the condition holds.
 */
#include "orvelle/orvelle/ui/testing/views_engine_test.h"

#include <gtk/gtk.h>

#include <cstdlib>

#include "base/files/file_path.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/widget/widget.h"

void ViewsEngineTest::SetUpTestSuite() {
  // The kit's windows and the engine's display are X11's: in a Wayland
  // session too the toolkit stands on its Xwayland, as in the program.
  gdk_set_allowed_backends("x11");
  // The backend choice above counts only before the display is opened here. A failed assertion
  // leaves the function, so the later steps are skipped.
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
  ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  UIProxyEngineTest::SetUpTestSuite();
}

void ViewsEngineTest::TearDownTestSuite() {
  UIProxyEngineTest::TearDownTestSuite();
  ui::ResourceBundle::CleanupSharedInstance();
}

bool ViewsEngineTest::PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  return RunUntil(
      [&] {
        // FALSE means no blocking: sources that are ready are handled, then control returns to the
        // engine's loop.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return done();
      },
      timeout_ms);
}

void ViewsEngineTest::Pump(int ms) {
  // The condition never holds, so the full time passes.
  PumpUntil([] { return false; }, ms);
}

SkColor ViewsEngineTest::GrabWindow(views::Widget* widget, const std::string& name, int x, int y) {
  GdkWindow* window = widget ? gtk_widget_get_window(GTK_WIDGET(widget->GetNativeWindow())) : nullptr;
  if (!window)
    return 0;
  // Lets pending paints reach the display first.
  Pump(200);
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  if (!pixbuf)
    return 0;
  if (const char* dir = std::getenv("ORVELLE_TEST_ARTIFACTS"); dir && *dir)
    gdk_pixbuf_save(pixbuf, (std::string(dir) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
  SkColor color = 0;
  if (x >= 0 && y >= 0 && x < gdk_pixbuf_get_width(pixbuf) && y < gdk_pixbuf_get_height(pixbuf)) {
    // Rows may be padded, so the rowstride finds the row; with 3 channels, x = 10 lies 30 bytes
    // in.
    const guchar* pixel = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                          x * gdk_pixbuf_get_n_channels(pixbuf);
    color = SkColorSetRGB(pixel[0], pixel[1], pixel[2]);
  }
  g_object_unref(pixbuf);
  return color;
}
