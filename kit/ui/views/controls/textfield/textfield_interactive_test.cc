// Text fields in real windows on the test display, typed into with xdotool.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/strings/utf_string_conversions.h"
#include "ui/base/events/event.h"
#include "ui/views/background.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/controls/textfield/textfield_controller.h"
#include "ui/views/focus/focus_manager.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_test_util.h"

namespace views {
namespace {

using base::ASCIIToUTF16;
using base::UTF16ToUTF8;
using base::UTF8ToUTF16;

// Records the controller calls; consumes the keys listed in |consume|.
class RecordingController : public TextfieldController {
 public:
  void ContentsChanged(Textfield* sender, const base::string16& new_contents) override {
    contents.push_back(UTF16ToUTF8(new_contents));
    if (on_change)
      on_change(sender);
  }
  bool HandleKeyEvent(Textfield* sender, const ui::KeyEvent& key_event) override {
    if (key_event.type() == ui::ET_KEY_PRESSED)
      pressed.push_back(key_event.key_code());
    for (ui::KeyboardCode code : consume) {
      if (code == key_event.key_code())
        return true;
    }
    return false;
  }

  std::vector<std::string> contents;
  std::vector<ui::KeyboardCode> pressed;
  std::vector<ui::KeyboardCode> consume;
  std::function<void(Textfield*)> on_change;
};

// Exposes the hosted entry.
class TestTextfield : public Textfield {
 public:
  using Textfield::Textfield;
  using Textfield::entry;
};

class TextfieldTest : public test::WidgetTest {
 protected:
  // A window 320x100 with |field| at (20, 30, 200, 30), shown and mapped.
  void Show(TestTextfield* field) {
    widget_ = new Widget;
    Widget::InitParams params(Widget::InitParams::TYPE_WINDOW_FRAMELESS);
    params.bounds = gfx::Rect(0, 0, 320, 100);
    widget_->Init(params);
    View* contents = new View;
    contents->set_background(Background::CreateSolidBackground(SK_ColorWHITE));
    widget_->SetContentsView(contents);
    field->SetBounds(20, 30, 200, 30);
    field->SetController(&controller_);
    contents->AddChildView(field);
    widget_->Show();
    ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(field->entry()); }));
    RunFor(50);
  }

  // Clicks into the field and gives its window the keyboard.
  void FocusByClick(TestTextfield* field) {
    WaitUntilPlaced(field);
    gfx::Point center = field->GetBoundsInScreen().CenterPoint();
    // From outside the window, so that GTK sees the pointer enter.
    ASSERT_TRUE(XdoTool("mousemove --sync 1000 700 mousemove --sync " +
                        std::to_string(center.x()) + " " + std::to_string(center.y()) +
                        " click 1"));
    XdoTool("windowfocus --sync " + WindowXid(widget_->GetNativeWindow()));
    ASSERT_TRUE(RunUntil([&] { return gtk_widget_is_focus(field->entry()); }));
    // Let the release land before the test moves the caret.
    RunFor(100);
  }

  // Waits until GTK gave the entry its view's rectangle.
  void WaitUntilPlaced(TestTextfield* field) {
    gfx::Rect expected = field->ConvertRectToWidget(field->GetLocalBounds());
    ASSERT_TRUE(RunUntil([&] {
      GtkAllocation allocation;
      gtk_widget_get_allocation(field->entry(), &allocation);
      return gtk_widget_get_mapped(field->entry()) && allocation.width == expected.width() &&
             allocation.height == expected.height();
    }));
  }

  // Shows |field| with a focusable view of the views' own beside it, which
  // is returned, and focuses the field.
  View* ShowFocusedWithNext(TestTextfield* field) {
    Show(field);
    auto* next = new View;
    next->set_focusable(true);
    next->SetBounds(240, 30, 40, 30);
    field->parent()->AddChildView(next);
    FocusByProgram(field);
    return next;
  }

  // Focuses the field through the focus manager and gives its window the
  // keyboard.
  void FocusByProgram(TestTextfield* field) {
    WaitUntilPlaced(field);
    field->RequestFocus();
    XdoTool("windowfocus --sync " + WindowXid(widget_->GetNativeWindow()));
    ASSERT_TRUE(RunUntil([&] { return gtk_widget_is_focus(field->entry()); }));
    EXPECT_EQ(field, widget_->GetFocusManager()->GetFocusedView());
  }

  void Type(const std::string& text) {
    ASSERT_TRUE(XdoTool("type --delay 30 '" + text + "'"));
  }

  std::string ClipboardText(GdkAtom selection) {
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(selection));
    std::string result = text ? text : "";
    g_free(text);
    return result;
  }

  void TearDown() override {
    if (widget_)
      widget_->CloseNow();
    RunFor(20);
  }

  RecordingController controller_;
  Widget* widget_ = nullptr;
};

TEST_F(TextfieldTest, TypedKeysReachTheControllerAndTheText) {
  auto* field = new TestTextfield;
  controller_.consume = {ui::VKEY_X};
  Show(field);
  FocusByClick(field);
  EXPECT_EQ(field, widget_->GetFocusManager()->GetFocusedView());

  Type("abxc");
  ASSERT_TRUE(RunUntil([&] { return field->text() == u"abc"; })) << UTF16ToUTF8(field->text());
  // One change per inserted character; the consumed key never reached GTK.
  EXPECT_EQ((std::vector<std::string>{"a", "ab", "abc"}), controller_.contents);
  EXPECT_EQ((std::vector<ui::KeyboardCode>{ui::VKEY_A, ui::VKEY_B, ui::VKEY_X, ui::VKEY_C}),
            controller_.pressed);

  ASSERT_TRUE(XdoTool("key BackSpace"));
  ASSERT_TRUE(RunUntil([&] { return field->text() == u"ab"; }));
  EXPECT_EQ("ab", controller_.contents.back());
  RunFor(50);
  SaveScreenshot(widget_->GetNativeWindow(), "textfield_typed");
}

TEST_F(TextfieldTest, ProgramChangesAreToldOnceAndOnlyWhenTheTextChanges) {
  auto* field = new TestTextfield;
  Show(field);

  field->SetText(u"hello");
  EXPECT_EQ((std::vector<std::string>{"hello"}), controller_.contents);
  EXPECT_EQ(u"hello", field->text());
  field->SetText(u"hello");
  EXPECT_EQ(1u, controller_.contents.size());
  field->AppendText(u"!");
  EXPECT_EQ("hello!", controller_.contents.back());

  // A controller that rewrites the text from inside the notification (a
  // clamp to 1920) settles on the rewritten text.
  controller_.contents.clear();
  controller_.on_change = [](Textfield* sender) {
    if (sender->text().size() > 1 && std::stoi(UTF16ToUTF8(sender->text())) > 1920)
      sender->SetText(u"1920");
  };
  field->SetText(u"4000");
  EXPECT_EQ(u"1920", field->text());
  EXPECT_EQ((std::vector<std::string>{"4000", "1920"}), controller_.contents);

  // Selection and the length limit work on the program's text as well.
  controller_.on_change = nullptr;
  field->SelectAll(false);
  EXPECT_TRUE(field->HasSelection());
  EXPECT_EQ(u"1920", field->GetSelectedText());
  field->ClearSelection();
  EXPECT_FALSE(field->HasSelection());
  field->SetMaxLength(3);
  field->SetText(u"abcdef");
  EXPECT_EQ(u"abc", field->text());
}

TEST_F(TextfieldTest, LengthLimitAndReadOnlyHoldAgainstTyping) {
  auto* field = new TestTextfield;
  field->SetMaxLength(3);
  Show(field);
  FocusByClick(field);
  Type("abcde");
  ASSERT_TRUE(RunUntil([&] { return controller_.pressed.size() == 5; }));
  RunFor(50);
  EXPECT_EQ(u"abc", field->text());

  field->SetReadOnly(true);
  controller_.contents.clear();
  Type("z");
  ASSERT_TRUE(RunUntil([&] { return controller_.pressed.size() == 6; }));
  RunFor(50);
  // The controller still sees the key (the hotkey field relies on it); the
  // text stays.
  EXPECT_EQ(u"abc", field->text());
  EXPECT_TRUE(controller_.contents.empty());
}

TEST_F(TextfieldTest, ObscuredFieldNeverHandsItsTextToAClipboard) {
  auto* plain = new TestTextfield;
  Show(plain);
  auto* password = new TestTextfield(Textfield::STYLE_OBSCURED);
  password->SetBounds(20, 65, 200, 30);
  password->SetController(&controller_);
  widget_->GetContentsView()->AddChildView(password);
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(password->entry()); }));

  // The plain field copies: the path under test works.
  plain->SetText(u"visible");
  FocusByProgram(plain);
  plain->SelectAll(false);
  ASSERT_TRUE(XdoTool("key ctrl+c"));
  ASSERT_TRUE(RunUntil([&] { return ClipboardText(GDK_SELECTION_CLIPBOARD) == "visible"; }));

  password->SetText(u"s3cret");
  FocusByProgram(password);
  password->SelectAll(false);
  for (const char* keys : {"ctrl+c", "ctrl+x", "ctrl+Insert", "shift+Delete"})
    ASSERT_TRUE(XdoTool(std::string("key ") + keys));
  RunFor(100);
  g_signal_emit_by_name(password->entry(), "copy-clipboard");
  g_signal_emit_by_name(password->entry(), "cut-clipboard");
  EXPECT_EQ("visible", ClipboardText(GDK_SELECTION_CLIPBOARD));
  EXPECT_EQ(u"s3cret", password->text());
  // The selection is offered as mask characters only.
  EXPECT_EQ(std::string::npos, ClipboardText(GDK_SELECTION_PRIMARY).find("s3cret"));
  SaveScreenshot(widget_->GetNativeWindow(), "textfield_obscured");
}

TEST_F(TextfieldTest, PlaceholderShowsOnlyWhileEmpty) {
  auto* field = new TestTextfield;
  field->set_placeholder_text(u"搜索房间");
  field->set_placeholder_text_color(SkColorSetRGB(0xFF, 0x00, 0x00));
  Show(field);

  auto red_pixels = [&] {
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget_->GetNativeWindow()));
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 20, 30, 200, 30);
    int count = 0;
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 200; ++x) {
        const guchar* p = pixels + y * stride + x * channels;
        count += p[0] > 200 && p[1] < 80 && p[2] < 80;
      }
    }
    g_object_unref(shot);
    return count;
  };
  EXPECT_TRUE(RunUntil([&] { return red_pixels() > 20; }));
  SaveScreenshot(widget_->GetNativeWindow(), "textfield_placeholder");
  field->SetText(u"x");
  EXPECT_TRUE(RunUntil([&] { return red_pixels() == 0; }));
  field->SetText(u"");
  EXPECT_TRUE(RunUntil([&] { return red_pixels() > 20; }));
}

// The views' focus leaves the field, moved to a view of the views' own or
// cleared: the entry gives up the keyboard with it, so typing goes
// nowhere near the field.
TEST_F(TextfieldTest, TheKeyboardLeavesTheFieldWithTheViewsFocus) {
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared ? "cleared" : "moved");
    auto* field = new TestTextfield;
    View* next = ShowFocusedWithNext(field);
    if (cleared)
      widget_->GetFocusManager()->ClearFocus();
    else
      next->RequestFocus();
    EXPECT_FALSE(gtk_widget_is_focus(field->entry()));
    Type("ab");
    RunFor(200);
    EXPECT_EQ(u"", field->text());
    widget_->CloseNow();
    widget_ = nullptr;
    RunFor(20);
  }
}

// The window goes while the field holds the keyboard: by the window
// manager's close button, by Close(), by CloseNow() and by GTK destroying
// it. When the field loses the keyboard the focus moves on to another
// view, as forms do. The binary runs with GTK criticals fatal, so a focus left on a disposed
// window aborts it.
TEST_F(TextfieldTest, WindowClosesWhileTheFieldHasTheKeyboard) {
  for (CloseWay way : {CloseWay::kFrameButton, CloseWay::kClose, CloseWay::kCloseNow, CloseWay::kGtkDestroy}) {
    SCOPED_TRACE(static_cast<int>(way));
    auto* field = new TestTextfield;
    View* next = ShowFocusedWithNext(field);
    g_signal_connect_swapped(field->entry(), "focus-out-event", G_CALLBACK(+[](View* view) {
                               view->RequestFocus();
                               return FALSE;
                             }),
                             next);
    Type("abc");
    ASSERT_TRUE(RunUntil([&] { return field->text() == u"abc"; }));
    Widget* widget = widget_;
    widget_ = nullptr;
    EXPECT_TRUE(CloseAndWait(widget, way));
    RunFor(50);
  }
}

}  // namespace
}  // namespace views
