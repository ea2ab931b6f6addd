// The speaking worker with the real engine, playing into the private
// PulseAudio's null sink "spk", whose monitor the test records.
#include "orvelle/orvelle/text_to_speech/tts_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/logging.h"
#include "orvelle/orvelle/text_to_speech/speech_text_builder.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"
#include "tests/support/sink_monitor.h"

namespace orvelle {
namespace {

// Its texts wait in queue_, which is guarded by the base class's lock(): Add takes that lock
// itself, while the two overrides expect it to be held already.
class QueueSpeaker : public TTSService {
 public:
  // The inner block releases lock() before Wake, which takes the same non-recursive mutex; calling
  // Wake inside the block would deadlock.
  void Add(const std::string& text) {
    {
      std::lock_guard<std::mutex> hold(lock());
      queue_.push_back(SpeechTextBuilder(true).Append(text).GetText());
    }
    Wake();
  }

 protected:
  // Needs a non-empty queue, since front() and pop_front() on an empty deque are undefined;
  // IsQueueEmpty has to be asked first under the same hold of the lock.
  std::string GetNextText() override {
    std::string text = queue_.front();
    queue_.pop_front();
    return text;
  }
  bool IsQueueEmpty() override { return queue_.empty(); }

 private:
  std::deque<std::string> queue_;
};

// Collects log lines while it lives.
class LogLines {
 public:
  // The handler captures nothing and reaches its state through the static Lock() and Lines(), so
  // two instances alive at once would share one list. Clearing first keeps lines of an earlier
  // instance from satisfying Has, and returning false lets normal logging go on.
  LogLines() {
    Lines().clear();
    logging::SetLogMessageHandler([](int, const char*, int, size_t, const std::string& line) {
      std::lock_guard<std::mutex> hold(Lock());
      Lines().push_back(line);
      return false;
    });
  }
  ~LogLines() { logging::SetLogMessageHandler(nullptr); }
  bool Has(const std::string& text) {
    std::lock_guard<std::mutex> hold(Lock());
    for (const std::string& line : Lines()) {
      if (line.find(text) != std::string::npos)
        return true;
    }
    return false;
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// Polls every 20 ms, so the default limit allows 500 sleeps. The limit counts only sleeping time,
// and the last call gives a condition that turned true during the final sleep its chance.
bool WaitFor(const std::function<bool()>& condition, int limit_ms = 10000) {
  for (int waited = 0; !condition() && waited < limit_ms; waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return condition();
}

class TTSServiceEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitializeTTSEngine()); }
};

TEST_F(TTSServiceEngineTest, SpeechReachesTheSpeakers) {
  orvelle_test::SinkMonitor recorder;
  ASSERT_TRUE(recorder.ok()) << "no PulseAudio (PULSE_SERVER) with a sink \"spk\"";
  auto speaker = std::make_shared<QueueSpeaker>();
  EXPECT_TRUE(speaker->Start());
  EXPECT_FALSE(speaker->Start());
  speaker->Add("大家好，欢迎来到直播间");
  EXPECT_TRUE(WaitFor([&] { return recorder.loudest() > 200; })) << "loudest " << recorder.loudest();
  EXPECT_TRUE(speaker->Stop());
  EXPECT_FALSE(speaker->Stop());
  EXPECT_TRUE(speaker->WaitForWorkerExit(5000));
}

TEST_F(TTSServiceEngineTest, StopCutsALongSentenceAndEndsTheWorker) {
  orvelle_test::SinkMonitor recorder;
  ASSERT_TRUE(recorder.ok());
  auto speaker = std::make_shared<QueueSpeaker>();
  ASSERT_TRUE(speaker->Start());
  // All 60 repetitions go in as one queue entry, so the worker can pass this test only by being
  // cut off within a text, not by stopping between two.
  std::string long_text;
  for (int i = 0; i < 60; ++i)
    long_text += "这是一条很长很长的弹幕，";  // about a minute of speech
  speaker->Add(long_text);
  ASSERT_TRUE(WaitFor([&] { return recorder.loudest() > 200; }));
  speaker->Stop();
  EXPECT_TRUE(speaker->WaitForWorkerExit(3000)) << "the worker kept speaking after Stop";
}

TEST_F(TTSServiceEngineTest, StopReleasesAWorkerWaitingOnAnEmptyQueue) {
  auto speaker = std::make_shared<QueueSpeaker>();
  ASSERT_TRUE(speaker->Start());
  // Gives the worker time to find the queue empty and begin waiting before Stop is called.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  speaker->Stop();
  EXPECT_TRUE(speaker->WaitForWorkerExit(3000));
}

TEST_F(TTSServiceEngineTest, PendingParameterChangesMerge) {
  LogLines log;
  auto speaker = std::make_shared<QueueSpeaker>();
  TTSParams volume;
  volume.has_volume = true;
  volume.volume = 50;
  TTSParams speed;
  speed.has_speed = true;
  speed.speed = 3;
  TTSParams voice;
  voice.has_voice = true;
  voice.voice = "no/such-voice";
  // Each call marks a different part, and all come before Start, so the three log lines appear
  // only if later changes keep the earlier ones. The test waits for the voice line alone, so the
  // volume and speed lines must have been logged by then.
  speaker->UpdateParams(volume);
  speaker->UpdateParams(speed);
  speaker->UpdateParams(voice);
  ASSERT_TRUE(speaker->Start());
  EXPECT_TRUE(WaitFor([&] { return log.Has("[TTS] voice failed to set to non-exist no/such-voice"); }));
  EXPECT_TRUE(log.Has("[TTS] volume set to 50"));
  EXPECT_TRUE(log.Has("[TTS] speed set to 3"));
  speaker->Stop();
  EXPECT_TRUE(speaker->WaitForWorkerExit(3000));
}

}  // namespace
}  // namespace orvelle
