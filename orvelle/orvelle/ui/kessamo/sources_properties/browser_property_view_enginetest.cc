// The web-page editor on a real "browser_source": fields reach the source
// when their edit loses the focus, the size rules, OK, Cancel; and the
// interaction window over the same source.
#include "orvelle/orvelle/ui/kessamo/sources_properties/browser_property_view.h"

#include <gtest/gtest.h>
#include <obs.h>

#include <string>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/native_edit_message.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/browser_interaction_window.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/widget/widget.h"

namespace {

using obs_proxy::SceneItemType;

// "%23" is an escaped "#"; written plainly it would start the fragment and cut the address off.
// The two pages differ in colour, so their addresses can be told apart after an edit.
constexpr char kPage[] = "data:text/html,<body style='background:%2300ff00'></body>";
constexpr char kOtherPage[] = "data:text/html,<body style='background:%23ff0000'></body>";

class BrowserPropertyViewTest : public SourcePropertyEngineTest {
 protected:
  void SetUp() override {
    SourcePropertyEngineTest::SetUp();
    if (HasFatalFailure())
      return;
    // The source gets its address and size before any editor opens, so these are the values the
    // editor shows first and the ones Cancel has to bring back.
    item_ = AddItem(SceneItemType::BrowserSource, "page");
    obs_data_t* settings = obs_data_create();
    obs_data_set_string(settings, "url", kPage);
    obs_data_set_int(settings, "width", 320);
    obs_data_set_int(settings, "height", 240);
    obs_source_update(item_->GetSource(), settings);
    obs_data_release(settings);
  }

  // Returns null when the window does not open, which each test checks with ASSERT_NE before using
  // the view.
  BrowserPropertyView* OpenEditor() {
    if (!Open(item_))
      return nullptr;
    return content<BrowserPropertyView>();
  }

  // The edit loses the focus, as when the streamer moves on.
  void LeaveEdit(BrowserPropertyView* view, KessamoNativeEditView* edit) {
    // The message is handed straight to the view, so the test does not depend on where the window
    // system puts the real keyboard focus.
    NativeEditMessage message;
    message.type = NativeEditMessageType::kKillFocus;
    view->PreHandleMessage(edit, message);
  }

  std::string Url() const {
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    // The text belongs to the settings object, so it is copied into a std::string before the
    // release.
    const std::string url = obs_data_get_string(settings, "url");
    obs_data_release(settings);
    return url;
  }
  int Width() const { return Int("width"); }
  int Height() const { return Int("height"); }
  int Int(const char* key) const {
    obs_data_t* settings = obs_source_get_settings(item_->GetSource());
    const int value = static_cast<int>(obs_data_get_int(settings, key));
    obs_data_release(settings);
    return value;
  }

  obs_proxy::SceneItem* item_ = nullptr;
};

TEST_F(BrowserPropertyViewTest, SizeEditsKeepToTheLimitAndDropLeadingZeros) {
  BrowserPropertyView* view = OpenEditor();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetCaptionText(), GetLocalizedString(IDS_BROWSER_PROPERTY_TITLE));
  EXPECT_EQ(view->url_edit()->GetText(), base::UTF8ToUTF16(kPage));
  EXPECT_EQ(view->width_edit()->GetText(), u"320");
  EXPECT_GE(view->GetPreferredSize().width(), GetLengthByDPIScale(450));
  EXPECT_GE(view->GetPreferredSize().height(), GetLengthByDPIScale(400));
  VolumeControlsEngineTest::GrabWindow(SourcePropertyBaseView::GetOpenWindowForTesting()->GetWidget(),
                                       "browser_property_window", 0, 0);
  // "shown" is the text left in the edit after typing, and "told" says whether the notice should
  // have changed colour.
  struct Case {
    KessamoNativeEditView* edit;
    const char* typed;
    const char16_t* shown;
    bool told;
  };
  // 2560 and 2000 are above 1920 and come down to it, with a notice. "07" becomes "7" without one,
  // since the number itself did not change. The width rows run in this order so that the edit ends
  // at 7, the value expected in the source further down.
  const Case cases[] = {
      {view->width_edit(), "2560", u"1920", true},
      {view->height_edit(), "2000", u"1920", true},
      {view->width_edit(), "07", u"7", false},
      {view->height_edit(), "1080", u"1080", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.edit, c.typed);
    EXPECT_EQ(c.edit->GetText(), c.shown);
    // The line under the size rows turns to the error colour when the
    // typed number was changed.
    EXPECT_EQ(view->size_notice()->enabled_color() != KessamoLabel::kDefaultColor, c.told);
  }
  // Nothing reaches the source before the edit is left.
  EXPECT_EQ(Width(), 320);
  // Only the width edit is left here, so its 7 is the first number to reach the source.
  LeaveEdit(view, view->width_edit());
  EXPECT_EQ(Width(), 7);
  // A width of 0 is not taken: the source keeps its width, and the line
  // says so.
  Type(view->width_edit(), "0");
  EXPECT_NE(view->size_notice()->enabled_color(), KessamoLabel::kDefaultColor);
  LeaveEdit(view, view->width_edit());
  EXPECT_EQ(Width(), 7);
  PressCancel();
}

// Changes the address twice and the height once, all live, and then reloads. Cancel has to go back
// to the values from opening and not to the last ones applied, so neither kOtherPage nor the 480
// may remain.
TEST_F(BrowserPropertyViewTest, CancelPutsBackAddressAndSizeAfterLiveEdits) {
  BrowserPropertyView* view = OpenEditor();
  ASSERT_NE(view, nullptr);
  Type(view->url_edit(), kOtherPage);
  LeaveEdit(view, view->url_edit());
  EXPECT_EQ(Url(), kOtherPage);
  Type(view->height_edit(), "480");
  LeaveEdit(view, view->height_edit());
  EXPECT_EQ(Height(), 480);
  Type(view->url_edit(), "about:blank");
  LeaveEdit(view, view->url_edit());
  Click(view->refresh_button());
  PressCancel();
  // The window reports 2 for Cancel and, in the next test, 1 for OK.
  EXPECT_EQ(results_, std::vector<int>{2});
  EXPECT_EQ(Url(), kPage);
  EXPECT_EQ(Width(), 320);
  EXPECT_EQ(Height(), 240);
}

TEST_F(BrowserPropertyViewTest, OkWritesTheFieldsAndAnEmptySizeKeepsTheOldOne) {
  BrowserPropertyView* view = OpenEditor();
  ASSERT_NE(view, nullptr);
  // None of the edits is left before OK, so the values can reach the source only if OK writes the
  // fields itself. The empty width falls back to 320.
  Type(view->width_edit(), "");
  Type(view->height_edit(), "360");
  Type(view->css_edit(), "body { color: red; }");
  view->name_edit()->SetText(u"overlay");
  PressOk();
  EXPECT_EQ(results_, std::vector<int>{1});
  EXPECT_EQ(Width(), 320);
  EXPECT_EQ(Height(), 360);
  EXPECT_EQ(item_->name(), "overlay");
  obs_data_t* settings = obs_source_get_settings(item_->GetSource());
  // Compared before the release, because the string lives inside the settings.
  EXPECT_STREQ(obs_data_get_string(settings, "css"), "body { color: red; }");
  obs_data_release(settings);
}

// One interaction window at a time; it holds the source itself, so the item
// may go while it is open.
TEST_F(BrowserPropertyViewTest, OneInteractionWindowThatKeepsItsSource) {
  // The "%" in the name shows that the title is put together from plain pieces: read as a format,
  // "% o" would be taken for a conversion.
  obs_proxy::SceneItem* other = AddItem(SceneItemType::BrowserSource, "50% off");
  ShowBrowserInteractionWindow(nullptr, other);
  BrowserInteractionWindow* window = BrowserInteractionWindow::GetOpenWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(RunUntil([window] { return window->GetWidget()->IsVisible(); }));
  EXPECT_EQ(window->GetWindowTitle(), u"与'50% off'交互");
  EXPECT_EQ(window->preview()->GetSource(), other->GetSource());

  // A request for another item gives back the same window, still on the first source.
  ShowBrowserInteractionWindow(nullptr, item_);
  EXPECT_EQ(BrowserInteractionWindow::GetOpenWindow(), window);

  // The source pointer and the weak reference are taken while the item still exists; after
  // RemoveItem, "other" must not be used. A weak reference does not keep the source alive, so it
  // can tell whether anyone else does.
  obs_source_t* source = other->GetSource();
  obs_weak_source_t* weak = obs_source_get_weak_source(source);
  scene_->RemoveItem("50% off");
  PumpGtk(100);
  // Gives a strong reference while the source lives, and null once it is gone.
  obs_source_t* alive = obs_weak_source_get_source(weak);
  EXPECT_NE(alive, nullptr) << "the window lets its source go";
  // The test's own reference has to go, or it would keep the source alive itself and the check
  // after closing would fail.
  obs_source_release(alive);

  window->GetWidget()->CloseNow();
  PumpGtk(100);
  EXPECT_EQ(BrowserInteractionWindow::GetOpenWindow(), nullptr);
  alive = obs_weak_source_get_source(weak);
  EXPECT_EQ(alive, nullptr) << "the window kept its source after closing";
  // Expected to be null here, which obs_source_release accepts; when the check above fails, this
  // returns the reference just taken.
  obs_source_release(alive);
  obs_weak_source_release(weak);
}

}  // namespace
