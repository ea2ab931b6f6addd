/*
 * Feeds room messages through a real observer list and records the notices they produce. The
 * shower only appends to a vector, so no box opens, and the posted task runs when the test drives
 * the loop. Captured log lines show whether the missing-reason DCHECK was reported.
 */
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_room_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/database/danmaku_data.h"
#include "orvelle/orvelle/ui/kessamo/controls/test_resources.h"

namespace {

constexpr int64_t kOwnRoom = 7734001;

// The log handler is a plain function without a data argument, so it reaches the fixture's lines
// through this pointer, which is null outside a test.
std::vector<std::string>* g_log_lines = nullptr;

// The message text begins at start, after the log prefix. Returning true marks the line as
// handled, so a failed DCHECK is recorded here instead of ending the process.
bool CaptureLog(int severity, const char* file, int line, size_t start, const std::string& str) {
  if (g_log_lines)
    g_log_lines->push_back(str.substr(start));
  return true;
}

class MainViewRoomMessagesTest : public ResourcesTest {
 protected:
  void SetUp() override {
    ResourcesTest::SetUp();
    // Needed so that the DCHECK on an empty cut-off reason is reported.
    logging::SetDCheckEnabled(true);
    logging::SetLogMessageHandler(&CaptureLog);
    g_log_lines = &log_lines_;
  }
  void TearDown() override {
    g_log_lines = nullptr;
    logging::SetLogMessageHandler(nullptr);
    ResourcesTest::TearDown();
  }

  // The notices shown for one room message, once the loop has run.
  std::vector<std::wstring> Deliver(int type, int room_id, const std::string& msg) {
    std::vector<std::wstring> shown;
    MainViewRoomMessages messages(
        &observers_, [] { return kOwnRoom; }, [&shown](const std::wstring& text) { shown.push_back(text); });
    DanmakuData danmaku;
    danmaku.type = type;
    danmaku.room_id = room_id;
    danmaku.msg = msg;
    FOR_EACH_OBSERVER(BroadcastServiceObserver, observers_, NewDanmaku(danmaku));
    // Delivery only posts a task, so a notice may appear only once the loop below has run.
    EXPECT_TRUE(shown.empty()) << "shown inside the service's walk";
    base::RunLoop().RunUntilIdle();
    return shown;
  }

  bool Logged(const std::string& text) const {
    for (const std::string& line : log_lines_)
      if (line.find(text) != std::string::npos)
        return true;
    return false;
  }

  base::MessageLoop loop_{base::MessageLoop::TYPE_UI};
  base::ObserverList<BroadcastServiceObserver> observers_;
  std::vector<std::string> log_lines_;
};

TEST_F(MainViewRoomMessagesTest, OwnRoomCutOffsAndWarningsShowTheirNotice) {
  // An expected {} means no notice, while {L""} means one notice with an empty text, as for a
  // warning without a message.
  struct Case {
    const char* name;
    int type;
    int64_t room_id;
    std::string msg;
    std::vector<std::wstring> shown;
    bool reason_missing;
  } cases[] = {
      {"cut-off of the own room", DT_CUT_OFF, kOwnRoom, "违规内容", {L"违规内容"}, false},
      {"warning of the own room", DT_WARNING, kOwnRoom, "请注意言行", {L"请注意言行"}, false},
      {"cut-off without a reason", DT_CUT_OFF, kOwnRoom, "", {L"直播被切断"}, true},
      {"warning without a text keeps it empty", DT_WARNING, kOwnRoom, "", {L""}, false},
      {"cut-off of another room", DT_CUT_OFF, kOwnRoom + 1, "违规内容", {}, false},
      {"warning of another room", DT_WARNING, kOwnRoom + 1, "请注意言行", {}, false},
      {"a comment", DT_DANMU_MSG, kOwnRoom, "违规内容", {}, false},
      {"a room notice", DT_WELCOME, kOwnRoom, "违规内容", {}, false},
  };
  for (const Case& c : cases) {
    log_lines_.clear();
    EXPECT_EQ(Deliver(c.type, static_cast<int>(c.room_id), c.msg), c.shown) << c.name;
    EXPECT_EQ(Logged("why server's reason empty"), c.reason_missing) << c.name;
  }
}

TEST_F(MainViewRoomMessagesTest, NothingIsHeardOnceTheMainWindowIsGone) {
  std::vector<std::wstring> shown;
  {
    MainViewRoomMessages messages(
        &observers_, [] { return kOwnRoom; }, [&shown](const std::wstring& text) { shown.push_back(text); });
  }
  // Destruction must have removed the only observer, leaving the list empty.
  EXPECT_FALSE(observers_.might_have_observers());
}

}  // namespace
