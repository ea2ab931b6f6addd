#include "orvelle/orvelle/global_hotkey_registrar.h"

// gtest before Xlib: Xlib's macros (None, Bool) break gtest's templates.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include "obs/obs_proxy/test/scoped_engine.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/hotkey_keysyms.h"

namespace orvelle {
namespace {

constexpr unsigned kVkF7 = 0x76;
constexpr unsigned kVkF8 = 0x77;

// The engine's graphics put an X error handler of their own in place for
// the whole process. A key another program holds must still be told as
// not registered once they have started, and its refusal is no error of
// the engine's to log.
TEST(GlobalHotkeyRegistrarEngineTest, AKeyTakenByAnotherProgramFailsOnceTheEngineRuns) {
  ASSERT_TRUE(gdk_init_check(nullptr, nullptr));
  obs_proxy::test::ScopedEngine engine;
  ASSERT_TRUE(engine.started()) << engine.error();

  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  XGrabKey(other, XKeysymToKeycode(other, KeysymForVirtualKey(kVkF7)), ControlMask, DefaultRootWindow(other),
           False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);

  {
    GlobalHotkeyRegistrar registrar([](int) {});
    EXPECT_FALSE(registrar.Register(IDC_TOGGLE_MIC_MUTE, kHotkeyModControl, kVkF7));
    EXPECT_FALSE(registrar.IsRegistered(IDC_TOGGLE_MIC_MUTE));
    EXPECT_TRUE(registrar.Register(IDC_TOGGLE_STREAMING, kHotkeyModControl, kVkF8));
  }
  XSync(other, False);
  XCloseDisplay(other);
  EXPECT_FALSE(engine.LogContains("X Error"));
}

}  // namespace
}  // namespace orvelle
