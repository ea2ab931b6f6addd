// One speech voice: espeak-ng synthesis played through PulseAudio.
//
// The engine is process-wide, so there is one voice at a time, used on one
// thread (the speech worker); only Cancel may be called from elsewhere.
#pragma once

#include <pulse/simple.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {

class SpeechVoice {
 public:
  // Null when the engine was not probed successfully.
  static std::unique_ptr<SpeechVoice> Create();
  ~SpeechVoice();
  SpeechVoice(const SpeechVoice&) = delete;
  SpeechVoice& operator=(const SpeechVoice&) = delete;

  // 0-100, 100 the engine's normal loudness.
  void SetVolume(int volume);
  // -10..10: 0 is the normal pace, each 10 steps three times faster (or
  // slower).
  void SetRate(int rate);
  // An identifier of GetChineseVoices; false when the engine has no such
  // voice (the current voice stays).
  bool SetVoice(const std::string& identifier);

  // Speaks `markup` (SpeechTextBuilder's) and returns when it was played,
  // or early after Cancel. False when synthesis or playback failed (logged).
  bool Speak(const std::string& markup);
  // Synthesises `markup` into 16-bit mono samples at GetSpeechSampleRate
  // without playing them.
  bool Synthesize(const std::string& markup, std::vector<int16_t>* samples);

  // Any thread: ends the current Speak or Synthesize soon, and makes later
  // ones end at once until ClearCancel.
  void Cancel() { cancelled_ = true; }
  void ClearCancel() { cancelled_ = false; }

 private:
  SpeechVoice() = default;

  static int OnSamples(short* wav, int count, void* events);
  bool Run(const std::string& markup);
  bool OpenPlayback();

  std::atomic<bool> cancelled_{false};
  // Where synthesised samples go: a buffer, or the playback stream.
  std::vector<int16_t>* buffer_ = nullptr;
  pa_simple* playback_ = nullptr;
  bool playback_failed_ = false;
};

}  // namespace orvelle
