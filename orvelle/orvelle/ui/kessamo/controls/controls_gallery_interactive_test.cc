// Every program control in its states in one real window under the test
// display; the screenshot is kept as an artifact to look at.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/files/file_path.h"
#include "orvelle/orvelle/ui/controls/button_states.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_progress_bar.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/test_images.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_capsule_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_text_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_state_label.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/resource/resource_bundle.h"
#include "ui/views/background.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_test_util.h"

namespace {

using State = views::CustomButton::ButtonState;

// The grid is tuned to the 700 px window: four columns end at 150 + 4 * 130 = 670, and the eleven
// captioned rows take up 11 * 44 = 484, which leaves room for the placeholder below. A wider
// column or another row needs these sums done again.
constexpr int kColumn = 130;
constexpr int kRow = 44;
constexpr int kLeft = 150;

// Builds one frameless window with a white contents view that the test fills from top to bottom.
// row_ is the cursor: adding a caption moves it on, and Place() puts views at the y which that
// call returned.
class ControlsGalleryTest : public views::test::WidgetTest {
 protected:
  void SetUp() override {
    ui::ResourceBundle::SetResourcesDirectory(
        base::FilePath(std::string(std::getenv("ORVELLE_BUILD_DIR")) + "/out"));
    // The result is the locale that was really loaded, so a fallback to another language stops the
    // test here, before a window is made.
    ASSERT_EQ("zh-CN", ui::ResourceBundle::InitSharedInstanceWithLocale("zh-CN"));
    widget_ = new views::Widget;
    views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
    params.bounds = gfx::Rect(0, 0, 700, 700);
    widget_->Init(params);
    contents_ = new views::View;
    contents_->set_background(views::Background::CreateSolidBackground(SK_ColorWHITE));
    widget_->SetContentsView(contents_);
  }
  void TearDown() override {
    // The widget goes first, taking its view tree with it. The loop then runs on briefly so that
    // work left over from the close is done while the resource bundle still exists.
    widget_->CloseNow();
    RunFor(20);
    ui::ResourceBundle::CleanupSharedInstance();
  }

  // A caption at the row's start, then the views.
  int AddRowTitle(const base::string16& title) {
    auto* label = new OrvelleLabel(title);
    ApplyLabelStyleNormalDark(label);
    label->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
    label->SetBounds(10, row_ * kRow + 8, kLeft - 20, 30);
    contents_->AddChildView(label);
    // The old row_ gives the y and is then moved on: the first call returns 8, the second 52,
    // level with the caption just added.
    return row_++ * kRow + 8;
  }
  // Uses the view's preferred size but caps the width at 120 px, so that a long text leaves a 10
  // px gap to the next column instead of running into it.
  void Place(views::View* view, int column, int y) {
    gfx::Size size = view->GetPreferredSize();
    contents_->AddChildView(view);
    view->SetBounds(kLeft + column * kColumn, y, std::min(size.width(), kColumn - 10),
                    size.height());
    view->Layout();
  }
  // One button per state; disabled is the view's, the rest are set.
  template <typename Make>
  int AddStateRow(const base::string16& title, Make make) {
    int y = AddRowTitle(title);
    for (int i = 0; i < 4; ++i) {
      // |make| has to return a new button on each call, since all four are added to the window
      // side by side.
      views::CustomButton* button = make();
      Place(button, i, y);
      if (kButtonStates[i] == views::CustomButton::STATE_DISABLED)
        button->SetEnabled(false);
      else
        button->SetState(kButtonStates[i]);
    }
    return y;
  }

  views::Widget* widget_ = nullptr;
  views::View* contents_ = nullptr;
  int row_ = 0;
};

TEST_F(ControlsGalleryTest, EveryControlInEveryState) {
  int default_row = AddStateRow(u"默认按钮 16", [] {
    return new KessamoActionLabelButton(nullptr, u"确定", kStyleDefault);
  });
  AddStateRow(u"描边按钮 17", [] {
    return new KessamoActionLabelButton(nullptr, u"取消", kStyleOutlined);
  });
  AddStateRow(u"功能按钮 18", [] {
    return new KessamoFunctionLabelButton(nullptr, u"设置", kStyleFunction);
  });
  AddStateRow(u"浅色按钮 21", [] { return new KessamoLabelButton(nullptr, u"浅色", kStyleLight); });
  AddStateRow(u"工具包样式 0", [] {
    auto* button = new OrvelleLabelButton(nullptr, u"蓝色");
    button->SetStyle(0, false);
    return button;
  });
  AddStateRow(u"文字按钮", [] { return new KessamoTextButton(nullptr, u"查看更多"); });
  AddStateRow(u"胶囊按钮", [] { return new KessamoCapsuleButton(nullptr, u"全部"); });
  AddStateRow(u"复选框", [] { return new KessamoCheckbox(u"记住我"); });

  int y = AddRowTitle(u"选中");
  auto* checked_box = new KessamoCheckbox(u"已选中");
  checked_box->SetChecked(true);
  Place(checked_box, 0, y);
  auto* radio = new KessamoRadioButton(u"单选", 1);
  radio->SetChecked(true);
  Place(radio, 1, y);
  auto* capsule = new KessamoCapsuleButton(nullptr, u"已选");
  capsule->SetSelected(true);
  Place(capsule, 2, y);
  // The literal is above the range of int, so the cast spells out the conversion to the signed
  // type.
  auto* swatch = new KessamoColorRadioButton(2, static_cast<int>(0xFFFF709E));
  swatch->SetChecked(true);
  Place(swatch, 3, y);

  y = AddRowTitle(u"标签与等级");
  auto* grey = new KessamoLabel(u"小号灰色文字");
  Place(grey, 0, y + 6);
  auto* level = new KessamoUpLevelLabel;
  level->SetLevel(12);
  Place(level, 1, y + 6);
  auto* high = new KessamoUpLevelLabel;
  high->SetLevel(31);
  Place(high, 2, y + 6);
  auto* with_image = new OrvelleLabel(u"带图标的标签");
  with_image->SetImage(GetImageSkiaNamed(IDR_SELECTION_MARK));
  Place(with_image, 3, y + 6);

  y = AddRowTitle(u"头像与进度");
  auto* avatar = new KessamoAvatarView;
  avatar->SetAvatarImage(orvelle::SolidImage(64, 64, 0xFF0EBEFF));
  avatar->SetBadge(KessamoAvatarView::kBadgeVerified);
  Place(avatar, 0, y);
  auto* default_avatar = new KessamoAvatarView;
  Place(default_avatar, 1, y);
  auto* progress = new OrvelleProgressBar;
  progress->SetCustomPaint(6, 0xFF0EBEFF, 0xFFEDF1F5);
  progress->SetValue(0.6);
  // The bounds are set by hand, so the bar is 120 by 12 px at x = 410 whatever its preferred size.
  contents_->AddChildView(progress);
  progress->SetBounds(kLeft + 2 * kColumn, y + 8, kColumn - 10, 12);
  auto* image_text = new KessamoImageTextButton(nullptr, u"美颜");
  image_text->SetImage(views::CustomButton::STATE_NORMAL, *GetImageSkiaNamed(IDR_HOVER_TIP));
  Place(image_text, 3, y);
  auto* placeholder = new KessamoStateLabel;
  placeholder->SetStateText(kListPlaceholderEmpty, u"暂无数据", false);
  placeholder->SetColorMode(false, 0xFF8D9AA4);
  placeholder->SetState(kListPlaceholderEmpty, false);
  contents_->AddChildView(placeholder);
  // row_ is 11 by now, so the placeholder starts at 11 * 44 + 16 = 500 and ends at 660, inside the
  // window.
  placeholder->SetBounds(kLeft, row_ * kRow + 16, 300, 160);

  widget_->Show();
  GtkWidget* window = GTK_WIDGET(widget_->GetNativeWindow());
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(window); }));
  // A mapped window need not have painted its controls yet, so the loop runs on before pixels are
  // read. The screenshot is saved ahead of the colour checks, so it exists even when one of them
  // fails.
  RunFor(300);
  SaveScreenshot(window, "controls_gallery");

  // The window's own pixels: the default button's fill beside its text, and
  // the disabled one in the native colours.
  GdkWindow* gdk_window = gtk_widget_get_window(window);
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_window, 0, 0, 700, 700);
  ASSERT_TRUE(shot);
  // Rows may be padded and a pixel may have three or four channels, so the address is worked out
  // from the row stride and the channel count.
  auto pixel = [&](int x, int y) {
    const guchar* p = gdk_pixbuf_get_pixels(shot) + y * gdk_pixbuf_get_rowstride(shot) +
                      x * gdk_pixbuf_get_n_channels(shot);
    return SkColorSetRGB(p[0], p[1], p[2]);
  };
  // default_row is 8, so the samples lie at y = 23: x = 154 is just inside the first button, x =
  // 284 just inside the second, and x = 145 in the gap between the caption, which ends at 140, and
  // the first button. EXPECT lets the test go on to release the pixbuf after a mismatch.
  EXPECT_EQ(SkColorSetRGB(0x0E, 0xBE, 0xFF), pixel(kLeft + 4, default_row + 15));
  EXPECT_EQ(SkColorSetRGB(0x00, 0x9B, 0xD5), pixel(kLeft + kColumn + 4, default_row + 15));
  EXPECT_EQ(SK_ColorWHITE, pixel(kLeft - 5, default_row + 15));
  g_object_unref(shot);
}

}  // namespace
