// A streamer's own account, not root: the site, the RTMP ingest and the
// program all run as that user (scripts/as-test-user starts the test as
// it), and the program reaches its main window and streams to the ingest.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "tests/support/program_test.h"

namespace {

using std::chrono::seconds;

constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 700;

class NonRootTest : public orvelle_test::ProgramTest {
 protected:
  NonRootTest() : ProgramTest({.ingest = true, .comment_overlay = false}) {}
};

TEST_F(NonRootTest, ANormalAccountRunsTheServicesAndTheProgramAndGoesLive) {
  ASSERT_NE(geteuid(), 0u) << "started as root: the walk runs through scripts/as-test-user";
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight));
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  ASSERT_TRUE(GoLive(*program, kWindowWidth, kWindowHeight)) << home_.ReadLog();
  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(40)), 0) << home_.ReadLog();
}

}  // namespace
