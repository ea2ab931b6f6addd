// The property window's frame on a colour item: OK, Cancel, Escape and the
// close box, each with its result and exactly one undo where one is due;
// the rename rules, with a clashing name refused before anything is
// written; and the kinds that have no window.
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/color_property_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_engine_test.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "ui/views/widget/widget.h"

namespace {

using obs_proxy::SceneItemType;

class SourcePropertyWindowTest : public SourcePropertyEngineTest {
 protected:
  // Builds the key from the same localized title, message and button text as the notice, so the
  // lookup does not depend on the language of the run.
  static std::string RenameFailedKey() {
    return KessamoMessageBox::MakeKey(base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_TITLE_NOTICE)),
                                      base::UTF16ToWide(GetLocalizedString(IDS_RENAME_FAILED_MESSAGE)),
                                      base::UTF16ToWide(GetLocalizedString(IDS_MESSAGEBOX_OK)));
  }

};

// Each way of closing gets its own item and the same two live edits, then the whole source state
// is compared with the one from before the window opened.
TEST_F(SourcePropertyWindowTest, EveryWayOfClosingGivesItsResultAndUndoesLiveEditsExactlyOnce) {
  struct Case {
    const char* how;
    std::function<void()> close;
    int result;
    // True when the edits must survive the close, false when the source must return to its earlier
    // state.
    bool kept;
  };
  const Case cases[] = {
      {"ok", [this] { PressOk(); }, 1, true},
      {"cancel", [this] { PressCancel(); }, 2, false},
      {"escape", [this] { PressEscape(); }, 0, false},
      {"close box", [this] { CloseFromOutside(); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    obs_proxy::SceneItem* item = AddItem(SceneItemType::ColorSource, std::string("box ") + c.how);
    // Taken before the window opens, so a change made merely by opening it would also have to be
    // undone.
    const std::string before = SourceState(item);
    results_.clear();
    ASSERT_NE(Open(item), nullptr);
    ColorPropertyView* view = content<ColorPropertyView>();
    // The two edits reach different places: the width is among the source's settings, the opacity
    // in its colour filter. The undo has to cover both.
    Type(view->width_edit(), "321");
    Drag(view->opacity_slider(), 0.5f);
    const std::string edited = SourceState(item);
    // Without this check the undo cases would pass even if the edits had never reached the source.
    ASSERT_NE(edited, before);
    c.close();
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); })) << "the window stayed";
    // The callback is waited for separately, as the window being gone does not prove that it has
    // run.
    ASSERT_TRUE(RunUntil([this] { return !results_.empty(); }));
    // Comparing the whole list also catches a callback that has run twice by now.
    EXPECT_EQ(results_, std::vector<int>{c.result});
    if (c.kept) {
      // OK also writes the values it shows (colour and height).
      EXPECT_NE(SourceState(item).find(R"("width":321)"), std::string::npos) << SourceState(item);
      // The slider's 0.5 is stored as 50, on a scale of 0 to 100.
      EXPECT_NE(SourceState(item).find(R"(color_filter: {"opacity":50})"), std::string::npos);
    } else {
      EXPECT_EQ(SourceState(item), before);
    }
  }
  // The events are not cleared between cases, so this covers all four closes.
  EXPECT_TRUE(events_.empty()) << "no rename, no usage event";
}

// All cases share one item, so their order matters: the successful rename comes last because the
// earlier ones expect the name to be "box" still.
TEST_F(SourcePropertyWindowTest, RenameRules) {
  AddItem(SceneItemType::ColorSource, "taken");
  obs_proxy::SceneItem* item = AddItem(SceneItemType::ColorSource, "box");
  struct Case {
    const char* name;
    bool closes;
    const char* result_name;
    size_t events;
  };
  // An empty or unchanged name lets OK close but keeps the old name and counts no event; a name in
  // use keeps the window open.
  const Case cases[] = {
      {"", true, "box", 0},
      {"box", true, "box", 0},
      {"taken", false, "box", 0},
      {"renamed", true, "renamed", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events_.clear();
    results_.clear();
    ASSERT_NE(Open(item), nullptr);
    ColorPropertyView* view = content<ColorPropertyView>();
    // Read afresh for each case, since an earlier OK has already saved its opacity into the shared
    // item.
    const std::string before = SourceState(item);
    Type(view->name_edit(), c.name);
    Drag(view->opacity_slider(), 0.25f);
    // Includes the live opacity edit but precedes OK, so comparing with it later shows whether the
    // refused OK wrote anything more.
    const std::string edited = SourceState(item);
    PressOk();
    EXPECT_EQ(WindowOpen(), !c.closes);
    EXPECT_EQ(item->name(), c.result_name);
    ASSERT_EQ(events_.size(), c.events);
    if (c.events) {
      EXPECT_EQ(events_[0], std::make_pair(static_cast<int>(orvelle::USAGE_EVENT_PROPERTY_DIALOG_TYPE),
                                           std::string("type:ColorSource")));
    }
    if (!c.closes) {
      EXPECT_TRUE(KessamoMessageBox::IsShowing(RenameFailedKey())) << "the rename-failed notice";
      // The notice is dismissed first, then Cancel is pressed in the property window, which must
      // still be open.
      CloseBoxes();
      EXPECT_EQ(SourceState(item), edited) << "the refused OK wrote nothing";
      PressCancel();
      EXPECT_EQ(SourceState(item), before);
    }
    // The next case opens its own window, so this one has to be gone first.
    ASSERT_TRUE(RunUntil([this] { return !WindowOpen(); }));
  }
}

TEST_F(SourcePropertyWindowTest, KindsWithoutAWindowOpenNothing) {
  obs_proxy::SceneItem* item = AddItem(SceneItemType::ColorSource, "box");
  // The item is a colour source throughout, which shows that the type passed in decides, not the
  // item's own.
  for (SceneItemType type : {SceneItemType::Scene, SceneItemType::ColiveSource, SceneItemType::AudioInputCapture}) {
    ShowSourcePropertyWindow(type, nullptr, item, 1, base::Callback<void(int)>());
    EXPECT_FALSE(WindowOpen());
    EXPECT_FALSE(HasSourcePropertyWindow(type));
  }
  // Guards against the checks above passing because the function answers false for everything.
  EXPECT_TRUE(HasSourcePropertyWindow(SceneItemType::ColorSource));
}

}  // namespace
