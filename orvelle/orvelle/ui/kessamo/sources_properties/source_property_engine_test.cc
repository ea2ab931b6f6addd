#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"

#include <gtk/gtk.h>
#include <obs.h>

#include "base/bind.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"
#include "ui/views/widget/widget.h"

namespace {

// The JSON text belongs to |data|, so it is copied into a string before the caller releases the
// object. Null data gives an empty string.
std::string DataJson(obs_data_t* data) {
  const char* json = data ? obs_data_get_json(data) : nullptr;
  return json ? json : "";
}

}  // namespace

void SourcePropertyEngineTest::SetUp() {
  VolumeControlsEngineTest::SetUp();
  if (HasFatalFailure())
    return;
  scene_ = collection()->current_scene();
  ASSERT_NE(scene_, nullptr);
  // The callback keeps a bare pointer to events_, so TearDown has to take the reporter out before
  // this fixture is destroyed.
  SourcePropertyBaseView::SetUsageReporterForTesting(base::Bind(
      [](std::vector<std::pair<int, std::string>>* events, int id, const std::string& text) {
        events->emplace_back(id, text);
      },
      &events_));
}

void SourcePropertyEngineTest::TearDown() {
  // A window a test left open is closed and its pending work pumped before the base tears down
  // what the window's item depends on.
  if (SourcePropertyBaseView* window = SourcePropertyBaseView::GetOpenWindowForTesting())
    window->GetWidget()->CloseNow();
  PumpGtk(50);
  SourcePropertyBaseView::SetUsageReporterForTesting(SourcePropertyBaseView::UsageReporter());
  VolumeControlsEngineTest::TearDown();
}

obs_proxy::SceneItem* SourcePropertyEngineTest::AddItem(obs_proxy::SceneItemType type, const std::string& name) {
  obs_proxy::SceneItem* item = scene_->AddItem(type, name, true);
  EXPECT_NE(item, nullptr) << name;
  return item;
}

SourcePropertyBaseView* SourcePropertyEngineTest::Open(obs_proxy::SceneItem* item, int mode) {
  ShowSourcePropertyWindow(item->type(), nullptr, item, mode,
                           base::Bind([](std::vector<int>* results, int code) { results->push_back(code); },
                                      &results_));
  SourcePropertyBaseView* window = SourcePropertyBaseView::GetOpenWindowForTesting();
  EXPECT_NE(window, nullptr);
  if (!window)
    return nullptr;
  // Click and Drag compute their points from view sizes, so the window has to be visible and laid
  // out before it is handed to a test.
  EXPECT_TRUE(RunUntil([window] { return window->GetWidget()->IsVisible(); }));
  PumpGtk(50);
  window->Layout();
  return window;
}

void SourcePropertyEngineTest::CloseBoxes() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it; it = it->next) {
    views::Widget* widget = views::Widget::GetWidgetForNativeWindow(GTK_WINDOW(it->data));
    // Only toplevels whose delegate is a message box are closed, so the property window stays
    // open. Toplevels that are not views widgets give a null widget and are passed over.
    if (widget && dynamic_cast<KessamoMessageBox*>(widget->widget_delegate()))
      widget->CloseNow();
  }
  // GTK hands the list itself to the caller, but not the windows in it.
  g_list_free(windows);
  PumpGtk(50);
}

bool SourcePropertyEngineTest::WindowOpen() const {
  return SourcePropertyBaseView::GetOpenWindowForTesting() != nullptr;
}

// Calls the button's handlers directly, so neither the pointer nor the window's focus matters.
// Press and release share one point inside the button, which makes them a click.
void SourcePropertyEngineTest::Click(views::Button* button) {
  const gfx::Point centre(button->width() / 2, button->height() / 2);
  button->OnMousePressed(ui::MouseEvent(ui::ET_MOUSE_PRESSED, centre, centre, ui::EF_LEFT_MOUSE_BUTTON));
  button->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, centre, centre, ui::EF_LEFT_MOUSE_BUTTON));
}

// |value| is a fraction of the slider's width from 0 to 1: on a slider 200 px wide, 0.3 presses at
// x = 60.
void SourcePropertyEngineTest::Drag(views::Slider* slider, float value) {
  const gfx::Point at(static_cast<int>(slider->width() * value), slider->height() / 2);
  slider->OnMousePressed(ui::MouseEvent(ui::ET_MOUSE_PRESSED, at, at, ui::EF_LEFT_MOUSE_BUTTON));
  slider->OnMouseReleased(ui::MouseEvent(ui::ET_MOUSE_RELEASED, at, at, ui::EF_LEFT_MOUSE_BUTTON));
}

// Replaces the whole text in one step and sends no key events.
void SourcePropertyEngineTest::Type(TarkamiNativeEditView* edit, const std::string& text) {
  edit->SetText(base::UTF8ToUTF16(text));
  PumpGtk(20);
}

// A property window must be open, as its pointer is used unchecked; the same holds for the other
// helpers here that press, type keys or close.
void SourcePropertyEngineTest::PressOk() {
  Click(SourcePropertyBaseView::GetOpenWindowForTesting()->ok_button());
  PumpGtk(50);
}

void SourcePropertyEngineTest::PressCancel() {
  Click(SourcePropertyBaseView::GetOpenWindowForTesting()->cancel_button());
  PumpGtk(50);
}

void SourcePropertyEngineTest::PressEscape() {
  PressKey(GDK_KEY_Escape);
}

// Builds a key press by hand and gives it to GTK's own dispatcher, so it takes the same way
// through the window as a real key.
void SourcePropertyEngineTest::PressKey(guint keyval, GdkModifierType state) {
  views::Widget* widget = SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget();
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(widget->GetNativeWindow()));
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  // gdk_event_free drops a reference to the event's window, so the event needs one of its own.
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = keyval;
  event->key.state = state;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                        &count) &&
      count > 0) {
    // The first key that produces |keyval| in the current keymap supplies the hardware code; with
    // no such key the code stays 0.
    event->key.hardware_keycode = keys[0].keycode;
  }
  g_free(keys);
  // A hand-made event has no device, and GTK expects key events to carry the keyboard they came
  // from.
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(event);
  gdk_event_free(event);
  PumpGtk(50);
}

void SourcePropertyEngineTest::CloseFromOutside() {
  SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget()->Close();
  PumpGtk(50);
}

// One string for the source and its filters, so a test can compare it before and after an edit.
// The settings JSON comes first, then for each filter a new line with its name, a colon and its
// JSON.
std::string SourcePropertyEngineTest::SourceState(obs_proxy::SceneItem* item) {
  obs_source_t* source = item->GetSource();
  obs_data_t* settings = obs_source_get_settings(source);
  std::string state = DataJson(settings);
  obs_data_release(settings);
  obs_source_enum_filters(
      source,
      [](obs_source_t*, obs_source_t* filter, void* param) {
        auto* out = static_cast<std::string*>(param);
        obs_data_t* data = obs_source_get_settings(filter);
        *out += std::string("\n") + obs_source_get_name(filter) + ": " + DataJson(data);
        // Each filter's settings arrive with a reference too, so every pass releases its own.
        obs_data_release(data);
      },
      &state);
  return state;
}

void SourcePropertyEngineTest::SetSettings(obs_proxy::SceneItem* item, const std::string& json) {
  obs_data_t* settings = obs_data_create_from_json(json.c_str());
  // The update is laid over the present settings: keys that |json| leaves out keep their values.
  obs_source_update(item->GetSource(), settings);
  obs_data_release(settings);
}

std::string SourcePropertyEngineTest::SettingsJson(obs_proxy::SceneItem* item) {
  obs_data_t* settings = obs_source_get_settings(item->GetSource());
  const std::string json = DataJson(settings);
  obs_data_release(settings);
  return json;
}

std::string SourcePropertyEngineTest::String(obs_proxy::SceneItem* item, const char* key) {
  obs_data_t* settings = obs_source_get_settings(item->GetSource());
  // The returned pointer lives inside |settings|, so it is copied before the release. A key with
  // neither value nor default reads as an empty string.
  const std::string value = obs_data_get_string(settings, key);
  obs_data_release(settings);
  return value;
}

bool SourcePropertyEngineTest::Bool(obs_proxy::SceneItem* item, const char* key) {
  obs_data_t* settings = obs_source_get_settings(item->GetSource());
  const bool value = obs_data_get_bool(settings, key);
  obs_data_release(settings);
  return value;
}
