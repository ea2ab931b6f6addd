// The real espeak-ng engine: the probe, and synthesis into a buffer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "orvelle/orvelle/text_to_speech/speech_text_builder.h"
#include "orvelle/orvelle/text_to_speech/speech_voice.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"

namespace orvelle {
namespace {

// Root mean square, a measure of loudness: samples 300 and -300 give 300. The sum is a double
// because squares of 16-bit samples soon overflow an int, and an empty buffer gives 0 rather than
// a division by zero.
double Rms(const std::vector<int16_t>& samples) {
  double sum = 0;
  for (int16_t s : samples)
    sum += static_cast<double>(s) * s;
  return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

class SpeechEngineTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, as the engine is process-wide. It needs espeak-ng with a
  // Chinese voice installed.
  static void SetUpTestSuite() { ASSERT_TRUE(InitializeTTSEngine()); }
};

TEST_F(SpeechEngineTest, ProbeFindsMandarinAndJapanese) {
  EXPECT_TRUE(GetLastInitTextToSpeechResult());
  EXPECT_TRUE(HasJapaneseVoice());
  EXPECT_EQ(GetDefaultChineseVoice(), "sit/cmn");
  // The map is keyed by the voice's name, so the identifier has to be looked for among the values.
  bool mandarin_listed = false;
  for (const auto& entry : GetChineseVoices())
    mandarin_listed = mandarin_listed || entry.second == "sit/cmn";
  EXPECT_TRUE(mandarin_listed);
  EXPECT_GT(GetSpeechSampleRate(), 8000);
}

TEST_F(SpeechEngineTest, SentencesSynthesiseToAudibleSpeechOfPlausibleLength) {
  struct Case {
    const char* text;
    double min_seconds;
    double max_seconds;
  } cases[] = {
      {"欢迎来到直播间，谢谢大家的礼物", 1.0, 8.0},
      {"hello everyone, thanks for watching", 1.0, 8.0},
      {"ありがとう", 0.3, 5.0},
  };
  std::unique_ptr<SpeechVoice> voice = SpeechVoice::Create();
  ASSERT_TRUE(voice);
  const double rate = GetSpeechSampleRate();
  for (const Case& c : cases) {
    std::vector<int16_t> samples;
    // With the Japanese voice allowed, only the kana sentence is marked for it; the other two go
    // to the Chinese voice. The length bounds are wide because the exact pace depends on the
    // voice.
    ASSERT_TRUE(voice->Synthesize(SpeechTextBuilder(true).Append(c.text).GetText(), &samples)) << c.text;
    double seconds = samples.size() / rate;
    EXPECT_GE(seconds, c.min_seconds) << c.text;
    EXPECT_LE(seconds, c.max_seconds) << c.text;
    EXPECT_GT(Rms(samples), 300) << c.text;
  }
}

TEST_F(SpeechEngineTest, FasterRateAndLowerVolumeShowInTheSamples) {
  std::unique_ptr<SpeechVoice> voice = SpeechVoice::Create();
  ASSERT_TRUE(voice);
  std::string markup = SpeechTextBuilder(false).Append("今天的直播到这里就结束了，下次再见").GetText();
  std::vector<int16_t> normal, fast, quiet;
  voice->SetRate(0);
  voice->SetVolume(100);
  ASSERT_TRUE(voice->Synthesize(markup, &normal));
  // Rate 10 is held at 450 words per minute against 175 at rate 0, about 2.6 times as fast, so the
  // limit of 0.7 leaves ample slack.
  voice->SetRate(10);
  ASSERT_TRUE(voice->Synthesize(markup, &fast));
  // Back to the normal pace, so that the quiet samples differ from the normal ones in volume
  // alone.
  voice->SetRate(0);
  voice->SetVolume(30);
  ASSERT_TRUE(voice->Synthesize(markup, &quiet));
  EXPECT_LT(fast.size(), normal.size() * 0.7);
  EXPECT_LT(Rms(quiet), Rms(normal) * 0.6);
  EXPECT_FALSE(voice->SetVoice("no/such-voice"));
}

TEST_F(SpeechEngineTest, CancelledSynthesisEndsEarly) {
  std::unique_ptr<SpeechVoice> voice = SpeechVoice::Create();
  ASSERT_TRUE(voice);
  // Set before synthesis begins, the flag makes Run return before it calls the engine, which is
  // why no sample arrives. It stays set until ClearCancel, after which the same voice works again.
  voice->Cancel();
  std::vector<int16_t> samples;
  EXPECT_FALSE(voice->Synthesize(SpeechTextBuilder(false).Append("你好").GetText(), &samples));
  EXPECT_TRUE(samples.empty());
  voice->ClearCancel();
  EXPECT_TRUE(voice->Synthesize(SpeechTextBuilder(false).Append("你好").GetText(), &samples));
  EXPECT_FALSE(samples.empty());
}

}  // namespace
}  // namespace orvelle
