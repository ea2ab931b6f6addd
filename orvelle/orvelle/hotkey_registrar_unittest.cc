#include "orvelle/orvelle/global_hotkey_registrar.h"

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <cstdlib>
#include <vector>

#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/hotkey_keysyms.h"

namespace orvelle {
namespace {

constexpr unsigned kVkF5 = 0x74;
constexpr unsigned kVkF6 = 0x75;
constexpr unsigned kVkM = 'M';

class GlobalHotkeyRegistrarTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { gdk_available_ = gdk_init_check(nullptr, nullptr); }

  void SetUp() override {
    if (!gdk_available_)
      GTEST_SKIP() << "no X display";
    other_client_ = XOpenDisplay(nullptr);
    ASSERT_NE(other_client_, nullptr);
  }
  void TearDown() override {
    if (other_client_)
      XCloseDisplay(other_client_);
  }

  // Another program takes Ctrl+F5 first.
  void GrabInOtherClient(unsigned long keysym, unsigned mask) {
    XGrabKey(other_client_, XKeysymToKeycode(other_client_, keysym), mask,
             DefaultRootWindow(other_client_), False, GrabModeAsync, GrabModeAsync);
    XSync(other_client_, False);
  }

  // Pumps GDK's events until |done| holds or the attempts run out.
  template <typename Predicate>
  void PumpUntil(Predicate done) {
    for (int i = 0; i < 400 && !done(); ++i) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(5000);
    }
  }

  static inline bool gdk_available_ = false;
  Display* other_client_ = nullptr;
  std::vector<int> pressed_;
  GlobalHotkeyRegistrar registrar_{[this](int id) { pressed_.push_back(id); }};
};

TEST_F(GlobalHotkeyRegistrarTest, AKeyTakenByAnotherProgramFailsAndOthersStillWork) {
  GrabInOtherClient(KeysymForVirtualKey(kVkF5), ControlMask);

  EXPECT_FALSE(registrar_.Register(IDC_TOGGLE_MIC_MUTE, kHotkeyModControl, kVkF5));
  EXPECT_FALSE(registrar_.IsRegistered(IDC_TOGGLE_MIC_MUTE));
  EXPECT_TRUE(registrar_.Register(IDC_TOGGLE_STREAMING, kHotkeyModControl, kVkF6));
  EXPECT_FALSE(registrar_.Register(IDC_TOGGLE_STREAMING, kHotkeyModAlt, kVkM)) << "id in use";

  // The same key with other modifiers is free.
  EXPECT_TRUE(registrar_.Register(IDC_TOGGLE_MIC_MUTE, kHotkeyModControl | kHotkeyModShift, kVkF5));

  // Once the other program lets go, the key can be had.
  XUngrabKey(other_client_, XKeysymToKeycode(other_client_, KeysymForVirtualKey(kVkF5)), ControlMask,
             DefaultRootWindow(other_client_));
  XSync(other_client_, False);
  EXPECT_TRUE(registrar_.Register(IDC_SWITCH_SCENE_1, kHotkeyModControl, kVkF5));
}

TEST_F(GlobalHotkeyRegistrarTest, UnknownKeysAndUnregisteredIds) {
  EXPECT_FALSE(registrar_.Register(IDC_SWITCH_SCENE_2, kHotkeyModControl, 0xFF));
  EXPECT_FALSE(registrar_.Unregister(IDC_SWITCH_SCENE_2));
  ASSERT_TRUE(registrar_.Register(IDC_SWITCH_SCENE_2, kHotkeyModAlt, kVkM));
  EXPECT_TRUE(registrar_.Unregister(IDC_SWITCH_SCENE_2));
  // Released for real: another client can take it now.
  GrabInOtherClient(KeysymForVirtualKey(kVkM), Mod1Mask);
  EXPECT_FALSE(registrar_.Register(IDC_SWITCH_SCENE_2, kHotkeyModAlt, kVkM));
}

TEST_F(GlobalHotkeyRegistrarTest, APressReachesTheCallbackWithNumLockOn) {
  // Not Ctrl+Alt+F<n>: the X server keeps those for switching terminals.
  ASSERT_TRUE(registrar_.Register(IDC_SWITCH_SCENE_3, kHotkeyModControl | kHotkeyModShift, kVkF6));
  ASSERT_EQ(std::system("xdotool key ctrl+shift+F6"), 0);
  PumpUntil([this] { return !pressed_.empty(); });
  ASSERT_EQ(pressed_, std::vector<int>{IDC_SWITCH_SCENE_3});

  ASSERT_EQ(std::system("xdotool key Num_Lock key ctrl+shift+F6 key Num_Lock"), 0);
  PumpUntil([this] { return pressed_.size() == 2; });
  EXPECT_EQ(pressed_.size(), 2u);
}

}  // namespace
}  // namespace orvelle
