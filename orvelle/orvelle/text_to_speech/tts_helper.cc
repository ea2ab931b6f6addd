/*
 * Starts espeak-ng, sorts its voices by language and keeps the answer for the rest of the process.
 * InitializeTTSEngine fills a local ProbeState and copies it into g_probe on every return, holding
 * g_probe_lock throughout, so the getters wait for a running probe and see a complete result.
 */
#include "orvelle/orvelle/text_to_speech/tts_helper.h"

#include <espeak-ng/espeak_ng.h>

#include <cstring>
#include <mutex>

#include "base/logging.h"

namespace orvelle {

namespace {

// The defaults are what the getters answer before a probe. When the engine starts but has no
// Chinese voice, sample_rate is filled in although supported stays false.
struct ProbeState {
  bool supported = false;
  bool has_japanese = false;
  int sample_rate = 0;
  std::string default_chinese;
  std::map<std::string, std::string> chinese_voices;
};

std::mutex g_probe_lock;
ProbeState g_probe;

// For "cmn" the step to the next entry is 3 + 2 = 5 bytes: the priority byte, three letters and
// the NUL.
bool SpeaksLanguage(const espeak_VOICE* voice, const std::string& language) {
  // `languages` is a list of (priority byte, name, NUL), ended by a 0 byte.
  for (const char* entry = voice->languages; entry && *entry; entry += strlen(entry + 1) + 2) {
    std::string name(entry + 1);
    // Matches the language itself or a variant after a hyphen: "zh" accepts "zh" and "zh-hk", but
    // not a longer name that merely begins with those letters.
    if (name == language || name.rfind(language + "-", 0) == 0)
      return true;
  }
  return false;
}

bool IsChineseVoice(const espeak_VOICE* voice) {
  return SpeaksLanguage(voice, "cmn") || SpeaksLanguage(voice, "yue") || SpeaksLanguage(voice, "zh");
}

}  // namespace

bool InitializeTTSEngine() {
  std::lock_guard<std::mutex> hold(g_probe_lock);
  ProbeState probe;
  espeak_ng_InitializePath(nullptr);
  espeak_ng_ERROR_CONTEXT context = nullptr;
  // The output step below runs only if this one succeeded, and one branch handles both failures.
  // In synchronous mode a synthesis call returns after its callback has had the samples, which
  // SpeechVoice relies on.
  espeak_ng_STATUS status = espeak_ng_Initialize(&context);
  if (status == ENS_OK)
    status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
  if (status != ENS_OK) {
    char message[512] = "";
    espeak_ng_GetStatusCodeMessage(status, message, sizeof(message));
    espeak_ng_ClearErrorContext(&context);
    LOG(INFO) << "[TTS] No supported TTS Engine found. (" << message << ")";
    g_probe = probe;
    return false;
  }
  LOG(INFO) << "[TTS] Using espeak-ng speech engine";
  probe.sample_rate = espeak_ng_GetSampleRate();

  int japanese = 0;
  // The list ends with a null pointer. A voice that speaks both Chinese and Japanese is counted as
  // Chinese only.
  for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
    if (IsChineseVoice(*voice)) {
      // When two voices share a name, emplace keeps the first.
      probe.chinese_voices.emplace((*voice)->name, (*voice)->identifier);
      if (SpeaksLanguage(*voice, "cmn") && probe.default_chinese.empty())
        probe.default_chinese = (*voice)->identifier;
    } else if (SpeaksLanguage(*voice, "ja")) {
      ++japanese;
    }
  }
  if (probe.chinese_voices.empty()) {
    LOG(INFO) << "[TTS] No chinese voice found.";
    g_probe = probe;
    return false;
  }
  // Without Mandarin, for example with only Cantonese installed, the first voice by name is the
  // default.
  if (probe.default_chinese.empty())
    probe.default_chinese = probe.chinese_voices.begin()->second;
  LOG(INFO) << "[TTS] " << probe.chinese_voices.size() << " chinese voice found.";
  probe.has_japanese = japanese > 0;
  if (probe.has_japanese)
    LOG(INFO) << "[TTS] " << japanese << " japanese voice found.";
  else
    LOG(INFO) << "[TTS] No japanese voice found.";
  LOG(INFO) << "[TTS] Enable TTS support.";
  probe.supported = true;
  g_probe = probe;
  return true;
}

bool GetLastInitTextToSpeechResult() {
  std::lock_guard<std::mutex> hold(g_probe_lock);
  return g_probe.supported;
}

bool HasJapaneseVoice() {
  std::lock_guard<std::mutex> hold(g_probe_lock);
  return g_probe.has_japanese;
}

std::map<std::string, std::string> GetChineseVoices() {
  // The map is returned as a copy, so callers can use it after the lock is released.
  std::lock_guard<std::mutex> hold(g_probe_lock);
  return g_probe.chinese_voices;
}

std::string GetDefaultChineseVoice() {
  std::lock_guard<std::mutex> hold(g_probe_lock);
  return g_probe.default_chinese;
}

int GetSpeechSampleRate() {
  std::lock_guard<std::mutex> hold(g_probe_lock);
  return g_probe.sample_rate;
}

}  // namespace orvelle
