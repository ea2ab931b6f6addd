/*
 * Turns markup into speech with espeak-ng and sends the samples to a caller's buffer or to a
 * PulseAudio stream. Synthesize and Speak both go through Run, which blocks while the engine
 * passes blocks of samples to OnSamples; a non-null buffer_ selects the buffer, otherwise they go
 * to playback_. The cancel flag is checked before, during and after synthesis. The stream is
 * opened by the first Speak and kept between sentences until a playback error or the destructor
 * frees it.
 */
#include "orvelle/orvelle/text_to_speech/speech_voice.h"

#include <espeak-ng/espeak_ng.h>
#include <pulse/error.h>

#include <algorithm>
#include <cmath>

#include "base/logging.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"

namespace orvelle {

namespace {

// The engine's pace at rate 0, in words per minute, and its limits.
constexpr double kNormalWordsPerMinute = 175;
constexpr int kMinWordsPerMinute = 80;
constexpr int kMaxWordsPerMinute = 450;
// The playback buffer: short, so that a cancelled sentence stops at once.
constexpr int kPlaybackBufferMs = 100;

}  // namespace

// static
std::unique_ptr<SpeechVoice> SpeechVoice::Create() {
  if (!GetLastInitTextToSpeechResult())
    return nullptr;
  espeak_SetSynthCallback(reinterpret_cast<t_espeak_callback*>(&SpeechVoice::OnSamples));
  // The constructor is private, so std::make_unique can't be used here.
  std::unique_ptr<SpeechVoice> voice(new SpeechVoice());
  if (!voice->SetVoice(GetDefaultChineseVoice()))
    return nullptr;
  return voice;
}

SpeechVoice::~SpeechVoice() {
  if (playback_)
    pa_simple_free(playback_);
}

void SpeechVoice::SetVolume(int volume) {
  espeak_ng_SetParameter(espeakVOLUME, std::clamp(volume, 0, 100), 0);
}

void SpeechVoice::SetRate(int rate) {
  // The pace is 175 * 3^(rate / 10), then clamped. Rate 8 gives 421, but 9 would give 470 and is
  // held at 450; at the slow end -7 gives 81, and -8 or less is held at 80.
  double words_per_minute = kNormalWordsPerMinute * std::pow(3.0, std::clamp(rate, -10, 10) / 10.0);
  espeak_ng_SetParameter(espeakRATE,
                         std::clamp(static_cast<int>(words_per_minute), kMinWordsPerMinute, kMaxWordsPerMinute), 0);
}

bool SpeechVoice::SetVoice(const std::string& identifier) {
  return !identifier.empty() && espeak_ng_SetVoiceByName(identifier.c_str()) == ENS_OK;
}

bool SpeechVoice::Synthesize(const std::string& markup, std::vector<int16_t>* samples) {
  // Samples are appended to whatever the caller's vector holds. The pointer is cleared afterwards,
  // or the next Speak would write there instead of playing.
  buffer_ = samples;
  bool ok = Run(markup);
  buffer_ = nullptr;
  return ok;
}

bool SpeechVoice::Speak(const std::string& markup) {
  if (!OpenPlayback())
    return false;
  playback_failed_ = false;
  bool ok = Run(markup);
  int error = 0;
  // After a cancel the queued audio is thrown away, so the sound stops at once; otherwise drain
  // waits until the last sample was heard.
  if (cancelled_) {
    pa_simple_flush(playback_, &error);
  } else if (ok && !playback_failed_ && pa_simple_drain(playback_, &error) < 0) {
    LOG(WARNING) << "[TTS] Playback failed: " << pa_strerror(error);
    playback_failed_ = true;
  }
  if (playback_failed_) {
    // A broken stream is not reused; the next sentence opens a new one.
    pa_simple_free(playback_);
    playback_ = nullptr;
    return false;
  }
  return ok;
}

bool SpeechVoice::Run(const std::string& markup) {
  if (cancelled_)
    return false;
  // The size includes the closing NUL. The voice itself goes along as user data, which is how the
  // static OnSamples finds it.
  espeak_ng_STATUS status = espeak_ng_Synthesize(markup.c_str(), markup.size() + 1, 0, POS_CHARACTER, 0,
                                                 espeakCHARS_UTF8 | espeakSSML, nullptr, this);
  if (status != ENS_OK) {
    char message[512] = "";
    espeak_ng_GetStatusCodeMessage(status, message, sizeof(message));
    LOG(WARNING) << "[TTS] Synthesis failed: " << message;
    return false;
  }
  // A cancelled run counts as not completed even if the engine reported success.
  return !cancelled_;
}

bool SpeechVoice::OpenPlayback() {
  if (playback_)
    return true;
  pa_sample_spec spec;
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = static_cast<uint32_t>(GetSpeechSampleRate());
  spec.channels = 1;
  pa_buffer_attr attr;
  // The value -1 leaves a setting to the server; only tlength is chosen here. At 22050 Hz, mono
  // with 2 bytes a sample, 100 ms is 4410 bytes.
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(kPlaybackBufferMs * 1000, &spec));
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  playback_ = pa_simple_new(nullptr, "Orvelle", PA_STREAM_PLAYBACK, nullptr, "comment speech", &spec, nullptr,
                            &attr, &error);
  if (!playback_) {
    LOG(WARNING) << "[TTS] Playback failed: " << pa_strerror(error);
    return false;
  }
  return true;
}

// static
int SpeechVoice::OnSamples(short* wav, int count, void* events) {
  auto* voice = static_cast<SpeechVoice*>(static_cast<espeak_EVENT*>(events)->user_data);
  if (!voice || voice->cancelled_)
    return 1;  // ends the synthesis
  // A call without samples, such as the one that marks the end of synthesis, is no error.
  if (!wav || count <= 0)
    return 0;
  if (voice->buffer_) {
    voice->buffer_->insert(voice->buffer_->end(), wav, wav + count);
    return 0;
  }
  int error = 0;
  // The length is in bytes, not samples. On failure the engine is stopped and the flag tells Speak
  // to drop the stream.
  if (voice->playback_ && pa_simple_write(voice->playback_, wav, count * sizeof(short), &error) < 0) {
    LOG(WARNING) << "[TTS] Playback failed: " << pa_strerror(error);
    voice->playback_failed_ = true;
    return 1;
  }
  return 0;
}

}  // namespace orvelle
