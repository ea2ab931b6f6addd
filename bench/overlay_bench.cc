// The comment overlay under load, on one pane's own draw and scroll
// threads with composed frames delivered to a UI loop, as the pane view
// receives them:
//   1. steady: 150 comments on the board at 60 fps, a few new ones a second
//      keeping it scrolling; CPU of the overlay's two threads;
//   2. burst: 2,000 comments a second; frame time from the tick's start to
//      the frame's arrival on the UI loop (p50, p99), and items lost;
//   3. the same Cairo blit loop alone: 150 prepared item surfaces composed
//      into a pane-sized surface and painted onto a window-sized one.
//
//   overlay_bench [seconds=30]
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "base/synchronization/waitable_event.h"
#include "base/thread_task_runner_handle.h"
#include "base/threading/thread.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_scroll_thread.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/sculptor.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/testing/fake_image_fetcher.h"

namespace {

using Clock = std::chrono::steady_clock;

// The pane size is shared by all three benchmarks: the width is what items are laid out for, the
// height is the board's work area and the blit surface's height.
constexpr int kPaneWidth = 320;
constexpr int kPaneHeight = 1080;

// CPU seconds of thread `tid` of this process.
double ThreadCpuSeconds(long tid) {
  // Reads the thread's line under /proc. A thread that has gone leaves the text empty, no ')' is
  // found, and the result is 0 rather than an error.
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The thread name stands in parentheses and may itself hold spaces or ')', so splitting starts
  // after the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos)
    return 0;
  std::vector<std::string> fields;
  std::string field;
  // Starting at close + 2 skips the ") ", so fields[0] is field 3 of the line and field 14 lands
  // at index 11. Running i up to text.size() inclusive pushes the last field, which has no space
  // after it.
  for (size_t i = close + 2; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ') {
      fields.push_back(field);
      field.clear();
    } else {
      field += text[i];
    }
  }
  // utime and stime are fields 14 and 15 (the 12th and 13th after the name).
  if (fields.size() < 13)
    return 0;
  // Both values are in clock ticks: with 100 ticks a second, 250 + 50 ticks give 3.0 seconds.
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / sysconf(_SC_CLK_TCK);
}

// Asks the thread itself for its kernel id, since gettid only answers for its caller. The thread
// must be running, and calling this from that same thread would block forever. The task queues
// behind earlier ones, so the call also waits for work already posted there.
long TidOf(base::Thread* thread) {
  long tid = 0;
  base::WaitableEvent done(false, false);
  thread->task_runner()->PostTask(FROM_HERE, base::Bind(
                                                 [](long* tid, base::WaitableEvent* done) {
                                                   *tid = syscall(SYS_gettid);
                                                   done->Signal();
                                                 },
                                                 &tid, &done));
  // The task writes through pointers to this stack frame, so the function must not return before
  // the signal.
  done.Wait();
  return tid;
}

// Builds a repeatable comment from n, with user id, name and text cycling at different lengths
// (97, 26, 10). For n = 100 the uid is 1003, the name ends in 'W' and the text's digit is 0.
DanmakuStampData Comment(int n) {
  DanmakuStampData data;
  data.type = 0;
  data.uid = 1000 + n % 97;
  data.user_name = u"观众" + std::u16string(1, static_cast<char16_t>(u'A' + n % 26));
  data.text = u"主播好厉害！这一波操作太秀了 666 第" + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) + u"条";
  return data;
}

// One overlay under test. Construct it on a thread that has a message loop: that loop's task
// runner becomes `ui`, and frames come back through it.
struct Pane {
  explicit Pane(FakeImageFetcher* fetcher)
      : ui(base::ThreadTaskRunnerHandle::Get()), draw("Danmaku_Draw_Thread") {
    scroll = std::make_unique<DanmakuScrollThread>(0, fetcher, [this](int, SurfaceRef bitmap, bool) {
      // The tick's start is read here and bound by value, so the UI task measures against this
      // frame's tick even if a later tick has begun by the time it runs.
      const base::TimeTicks started = scroll->tick_started();
      ui->PostTask(FROM_HERE, base::Bind(&Pane::OnFrame, base::Unretained(this), started));
    });
    scroll->set_work_area_height(kPaneHeight);
    const base::Thread::Options options(base::MessageLoop::TYPE_IO, 0);
    draw.StartWithOptions(options);
    scroll->StartWithOptions(options);
    scroll->SetScrollingFps(60);
    scroll->RefreshDanmakuBoard(kPaneHeight);
  }
  // Queued draw tasks hold a raw pointer to the board, so the draw thread is joined first, while
  // the board still exists.
  ~Pane() {
    // The scroll thread stops before the pointer its frames read goes.
    draw.Stop();
    scroll->Stop();
    scroll.reset();
  }

  // Runs on the UI loop, so frame_ms needs no lock and the time includes the wait in the UI queue.
  // A null start gives nothing to measure from, and that frame is not counted.
  void OnFrame(base::TimeTicks started) {
    if (!started.is_null())
      frame_ms.push_back((base::TimeTicks::Now() - started).InMillisecondsF());
  }

  // Creates the item on the calling thread, then leaves layout, rendering and the handover to the
  // draw thread, so that cost shows up in the draw thread's CPU time. The bound scoped_refptr
  // keeps the item alive until the task has run.
  void Add(int n, FakeImageFetcher* fetcher) {
    scoped_refptr<DanmakuStamp> item = new DanmakuStamp(Comment(n), kPaneWidth, fetcher);
    DanmakuScrollThread* board = scroll.get();
    draw.task_runner()->PostTask(FROM_HERE, base::Bind(
                                                [](scoped_refptr<DanmakuStamp> item, DanmakuScrollThread* board) {
                                                  // The item is laid out, sized and rendered before
                                                  // AddDanmaku, so the board receives it with its
                                                  // surface prepared.
                                                  item->BuildLayouts(true);
                                                  item->SetFontSize(14);
                                                  item->Render(255, 0, false);
                                                  board->AddDanmaku(item, kPaneHeight);
                                                },
                                                item, board));
  }

  // CPU time of both threads since they started; only the difference between two calls describes
  // an interval.
  double CpuSeconds() { return ThreadCpuSeconds(TidOf(&draw)) + ThreadCpuSeconds(TidOf(scroll.get())); }

  scoped_refptr<base::SingleThreadTaskRunner> ui;
  base::Thread draw;
  std::unique_ptr<DanmakuScrollThread> scroll;
  std::vector<double> frame_ms;
};

// Runs the UI loop for `seconds`, calling `every_ms` tasks on the way.
void RunFor(double seconds, int every_ms, const std::function<void()>& tick) {
  // The timer holds a pointer to the caller's `tick`, which stays valid because Run() blocks here
  // until the quit task fires. Frames posted by the scroll thread are delivered during the same
  // Run().
  base::RepeatingTimer timer;
  timer.Start(FROM_HERE, base::TimeDelta::FromMilliseconds(every_ms), base::Bind([](const std::function<void()>* f) { (*f)(); }, &tick));
  base::RunLoop run;
  base::MessageLoop::current()->PostDelayedTask(FROM_HERE, run.QuitClosure(),
                                                base::TimeDelta::FromMillisecondsD(seconds * 1000));
  run.Run();
  timer.Stop();
}

// Sorts its own copy, so the caller's samples keep their order. Ten values with p = 0.5 pick index
// 5, the sixth smallest; the clamp keeps p = 1 inside the array.
double Percentile(std::vector<double> values, double p) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * values.size()))];
}

void Steady(double seconds, FakeImageFetcher* fetcher) {
  Pane pane(fetcher);
  int n = 0;
  for (; n < 150; ++n)
    pane.Add(n, fetcher);
  RunFor(1.0, 100, [] {});
  // Taken after a one-second warm-up, so rendering the first 150 comments stays out of the figure.
  // 2.4 CPU seconds over 30 seconds of wall time print as 8.0 %.
  const double cpu_before = pane.CpuSeconds();
  const auto wall_before = Clock::now();
  // Three new comments a second keep the board moving.
  RunFor(seconds, 333, [&] { pane.Add(n++, fetcher); });
  const double wall = std::chrono::duration<double>(Clock::now() - wall_before).count();
  const double cpu = pane.CpuSeconds() - cpu_before;
  std::printf("steady: 150 comments at 60 fps for %.0f s: overlay threads %.1f %% of one core (goal <= 10 %%), %zu frames\n",
              wall, 100.0 * cpu / wall, pane.frame_ms.size());
}

void Burst(double seconds, FakeImageFetcher* fetcher) {
  Pane pane(fetcher);
  int n = 0;
  // 2,000 a second: 20 every 10 ms.
  RunFor(seconds, 10, [&] {
    // n counts the comments really posted, so late timer ticks lower the printed total instead of
    // appearing as losses.
    for (int i = 0; i < 20; ++i)
      pane.Add(n++, fetcher);
  });
  RunFor(2.0, 100, [] {});
  base::WaitableEvent done(false, false);
  size_t joined = 0, dropped = 0;
  DanmakuScrollThread* board = pane.scroll.get();
  // The two seconds before this let queued comments reach the board; otherwise those still waiting
  // would count as lost. The counters are read on the board's own thread, and the wait keeps the
  // locals they are written to alive.
  board->task_runner()->PostTask(FROM_HERE, base::Bind(
                                                [](DanmakuScrollThread* board, size_t* joined, size_t* dropped,
                                                   base::WaitableEvent* done) {
                                                  *joined = board->joined_count();
                                                  *dropped = board->dropped_pending_count();
                                                  done->Signal();
                                                },
                                                board, &joined, &dropped, &done));
  done.Wait();
  std::printf("burst: %d comments in %.0f s: frame time p50 %.2f ms, p99 %.2f ms (goal < 16.7), joined %zu, lost %zu\n",
              n, seconds, Percentile(pane.frame_ms, 0.5), Percentile(pane.frame_ms, 0.99), joined,
              static_cast<size_t>(n) - joined);
  (void)dropped;
}

void BlitLoop(double seconds, FakeImageFetcher* fetcher) {
  std::vector<scoped_refptr<DanmakuStamp>> items;
  for (int i = 0; i < 150; ++i) {
    // Items are fully rendered before the clock starts, so the loop below times composing and
    // painting only.
    items.push_back(new DanmakuStamp(Comment(i), kPaneWidth, fetcher));
    items.back()->BuildLayouts(true);
    items.back()->SetFontSize(14);
    items.back()->Render(255, 0, false);
  }
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPaneWidth, kPaneHeight);
  std::vector<double> frame_ms;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  int offset = 0;
  while (Clock::now() < end) {
    const auto start = Clock::now();
    // A new pane surface is built for each frame, inside the timed section.
    Sculptor pane(kPaneWidth, kPaneHeight, false, false);
    pane.BeginDraw();
    // Shifts the stack up one pixel a frame and wraps after 40: offset 39 gives y = -39, offset 40
    // gives 0 again.
    int y = -(offset++ % 40);
    for (auto& item : items) {
      item->set_y(y);
      y += item->height();
      // Items wholly above or below the pane are skipped; one that just touches an edge is still
      // drawn. At y = -39 an item 30 high ends at -9 and is left out.
      if (item->y() + item->height() >= 0 && item->y() <= kPaneHeight)
        item->Draw(&pane);
    }
    pane.EndDraw();
    // Drawing must have ended before the bitmap is used as a source. Destroying the context drops
    // its hold on that bitmap before the pane goes out of scope.
    cairo_t* cr = cairo_create(window);
    cairo_set_source_surface(cr, pane.GetBitmap().get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    frame_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  cairo_surface_destroy(window);
  std::printf("blit loop: 150 surfaces composed and painted: %zu frames, p50 %.2f ms, p99 %.2f ms\n",
              frame_ms.size(), Percentile(frame_ms, 0.5), Percentile(frame_ms, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
  // The loop must exist before any Pane, whose constructor takes this thread's task runner, and
  // before RunFor, which uses the current loop. The fetcher is declared here so that it outlives
  // the panes and items using it.
  base::MessageLoop loop;
  FakeImageFetcher fetcher;
  Steady(seconds, &fetcher);
  Burst(seconds, &fetcher);
  BlitLoop(std::min(seconds, 10.0), &fetcher);
  return 0;
}
