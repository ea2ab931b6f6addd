// A page the desktop has no program for reaches the installed handler with
// its address.
#include "orvelle/common/desktop_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Global because the handler is a plain function pointer and cannot capture state.
std::vector<std::pair<orvelle::DesktopOpenKind, std::string>> g_failures;

void RecordFailure(orvelle::DesktopOpenKind kind, const std::string& address) {
  g_failures.emplace_back(kind, address);
}

TEST(DesktopBrowserTest, APageWithoutAProgramIsHandedOnWithItsAddress) {
  g_failures.clear();
  orvelle::SetDesktopOpenFailedHandler(&RecordFailure);
  // The test relies on no program being registered for this scheme, so that the launch fails
  // before OpenUrlInBrowser returns.
  const std::string url = "orvelle-no-such-scheme://room/42";
  orvelle::OpenUrlInBrowser(url);
  orvelle::SetDesktopOpenFailedHandler(nullptr);
  ASSERT_EQ(g_failures.size(), 1u);
  EXPECT_EQ(g_failures[0].first, orvelle::DesktopOpenKind::kPage);
  EXPECT_EQ(g_failures[0].second, url);
  // This launch fails too, yet the list stays at one entry because the handler is gone.
  orvelle::OpenUrlInBrowser(url);
  EXPECT_EQ(g_failures.size(), 1u) << "no handler, no call";
}

}  // namespace
