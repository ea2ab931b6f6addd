// The styled controls that host GTK widgets, and the small title bar in a
// real window, whose close button closes the window it belongs to.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "base/files/file_path.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_frame_title_bar.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_search_list_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_observer.h"
#include "ui/views/widget/widget_test_util.h"

namespace {

// Records the window's destruction in a flag that outlives the widget, so the test can ask after
// the widget is gone.
class ClosedObserver : public views::WidgetObserver {
 public:
  void OnWidgetDestroying(views::Widget* widget) override { destroyed = true; }
  bool destroyed = false;
};

class KessamoStyledControlsInteractiveTest : public views::test::WidgetTest {
 protected:
  void SetUp() override {
    const char* build_dir = std::getenv("ORVELLE_BUILD_DIR");
    // Stops here when the variable is unset, because building a std::string from a null pointer is
    // undefined.
    ASSERT_TRUE(build_dir);
    // The directory is set before the shared bundle is created, so that the bundle finds its files
    // there.
    ui::ResourceBundle::SetResourcesDirectory(base::FilePath(std::string(build_dir) + "/out"));
    ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN");
  }
  // Drops the shared bundle so that each test starts with a new one.
  void TearDown() override { ui::ResourceBundle::CleanupSharedInstance(); }
};

TEST_F(KessamoStyledControlsInteractiveTest, CloseButtonClosesItsWindow) {
  views::View* contents = nullptr;
  views::Widget* widget = ShowHostWindow(gfx::Rect(200, 200, 320, 160), &contents);
  ClosedObserver observer;
  widget->AddObserver(&observer);
  auto* bar = new KessamoFrameTitleBar(u"设置");
  contents->AddChildView(bar);
  // Spans the 320 pixel width of the host window at the bar's own preferred height.
  bar->SetBounds(0, 0, 320, bar->GetPreferredSize().height());
  bar->Layout();
  RunFor(100);
  SaveScreenshot(widget->GetNativeWindow(), "kessamo_frame_title_bar");

  // Taken in screen coordinates, since the pointer tool moves over the whole screen.
  gfx::Point close = bar->close_button()->GetBoundsInScreen().CenterPoint();
  // The pointer first goes to a point outside the window, which covers 200 to 520 across and 200
  // to 360 down. The second move then enters the button from outside, wherever the pointer was
  // before.
  ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " + std::to_string(close.x()) +
                      " " + std::to_string(close.y())));
  RunFor(100);
  ASSERT_TRUE(XdoTool("click 1"));
  // Waits for the flag instead of checking it at once, as the click arrives through the event
  // loop. The widget pointer must not be used after this.
  EXPECT_TRUE(RunUntil([&] { return observer.destroyed; }));
}

TEST_F(KessamoStyledControlsInteractiveTest, TextfieldViewTakesItsLookAgainWhenAddedAgain) {
  // The parents live on the stack while the field is on the heap; the parent that holds it last
  // deletes it.
  views::View first_parent, second_parent;
  auto* field = new KessamoTextfieldView(nullptr);
  first_parent.AddChildView(field);
  EXPECT_EQ(0xFFD7D7D7u, field->GetCurrentBorderColor());
  // Red replaces the look on purpose, so the last check can pass only if adding the field again
  // restores the grey border.
  field->SetBorderColors(SK_ColorRED, SK_ColorRED);
  first_parent.RemoveChildView(field);
  second_parent.AddChildView(field);
  EXPECT_EQ(0xFFD7D7D7u, field->GetCurrentBorderColor());
}

TEST_F(KessamoStyledControlsInteractiveTest, NativeEditIsOneControlHigh) {
  // Needs no parent or window, since only sizes, font and insets are read.
  KessamoNativeEditView edit;
  EXPECT_EQ(kCtrlHeight, edit.GetPreferredSize().height());
  EXPECT_EQ(kFontPrimary.GetFontSize(), edit.font().GetFontSize());
  int left = 0, right = 0;
  edit.GetHorizontalInsets(&left, &right);
  EXPECT_EQ(12, left);
  EXPECT_EQ(12, right);
}

TEST_F(KessamoStyledControlsInteractiveTest, ComboboxAndSearchListAreOneControlHigh) {
  for (bool editable : {false, true}) {
    // Names the editable or read-only round in a failure message.
    SCOPED_TRACE(editable);
    // Declared inside the loop, so each round's combobox is deleted with its own root.
    views::View root;
    auto* combobox = new KessamoCombobox(editable);
    root.AddChildView(combobox);
    combobox->AddItem(u"1920x1080", 0);
    combobox->SetSelectedIndex(0);
    EXPECT_EQ(kCtrlHeight, combobox->GetPreferredSize().height());
    EXPECT_EQ(0xFFD7D7D7u, combobox->GetCurrentBorderColor());
  }
  views::View root;
  // No delegate and no side view are needed, because nothing is typed or searched here.
  auto* search = new KessamoSearchListView(nullptr, nullptr, 0);
  root.AddChildView(search);
  EXPECT_EQ(kCtrlHeight, search->GetPreferredSize().height());
  EXPECT_EQ(kFontPrimary.GetFontSize(), search->edit()->font().GetFontSize());
  int left = 0, right = 0;
  search->edit()->GetHorizontalInsets(&left, &right);
  EXPECT_EQ(12, left);
  EXPECT_EQ(12, right);
}

// The darkest pixel inside |view|'s bounds in |window|, as 0xRRGGBB.
uint32_t DarkestPixel(views::Widget* window, views::View* view) {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window->GetNativeWindow()));
  // Turns screen coordinates into window ones: a view at (210, 210) in a window at (200, 200) is
  // read from (10, 10).
  const gfx::Rect area = view->GetBoundsInScreen() - window->GetWindowBoundsInScreen().OffsetFromOrigin();
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_window, area.x(), area.y(), area.width(), area.height());
  // A failed capture counts as white, which fails the checks for dark text.
  if (!pixbuf)
    return 0xFFFFFF;
  uint32_t darkest = 0xFFFFFF;
  // The sum of three full channels, 765, so any pixel that is not pure white replaces the start
  // value.
  int darkest_sum = 3 * 255;
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
    for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
      // Rows can be padded, so the row stride is used instead of width times channels. Only the
      // first three bytes of a pixel are read; an alpha byte, if present, is skipped.
      const guchar* p = pixels + y * stride + x * channels;
      if (p[0] + p[1] + p[2] < darkest_sum) {
        darkest_sum = p[0] + p[1] + p[2];
        darkest = p[0] << 16 | p[1] << 8 | p[2];
      }
    }
  }
  // The capture returned a new reference, which is released here; the result was already copied
  // into an integer.
  g_object_unref(pixbuf);
  return darkest;
}

// What the streamer typed stands out dark on white in every kind of input
// field; only the placeholder is light.
TEST_F(KessamoStyledControlsInteractiveTest, TypedTextIsDarkAndThePlaceholderLight) {
  views::View* contents = nullptr;
  views::Widget* widget = ShowHostWindow(gfx::Rect(200, 200, 360, 200), &contents);
  auto* edit = new KessamoNativeEditView;
  auto* placeholder = new KessamoNativeEditView;
  auto* field = new KessamoTextfieldView(nullptr);
  // The contents view owns the three fields from here on.
  for (views::View* view : std::initializer_list<views::View*>{edit, placeholder, field})
    contents->AddChildView(view);
  edit->SetText(u"直播间 8888");
  placeholder->SetPlaceholder(u"请输入 8888");
  field->textfield()->SetText(u"直播间 8888");
  // The rows start 50 pixels apart, so that each capture holds one field.
  edit->SetBounds(10, 10, 300, kCtrlHeight);
  placeholder->SetBounds(10, 60, 300, kCtrlHeight);
  field->SetBounds(10, 110, 300, kCtrlHeight);
  contents->Layout();
  // Lets the window draw before its pixels are read back.
  RunFor(300);
  SaveScreenshot(widget->GetNativeWindow(), "kessamo_input_text_colours");
  // The brightest channel separates dark greys from strong colours: the text colour 0x536777 gives
  // 0x77, below 0x80, whereas the active border's 0x0EBEFF gives 0xFF and does not pass for dark.
  auto brightest_channel = [](uint32_t rgb) { return std::max({rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF}); };
  EXPECT_LT(brightest_channel(DarkestPixel(widget, edit)), 0x80u) << std::hex << DarkestPixel(widget, edit);
  EXPECT_LT(brightest_channel(DarkestPixel(widget, field)), 0x80u) << std::hex << DarkestPixel(widget, field);
  // The placeholder's and the idle border's 0xD7D7D7 both give 0xD7, above the bound, so a single
  // darker stroke would fail this.
  EXPECT_GT(brightest_channel(DarkestPixel(widget, placeholder)), 0xC0u)
      << std::hex << DarkestPixel(widget, placeholder);
}

}  // namespace
