#ifndef ORVELLE_ORVELLE_KESSAMO_DANMAKU_TTS_DANMAKU_TTS_MESSAGE_H_
#define ORVELLE_ORVELLE_KESSAMO_DANMAKU_TTS_DANMAKU_TTS_MESSAGE_H_

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

// What the comment reader knows while it picks and words a sentence.
struct TTSQueueContext {
  int filter_flags = 0;   // kinds never queued, bits of DanmakuTTSMessage::FilterBit
  bool allow_drop = true;  // stale messages may be left unsaid
  int64_t now = 0;         // seconds on the clock of DanmakuTTSMessage::created
  bool japanese_voice = false;
  // Written with Chinese numerals in place of its digits: "22<suffix>" and
  // "33<suffix>" are the room's two mascots. Empty: no mascots.
  std::wstring mascot_suffix;
};

// One message waiting to be read aloud. Always owned through a shared
// pointer; the queue holds them in arrival order.
class DanmakuTTSMessage {
 public:
  enum Kind { kGift = 1, kComment = 2, kWelcome = 3, kGuard = 4 };
  enum FilterBit {
    kFilterSilverGift = 1 << 0,
    kFilterGoldGift = 1 << 1,
    kFilterComment = 1 << 2,
    kFilterWelcome = 1 << 3,
    kFilterGuard = 1 << 4,
  };
  using Queue = std::list<std::shared_ptr<DanmakuTTSMessage>>;

  virtual ~DanmakuTTSMessage() = default;

  // Seconds since the system started (a monotonic clock).
  static int64_t NowSeconds();

  virtual Kind kind() const = 0;
  // This message when it is of `kind`, else null.
  DanmakuTTSMessage* AsKind(Kind kind) { return this->kind() == kind ? this : nullptr; }
  // The sentence to speak (speech markup), empty for nothing. May take
  // related messages out of `queue` so one sentence stands for several.
  virtual std::string BuildText(Queue* queue, TTSQueueContext* context) = 0;
  virtual bool IsFiltered(const TTSQueueContext& context) const { return false; }
  // Normalises the message once; false when it is not worth queueing.
  bool Evaluate(const TTSQueueContext& context);

  int64_t created() const { return created_; }

 protected:
  explicit DanmakuTTSMessage(int64_t created) : created_(created) {}
  virtual bool Prepare(const TTSQueueContext& context) { return true; }

 private:
  const int64_t created_;
  bool evaluated_ = false;
  bool accepted_ = false;
};

class GiftTTSMessage : public DanmakuTTSMessage {
 public:
  static constexpr Kind kKind = kGift;
  GiftTTSMessage(bool is_gold, std::wstring uname, std::wstring gift_name, int count, int coin,
                 int64_t created = NowSeconds());

  Kind kind() const override { return kKind; }
  std::string BuildText(Queue* queue, TTSQueueContext* context) override;
  bool IsFiltered(const TTSQueueContext& context) const override;

  bool is_gold;
  std::wstring uname;
  std::wstring gift_name;
  int count;
  int coin;

 protected:
  bool Prepare(const TTSQueueContext& context) override;
};

class CommentTTSMessage : public DanmakuTTSMessage {
 public:
  static constexpr Kind kKind = kComment;
  enum Category { kUnclassified = 0, kOrdinary = 1, kLaugh233 = 2, kCheer666 = 3, kWrittenLaugh = 4 };
  CommentTTSMessage(std::wstring uname, std::wstring text, int64_t created = NowSeconds());

  Kind kind() const override { return kKind; }
  std::string BuildText(Queue* queue, TTSQueueContext* context) override;
  bool IsFiltered(const TTSQueueContext& context) const override;

  std::wstring uname;
  std::wstring text;
  int category = kUnclassified;

 protected:
  bool Prepare(const TTSQueueContext& context) override;
};

class WelcomeTTSMessage : public DanmakuTTSMessage {
 public:
  static constexpr Kind kKind = kWelcome;
  WelcomeTTSMessage(int tier, std::wstring uname, std::wstring title, int64_t created = NowSeconds());

  Kind kind() const override { return kKind; }
  std::string BuildText(Queue* queue, TTSQueueContext* context) override;
  bool IsFiltered(const TTSQueueContext& context) const override;

  int tier;
  std::wstring uname;
  std::wstring title;

 protected:
  bool Prepare(const TTSQueueContext& context) override;
};

class GuardTTSMessage : public DanmakuTTSMessage {
 public:
  static constexpr Kind kKind = kGuard;
  GuardTTSMessage(std::wstring uname, std::wstring text, int count, int64_t created = NowSeconds());

  Kind kind() const override { return kKind; }
  std::string BuildText(Queue* queue, TTSQueueContext* context) override;
  bool IsFiltered(const TTSQueueContext& context) const override;

  std::wstring uname;
  std::wstring text;
  int count;

 protected:
  bool Prepare(const TTSQueueContext& context) override;
};

// Text pieces of the sentences ---

// "" for one unless `show_one`, "两个" for two, else "<n>个".
std::wstring CountText(int count, bool show_one);
// "a、b和c".
std::wstring JoinNames(const std::vector<std::wstring>& names);
// Readable speech of a viewer's text: no trailing punctuation, the room's
// slang written the way a voice reads it. Empty for punctuation alone.
std::wstring NormalizeSpeechText(const std::wstring& text, const std::wstring& mascot_suffix);
// The comment category of a raw text.
int ClassifyComment(const std::wstring& text);

#endif  // ORVELLE_ORVELLE_KESSAMO_DANMAKU_TTS_DANMAKU_TTS_MESSAGE_H_
