/*
 * Checks that parsing sorts a mixed vector into program, switches and arguments, and that a
 * command line built with the append calls reads the same when its argv() is parsed again.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(CommandLineTest, ParsesSwitchesValuesAndArguments) {
  // Covers both prefixes, a switch after a plain argument, and a switch-like item behind "--",
  // which must come out as an argument.
  const char* argv[] = {"/opt/orvelle/orvelle", "--v=1", "-debug-console", "--type=crash-handler",
                        "file.txt", "--relogin", "--", "--not-a-switch"};
  CommandLine cl(static_cast<int>(std::size(argv)), argv);
  EXPECT_EQ("/opt/orvelle/orvelle", cl.GetProgram().value());
  EXPECT_EQ("1", cl.GetSwitchValueASCII("v"));
  EXPECT_TRUE(cl.HasSwitch("debug-console"));
  EXPECT_EQ("", cl.GetSwitchValueASCII("debug-console"));
  EXPECT_EQ("crash-handler", cl.GetSwitchValueASCII("type"));
  EXPECT_TRUE(cl.HasSwitch("relogin"));  // switches may follow arguments
  EXPECT_FALSE(cl.HasSwitch("not-a-switch"));
  EXPECT_EQ((CommandLine::StringVector{"file.txt", "--not-a-switch"}), cl.GetArgs());
}

TEST(CommandLineTest, BuiltCommandLineRoundTrips) {
  CommandLine cl(FilePath("/bin/orvelle"));
  cl.AppendSwitchASCII("danmaku-roomid", "42");
  cl.AppendSwitch("enable-gpu");
  // AppendArg stores a "--" ahead of this one. Without it the second parse would take the argument
  // for a switch.
  cl.AppendArg("--looks-like-switch");
  CommandLine parsed(cl.argv());
  EXPECT_EQ("42", parsed.GetSwitchValueASCII("danmaku-roomid"));
  EXPECT_TRUE(parsed.HasSwitch("enable-gpu"));
  EXPECT_FALSE(parsed.HasSwitch("looks-like-switch"));
  EXPECT_EQ((CommandLine::StringVector{"--looks-like-switch"}), parsed.GetArgs());
  EXPECT_EQ("/bin/orvelle --danmaku-roomid=42 --enable-gpu -- --looks-like-switch", cl.GetCommandLineString());
}

}  // namespace
}  // namespace base
