#include "orvelle/orvelle/ui/tabarea/tabarea_engine_test.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "base/files/file_path.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"

namespace tabarea {
namespace test {

ui::MouseEvent Mouse(ui::EventType type, int x, int y, int flags) {
  return ui::MouseEvent(type, gfx::Point(x, y), gfx::Point(x, y), flags);
}

void TabAreaEngineTest::SetUpTestSuite() {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "no X display";
  const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
  ASSERT_TRUE(build_dir);
  ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
  ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  UIProxyEngineTest::SetUpTestSuite();
}

void TabAreaEngineTest::TearDownTestSuite() {
  UIProxyEngineTest::TearDownTestSuite();
  ui::ResourceBundle::CleanupSharedInstance();
}

void TabAreaEngineTest::TearDown() {
  if (widget_)
    widget_->CloseNow();
  widget_ = nullptr;
  Pump();
  UIProxyEngineTest::TearDown();
}

views::Widget* TabAreaEngineTest::ShowInWindow(views::WidgetDelegateView* contents, const gfx::Rect& bounds) {
  widget_ = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.delegate = contents;
  params.bounds = bounds;
  widget_->Init(params);
  widget_->Show();
  CreateMainPreview();
  proxy_->OnSceneCollectionLoaded();
  Pump();
  return widget_;
}

void TabAreaEngineTest::Pump(int ms) {
  PumpUntil([] { return false; }, ms);
}

bool TabAreaEngineTest::PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  return RunUntil(
      [&] {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        return done();
      },
      timeout_ms);
}

void TabAreaEngineTest::SaveScreenshot(const std::string& name) {
  const char* dir = std::getenv("ORVELLE_TEST_ARTIFACTS");
  GdkWindow* window = widget_ ? gtk_widget_get_window(GTK_WIDGET(widget_->GetNativeWindow())) : nullptr;
  if (!dir || !window)
    return;
  Pump(100);
  GdkPixbuf* pixbuf =
      gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
  if (!pixbuf)
    return;
  gdk_pixbuf_save(pixbuf, (std::string(dir) + "/" + name + ".png").c_str(), "png", nullptr, nullptr);
  g_object_unref(pixbuf);
}

}  // namespace test
}  // namespace tabarea
