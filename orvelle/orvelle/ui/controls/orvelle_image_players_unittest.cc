/*
 * Checks the GIF player and the PNG sequence player against their real timer threads. Test
 * pictures are solid colours, so one pixel tells which frame arrived, and a recording delegate or
 * observer keeps the order. Frames reach the test thread only while its message loop runs, so the
 * tests wait in RunMessageLoopUntil for a number of frames or for the stop call. Timer counts are
 * read after a flush of the timer thread, and the fixture checks after each test that no timer is
 * left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_render.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"
#include "orvelle/orvelle/ui/controls/test_gif_writer.h"
#include "tests/support/message_loop_waiting.h"
#include "ui/gfx/codec/png_codec.h"
#include "ui/gfx/skia/SkBitmap.h"

namespace {

using orvelle_test::GifTestImage;
using orvelle_test::RunMessageLoopUntil;
using orvelle_test::SolidFrame;

// An upper limit for waits that should succeed; they end as soon as their condition holds, so a
// large value costs time only when a test fails.
constexpr int kWaitMs = 5000;

// A frame's identity: the colour of its top-left pixel.
SkColor TopLeft(const gfx::ImageSkia& image) {
  // One pixel is enough because each test frame is filled with a single colour.
  SkBitmap bitmap = image.GetRepresentation(1.0f).sk_bitmap();
  return bitmap.getColor(0, 0);
}

// Copies the colour and size during the call, because the player may pass a pointer to an image
// that lives only until the call returns.
class RecordingDelegate : public OrvelleImageRenderDelegate {
 public:
  void OnImageChanged(const gfx::ImageSkia* image) override {
    ++calls;
    // A null image means the format was not recognised; it is counted apart and adds no entry to
    // colours or sizes.
    if (!image) {
      ++null_images;
      return;
    }
    colours.push_back(TopLeft(*image));
    sizes.push_back(image->size());
  }
  int calls = 0;
  int null_images = 0;
  std::vector<SkColor> colours;
  std::vector<gfx::Size> sizes;
};

// Red, green, blue, white: one solid 6x4 frame each.
GifTestImage FourColours(int first_delay_cs) {
  GifTestImage image;
  image.width = 6;
  image.height = 4;
  image.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // Only frame 0 gets the delay under test; the others say 50 hundredths. A player that took its
  // pace from a later frame would show 500 ms, which matches none of the expected intervals.
  for (uint8_t i = 0; i < 4; ++i)
    image.frames.push_back(SolidFrame(6, 4, i, i == 0 ? first_delay_cs : 50));
  return image;
}

std::vector<uint8_t> Png(SkColor colour, int width, int height) {
  SkBitmap bitmap;
  bitmap.allocN32Pixels(width, height);
  bitmap.eraseColor(colour);
  std::vector<uint8_t> png;
  EXPECT_TRUE(gfx::PNGCodec::Encode(bitmap, &png));
  return png;
}

class ImagePlayersTest : public testing::Test {
 protected:
  // The flushes come before the counts so that pending timer removals are done, and the loop runs
  // last to take in frames that were posted before the timers went.
  void TearDown() override {
    // Nothing a test started may keep ticking into the next one.
    ImageRenderTimerThread::GetInstance()->FlushForTesting();
    SequenceImageTimerThread::GetInstance()->FlushForTesting();
    EXPECT_EQ(0, ImageRenderTimerThread::GetInstance()->timer_count());
    EXPECT_EQ(0, SequenceImageTimerThread::GetInstance()->timer_count());
    // Let frames posted meanwhile arrive, so their players die here.
    RunMessageLoopUntil([] { return false; }, 60);
  }

  // The players post their frames to the thread that made them, so a loop has to exist there
  // before the test body creates one and until TearDown has drained it.
  base::MessageLoop loop_;
};

TEST_F(ImagePlayersTest, GifPacesByTheFirstFrameDelayInHundredths) {
  struct Case {
    int first_delay_cs;
    // Hundredths times ten: 7 gives 70 ms and 100 gives 1000 ms, while 0 stands for no delay and
    // falls back to the default of 120 ms.
    int64_t interval_ms;
  } cases[] = {{7, 70}, {0, 120}, {1, 10}, {100, 1000}};
  for (const Case& c : cases) {
    std::vector<uint8_t> gif = orvelle_test::WriteGif(FourColours(c.first_delay_cs));
    RecordingDelegate delegate;
    scoped_refptr<OrvelleImageRender> render = new OrvelleImageRender(&delegate);
    EXPECT_EQ(OrvelleImageRender::kStateGIF, render->LoadImage(gif.data(), gif.size(), false));
    EXPECT_EQ(c.interval_ms, render->frame_interval_ms()) << c.first_delay_cs;
    EXPECT_EQ(6, render->width());
    EXPECT_EQ(4, render->height());
    render->Detach();
  }
}

TEST_F(ImagePlayersTest, GifShowsItsFirstFrameAtOnceAndPlaysInOrderWhileLooping) {
  // A delay of one hundredth gives a 10 ms interval, which keeps the wait for ten frames short.
  std::vector<uint8_t> gif = orvelle_test::WriteGif(FourColours(1));
  RecordingDelegate delegate;
  scoped_refptr<OrvelleImageRender> render = new OrvelleImageRender(&delegate);
  ASSERT_EQ(OrvelleImageRender::kStateGIF, render->LoadImage(gif.data(), gif.size(), false));
  // Not looping: the first frame only, no timer.
  ASSERT_EQ(1, delegate.calls);
  EXPECT_EQ(SK_ColorRED, delegate.colours[0]);
  EXPECT_EQ(gfx::Size(6, 4), delegate.sizes[0]);
  ImageRenderTimerThread::GetInstance()->FlushForTesting();
  EXPECT_EQ(0, ImageRenderTimerThread::GetInstance()->timer_count());

  render->SetLoop(true);
  ASSERT_TRUE(RunMessageLoopUntil([&] { return delegate.colours.size() >= 10; }, kWaitMs));
  render->SetLoop(false);
  // After the first frame shown at load the loop starts from the top again.
  const SkColor kOrder[] = {SK_ColorRED, SK_ColorGREEN, SK_ColorBLUE, SK_ColorWHITE};
  // Entry 0 is the frame shown at load, so the loop's own frames begin at entry 1: red again at 1,
  // green at 2, white at 4 and red once more at 5. Frames beyond the tenth may have arrived and
  // are not looked at.
  for (size_t i = 1; i < 10; ++i)
    EXPECT_EQ(kOrder[(i - 1) % 4], delegate.colours[i]) << "frame " << i;
  render->Detach();
}

TEST_F(ImagePlayersTest, GifStartIsIdempotentAndStopLeavesNoTimer) {
  std::vector<uint8_t> gif = orvelle_test::WriteGif(FourColours(2));
  RecordingDelegate delegate;
  scoped_refptr<OrvelleImageRender> first = new OrvelleImageRender(&delegate);
  scoped_refptr<OrvelleImageRender> second = new OrvelleImageRender(&delegate);
  first->LoadImage(gif.data(), gif.size(), false);
  second->LoadImage(gif.data(), gif.size(), true);
  // On a loaded GIF this already starts the timer, so the two calls below are the second and third
  // start of the same player, yet it may count only once.
  first->SetLoop(true);
  first->Start();
  first->Start();
  // Starts without the loop flag: Start needs a loaded GIF, not loop().
  second->Start();
  ImageRenderTimerThread* thread = ImageRenderTimerThread::GetInstance();
  thread->FlushForTesting();
  EXPECT_EQ(2, thread->timer_count());
  first->Stop();
  thread->FlushForTesting();
  EXPECT_EQ(1, thread->timer_count());
  second->Detach();
  first->Detach();
  thread->FlushForTesting();
  EXPECT_EQ(0, thread->timer_count());
}

TEST_F(ImagePlayersTest, GifPlayerDiesOnItsOwnThreadAfterTheTimerLetsGo) {
  std::vector<uint8_t> gif = orvelle_test::WriteGif(FourColours(1));
  RecordingDelegate delegate;
  scoped_refptr<OrvelleImageRender> render = new OrvelleImageRender(&delegate);
  render->LoadImage(gif.data(), gif.size(), false);
  render->SetLoop(true);
  // Waits for three frames so that the timer is known to be ticking when the player is detached.
  ASSERT_TRUE(RunMessageLoopUntil([&] { return delegate.colours.size() >= 3; }, kWaitMs));
  render->Detach();
  // The timer thread and posted frames still hold it; it goes when they do.
  render = nullptr;
  ImageRenderTimerThread::GetInstance()->FlushForTesting();
  int calls = delegate.calls;
  // The condition is never true, so the loop runs for the whole time and any frame still queued
  // gets its chance to arrive; the unchanged count shows that none reached the delegate.
  RunMessageLoopUntil([] { return false; }, 60);
  EXPECT_EQ(calls, delegate.calls);
}

TEST_F(ImagePlayersTest, LoadRefusesBadDataAndLoadsOnce) {
  std::vector<uint8_t> good_gif = orvelle_test::WriteGif(FourColours(1));
  // The start of the file is intact, so the bytes are still recognised as a GIF and fail only in
  // decoding. That is why this case expects no null image, while the text, whose format is
  // unknown, expects one.
  std::vector<uint8_t> cut_gif(good_gif.begin(), good_gif.end() - 10);
  std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  std::vector<uint8_t> png = Png(SK_ColorBLUE, 5, 3);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int state;
    int null_images;
  } cases[] = {
      {"truncated GIF", cut_gif, OrvelleImageRender::kStateNone, 0},
      {"unknown format", text, OrvelleImageRender::kStateNone, 1},
      {"PNG", png, OrvelleImageRender::kStatePNG, 0},
  };
  for (const Case& c : cases) {
    RecordingDelegate delegate;
    scoped_refptr<OrvelleImageRender> render = new OrvelleImageRender(&delegate);
    EXPECT_EQ(c.state, render->LoadImage(c.bytes.data(), c.bytes.size(), false)) << c.name;
    EXPECT_EQ(c.state, render->state()) << c.name;
    EXPECT_EQ(c.null_images, delegate.null_images) << c.name;
    render->Detach();
  }

  RecordingDelegate delegate;
  scoped_refptr<OrvelleImageRender> render = new OrvelleImageRender(&delegate);
  ASSERT_EQ(OrvelleImageRender::kStatePNG, render->LoadImage(png.data(), png.size(), false));
  EXPECT_EQ(gfx::Size(5, 3), gfx::Size(render->width(), render->height()));
  EXPECT_EQ(std::vector<SkColor>{SK_ColorBLUE}, delegate.colours);
  // A second load is refused and changes nothing.
  EXPECT_EQ(0, render->LoadImage(good_gif.data(), good_gif.size(), false));
  EXPECT_EQ(OrvelleImageRender::kStatePNG, render->state());
  // Clearing brings the state back to 0, which is the only state LoadImage accepts, so the same
  // player can now take the GIF it refused above.
  render->Clear();
  EXPECT_EQ(0, render->state());
  EXPECT_EQ(OrvelleImageRender::kStateGIF,
            render->LoadImage(good_gif.data(), good_gif.size(), false));
  render->Detach();
}

class RecordingObserver : public OrvelleSequenceImageObserver {
 public:
  void OnFrameChanged(const gfx::ImageSkia& image) override { frames.push_back(TopLeft(image)); }
  void OnSequenceStarted() override { ++started; }
  void OnSequenceStopped() override { ++stopped; }
  std::vector<SkColor> frames;
  int started = 0;
  int stopped = 0;
};

// Ten frames told apart by their blue channel: frame i is (0, 0, 10 * i).
std::vector<std::vector<uint8_t>> TenFrames() {
  std::vector<std::vector<uint8_t>> frames;
  // The widths run from 8 to 17 at a constant height of 4, so the largest frame is the last one,
  // 17x4.
  for (int i = 0; i < 10; ++i)
    frames.push_back(Png(SkColorSetRGB(0, 0, 10 * i), 8 + i, 4));
  return frames;
}

std::vector<OrvelleSequenceImageWrapper::EncodedFrame> Encoded(
    const std::vector<std::vector<uint8_t>>& frames) {
  // Holds each frame's data pointer and size, so the caller keeps the source vectors alive while
  // the result is in use.
  std::vector<OrvelleSequenceImageWrapper::EncodedFrame> encoded;
  for (const auto& frame : frames)
    encoded.emplace_back(frame.data(), frame.size());
  return encoded;
}

std::vector<SkColor> Blues(std::initializer_list<int> indices) {
  std::vector<SkColor> colours;
  // Uses the same formula as TenFrames: index 7 becomes (0, 0, 70).
  for (int i : indices)
    colours.push_back(SkColorSetRGB(0, 0, 10 * i));
  return colours;
}

TEST_F(ImagePlayersTest, SequencePlaysOnceThenStopsOnItsLastFrame) {
  auto frames = TenFrames();
  RecordingObserver observer;
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      new OrvelleSequenceImageWrapper(&observer, false, 40);
  ASSERT_EQ(10, sequence->SetImages(Encoded(frames)));
  // Ten frames of 40 ms each.
  EXPECT_EQ(400, sequence->total_duration_ms());
  EXPECT_EQ(gfx::Size(17, 4), sequence->GetMaxFrameSize());

  sequence->Start();
  // The start is heard after Start returned.
  EXPECT_EQ(0, observer.started);
  ASSERT_TRUE(RunMessageLoopUntil([&] { return observer.stopped == 1; }, kWaitMs));
  EXPECT_EQ(1, observer.started);
  EXPECT_EQ(Blues({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), observer.frames);
  // The last frame delivered is number 9, but after the stop the position is back at 0, ready for
  // another start.
  EXPECT_FALSE(sequence->started());
  EXPECT_EQ(0, sequence->current_index());
  sequence->Reset();
}

TEST_F(ImagePlayersTest, LoopingSequenceStartsOverAndKeepsOneTimer) {
  auto frames = TenFrames();
  RecordingObserver observer;
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      new OrvelleSequenceImageWrapper(&observer, true, 5);
  sequence->SetImages(Encoded(frames));
  sequence->Start();
  sequence->Start();
  SequenceImageTimerThread::GetInstance()->FlushForTesting();
  // Two starts in a row must not double the pace, so one timer is expected.
  EXPECT_EQ(1, SequenceImageTimerThread::GetInstance()->timer_count());
  ASSERT_TRUE(RunMessageLoopUntil([&] { return observer.frames.size() >= 25; }, kWaitMs));
  sequence->Stop();
  // Checked without running the loop: unlike the start, a stop by the caller is heard before Stop
  // returns.
  EXPECT_EQ(1, observer.stopped);
  // 25 frames cover two full rounds and half of a third: entry 10 is frame 0 again and entry 24 is
  // frame 4.
  for (size_t i = 0; i < 25; ++i)
    EXPECT_EQ(SkColorSetRGB(0, 0, 10 * (i % 10)), observer.frames[i]) << "frame " << i;
  SequenceImageTimerThread::GetInstance()->FlushForTesting();
  EXPECT_EQ(0, SequenceImageTimerThread::GetInstance()->timer_count());
  sequence->Reset();
}

TEST_F(ImagePlayersTest, SeekStaysInsideTheSequence) {
  auto frames = TenFrames();
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      new OrvelleSequenceImageWrapper(nullptr, false, 40);
  sequence->SetImages(Encoded(frames));
  struct Case {
    int64_t ms;
    // The index is the time divided by 40 ms: 399 gives 9, 200 gives 5 and 39 gives 0. The whole
    // sequence lasts 400 ms, so 400 is already past the end, and like -1 and 1000 it must leave
    // the index at 0.
    int index;
  } cases[] = {{399, 9}, {0, 0}, {200, 5}, {39, 0}, {400, 0}, {-1, 0}, {1000, 0}};
  for (const Case& c : cases) {
    // Puts each case at the same starting point, so the result does not depend on the case before
    // it.
    sequence->SeekTo(0);
    sequence->SeekTo(c.ms);
    EXPECT_EQ(c.index, sequence->current_index()) << c.ms;
  }
  // Seeking and starting plays on from there.
  RecordingObserver observer;
  sequence->SetObserver(&observer);
  // 280 / 40 = 7, so frames 7, 8 and 9 remain before the stop.
  sequence->SeekAndStart(280);
  ASSERT_TRUE(RunMessageLoopUntil([&] { return observer.stopped == 1; }, kWaitMs));
  EXPECT_EQ(Blues({7, 8, 9}), observer.frames);
  sequence->Reset();
}

TEST_F(ImagePlayersTest, SequenceSkipsFramesItCannotShow) {
  std::vector<uint8_t> gif = orvelle_test::WriteGif(FourColours(1));
  std::vector<uint8_t> png = Png(SK_ColorRED, 3, 3);
  std::vector<uint8_t> broken_png(png.begin(), png.begin() + 20);
  // A whole GIF, a whole PNG, a PNG cut to its first 20 bytes and a null entry: just one of the
  // four is expected to count as a frame.
  std::vector<OrvelleSequenceImageWrapper::EncodedFrame> frames = {
      {gif.data(), gif.size()}, {png.data(), png.size()},
      {broken_png.data(), broken_png.size()}, {nullptr, 0}};
  scoped_refptr<OrvelleSequenceImageWrapper> sequence =
      new OrvelleSequenceImageWrapper(nullptr, false, 40);
  EXPECT_EQ(1, sequence->SetImages(frames));
  EXPECT_EQ(1, sequence->frame_count());
  sequence->Clear();
  EXPECT_EQ(0, sequence->frame_count());
  EXPECT_EQ(gfx::Size(), sequence->GetMaxFrameSize());
  // Without frames a start delivers nothing and stops at the end.
  RecordingObserver observer;
  sequence->SetObserver(&observer);
  sequence->Start();
  ASSERT_TRUE(RunMessageLoopUntil([&] { return observer.stopped == 1; }, kWaitMs));
  EXPECT_TRUE(observer.frames.empty());
  sequence->Reset();
}

}  // namespace
