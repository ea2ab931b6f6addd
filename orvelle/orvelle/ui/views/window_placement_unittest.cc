/*
 * Checks that placements survive a write and a read through a real PrefService, and what happens
 * when members are missing or the name is unsuitable. The fixture builds the service over a JSON
 * store in a temporary directory, with one dictionary preference and one integer preference
 * registered. Tests change the stored dictionary directly where WriteWindowPlacement cannot
 * produce the wanted state.
 */
#include "orvelle/orvelle/ui/views/window_placement.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/files/scoped_temp_dir.h"
#include "base/message_loop/message_loop.h"
#include "base/prefs/json_pref_store.h"
#include "base/prefs/pref_registry_simple.h"
#include "base/prefs/pref_service.h"
#include "base/prefs/scoped_user_pref_update.h"
#include "base/threading/thread.h"
#include "base/values.h"

namespace orvelle {
namespace {

constexpr char kWindowName[] = "kessamo.test_window_placement";

class WindowPlacementTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    ASSERT_TRUE(file_thread_.Start());
    scoped_refptr<PrefRegistrySimple> registry = new PrefRegistrySimple;
    registry->RegisterDictionaryPref(kWindowName);
    // Registered with the wrong type on purpose, so the type test is exercised and not just the
    // lookup of an unknown name.
    registry->RegisterIntegerPref("kessamo.not_a_dictionary", 0);
    prefs_ = std::make_unique<PrefService>(
        new JsonPrefStore(temp_.path().Append("Preferences"), file_thread_.task_runner()),
        registry);
  }

  // Replaces the stored placement with |members|.
  void StorePlacement(std::initializer_list<std::pair<const char*, int>> members) {
    DictionaryPrefUpdate update(prefs_.get(), kWindowName);
    // Clearing first leaves exactly the given members, with none surviving from an earlier
    // placement.
    update->Clear();
    for (const auto& member : members)
      update->SetInteger(member.first, member.second);
  }

  // Members are destroyed in reverse order: the preferences go first, while the file thread, the
  // temporary directory and the message loop still exist.
  base::MessageLoop loop_;
  base::ScopedTempDir temp_;
  base::Thread file_thread_{"FileThread"};
  std::unique_ptr<PrefService> prefs_;
};

TEST_F(WindowPlacementTest, SavedPlacementComesBack) {
  const gfx::Rect bounds(40, 30, 800, 600);
  const gfx::Rect work_area(0, 0, 1280, 770);
  for (ui::WindowShowState state : {ui::SHOW_STATE_NORMAL, ui::SHOW_STATE_MAXIMIZED}) {
    WriteWindowPlacement(prefs_.get(), kWindowName, bounds, state, work_area);
    gfx::Rect read;
    // Starts as a state that reading never returns, so a match proves the call set it.
    ui::WindowShowState read_state = ui::SHOW_STATE_DEFAULT;
    ASSERT_TRUE(ReadWindowPlacement(prefs_.get(), kWindowName, &read, &read_state));
    EXPECT_EQ(bounds, read);
    EXPECT_EQ(state, read_state);
  }
  // Looks at the raw dictionary, since ReadWindowPlacement does not return the work area. The
  // right edge is 40 + 800 = 840.
  const base::DictionaryValue* stored = prefs_->GetDictionary(kWindowName);
  int value = 0;
  EXPECT_TRUE(stored->GetInteger("right", &value));
  EXPECT_EQ(840, value);
  EXPECT_TRUE(stored->GetInteger("work_area_bottom", &value));
  EXPECT_EQ(770, value);
}

TEST_F(WindowPlacementTest, MissingMembers) {
  struct Case {
    const char* missing;
    bool restored;
  } cases[] = {
      {"left", false}, {"top", false}, {"right", false}, {"bottom", false},
      // Without "maximized" the window comes back normal.
      {"maximized", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    // Each case writes the full placement again, which puts back the member removed by the case
    // before.
    WriteWindowPlacement(prefs_.get(), kWindowName, gfx::Rect(1, 2, 300, 200),
                         ui::SHOW_STATE_MAXIMIZED, gfx::Rect(0, 0, 1280, 800));
    {
      // The inner scope ends the update before the placement is read.
      DictionaryPrefUpdate update(prefs_.get(), kWindowName);
      update->Remove(c.missing, nullptr);
    }
    gfx::Rect read;
    ui::WindowShowState state = ui::SHOW_STATE_DEFAULT;
    EXPECT_EQ(c.restored, ReadWindowPlacement(prefs_.get(), kWindowName, &read, &state));
    if (c.restored) {
      EXPECT_EQ(gfx::Rect(1, 2, 300, 200), read);
      // The placement was written as maximised, so normal here can only come from the missing
      // flag.
      EXPECT_EQ(ui::SHOW_STATE_NORMAL, state);
    }
  }
}

TEST_F(WindowPlacementTest, NothingSavedOrNotADictionary) {
  gfx::Rect read;
  ui::WindowShowState state = ui::SHOW_STATE_DEFAULT;
  // The preference is registered but holds no edges yet, so reading fails.
  EXPECT_FALSE(ReadWindowPlacement(prefs_.get(), kWindowName, &read, &state));
  StorePlacement({{"left", 5}, {"top", 6}, {"right", 105}, {"bottom", 56}});
  EXPECT_TRUE(ReadWindowPlacement(prefs_.get(), kWindowName, &read, &state));
  // The size comes from the edges: 105 - 5 = 100 and 56 - 6 = 50.
  EXPECT_EQ(gfx::Rect(5, 6, 100, 50), read);

  // A name that is no dictionary preference is neither read nor written.
  WriteWindowPlacement(prefs_.get(), "kessamo.not_a_dictionary", read, state, read);
  // Still the registered default, so the write left the integer alone.
  EXPECT_EQ(0, prefs_->GetInteger("kessamo.not_a_dictionary"));
  EXPECT_FALSE(ReadWindowPlacement(prefs_.get(), "kessamo.not_a_dictionary", &read, &state));
}

}  // namespace
}  // namespace orvelle
