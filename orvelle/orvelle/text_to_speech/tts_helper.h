// The speech engine probe: run once at start-up (UI thread) before any
// speech service starts. On this platform speech is espeak-ng; a voice is
// named by its espeak-ng identifier ("sit/cmn").
#pragma once

#include <map>
#include <string>

namespace orvelle {

// Loads the engine and lists its voices. True when a Chinese voice is
// installed; speech is unsupported for the whole run otherwise.
bool InitializeTTSEngine();
// The answer of the last probe (false before it).
bool GetLastInitTextToSpeechResult();
// The probe found a Japanese voice.
bool HasJapaneseVoice();

// Description → voice identifier of every Chinese voice, sorted by
// description. The list the probe made.
std::map<std::string, std::string> GetChineseVoices();
// The voice used for Chinese text unless another is chosen: Mandarin.
std::string GetDefaultChineseVoice();
// The sample rate of the engine's output (after the probe).
int GetSpeechSampleRate();

}  // namespace orvelle
