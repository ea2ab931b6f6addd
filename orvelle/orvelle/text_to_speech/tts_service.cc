/*
 * Speaks queued text on a detached worker thread, so callers don't wait for speech. Start launches
 * ThreadMain, which creates the voice and repeats SpeakStep until stop_requested_ is set; each
 * step sleeps on wake_ until there is a stop, new parameters or text. lock_ guards the state
 * shared with the worker, and IsQueueEmpty and GetNextText are called with it held, so they must
 * not take it themselves. Stop only asks the worker to end; WaitForWorkerExit tells when it has.
 */
#include "orvelle/orvelle/text_to_speech/tts_service.h"

#include <chrono>
#include <system_error>
#include <thread>

#include "base/logging.h"
#include "orvelle/orvelle/text_to_speech/speech_voice.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"

namespace orvelle {

TTSService::TTSService() = default;

// The worker holds a shared_ptr to the service and clears voice_ before it lets go, so voice_ is
// expected to be null by now.
TTSService::~TTSService() {
  LOG_IF(ERROR, voice_) << "TTS service destroyed without spVoice_ deleted!";
}

bool TTSService::Start() {
  // Stop clears running_ but not started_, so a Start after a Stop returns false.
  if (running_ || started_)
    return false;
  // The service must already be owned by a shared_ptr. The worker's copy keeps it alive after the
  // caller drops its own.
  std::shared_ptr<TTSService> self = shared_from_this();
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Set before the thread exists: a worker that ends at once sets it to false, and a later write
    // here would undo that.
    worker_alive_ = true;
  }
  try {
    std::thread([self] { self->ThreadMain(); }).detach();
  } catch (const std::system_error& error) {
    std::lock_guard<std::mutex> hold(lock_);
    worker_alive_ = false;
    return false;
  }
  started_ = true;
  running_ = true;
  LOG(INFO) << "[TTS] TTS Service started.";
  return true;
}

bool TTSService::Stop() {
  if (!running_)
    return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Changed under the lock so that the worker can't check its wait condition, miss the request
    // and then sleep through the notification.
    stop_requested_ = true;
    running_ = false;
    // The worker clears voice_ under the same lock before it frees the voice, so a non-null
    // pointer is still valid here.
    if (voice_)
      voice_->Cancel();
  }
  // A worker parked on an empty queue must see the request too.
  wake_.notify_all();
  LOG(INFO) << "[TTS] TTS Service stopped.";
  return true;
}

bool TTSService::WaitForWorkerExit(int timeout_ms) {
  std::unique_lock<std::mutex> hold(lock_);
  // False means the timeout passed with the worker still alive.
  return worker_exit_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [this] { return !worker_alive_; });
}

void TTSService::UpdateParams(const TTSParams& params) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Updates that the worker hasn't applied yet are merged: speed 3 followed by volume 50 leaves
    // both set, while a second speed replaces the first.
    if (params_) {
      if (params.has_speed) {
        params_->has_speed = true;
        params_->speed = params.speed;
      }
      if (params.has_voice) {
        params_->has_voice = true;
        params_->voice = params.voice;
      }
      if (params.has_volume) {
        params_->has_volume = true;
        params_->volume = params.volume;
      }
    } else {
      params_ = std::make_unique<TTSParams>(params);
    }
  }
  // Wake takes lock_ itself, so the block above has to end first.
  Wake();
}

void TTSService::Wake() {
  std::lock_guard<std::mutex> hold(lock_);
  wake_.notify_all();
}

std::unique_ptr<SpeechVoice> TTSService::CreateVoice() {
  std::unique_ptr<SpeechVoice> voice = SpeechVoice::Create();
  if (!voice)
    LOG(ERROR) << "[TTS] Failed to create SpVoice object.";
  return voice;
}

void TTSService::ThreadMain() {
  LOG(INFO) << "[TTS] TTS Service thread started.";
  // Created on the worker because a SpeechVoice is used on one thread; only Cancel may come from
  // another.
  std::unique_ptr<SpeechVoice> voice = CreateVoice();
  if (voice) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      voice_ = voice.get();
    }
    while (!stop_requested_)
      SpeakStep(voice.get());
    // This lock ends with the block, before the voice is freed and the lock is taken again below.
    std::lock_guard<std::mutex> hold(lock_);
    voice_ = nullptr;
  }
  voice.reset();
  LOG(INFO) << "[TTS] TTS Service thread exit.";
  std::lock_guard<std::mutex> hold(lock_);
  worker_alive_ = false;
  worker_exit_.notify_all();
}

void TTSService::SpeakStep(SpeechVoice* voice) {
  std::string text;
  {
    std::unique_lock<std::mutex> hold(lock_);
    // Parameter changes wake the worker as well; they apply before the next
    // sentence.
    wake_.wait(hold, [this] { return stop_requested_ || params_ || !IsQueueEmpty(); });
    if (stop_requested_)
      return;
    ApplyParams(voice);
    // The wake was for parameters alone; the next step waits again.
    if (IsQueueEmpty())
      return;
    // Stop cancels under this lock, so a Stop from now on cuts this sentence.
    voice->ClearCancel();
    text = GetNextText();
    if (!text.empty())
      LOG(INFO) << "[TTS] Speaking: " << text;
  }
  // Spoken without the lock, so that Stop and UpdateParams get through during a long sentence.
  if (!text.empty())
    voice->Speak(text);
}

// Called with lock_ held, and before the next text is taken, so the changes already apply to that
// sentence.
void TTSService::ApplyParams(SpeechVoice* voice) {
  if (!params_)
    return;
  LOG(INFO) << "[TTS] new params to update found.";
  if (params_->has_volume) {
    LOG(INFO) << "[TTS] volume set to " << params_->volume;
    voice->SetVolume(params_->volume);
  }
  if (params_->has_speed) {
    LOG(INFO) << "[TTS] speed set to " << params_->speed;
    voice->SetRate(params_->speed);
  }
  if (params_->has_voice) {
    std::map<std::string, std::string> voices = GetChineseVoices();
    bool known = false;
    // The voice may be given by name or by identifier; a name is translated to its identifier
    // below.
    for (const auto& entry : voices)
      known = known || entry.second == params_->voice || entry.first == params_->voice;
    if (known && voice->SetVoice(voices.count(params_->voice) ? voices[params_->voice] : params_->voice))
      LOG(INFO) << "[TTS] voice set to " << params_->voice;
    else
      LOG(ERROR) << "[TTS] voice failed to set to non-exist " << params_->voice;
  }
  // Cleared even when the voice was refused: left set, it would satisfy the wait in SpeakStep each
  // time and keep the worker spinning.
  params_.reset();
}

}  // namespace orvelle
