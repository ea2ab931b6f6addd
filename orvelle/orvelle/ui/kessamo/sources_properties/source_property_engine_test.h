// Test support for the property windows on the real engine: GTK, the
// resource packs, the UI proxy with a collection, a window opened as the
// commands open it, its result and the usage events it reported, and the
// whole state of a source (settings and filters) as one JSON text.
#pragma once

#include <gdk/gdk.h>

#include <string>
#include <utility>
#include <vector>

#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/ui/toolbar/volume/volume_controls_engine_test.h"

class SourcePropertyBaseView;
class TarkamiNativeEditView;

namespace views {
class Button;
class Slider;
}  // namespace views

class SourcePropertyEngineTest : public VolumeControlsEngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  obs_proxy::SceneItem* AddItem(obs_proxy::SceneItemType type, const std::string& name);
  // Opens |item|'s window as the add (mode 0) or properties command does.
  SourcePropertyBaseView* Open(obs_proxy::SceneItem* item, int mode = 1);
  // The content view of the open window as |T|.
  template <typename T>
  T* content() const;

  // Presses the window's buttons, Escape, or closes it from outside, and
  // lets the window go when it closes.
  void PressOk();
  void PressCancel();
  void PressEscape();
  // A key pressed in the open window, delivered as the display delivers it
  // (to whatever control has the keyboard).
  void PressKey(guint keyval, GdkModifierType state = GdkModifierType(0));
  void CloseFromOutside();
  bool WindowOpen() const;

  static void Click(views::Button* button);
  // A user drag of |slider| to |value|.
  static void Drag(views::Slider* slider, float value);
  // Types |text| over the edit's text, as a paste would.
  void Type(TarkamiNativeEditView* edit, const std::string& text);

  // Closes the open message boxes.
  static void CloseBoxes();

  // The source's settings and its filters with theirs, as JSON.
  static std::string SourceState(obs_proxy::SceneItem* item);
  // The source's own settings: updated from |json|, as JSON, and one value.
  static void SetSettings(obs_proxy::SceneItem* item, const std::string& json);
  static std::string SettingsJson(obs_proxy::SceneItem* item);
  static std::string String(obs_proxy::SceneItem* item, const char* key);
  static bool Bool(obs_proxy::SceneItem* item, const char* key);

  // The results the window's closing callback received.
  std::vector<int> results_;
  // The usage events it reported.
  std::vector<std::pair<int, std::string>> events_;
  obs_proxy::Scene* scene_ = nullptr;
};


#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"

template <typename T>
T* SourcePropertyEngineTest::content() const {
  SourcePropertyBaseView* window = SourcePropertyBaseView::GetOpenWindowForTesting();
  return window ? static_cast<T*>(window->content_view()) : nullptr;
}
