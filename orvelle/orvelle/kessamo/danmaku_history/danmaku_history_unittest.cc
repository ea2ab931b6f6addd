/*
 * Tests the comment history from the stored rows up to the presenter's answers. The window tests
 * fill a database in a temporary directory and check which rows a 50-row page, a search or a jump
 * to a row brings. The item tests check titles and times without a database. The presenter tests
 * add a real DB thread and a UI loop, and compare the answers, written as short strings, in the
 * order they arrive. The window and the presenter reach the database through a plain function,
 * which reads a global set by the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/bind.h"
#include "base/files/scoped_temp_dir.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/database/orvelle_database.h"
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_history_window.h"
#include "orvelle/orvelle/kessamo/danmaku_history/tab_pane_danmaku_presenter_impl.h"
#include "orvelle/orvelle/orvelle_thread_impl.h"
#include "sql/connection.h"

namespace {

// Differs from the authors made by Comment(), whose ids start at 1000, so stored rows don't get
// the self label.
constexpr int64_t kOwnUid = 7;
// Seven days of 86400 seconds.
constexpr int64_t kWeek = 604800;
constexpr int64_t kNow = 1700000000;

// The getter is a function pointer with nothing bound to it, so the fixture passes its database
// through this global and clears it in TearDown.
OrvelleDatabase* g_database = nullptr;
OrvelleDatabase* TestDatabase() {
  return g_database;
}
OrvelleDatabase* NoDatabase() {
  return nullptr;
}

// Short fixed labels, so the expected titles don't depend on resources.
DanmakuRoleLabels TestLabels() {
  DanmakuRoleLabels labels;
  labels.self = u"me";
  labels.admin = u"admin";
  labels.vip = u"vip";
  labels.svip = u"svip";
  labels.guard[0] = u"g1";
  labels.guard[1] = u"g2";
  labels.guard[2] = u"g3";
  labels.gift = u"gift";
  return labels;
}

// The id, name and text are all derived from |n|, so a row found later can be traced back to its
// number.
DanmakuData Comment(int n, int64_t stime) {
  DanmakuData danmaku;
  danmaku.type = DT_DANMU_MSG;
  danmaku.uid = 1000 + n;
  danmaku.uname = "viewer" + std::to_string(n);
  danmaku.text = "comment " + std::to_string(n);
  danmaku.stime = stime;
  return danmaku;
}

// The message number of a row ("comment N").
int Number(const DanmakuHistoryItem& item) {
  // Skips the eight characters of "comment ", so "comment 501" gives 501. std::stoi throws if no
  // number follows.
  return std::stoi(item.message_text.substr(8));
}

class DanmakuHistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    // The directory has to exist before the database is opened in it.
    ASSERT_TRUE(dir_.CreateUniqueTempDir());
    database_ = std::make_unique<OrvelleDatabase>(dir_.path());
    ASSERT_TRUE(database_->is_open());
    g_database = database_.get();
  }
  void TearDown() override { g_database = nullptr; }

  // Rows "comment 0" .. "comment count-1", a minute apart, the last at kNow.
  void Store(int count) {
    // With a count of 3 the times are kNow - 120, kNow - 60 and kNow. Insertion order and time
    // order agree.
    for (int n = 0; n < count; ++n)
      ASSERT_TRUE(database_->InsertDanmaku(Comment(n, kNow - (count - 1 - n) * 60)));
  }

  void ExpectWindow(const DanmakuHistoryWindow& window, const std::vector<DanmakuHistoryItem>& items, int start,
                    int end) {
    // The window is the half-open range from start to end. With rows from Store() and none
    // deleted, a row's number equals its position, so row i must carry start + i. The size is
    // asserted first, to keep the loop within the expected range.
    EXPECT_EQ(start, window.start());
    EXPECT_EQ(end, window.end());
    ASSERT_EQ(static_cast<size_t>(end - start), items.size());
    for (size_t i = 0; i < items.size(); ++i)
      ASSERT_EQ(start + static_cast<int>(i), Number(items[i])) << i;
  }

  // Declared before the database and so destroyed after it: the file is closed before its
  // directory is removed.
  base::ScopedTempDir dir_;
  std::unique_ptr<OrvelleDatabase> database_;
};

TEST_F(DanmakuHistoryTest, PagesMoveTheWindowBothWaysWithoutJumpsOrRepeats) {
  // Init() shows the newest 50 of these, rows 950 to 999.
  Store(1000);
  DanmakuHistoryWindow window(&TestDatabase, kOwnUid, TestLabels());
  std::vector<DanmakuHistoryItem> items;
  ASSERT_TRUE(window.Init(&items));
  EXPECT_EQ(1000, window.total());
  ExpectWindow(window, items, 950, 1000);

  // Older pages grow the window to 500 rows, then drop rows at the bottom.
  for (int step = 1; step <= 10; ++step) {
    DanmakuHistoryWindow::Page page = window.Load(false);
    ASSERT_TRUE(page.loaded);
    EXPECT_EQ(50, page.added_at_top);
    // Step 9 reaches 500 to 1000, a full 500 rows. Step 10 starts at 450 and ends at 950, the
    // first time rows drop off the bottom.
    const int start = 950 - 50 * step;
    ExpectWindow(window, page.items, start, std::min(1000, start + 500));
  }
  ExpectWindow(window, window.Load(false).items, 400, 900);

  // Newer pages move it back until the end; then nothing more loads.
  int end = 900;
  // Two rounds, to 450..950 and then 500..1000. Nothing is added at the top, as the window keeps
  // 500 rows and sheds the older ones.
  while (end < 1000) {
    DanmakuHistoryWindow::Page page = window.Load(true);
    ASSERT_TRUE(page.loaded);
    EXPECT_EQ(0, page.added_at_top);
    end += 50;
    ExpectWindow(window, page.items, end - 500, end);
  }
  EXPECT_FALSE(window.Load(true).loaded);
}

TEST_F(DanmakuHistoryTest, OlderPagesStopAtTheFirstRowWithAShortLastPage) {
  // Init() takes the last 50, which leaves 20 older rows. The next page therefore reports 20
  // added, not 50, and the one after finds nothing.
  Store(70);
  DanmakuHistoryWindow window(&TestDatabase, kOwnUid, TestLabels());
  std::vector<DanmakuHistoryItem> items;
  ASSERT_TRUE(window.Init(&items));
  ExpectWindow(window, items, 20, 70);
  DanmakuHistoryWindow::Page page = window.Load(false);
  ASSERT_TRUE(page.loaded);
  EXPECT_EQ(20, page.added_at_top);
  ExpectWindow(window, page.items, 0, 70);
  EXPECT_FALSE(window.Load(false).loaded);
}

TEST_F(DanmakuHistoryTest, RowsStoredAfterInitAreReachedByTheNextInitOnly) {
  Store(30);
  DanmakuHistoryWindow window(&TestDatabase, kOwnUid, TestLabels());
  std::vector<DanmakuHistoryItem> items;
  ASSERT_TRUE(window.Init(&items));
  ExpectWindow(window, items, 0, 30);
  // The window still works with the total of 30 it read in Init(), so neither direction loads this
  // row.
  ASSERT_TRUE(database_->InsertDanmaku(Comment(30, kNow)));
  EXPECT_FALSE(window.Load(true).loaded);
  EXPECT_FALSE(window.Load(false).loaded);
  ASSERT_TRUE(window.Init(&items));
  ExpectWindow(window, items, 0, 31);
}

TEST_F(DanmakuHistoryTest, LocateFindsTheRowByItsPlaceWhenIdsHaveGaps) {
  Store(1000);
  {
    // A second connection to the same file, in a scope of its own so that it is closed before the
    // window reads.
    sql::Connection connection;
    ASSERT_TRUE(connection.Open(OrvelleDatabase::GetDatabasePath(dir_.path()).value()));
    // Comment n has id n + 1, so 502, 998 and 1000, the ids of the comments looked up below,
    // aren't multiples of 3 and survive.
    ASSERT_TRUE(connection.Execute("DELETE FROM danmaku_ex WHERE id % 3 = 0"));
  }
  DanmakuHistoryWindow window(&TestDatabase, kOwnUid, TestLabels());
  std::vector<DanmakuHistoryItem> found;
  // Row ids are one more than the number; every third id is gone.
  window.Search("comment 501", 0, &found);
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(502, found[0].row_id);

  std::vector<DanmakuHistoryItem> items;
  // Of the 501 ids before 502, 167 are gone, so the row's place is 334. A place computed from the
  // id alone would land on a later row. The located row comes first in the window.
  ASSERT_TRUE(window.Locate(found[0].row_id, &items));
  ASSERT_EQ(50u, items.size());
  EXPECT_EQ("comment 501", items[0].message_text);
  EXPECT_EQ(window.start() + 50, window.end());
  // Near the end the window stops at the last row.
  window.Search("comment 997", 0, &found);
  ASSERT_EQ(1u, found.size());
  // Id 999 was deleted, so just two rows are left from here on: comments 997 and 999.
  ASSERT_TRUE(window.Locate(found[0].row_id, &items));
  EXPECT_EQ("comment 997", items[0].message_text);
  EXPECT_EQ("comment 999", items.back().message_text);
  EXPECT_EQ(window.total(), window.end());
  // No row has this id, so there is nothing to move to.
  EXPECT_FALSE(window.Locate(5000, &items));
}

TEST_F(DanmakuHistoryTest, SearchIsLiteralLimitedAndFiltersByTime) {
  Store(1000);
  // Stored last, as row 1001. Its text holds the one "%" and the one "_" in the table, characters
  // that SQL's LIKE would otherwise take as wildcards.
  DanmakuData odd = Comment(2000, kNow);
  odd.text = "100% off_now";
  ASSERT_TRUE(database_->InsertDanmaku(odd));
  DanmakuHistoryWindow window(&TestDatabase, kOwnUid, TestLabels());
  std::vector<DanmakuHistoryItem> items;
  ASSERT_TRUE(window.Init(&items));

  // The time bound is inclusive: comment 990 lies exactly 540 seconds before kNow and is counted.
  // "viewer12" matches viewer 12 and 120 to 129, which makes 11. The 1000 rows span under 17
  // hours, so the week filters nothing out and the limit of 500 applies.
  struct Case {
    const char* key;
    int64_t since;
    size_t count;
  } cases[] = {
      {"%", 0, 1},                // only the row that holds a "%"
      {"_", 0, 1},                // only the row that holds a "_"
      {"0% off_", 0, 1},          //
      {"comment 99", 0, 11},      // 99 and 990..999
      {"", 0, 500},               // everything, the oldest 500
      {"", kNow - kWeek, 500},    // the week holds every row too
      {"", kNow - 60 * 9, 11},    // the last ten minutes: 10 rows and the odd one
      {"viewer12", kNow - kWeek, 11},  // matches the author name
      {"nothing like it", 0, 0},
  };
  for (const Case& c : cases) {
    window.Search(c.key, c.since, &items);
    EXPECT_EQ(c.count, items.size()) << c.key << " since " << c.since;
  }
  // The limit cuts from the newest side, so comment 0 is still the first result. Search results
  // carry their row id, which a later Locate() needs.
  window.Search("", 0, &items);
  EXPECT_EQ("comment 0", items.front().message_text);
  EXPECT_GT(items.front().row_id, 0);
  // A search leaves the window where it was.
  EXPECT_EQ(951, window.start());
  EXPECT_EQ(1001, window.end());
}

TEST(DanmakuHistoryItemTest, TitlesShowTheAuthorsRole) {
  DanmakuRoleLabels labels = TestLabels();
  // The cases stack the roles to show which one wins: vip over admin, svip over vip, guard over
  // all three, and self over guard. Guard level 4 is out of range and counts as no role, and a
  // type that is neither comment nor gift gets an empty title.
  struct Case {
    int type;
    int64_t uid;
    int manager, vip, svip, guard;
    const char16_t* title;
    SkColor color;
  } cases[] = {
      {DT_DANMU_MSG, 1, 0, 0, 0, 0, u" viewer", 0xFF8696A3},
      {DT_DANMU_MSG, 1, 1, 0, 0, 0, u"admin viewer", 0xFFFF9838},
      {DT_DANMU_MSG, 1, 1, 1, 0, 0, u"vip viewer", 0xFFFB7299},
      {DT_DANMU_MSG, 1, 0, 1, 1, 0, u"svip viewer", 0xFFFFB100},
      {DT_DANMU_MSG, 1, 1, 1, 1, 1, u"g1 viewer", 0xFFD749FF},
      {DT_DANMU_MSG, 1, 0, 0, 0, 2, u"g2 viewer", 0xFFE91E63},
      {DT_DANMU_MSG, 1, 0, 0, 0, 3, u"g3 viewer", 0xFF5A92F2},
      {DT_DANMU_MSG, 1, 0, 0, 0, 4, u" viewer", 0xFF8696A3},
      {DT_DANMU_MSG, kOwnUid, 1, 0, 0, 3, u"me viewer", 0xFFFF9838},
      {DT_SEND_GIFT, 1, 0, 0, 0, 0, u"gift", 0xFF0EBEFF},
      {DT_WELCOME, 1, 0, 0, 0, 0, u"", 0xFF8696A3},
  };
  for (const Case& c : cases) {
    DanmakuData danmaku;
    danmaku.type = c.type;
    danmaku.uid = c.uid;
    danmaku.uname = "viewer";
    danmaku.text = "hello";
    danmaku.manager = c.manager;
    danmaku.vip = c.vip;
    danmaku.svip = c.svip;
    danmaku.guard_level = c.guard;
    DanmakuHistoryItem item = MakeHistoryItem(danmaku, kOwnUid, labels);
    EXPECT_EQ(c.title, item.title);
    EXPECT_EQ(c.color, item.title_color) << base::UTF16ToUTF8(item.title);
    // The text gets its leading blank whatever the type.
    EXPECT_EQ(u" hello", item.text);
  }
}

TEST(DanmakuHistoryItemTest, TimeIsShownInLocalTime) {
  // tzset() makes the C library read the changed TZ again. Shanghai is eight hours ahead of UTC,
  // so 22:13:20 on the 14th shows as 06:13:20 on the 15th.
  setenv("TZ", "Asia/Shanghai", 1);
  tzset();
  EXPECT_EQ(u"2023/11/15 06:13:20", FormatHistoryTime(kNow));
  setenv("TZ", "UTC", 1);
  tzset();
  EXPECT_EQ(u"2023/11/14 22:13:20", FormatHistoryTime(kNow));
}

// The presenter answers on the UI thread, in the order it was asked.
class RecordingDelegate : public TabPaneDanmakuPresenterDelegate {
 public:
  void OnInitDanmaku(std::vector<DanmakuHistoryItem> items) override { Record("init", items); }
  // Written as "older+50:100": the direction, the rows added at the top, then the size of the
  // whole window.
  void OnLoadDanmaku(std::vector<DanmakuHistoryItem> items, int added_at_top, bool newer) override {
    Record(std::string(newer ? "newer" : "older") + "+" + std::to_string(added_at_top), items);
  }
  void OnLoadDanmakuEnd() override { Record("end", {}); }
  void OnSearchDanmaku(std::vector<DanmakuHistoryItem> items) override { Record("search", items); }
  void OnLocateDanmaku(std::vector<DanmakuHistoryItem> items) override { Record("locate", items); }
  void OnReportDanmaku(bool success) override { Record(success ? "reported" : "report failed", {}); }
  void OnAppointRoomAdmin(bool ok, int code, const std::string& msg) override { Record("appoint", {}); }

  std::vector<std::string> answers;

 private:
  void Record(const std::string& what, const std::vector<DanmakuHistoryItem>& items) {
    // Checked on each answer, so one delivered on the DB thread fails the test even if its content
    // is right.
    EXPECT_TRUE(OrvelleThread::CurrentlyOn(OrvelleThread::UI));
    answers.push_back(what + ":" + std::to_string(items.size()));
  }
};

class TabPanePresenterTest : public DanmakuHistoryTest {
 protected:
  void SetUp() override {
    // The database is set up before the DB thread that will read it starts.
    DanmakuHistoryTest::SetUp();
    ui_ = std::make_unique<OrvelleThreadImpl>(OrvelleThread::UI, &loop_);
    db_ = std::make_unique<OrvelleProcessSubThread>(OrvelleThread::DB);
    ASSERT_TRUE(db_->Start());
  }
  void TearDown() override {
    // The DB thread goes first, before the UI thread its answers are posted to and before the base
    // class clears the database.
    db_.reset();
    ui_.reset();
    DanmakuHistoryTest::TearDown();
  }
  // Lets every posted piece of work and its answer run.
  void Flush() {
    // Posts an empty task to the DB thread whose reply ends the loop. Tasks run there in order, so
    // work posted earlier has been done and answered by then; work posted afterwards isn't waited
    // for.
    base::RunLoop run_loop;
    OrvelleThread::PostTaskAndReply(OrvelleThread::DB, FROM_HERE, base::Bind([] {}), run_loop.QuitClosure());
    run_loop.Run();
  }

  // Declared before |ui_|, which holds its address, and so destroyed after it.
  base::MessageLoopForUI loop_;
  std::unique_ptr<OrvelleThreadImpl> ui_;
  std::unique_ptr<OrvelleProcessSubThread> db_;
};

TEST_F(TabPanePresenterTest, AnswersArriveOnTheUIThreadInOrder) {
  Store(120);
  RecordingDelegate delegate;
  TabPaneDanmakuPresenterImpl presenter(&delegate, nullptr, &TestDatabase, TestLabels());
  // Of 120 rows Init() shows 50, the next older page makes 100, and the one after adds the last
  // 20. The third older page and the newer one then find nothing. The search matches comments 11
  // and 110 to 119.
  presenter.InitDanmaku();
  presenter.LoadDanmaku(false);
  presenter.LoadDanmaku(false);
  presenter.LoadDanmaku(false);
  presenter.LoadDanmaku(true);
  presenter.SearchDanmaku("comment 11", 0);
  Flush();
  // Page answers carry the whole window.
  EXPECT_EQ((std::vector<std::string>{"init:50", "older+50:100", "older+20:120", "end:0", "end:0", "search:11"}),
            delegate.answers);
}

TEST_F(TabPanePresenterTest, WithoutADatabaseOnlyLoadsAndSearchesAnswer) {
  RecordingDelegate delegate;
  TabPaneDanmakuPresenterImpl presenter(&delegate, nullptr, &NoDatabase, TestLabels());
  // InitDanmaku and LocateDanmaku stay silent without a database, while a load answers with its
  // end and a search with an empty list.
  presenter.InitDanmaku();
  presenter.LocateDanmaku(1);
  presenter.LoadDanmaku(true);
  presenter.SearchDanmaku("x", 0);
  Flush();
  EXPECT_EQ((std::vector<std::string>{"end:0", "search:0"}), delegate.answers);
}

TEST_F(TabPanePresenterTest, AnAnswerForAPresenterThatIsGoneIsDropped) {
  Store(10);
  RecordingDelegate delegate;
  auto presenter = std::make_unique<TabPaneDanmakuPresenterImpl>(&delegate, nullptr, &TestDatabase, TestLabels());
  presenter->InitDanmaku();
  // The loop hasn't run yet, so the answer can't have been delivered before the presenter goes.
  // Flush() then gives it the chance to arrive.
  presenter.reset();
  Flush();
  EXPECT_TRUE(delegate.answers.empty());
}

}  // namespace
