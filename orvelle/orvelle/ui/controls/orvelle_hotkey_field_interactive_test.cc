// The hotkey field and the text field view in a window on the test display,
// driven with synthetic key events.
#include "orvelle/orvelle/ui/controls/orvelle_hotkey_field.h"

#include <gtest/gtest.h>

#include "orvelle/orvelle/ui/controls/orvelle_textfield_view.h"
#include "orvelle/orvelle/ui/controls/input_test_util.h"
#include "ui/base/events/event.h"
#include "ui/views/widget/widget.h"

namespace {

class RecordingListener : public OrvelleHotkeyTextfieldListener {
 public:
  void OnHotkeyChanged(OrvelleHotkeyTextfield* sender, int modifiers, int key) override {
    ++calls;
    last_modifiers = modifiers;
    last_key = key;
  }
  int calls = 0;
  int last_modifiers = -1;
  int last_key = -1;
};

class HotkeyFieldTest : public InputWindowTest {
 protected:
  void SetUp() override {
    InputWindowTest::SetUp();
    widget_ = ShowHostWindow(gfx::Rect(40, 40, 360, 120), &contents_);
  }
  void TearDown() override {
    widget_->CloseNow();
    RunFor(20);
    InputWindowTest::TearDown();
  }

  static void Press(OrvelleHotkeyTextfield* field, ui::KeyboardCode key) {
    ui::KeyEvent event(ui::ET_KEY_PRESSED, key, 0, false);
    field->OnKeyEvent(&event);
  }
  static void Release(OrvelleHotkeyTextfield* field, ui::KeyboardCode key) {
    ui::KeyEvent event(ui::ET_KEY_RELEASED, key, 0, false);
    field->OnKeyEvent(&event);
  }
  static bool Hotkey(OrvelleHotkeyTextfield* field, int* modifiers, int* key) {
    return field->GetHotkey(modifiers, key);
  }

  views::Widget* widget_ = nullptr;
  views::View* contents_ = nullptr;
};

TEST_F(HotkeyFieldTest, CombinationIsShownWhileHeldAndSetOnRelease) {
  auto* field = new OrvelleHotkeyTextfield;
  RecordingListener listener;
  field->set_listener(&listener);
  field->SetBounds(20, 20, 240, 30);
  contents_->AddChildView(field);
  EXPECT_TRUE(field->read_only());

  Press(field, ui::VKEY_CONTROL);
  Press(field, ui::VKEY_SHIFT);
  EXPECT_EQ(u"Ctrl + Shift + ", field->text());
  int modifiers = -1, key = -1;
  EXPECT_FALSE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(0, modifiers);
  EXPECT_EQ(0, key);

  Press(field, ui::VKEY_F5);
  EXPECT_EQ(u"Ctrl + Shift + F5", field->text());
  EXPECT_EQ(0, listener.calls);
  Release(field, ui::VKEY_F5);
  ASSERT_TRUE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(6, modifiers);
  EXPECT_EQ(116, key);
  EXPECT_EQ(1, listener.calls);
  EXPECT_EQ(6, listener.last_modifiers);
  EXPECT_EQ(116, listener.last_key);

  // Letting go of the modifiers keeps the combination.
  Release(field, ui::VKEY_SHIFT);
  Release(field, ui::VKEY_CONTROL);
  EXPECT_EQ(u"Ctrl + Shift + F5", field->text());
  EXPECT_TRUE(Hotkey(field, &modifiers, &key));
  SaveScreenshot(widget_->GetNativeWindow(), "hotkey_field_set");

  // The next press starts a new capture.
  Press(field, ui::VKEY_MENU);
  EXPECT_FALSE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(u"Alt + ", field->text());
  Press(field, ui::VKEY_A);
  Release(field, ui::VKEY_A);
  ASSERT_TRUE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(1, modifiers);
  EXPECT_EQ(65, key);
}

TEST_F(HotkeyFieldTest, ClearingKeysAndModifiersAloneSetNothing) {
  auto* field = new OrvelleHotkeyTextfield;
  contents_->AddChildView(field);
  int modifiers = 0, key = 0;
  for (ui::KeyboardCode clearing : {ui::VKEY_ESCAPE, ui::VKEY_BACK, ui::VKEY_SPACE,
                                    ui::VKEY_DELETE, ui::VKEY_TAB}) {
    field->SetHotkey(2, 'K');
    EXPECT_EQ(u"Ctrl + K", field->text());
    Press(field, clearing);
    EXPECT_FALSE(Hotkey(field, &modifiers, &key)) << clearing;
    EXPECT_EQ(u"", field->text());
  }

  Press(field, ui::VKEY_CONTROL);
  Press(field, ui::VKEY_MENU);
  Release(field, ui::VKEY_MENU);
  Release(field, ui::VKEY_CONTROL);
  EXPECT_FALSE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(u"", field->text());

  // A release whose press this capture never saw sets nothing.
  Release(field, ui::VKEY_F2);
  EXPECT_FALSE(Hotkey(field, &modifiers, &key));

  field->SetHotkey(1, 65);
  EXPECT_EQ(u"Alt + A", field->text());
  field->Clear();
  EXPECT_FALSE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(u"", field->text());
}

TEST_F(HotkeyFieldTest, RealKeysReachTheField) {
  auto* field = new OrvelleHotkeyTextfield;
  RecordingListener listener;
  field->set_listener(&listener);
  field->SetBounds(20, 20, 240, 30);
  contents_->AddChildView(field);
  RunFor(100);
  ClickAt(field->GetBoundsInScreen().CenterPoint(), widget_);
  ASSERT_TRUE(RunUntil([&] { return field->HasFocus(); }));

  // The key goes up while the modifiers are still held, as people type it.
  RunXdoTool({"keydown", "ctrl", "keydown", "shift", "key", "F5", "keyup", "shift", "keyup", "ctrl"});
  ASSERT_TRUE(RunUntil([&] { return listener.calls > 0; }));
  int modifiers = 0, key = 0;
  ASSERT_TRUE(Hotkey(field, &modifiers, &key));
  EXPECT_EQ(6, modifiers);
  EXPECT_EQ(116, key);
  EXPECT_EQ(u"Ctrl + Shift + F5", field->text());
  Keys("Escape");
  ASSERT_TRUE(RunUntil([&] { return field->text().empty(); }));
  EXPECT_FALSE(Hotkey(field, &modifiers, &key));
  field->set_listener(nullptr);
}

//  +----------------------------------------+
//  | 2 | text field                 | 5 |side| 2 |
//  +----------------------------------------+
TEST_F(HotkeyFieldTest, TextfieldViewPlacesTheSideViewAndLightsItsBorder) {
  auto* side = new views::View;
  auto* view = new OrvelleTextfieldView(side, OrvelleTextfieldView::kSideRight,
                                        views::Textfield::STYLE_DEFAULT);
  view->SetBounds(20, 20, 240, 32);
  contents_->AddChildView(view);
  side->SetBounds(0, 0, 0, 0);
  view->Layout();
  EXPECT_FALSE(view->textfield()->draw_border());
  EXPECT_EQ(gfx::Rect(2, 2, 236 - 5, 28), view->textfield()->bounds());
  EXPECT_EQ(0xFFEEEEEEu, view->GetCurrentBorderColor());

  view->textfield()->RequestFocus();
  EXPECT_EQ(0xFF5BCCF9u, view->GetCurrentBorderColor());
  view->SetEnabled(false);
  EXPECT_EQ(0x4CEEEEEEu, view->GetCurrentBorderColor());
  EXPECT_FALSE(view->textfield()->enabled());
  EXPECT_EQ(0xFFCBCBCBu, view->textfield()->placeholder_text_color());
  view->SetEnabled(true);
  EXPECT_EQ(0xFFAFBACAu, view->textfield()->placeholder_text_color());

  // Removed from the tree, the view stops listening to the focus manager.
  contents_->RemoveChildView(view);
  contents_->RequestFocus();
  delete view;
}

}  // namespace
