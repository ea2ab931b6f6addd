/*
 * Checks the upload code that needs no site: the chunk body byte by byte, the boundary numbers,
 * MIME guesses, percent rounding, encoder progress lines and the sharing of pool threads. Most
 * tests call a plain function and compare its result. The pool test starts a real pool, runs a
 * message loop and shuts the pool down again.
 */
#include "orvelle/orvelle/ugc/video_upload_form.h"

#include <gtest/gtest.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "base/run_loop.h"
#include "orvelle/orvelle/ugc/ugc_task_thread_pool.h"
#include "orvelle/orvelle/ugc/video_compression_service.h"
#include "orvelle/orvelle/ugc/video_upload_manager.h"

namespace orvelle {
namespace {

TEST(VideoUploadFormTest, ChunkBodyIsByteForByteTheForm) {
  // Fixed numbers in place of random ones make the boundary, and with it the whole body,
  // predictable. The second is the largest the mask lets through unchanged.
  uint32_t numbers[] = {0x1234abcd, 0x7fffffff};
  int next = 0;
  const std::string boundary = MakeChunkBoundary([&] { return numbers[next++]; });
  EXPECT_EQ(boundary, "---------------------------1234ABCD7FFFFFFF");
  ChunkForm form;
  form.version = "3.4.5";
  form.chunk = 2;
  form.chunks = 3;
  form.md5 = "5d41402abc4b2a76b9719d911017c592";
  // Quotes and a line break in one name: the golden text has the quotes escaped and the break
  // gone.
  form.file_name = "a \"b\"\r\n.mp4";
  form.mime_type = "video/mp4";
  form.bytes = "hello";
  const std::string golden =
      "-----------------------------1234ABCD7FFFFFFF\r\n"
      "Content-Disposition: form-data; name=\"version\"\r\n\r\n3.4.5\r\n"
      "-----------------------------1234ABCD7FFFFFFF\r\n"
      "Content-Disposition: form-data; name=\"filesize\"\r\n\r\n5\r\n"
      "-----------------------------1234ABCD7FFFFFFF\r\n"
      "Content-Disposition: form-data; name=\"chunk\"\r\n\r\n2\r\n"
      "-----------------------------1234ABCD7FFFFFFF\r\n"
      "Content-Disposition: form-data; name=\"chunks\"\r\n\r\n3\r\n"
      "-----------------------------1234ABCD7FFFFFFF\r\n"
      "Content-Disposition: form-data; name=\"md5\"\r\n\r\n5d41402abc4b2a76b9719d911017c592\r\n"
      "-----------------------------1234ABCD7FFFFFFF\r\n"
      "Content-Disposition: form-data; name=\"file\"; filename=\"a \\\"b\\\".mp4\"\r\n"
      "Content-Type: video/mp4\r\n\r\nhello\r\n"
      "-----------------------------1234ABCD7FFFFFFF--\r\n";
  EXPECT_EQ(BuildChunkBody(boundary, form), golden);
}

TEST(VideoUploadFormTest, BoundaryNumbersStayBelowTheTopBit) {
  for (int i = 0; i < 100; ++i) {
    const std::string boundary = MakeChunkBoundary(&RandomBoundaryNumber);
    // 27 dashes and two numbers of eight digits. Indexes 27 and 35 hold the leading digits, and a
    // leading digit of at most 7 means the top bit is clear.
    ASSERT_EQ(boundary.size(), 27u + 16u);
    EXPECT_EQ(boundary.substr(0, 27), std::string(27, '-'));
    EXPECT_LE(boundary[27], '7');
    EXPECT_LE(boundary[35], '7');
  }
}

TEST(VideoUploadFormTest, MimeTypeComesFromTheExtension) {
  EXPECT_EQ(MimeTypeForFileName("clip.mp4"), "video/mp4");
  EXPECT_EQ(MimeTypeForFileName("clip.flv"), "video/x-flv");
  EXPECT_EQ(MimeTypeForFileName("clip"), "application/octet-stream");
}

// 1 of 3 is 33.3 and becomes 33; 3 of 3 would be 100 and is held at 99, as is 7 of 5. A total of 0
// or -1 gives 0 before any division.
TEST(VideoUploadFormTest, PercentIsTruncatedBelowOneHundredAndZeroWithoutTotal) {
  struct Case {
    int64_t transmitted;
    int64_t total;
    unsigned percent;
  } cases[] = {{0, 3, 0}, {1, 3, 33}, {2, 3, 66}, {3, 3, 99}, {5, 0, 0}, {1, -1, 0}, {7, 5, 99}};
  for (const Case& c : cases)
    EXPECT_EQ(UploadPercent(c.transmitted, c.total), c.percent) << c.transmitted << "/" << c.total;
}

TEST(VideoUploadFormTest, EncoderProgressLinesParse) {
  VideoCompressionService::Progress progress;
  ASSERT_TRUE(VideoCompressionService::ParseProgressLine(
      "frame=  250 fps= 61 q=28.0 size=     512kB time=00:01:02.40 bitrate= 419.5kbits/s speed=2.54x", &progress));
  EXPECT_EQ(progress.frame, 250);
  EXPECT_EQ(progress.fps, 61);
  EXPECT_EQ(progress.minutes, 1);
  EXPECT_EQ(progress.seconds, 2);
  EXPECT_DOUBLE_EQ(progress.speed, 2.54);
  EXPECT_FALSE(VideoCompressionService::ParseProgressLine("Input #0, lavfi, from 'testsrc':", &progress));
  // A line with N/A in place of time and speed is refused rather than read as zeros.
  EXPECT_FALSE(VideoCompressionService::ParseProgressLine(
      "frame=    0 fps=0.0 q=0.0 size=       0kB time=N/A bitrate=N/A speed=N/A", &progress));
}

TEST(UGCTaskThreadPoolTest, TasksGoToTheLeastUsedThreadAndGiveItBack) {
  base::MessageLoop loop;
  UGCTaskThreadPool::Start(6);
  UGCTaskThreadPool* pool = UGCTaskThreadPool::GetInstance();
  ASSERT_EQ(pool->size(), 6u);
  std::vector<scoped_refptr<base::SingleThreadTaskRunner>> runners;
  for (int i = 0; i < 7; ++i)
    runners.push_back(pool->AcquireTaskThread());
  // Six threads take one task each and the seventh goes back to thread 0.
  EXPECT_EQ(pool->usage_count(0), 2);
  for (size_t i = 1; i < 6; ++i)
    EXPECT_EQ(pool->usage_count(i), 1);
  // The thread names say which thread a task runs on.
  std::string name;
  base::RunLoop run_loop;
  runners[1]->PostTaskAndReply(FROM_HERE, base::Bind([](std::string* name) {
                                 char buffer[16] = {};
                                 // The expected name has 15 characters, which with the ending null
                                 // just fills the 16 bytes Linux allows a thread name.
                                 pthread_getname_np(pthread_self(), buffer, sizeof(buffer));
                                 *name = buffer;
                                 // ReleaseTaskThread takes no argument and is called on the pool
                                 // thread itself; that thread's count falls from 1 to 0.
                                 UGCTaskThreadPool::GetInstance()->ReleaseTaskThread();
                               }, &name),
                               run_loop.QuitClosure());
  // The reply comes back to this loop after the task has run, so |name| is written before it is
  // read.
  run_loop.Run();
  EXPECT_EQ(name, "UGCTaskThread-1");
  EXPECT_EQ(pool->usage_count(1), 0);
  UGCTaskThreadPool::Shutdown();
  EXPECT_FALSE(UGCTaskThreadPool::HasInstance());
}

}  // namespace
}  // namespace orvelle
