// The native edit in a real window on the test display, typed into with
// xdotool.
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "orvelle/orvelle/ui/controls/input_test_util.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/widget.h"

namespace {

using base::UTF16ToUTF8;

// Keeps what the edit reports, so a test can wait on a count or compare texts after real key
// presses. It changes nothing unless a veto character is set.
class RecordingController : public TarkamiNativeEditController {
 public:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override {
    contents.push_back(UTF16ToUTF8(text));
  }
  bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) override {
    if (message.type == NativeEditMessageType::kChar)
      ++chars;
    // Shift is left out so that a character needing it still counts as one key press.
    if (message.type == NativeEditMessageType::kKeyDown && message.key_code != ui::VKEY_SHIFT)
      ++key_downs;
    if (message.type == NativeEditMessageType::kSetFocus)
      ++focus_gained;
    if (message.type == NativeEditMessageType::kKillFocus)
      ++focus_lost;
    // True lets the message go on to the control, false keeps it back. The counters above have
    // already run, so a vetoed character is still counted.
    return !(message.type == NativeEditMessageType::kChar && message.character == veto);
  }

  // The whole text after each reported change, in UTF-8, not just the piece that was typed.
  std::vector<std::string> contents;
  int chars = 0;
  int key_downs = 0;
  int focus_gained = 0;
  int focus_lost = 0;
  // The one character to hold back; at 0 ordinary typing passes untouched.
  char16_t veto = 0;
};

// Makes the filter's refusals countable, since a refused character or paste leaves no trace in the
// text.
class CountingEdit : public TarkamiNativeEditView {
 public:
  int invalid_inputs = 0;

 protected:
  void OnInvalidInput() override { ++invalid_inputs; }
};

// Each test builds an edit, puts it in a window with Show, then drives it through the display with
// clicks and keys. Those arrive through the event loop, so results are polled with RunUntil, or
// given time with RunFor when nothing is expected to happen.
class NativeEditTest : public InputWindowTest {
 protected:
  // A 360x160 window with |edit| at |bounds|.
  void Show(TarkamiNativeEditView* edit, const gfx::Rect& bounds = gfx::Rect(20, 20, 240, 32)) {
    widget_ = ShowHostWindow(gfx::Rect(40, 40, 360, 160), &contents_);
    edit->SetBoundsRect(bounds);
    // The controller is set before the edit joins the window, so it also hears what happens while
    // the native control is created.
    edit->set_controller(&controller_);
    contents_->AddChildView(edit);
    // The native control exists only once the edit is in a widget, and clicks and keys can reach
    // it only when it is mapped.
    ASSERT_TRUE(RunUntil([&] { return edit->native_edit() && gtk_widget_get_mapped(edit->native_edit()); }));
    RunFor(50);
  }

  void ClickInto(TarkamiNativeEditView* edit) {
    ClickAt(edit->GetBoundsInScreen().CenterPoint(), widget_);
  }

  void FocusAndWait(TarkamiNativeEditView* edit) {
    ClickInto(edit);
    ASSERT_TRUE(RunUntil([&] { return edit->IsFocused(); }));
  }

  void SetClipboard(const std::string& text) {
    // The -1 makes GTK measure the string up to its terminating NUL. This process then owns the
    // clipboard, so the loop has to run for the claim to take effect.
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(), -1);
    RunFor(30);
  }

  void TearDown() override {
    // Null when a test closed its window itself. The window goes first, while the controller its
    // edit points to, a member of this fixture, is still alive.
    if (widget_)
      widget_->CloseNow();
    RunFor(20);
    InputWindowTest::TearDown();
  }

  RecordingController controller_;
  views::Widget* widget_ = nullptr;
  views::View* contents_ = nullptr;
};

TEST_F(NativeEditTest, ChineseTextTypedIntoTheEditArrives) {
  auto* edit = new TarkamiNativeEditView;
  Show(edit);
  FocusAndWait(edit);

  Type("直播abc 弹幕");
  ASSERT_TRUE(RunUntil([&] { return edit->GetText() == u"直播abc 弹幕"; }))
      << UTF16ToUTF8(edit->GetText());
  EXPECT_EQ("直播abc 弹幕", controller_.contents.back());
  // One message per character: two Chinese, three Latin, a space and two Chinese make 8, which is
  // also the selection's end below.
  EXPECT_EQ(8, controller_.chars);
  SaveScreenshot(widget_->GetNativeWindow(), "native_edit_chinese");

  // Ctrl+A selects everything.
  ASSERT_TRUE(XdoTool("key ctrl+a"));
  ASSERT_TRUE(RunUntil([&] {
    int start = 0, end = 0;
    edit->GetSelection(&start, &end);
    return start == 0 && end == 8;
  }));
}

TEST_F(NativeEditTest, ControllerCanKeepACharacterFromTheControl) {
  auto* edit = new TarkamiNativeEditView;
  controller_.veto = u'x';
  Show(edit);
  FocusAndWait(edit);
  Type("axbx");
  // The count reaches 4 although two characters are vetoed, which shows that all the typing has
  // arrived before the text is checked.
  ASSERT_TRUE(RunUntil([&] { return controller_.chars == 4; }));
  RunFor(50);
  EXPECT_EQ(u"ab", edit->GetText());
}

TEST_F(NativeEditTest, NumberFilterHoldsAgainstTypingAndPasting) {
  auto* edit = new CountingEdit;
  edit->SetInputFlags(true, true, true);
  Show(edit);
  FocusAndWait(edit);

  Type(".-1a2.3.-");
  // Waits on key presses because the edit consumes refused characters before the controller can
  // count them. Nine keys go down and five characters stay.
  ASSERT_TRUE(RunUntil([&] { return controller_.key_downs == 9; }));
  RunFor(50);
  // The leading point, the letter, the second point and the late minus
  // are refused.
  EXPECT_EQ(u"-12.3", edit->GetText());
  EXPECT_EQ(4, edit->invalid_inputs);

  // A paste that would make the text a non-number pastes nothing.
  SetClipboard("45x");
  ASSERT_TRUE(XdoTool("key ctrl+v"));
  RunFor(150);
  EXPECT_EQ(u"-12.3", edit->GetText());
  EXPECT_EQ(5, edit->invalid_inputs);

  SetClipboard("45");
  ASSERT_TRUE(XdoTool("key ctrl+v"));
  // The caret is still at the end, so 45 is appended to -12.3 and the result is a valid number.
  ASSERT_TRUE(RunUntil([&] { return edit->GetText() == u"-12.345"; }))
      << UTF16ToUTF8(edit->GetText());

  // Pasting over the whole selection is judged on the text it leaves.
  edit->SelectAll();
  // Merely appended, this would give -12.345-0.5 and be refused; replacing the selection it leaves
  // -0.5, so the refusal count stays at 5.
  SetClipboard("-0.5");
  ASSERT_TRUE(XdoTool("key ctrl+v"));
  ASSERT_TRUE(RunUntil([&] { return edit->GetText() == u"-0.5"; }))
      << UTF16ToUTF8(edit->GetText());
  EXPECT_EQ(5, edit->invalid_inputs);
}

TEST_F(NativeEditTest, PlaceholderIsTheTextWhileEmptyAndUnfocused) {
  auto* edit = new TarkamiNativeEditView;
  edit->SetPlaceholder(u"请输入房间号");
  // A second edit to take the focus away. It has no controller, so the focus counts come from the
  // first edit alone.
  auto* other = new TarkamiNativeEditView;
  Show(edit);
  other->SetBounds(20, 80, 240, 32);
  contents_->AddChildView(other);
  ASSERT_TRUE(RunUntil([&] { return other->native_edit() && gtk_widget_get_mapped(other->native_edit()); }));

  EXPECT_EQ(u"请输入房间号", edit->GetText());
  SaveScreenshot(widget_->GetNativeWindow(), "native_edit_placeholder");
  FocusAndWait(edit);
  EXPECT_EQ(u"", edit->GetText());
  EXPECT_EQ(1, controller_.focus_gained);

  Type("12");
  ASSERT_TRUE(RunUntil([&] { return edit->GetText() == u"12"; }));
  FocusAndWait(other);
  EXPECT_EQ(1, controller_.focus_lost);
  // Losing the focus writes the placeholder only into an empty edit, so typed text survives.
  EXPECT_EQ(u"12", edit->GetText());

  edit->SetText(u"");
  FocusAndWait(edit);
  FocusAndWait(other);
  EXPECT_EQ(u"请输入房间号", edit->GetText());
}

// The limit is on what is typed: a longer placeholder shows whole.
TEST_F(NativeEditTest, APlaceholderLongerThanTheLimitShowsWholeAndTypingStaysWithinIt) {
  auto* edit = new TarkamiNativeEditView;
  edit->SetMaxLength(3);
  edit->SetInputFlags(true, false, false);
  // Five characters with a minus: typed, this would break both the limit of 3 and the digits-only
  // filter, but text the program writes passes by both.
  edit->SetPlaceholder(u"1-720");
  auto* other = new TarkamiNativeEditView;
  Show(edit);
  other->SetBounds(20, 80, 240, 32);
  contents_->AddChildView(other);
  ASSERT_TRUE(RunUntil([&] { return other->native_edit() && gtk_widget_get_mapped(other->native_edit()); }));
  EXPECT_EQ(u"1-720", edit->GetText());

  FocusAndWait(edit);
  EXPECT_EQ(u"", edit->GetText());
  Type("72056");
  // All five characters reach the controller; the limit cuts afterwards, in the control, and
  // leaves 720.
  ASSERT_TRUE(RunUntil([&] { return controller_.chars == 5; }));
  RunFor(50);
  EXPECT_EQ(u"720", edit->GetText());
  // A digit, so the number filter has no objection and only the full length keeps it out.
  SetClipboard("9");
  ASSERT_TRUE(XdoTool("key ctrl+v"));
  RunFor(150);
  EXPECT_EQ(u"720", edit->GetText());

  edit->SetText(u"");
  FocusAndWait(other);
  EXPECT_EQ(u"1-720", edit->GetText());
  SaveScreenshot(widget_->GetNativeWindow(), "native_edit_long_placeholder");
}

TEST_F(NativeEditTest, DisabledEditNeverKeepsTheFocus) {
  // A focusable ancestor filling the window, to receive the focus that the disabled edit refuses.
  // The edit goes inside it, which is why Show, adding straight to the contents, is not used.
  auto* holder = new views::View;
  holder->set_focusable(true);
  holder->SetBounds(0, 0, 360, 160);
  auto* edit = new TarkamiNativeEditView;
  edit->SetBounds(20, 20, 240, 32);
  edit->set_controller(&controller_);
  holder->AddChildView(edit);
  widget_ = ShowHostWindow(gfx::Rect(40, 40, 360, 160), &contents_);
  contents_->AddChildView(holder);
  ASSERT_TRUE(RunUntil([&] { return edit->native_edit() && gtk_widget_get_mapped(edit->native_edit()); }));
  RunFor(50);

  edit->SetEnabled(false);
  EXPECT_TRUE(edit->enabled());  // the kit's state stays
  edit->RequestFocus();
  EXPECT_EQ(holder, widget_->GetFocusManager()->GetFocusedView());
  EXPECT_FALSE(edit->IsFocused());

  ClickInto(edit);
  RunFor(100);
  EXPECT_FALSE(edit->IsFocused());
  Type("z");
  RunFor(100);
  EXPECT_EQ(u"", edit->GetText());

  edit->SetEnabled(true);
  FocusAndWait(edit);
  // Disabling an edit that has the keyboard must hand the focus to the ancestor at once; the
  // checks below run without waiting.
  edit->SetEnabled(false);
  EXPECT_FALSE(edit->IsFocused());
  EXPECT_EQ(holder, widget_->GetFocusManager()->GetFocusedView());
}

// Moves the focus to |next| when the edit loses the keyboard, as a form
// leaving its edit mode does.
class FocusPassingController : public TarkamiNativeEditController {
 public:
  bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) override {
    // Moves the focus from inside the focus-loss message, so during a close the request comes
    // while the window is going away.
    if (message.type == NativeEditMessageType::kKillFocus && next)
      next->RequestFocus();
    return true;
  }

  views::View* next = nullptr;
};

// The window goes while an edit holds the keyboard: by the window
// manager's close button, by Close() and by CloseNow(), for a one-line and
// a multi-line edit. GTK criticals are fatal in this binary, so a focus
// left on the disposed window aborts it.
TEST_F(NativeEditTest, WindowClosesWhileTheEditHasTheKeyboard) {
  for (bool multi_line : {false, true}) {
    for (CloseWay way : {CloseWay::kFrameButton, CloseWay::kClose, CloseWay::kCloseNow}) {
      SCOPED_TRACE(testing::Message() << "multi-line " << multi_line << " way "
                                      << static_cast<int>(way));
      FocusPassingController passing;
      auto* edit = new TarkamiNativeEditView;
      edit->SetMultiline(multi_line, false, false);
      Show(edit);
      // Replaces the recording controller that Show installed, so the focus loss on closing
      // reaches the one that passes the focus on.
      edit->set_controller(&passing);
      auto* next = new views::View;
      next->set_focusable(true);
      next->SetBounds(20, 80, 240, 32);
      contents_->AddChildView(next);
      passing.next = next;
      FocusAndWait(edit);
      Type("ab");
      ASSERT_TRUE(RunUntil([&] { return edit->GetText() == u"ab"; }));

      views::Widget* widget = widget_;
      // Cleared before closing, so TearDown does not close a window that is already gone.
      widget_ = nullptr;
      EXPECT_TRUE(CloseAndWait(widget, way));
      RunFor(50);
    }
  }
}

TEST_F(NativeEditTest, MultiLineEditKeepsEnterAndSetTextBeforeTheWindow) {
  auto* edit = new TarkamiNativeEditView;
  edit->SetMultiline(true, true, false);
  // No native control exists yet, so the text is stored and must appear when Show brings about its
  // creation.
  edit->SetText(u"第一行");
  Show(edit, gfx::Rect(20, 20, 240, 100));
  EXPECT_EQ(u"第一行", edit->GetText());
  FocusAndWait(edit);
  // An empty selection at 3, the length of the first line, puts the caret at its end, so Return
  // starts a new line there instead of splitting the text.
  edit->SelectRange(3, 3, false);
  ASSERT_TRUE(XdoTool("key Return"));
  Type("第二行");
  ASSERT_TRUE(RunUntil([&] { return edit->GetText() == u"第一行\n第二行"; }))
      << UTF16ToUTF8(edit->GetText());
  SaveScreenshot(widget_->GetNativeWindow(), "native_edit_multiline");
}

}  // namespace
