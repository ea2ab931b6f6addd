// The message box on the test display: answered by keyboard and mouse,
// one box per title, message and buttons, and its fixed layout.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/controls/window_test_util.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/desktop_open_failed_box.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/screen.h"
#include "ui/views/widget/widget.h"

namespace {

// A plain delegate with no content, there to give the boxes a real parent window.
class MainWindow : public OrvelleWidgetDelegate {
 public:
  MainWindow() : OrvelleWidgetDelegate(gfx::ImageSkia(), u"主窗口", 7) {}
};

// Gives each test a visible main window and helpers to find and answer boxes. Windows, keys and
// posted results arrive through the message loop, so tests wait with RunUntil before they look.
class MessageBoxTest : public ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    // Done before a test opens a box, since the box's buttons are built with these styles.
    KessamoLabelButton::RegisterStyles();
    main_ = new MainWindow;
    auto* widget = new views::Widget;
    views::Widget::InitParams params;
    params.bounds = gfx::Rect(20, 20, 800, 600);
    params.native_widget = new OrvelleNativeWidget(widget);
    OrvelleWidgetDelegate::ShowWindow(main_, widget, params, true, false);
    ASSERT_TRUE(RunUntil([widget] { return widget->IsVisible(); }));
    // For code that asks for the main window itself instead of being handed a parent, as
    // ShowRenameFailedMessageBox does.
    OrvelleWidgetDelegate::SetMainWindowProvider(
        [widget] { return widget->GetNativeWindow(); });
  }
  gfx::NativeView parent() { return main_->GetWidget()->GetNativeView(); }

  // The open box over the main window (the innermost one), or null.
  KessamoMessageBox* OpenBox() {
    // The cast relies on the tests opening nothing but message boxes over the main window.
    gfx::NativeWindow child = main_->GetModalChild();
    return child ? static_cast<KessamoMessageBox*>(GetWidgetDelegateFromWindow(child)) : nullptr;
  }

  // Needs a box that is open with a native window. The ASSERT ends this helper alone; the test
  // that called it goes on to its own checks.
  void Key(KessamoMessageBox* box, const char* key) {
    RunFor(150);
    std::string xid = WindowXid(box->GetWidget()->GetNativeWindow());
    ASSERT_TRUE(XdoTool("windowfocus --sync " + xid + " key --window " + xid + " " + key));
  }

  // A closure that records every result it gets.
  KessamoMessageBox::ResultClosure Recorder(std::vector<std::wstring>* results) {
    // The callback stores results through its bound pointer and ignores data. The vector must
    // outlive the posted result, so each test waits for the results it expects before it returns.
    KessamoMessageBox::ResultClosure closure;
    closure.callback = base::Bind(
        [](std::vector<std::wstring>* results, const std::wstring& result, void* data) {
          results->push_back(result);
        },
        results);
    closure.data = results;
    return closure;
  }

  MainWindow* main_ = nullptr;
};

// Pins the key's exact form: UTF-16 units, low byte first. The last case hashes six bytes, 61 00
// 3D D8 00 DE, as U+1F600 splits into the surrogates D83D and DE00.
TEST_F(MessageBoxTest, KeyIsBase64OfSha1OfUtf16) {
  EXPECT_EQ("mncqpmZK2fwWnHDFZb75re/e4Bk=",
            KessamoMessageBox::MakeKey(L"提示", L"删除场景？", L"确定,取消"));
  EXPECT_EQ("2jmj7l5rSw0yVb/vlWAYkK/YBwk=", KessamoMessageBox::MakeKey(L"", L"", L""));
  // Outside the basic plane: two UTF-16 units.
  EXPECT_EQ("wrSUqhgMmFrCJC1NnKSl36sseHI=", KessamoMessageBox::MakeKey(L"a", L"\U0001F600", L""));
}

// The first two boxes have the same texts, so the second can open only because the first left the
// table when it closed.
TEST_F(MessageBoxTest, AnsweredByKeyboardAndMouse) {
  std::vector<std::wstring> results;
  KessamoMessageBox::ResultClosure closure = Recorder(&results);

  // Enter presses the first button.
  KessamoMessageBox::Show(parent(), L"提示", L"删除这个场景吗？", L"确定,取消", nullptr, &closure, 1);
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  RunFor(150);
  SaveScreenshot(OpenBox()->GetWidget()->GetNativeWindow(), "message_box_two_buttons");
  Key(OpenBox(), "Return");
  // Waits for the closure and not for the window, as the result is posted after the box has
  // started to go.
  ASSERT_TRUE(RunUntil([&results] { return results.size() == 1; }));
  EXPECT_EQ(L"确定", results[0]);
  EXPECT_FALSE(OpenBox());

  // Escape closes with no result.
  KessamoMessageBox::Show(parent(), L"提示", L"删除这个场景吗？", L"确定,取消", nullptr, &closure, 1);
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  Key(OpenBox(), "Escape");
  // Closing without a button still calls the closure once, with an empty text.
  ASSERT_TRUE(RunUntil([&results] { return results.size() == 2; }));
  EXPECT_EQ(L"", results[1]);

  // A click on the second button passes its caption as written.
  KessamoMessageBox::Show(parent(), L"提示", L"删除这个场景吗？", L"OK, Cancel", nullptr, &closure, 1);
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  // Gives the window time to settle before the button's screen position is read.
  RunFor(150);
  const views::View* second = OpenBox()->button_row()->child_at(1);
  // xdotool moves the pointer in screen coordinates, so the button's bounds are taken in those
  // too.
  gfx::Point centre = second->GetBoundsInScreen().CenterPoint();
  ASSERT_TRUE(XdoTool("mousemove " + std::to_string(centre.x()) + " " + std::to_string(centre.y()) +
                      " click 1"));
  ASSERT_TRUE(RunUntil([&results] { return results.size() == 3; }));
  // The space after the comma belongs to the caption; callers that compare results have to expect
  // it.
  EXPECT_EQ(L" Cancel", results[2]);
}

TEST_F(MessageBoxTest, OneBoxPerTitleMessageAndButtons) {
  // One recorder for each request, so a result delivered to the wrong closure would show.
  std::vector<std::wstring> first, second, other;
  KessamoMessageBox::ResultClosure first_closure = Recorder(&first);
  KessamoMessageBox::ResultClosure second_closure = Recorder(&second);
  KessamoMessageBox::ResultClosure other_closure = Recorder(&other);

  KessamoMessageBox::Show(parent(), L"提示", L"网络已断开", L"确定", nullptr, &first_closure, 1);
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  KessamoMessageBox* box = OpenBox();
  std::string key = KessamoMessageBox::MakeKey(L"提示", L"网络已断开", L"确定");
  EXPECT_TRUE(KessamoMessageBox::IsShowing(key));

  KessamoMessageBox::Show(parent(), L"提示", L"网络已断开", L"确定", nullptr, &second_closure, 1);
  // Nothing is expected to happen, so there is no condition to wait for; the loop just runs long
  // enough for a second box to appear if one had been made.
  RunFor(100);
  EXPECT_EQ(box, OpenBox());
  // The waiting form gives up at once too.
  EXPECT_EQ(L"", KessamoMessageBox::ShowModal(parent(), L"提示", L"网络已断开", L"确定", nullptr, 1));
  // The same pointer shows that the first box was neither replaced nor covered.
  EXPECT_EQ(box, OpenBox());

  // Other buttons make another box, over the first.
  KessamoMessageBox::Show(parent(), L"提示", L"网络已断开", L"重试,取消", nullptr, &other_closure, 1);
  // GetModalChild gives the innermost box, so a pointer other than the first means the new one is
  // on top.
  ASSERT_TRUE(RunUntil([this, box] { return OpenBox() && OpenBox() != box; }));
  OpenBox()->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([&other] { return other.size() == 1; }));

  box->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([&first] { return first.size() == 1; }));
  EXPECT_FALSE(KessamoMessageBox::IsShowing(key));
  RunFor(100);
  // The refused request lost its closure for good: it isn't called even when the box that blocked
  // it closes.
  EXPECT_TRUE(second.empty());

  // Once closed, the same request opens a box again.
  KessamoMessageBox::Show(parent(), L"提示", L"网络已断开", L"确定", nullptr, &second_closure, 1);
  // The key left the table when the first box was destroyed, so this time the closure is kept and
  // gets its result.
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  OpenBox()->GetWidget()->Close();
  ASSERT_TRUE(RunUntil([&second] { return second.size() == 1; }));
}

// The box that gives the log folder's path where no file manager opens it
// stands over the main window's middle; a box without an owner over the
// work area's middle. Both went to the screen's top left corner.
TEST_F(MessageBoxTest, BoxesOpenOverTheMainWindowOrTheWorkAreasMiddle) {
  ShowDesktopOpenFailedBox(orvelle::DesktopOpenKind::kFolder, "/tmp/orvelle-logs");
  KessamoMessageBox* box = OpenBox();
  // Checked straight after the call with no wait, so the box must already be the main window's
  // modal child by then.
  ASSERT_NE(box, nullptr) << "the box is the main window's";
  const gfx::Rect main_bounds = main_->GetWidget()->GetWindowBoundsInScreen();
  EXPECT_EQ(main_bounds.CenterPoint(), box->GetWidget()->GetWindowBoundsInScreen().CenterPoint());
  box->GetWidget()->CloseNow();

  // With no parent the box isn't a child of the main window and OpenBox can't find it; the test
  // looks through GTK's toplevels instead.
  KessamoMessageBox::Show(nullptr, L"提示", L"没有主人的提示", L"确定", nullptr, nullptr, 0);
  views::Widget* lone = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
      GtkWindow* window = GTK_WINDOW(item->data);
      views::Widget* widget = views::Widget::GetWidgetForNativeWindow(window);
      // Leaves out the main window and toplevels that have no widget, aren't visible yet or have
      // no delegate.
      if (widget && widget != main_->GetWidget() && widget->IsVisible() && GetWidgetDelegateFromWindow(window))
        lone = widget;
    }
    // Frees the list alone; the windows in it belong to GTK.
    g_list_free(toplevels);
    return lone != nullptr;
  }));
  const gfx::Rect work_area = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area();
  const gfx::Rect bounds = lone->GetWindowBoundsInScreen();
  // One pixel is allowed for halving odd sizes. A box 401 wide in a work area 1000 wide starts at
  // 299, and its centre is 299 + 200 = 499, not 500.
  EXPECT_LE(std::abs(work_area.CenterPoint().x() - bounds.CenterPoint().x()), 1) << bounds.ToString();
  EXPECT_LE(std::abs(work_area.CenterPoint().y() - bounds.CenterPoint().y()), 1) << bounds.ToString();
  lone->CloseNow();
}

TEST_F(MessageBoxTest, ShowModalWaitsForTheAnswer) {
  // Has to be posted first, because ShowModal doesn't return until the box is answered; the task
  // runs inside its nested loop. The delay gives the box time to open, which Key depends on.
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE, base::Bind([this] { Key(OpenBox(), "Return"); }),
      base::TimeDelta::FromMilliseconds(300));
  std::wstring result =
      KessamoMessageBox::ShowModalWithIconType(parent(), L"提示", L"保存修改吗？", L"保存,不保存", 1);
  EXPECT_EQ(L"保存", result);
}

// Checks that the width stays the same for one, three and four buttons and for short and long
// messages, while the height follows the text.
TEST_F(MessageBoxTest, FixedWidthLayout) {
  struct Case {
    const wchar_t* buttons;
    std::vector<std::u16string> captions;
  } cases[] = {
      {L"确定", {u"确定"}},
      {L"一,二,三,四", {u"一", u"二", u"三", u"四"}},
      // Captions are not trimmed; an empty piece is an empty button.
      {L"a,,b ", {u"a", u"", u"b "}},
  };
  for (const Case& c : cases) {
    // The button text doubles as the message, so each case has a key of its own.
    KessamoMessageBox::Show(parent(), L"布局", c.buttons, c.buttons, nullptr, nullptr, 0);
    ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
    KessamoMessageBox* box = OpenBox();
    EXPECT_EQ(kMessageBoxWidth, box->GetPreferredSize().width());
    const views::View* row = box->button_row();
    // An ASSERT, because the loop below uses the row's count to index the captions.
    ASSERT_EQ(static_cast<int>(c.captions.size()), row->child_count());
    for (int i = 0; i < row->child_count(); ++i) {
      auto* button = static_cast<const KessamoActionLabelButton*>(row->child_at(i));
      EXPECT_STREQ("KessamoActionLabelButton", button->GetClassName());
      EXPECT_EQ(c.captions[i], button->GetText());
    }
    box->GetWidget()->CloseNow();
    RunFor(50);
  }

  // An icon left-aligns the message; a long message makes the box taller only.
  std::wstring long_message(200, L'长');
  KessamoMessageBox::ShowWithIconType(parent(), L"图标", long_message, L"确定", nullptr, 1);
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  KessamoMessageBox* box = OpenBox();
  // ShowWithIconType asks for centred text, so left here proves that the icon overrides it.
  EXPECT_EQ(views::Label::ALIGN_LEFT, box->message_label()->horizontal_alignment());
  gfx::Size long_size = box->GetPreferredSize();
  RunFor(150);
  SaveScreenshot(box->GetWidget()->GetNativeWindow(), "message_box_icon_long_message");
  // Closed before the next box opens, so that OpenBox finds the short one.
  box->GetWidget()->CloseNow();
  RunFor(50);
  KessamoMessageBox::ShowWithIconType(parent(), L"图标", L"短", L"确定", nullptr, 1);
  ASSERT_TRUE(RunUntil([this] { return OpenBox() != nullptr; }));
  gfx::Size short_size = OpenBox()->GetPreferredSize();
  EXPECT_EQ(long_size.width(), short_size.width());
  EXPECT_GT(long_size.height(), short_size.height());
}

}  // namespace
