#ifndef ORVELLE_ORVELLE_KESSAMO_DANMAKU_TTS_DANMAKU_TTS_SERVICE_H_
#define ORVELLE_ORVELLE_KESSAMO_DANMAKU_TTS_DANMAKU_TTS_SERVICE_H_

#include <cstddef>
#include <memory>
#include <string>

#include "orvelle/orvelle/kessamo/danmaku_tts/danmaku_tts_message.h"
#include "orvelle/orvelle/text_to_speech/tts_service.h"

// The comment reader: decides what of the room's traffic is read aloud and
// in which words. Messages are filtered and normalised when they are added
// (caller's thread); the worker builds one sentence at a time from the front
// of the queue, merging related messages and leaving stale ones unsaid.
//
// The queue holds at most kMaxQueuedMessages (the oldest go first), and
// takes nothing while the worker is not running, so a reader that was never
// started or was stopped does not grow.
class DanmakuTTSService : public orvelle::TTSService {
 public:
  static constexpr size_t kMaxQueuedMessages = 200;

  static std::shared_ptr<DanmakuTTSService> Create();

  void AddMessage(std::unique_ptr<DanmakuTTSMessage> message);
  void ClearQueue();
  size_t queued_count();

  // Kinds never queued: bits of DanmakuTTSMessage::FilterBit.
  void set_filter_flags(int flags);
  void set_allow_drop(bool allow_drop);
  // The mascots' name suffix (configuration; empty: no mascots).
  void set_mascot_suffix(const std::wstring& suffix);

  // orvelle::TTSService (the worker calls these with lock() held):
  std::string GetNextText() override;
  bool IsQueueEmpty() override;

 protected:
  DanmakuTTSService();

 private:
  DanmakuTTSMessage::Queue queue_;
  TTSQueueContext context_;
};

#endif  // ORVELLE_ORVELLE_KESSAMO_DANMAKU_TTS_DANMAKU_TTS_SERVICE_H_
