/*
 * Passes messages from the adding threads to the worker's sentence building through queue_ and
 * context_, both guarded by lock(). Filtering and normalisation use a copy of context_ taken on
 * adding, while GetNextText() uses the original. A new drop setting therefore also reaches
 * messages already waiting, but a new filter or suffix does not.
 */
#include "orvelle/orvelle/kessamo/danmaku_tts/danmaku_tts_service.h"

#include "base/logging.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"

// static
std::shared_ptr<DanmakuTTSService> DanmakuTTSService::Create() {
  return std::shared_ptr<DanmakuTTSService>(new DanmakuTTSService());
}

DanmakuTTSService::DanmakuTTSService() {
  context_.now = DanmakuTTSMessage::NowSeconds();
  context_.japanese_voice = orvelle::HasJapaneseVoice();
}

void DanmakuTTSService::AddMessage(std::unique_ptr<DanmakuTTSMessage> message) {
  if (!message) {
    LOG(ERROR) << "msg can't be null!";
    return;
  }
  if (!running())
    return;
  TTSQueueContext context;
  {
    std::lock_guard<std::mutex> hold(lock());
    // Copied so that the regular expressions behind Evaluate() run without holding up the worker.
    context = context_;
  }
  std::shared_ptr<DanmakuTTSMessage> shared(std::move(message));
  if (shared->IsFiltered(context) || !shared->Evaluate(context))
    return;
  {
    std::lock_guard<std::mutex> hold(lock());
    if (queue_.size() >= kMaxQueuedMessages)
      queue_.pop_front();
    queue_.push_back(std::move(shared));
  }
  Wake();
}

void DanmakuTTSService::ClearQueue() {
  std::lock_guard<std::mutex> hold(lock());
  LOG(INFO) << "[TTS] Speech queue cleared, " << queue_.size() << " left unsaid";
  queue_.clear();
}

size_t DanmakuTTSService::queued_count() {
  std::lock_guard<std::mutex> hold(lock());
  return queue_.size();
}

void DanmakuTTSService::set_filter_flags(int flags) {
  std::lock_guard<std::mutex> hold(lock());
  context_.filter_flags = flags;
}

void DanmakuTTSService::set_allow_drop(bool allow_drop) {
  std::lock_guard<std::mutex> hold(lock());
  context_.allow_drop = allow_drop;
}

void DanmakuTTSService::set_mascot_suffix(const std::wstring& suffix) {
  std::lock_guard<std::mutex> hold(lock());
  context_.mascot_suffix = suffix;
}

// Takes no lock: the caller holds it, and one thread must not lock a std::mutex twice. An empty
// string can mean a dropped message as well as an empty queue.
std::string DanmakuTTSService::GetNextText() {
  if (queue_.empty())
    return std::string();
  context_.now = DanmakuTTSMessage::NowSeconds();
  std::shared_ptr<DanmakuTTSMessage> front = queue_.front();
  // Popped first, so the message cannot merge with itself.
  queue_.pop_front();
  return front->BuildText(&queue_, &context_);
}

bool DanmakuTTSService::IsQueueEmpty() {
  return queue_.empty();
}
