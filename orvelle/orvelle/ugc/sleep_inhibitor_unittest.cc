// The sleep inhibitor against a private message bus with a stand-in of
// logind that hands out an inhibitor pipe, and without any bus.
#include "orvelle/orvelle/ugc/sleep_inhibitor.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "orvelle/orvelle/ugc/testing/fake_logind.h"

namespace {

using orvelle_test::FakeLogind;

// Runs the default main context, where the inhibitor's reply arrives.
bool IterateUntil(const std::function<bool()>& condition, int limit_ms = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    usleep(1000);
  }
  return condition();
}

TEST(SleepInhibitorTest, HoldsLogindsLockUntilRelease) {
  FakeLogind logind;
  ASSERT_TRUE(logind.ready());
  setenv("DBUS_SYSTEM_BUS_ADDRESS", logind.address().c_str(), 1);
  SleepInhibitor* inhibitor = SleepInhibitor::GetInstance();
  inhibitor->Inhibit();
  EXPECT_TRUE(inhibitor->inhibited());
  ASSERT_TRUE(IterateUntil([&] { return inhibitor->holds_lock(); }));
  ASSERT_EQ(logind.calls().size(), 1u);
  EXPECT_EQ(logind.calls()[0], (std::vector<std::string>{"sleep:idle", "Orvelle", "Uploading videos", "block"}));
  EXPECT_FALSE(logind.LockReleased(0));
  inhibitor->Release();
  EXPECT_FALSE(inhibitor->inhibited());
  EXPECT_TRUE(logind.LockReleased(0));

  // A release without an inhibit only complains; one whose reply is still
  // on the way gives the lock back as soon as it comes.
  inhibitor->Release();
  EXPECT_FALSE(inhibitor->inhibited());
  inhibitor->Inhibit();
  inhibitor->Release();
  IterateUntil([] { return false; }, 500);
  EXPECT_FALSE(inhibitor->holds_lock());
  for (size_t i = 1; i < logind.calls().size(); ++i)
    EXPECT_TRUE(IterateUntil([&] { return logind.LockReleased(i); }));
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST(SleepInhibitorTest, WithoutABusTheUploadModeGoesOn) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/orvelle-test-bus", 1);
  SleepInhibitor* inhibitor = SleepInhibitor::GetInstance();
  inhibitor->Inhibit();
  EXPECT_TRUE(inhibitor->inhibited());
  EXPECT_FALSE(inhibitor->holds_lock());
  inhibitor->Release();
  EXPECT_FALSE(inhibitor->inhibited());
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
