// orvelle::TTSService: a worker thread that owns one speech voice, asks its
// subclass for the next text to speak, applies pending parameter changes and
// speaks. Always owned through a std::shared_ptr; the worker holds one while
// it runs.
//
// Start, Stop and UpdateParams on the UI thread. GetNextText and IsQueueEmpty
// run on the worker with lock() held; subclasses take lock() to change their
// queue and call Wake after adding to it. Speaking happens outside the lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace orvelle {

class SpeechVoice;

// A pending change of the speech parameters; only the marked parts apply.
struct TTSParams {
  bool has_volume = false;
  int volume = 0;  // 0-100
  bool has_speed = false;
  int speed = 0;  // -10..10
  bool has_voice = false;
  std::string voice;  // a voice identifier of GetChineseVoices
};

class TTSService : public std::enable_shared_from_this<TTSService> {
 public:
  virtual ~TTSService();
  TTSService(const TTSService&) = delete;
  TTSService& operator=(const TTSService&) = delete;

  // False when already started (a service starts once) or the thread could
  // not be made.
  bool Start();
  // Ends the worker: it stops waiting, the sentence being spoken is cut off,
  // and nothing more is spoken. False when not running.
  bool Stop();
  void UpdateParams(const TTSParams& params);

  bool running() const { return running_; }
  // Waits up to `timeout_ms` for the worker thread to have ended; true when
  // it has (or never started).
  bool WaitForWorkerExit(int timeout_ms);

 protected:
  TTSService();

  std::mutex& lock() { return lock_; }
  // Tells the worker there is something to speak. Takes the lock.
  void Wake();

  // The next text to speak (SpeechTextBuilder markup), empty for nothing.
  virtual std::string GetNextText() = 0;
  virtual bool IsQueueEmpty() = 0;
  // A new voice, or null on failure. The default makes an engine voice.
  virtual std::unique_ptr<SpeechVoice> CreateVoice();

 private:
  void ThreadMain();
  void SpeakStep(SpeechVoice* voice);
  void ApplyParams(SpeechVoice* voice);

  std::mutex lock_;
  std::condition_variable wake_;
  std::atomic<bool> running_{false};
  std::atomic<bool> started_{false};
  std::atomic<bool> stop_requested_{false};
  std::unique_ptr<TTSParams> params_;
  // The worker's voice while it lives, so Stop can cut the sentence off.
  SpeechVoice* voice_ = nullptr;
  bool worker_alive_ = false;
  std::condition_variable worker_exit_;
};

}  // namespace orvelle
