/*
 * Turns a live room's gifts, comments, welcomes and guard purchases into sentences for a speech
 * voice. A message goes through two stages: Evaluate() runs Prepare() once to normalise its
 * strings, and BuildText() later words it, given the messages still waiting. BuildText() merges by
 * comparing names, texts and categories, so it relies on the queued messages having been through
 * Evaluate() already. Except for guard purchases, messages can also go unsaid when stale, and how
 * soon depends on the traffic measured by AverageInterval().
 */
#include "orvelle/orvelle/kessamo/danmaku_tts/danmaku_tts_message.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <regex>
#include <set>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/text_to_speech/speech_text_builder.h"

namespace {

// The patterns, compiled once.
struct SpeechPatterns {
  std::wregex trailing_punctuation{L"[…！!。\\.，,？\\?（\\(]+$"};
  std::wregex laugh_233_only{L"^23{2,}[…！!。\\.，,？\\?（\\(]*$"};
  std::wregex cheer_666_only{L"^6{3,}$[…！!。\\.，,？\\?（\\(]*$"};
  std::wregex written_laugh_only{L"^[hｈHＨ哈]{3,}$[…！!。\\.，,？\\?（\\(]*$"};
  std::wregex danmaku_word{L"[弹彈]幕"};
  std::wregex laugh_233{L"[2２][3３]{2,}"};
  std::wregex cheer_666{L"[6６]{3,}"};
  std::wregex written_laugh{L"[hｈHＨ]{3,}"};
};

const SpeechPatterns& Patterns() {
  static const SpeechPatterns patterns;
  return patterns;
}

// Rewrites the first match of `pattern` in `text` with `rewrite(match)`.
template <typename Rewrite>
void RewriteFirst(std::wstring* text, const std::wregex& pattern, Rewrite rewrite) {
  std::wsmatch match;
  if (!std::regex_search(*text, match, pattern))
    return;
  text->replace(match.position(0), match.length(0), rewrite(match.str(0)));
}

// `text` as a pattern that matches only itself.
std::wstring EscapeForPattern(const std::wstring& text) {
  std::wstring escaped;
  for (wchar_t c : text) {
    if (std::wstring_view(L"\\^$.|?*+()[]{}").find(c) != std::wstring_view::npos)
      escaped += L'\\';
    escaped += c;
  }
  return escaped;
}

// Seconds per waiting message of `kind`: the age of the queue's front divided by their number, so
// a front 30 s old with 10 comments waiting gives 3. Without enough messages or any elapsed time
// it returns kCalm, which keeps the result above zero for ShouldDrop(), which divides by it.
double AverageInterval(int64_t now, const DanmakuTTSMessage::Queue& queue, DanmakuTTSMessage::Kind kind) {
  constexpr double kCalm = 6.0;
  if (queue.size() < 2)
    return kCalm;
  size_t n = std::count_if(queue.begin(), queue.end(), [kind](const auto& m) { return m->kind() == kind; });
  if (n == 0)
    return kCalm;
  double interval = static_cast<double>(now - queue.front()->created()) / n;
  return interval > 0 ? interval : kCalm;
}

// Draws whether to drop, with `p` adjusted for traffic. With messages 3 s apart r is 2, and p =
// 0.2 becomes 1 - 0.8 / 2 = 0.6. Even p = 0 becomes 0.5, so in a busy queue a fresh comment can go
// unsaid too.
bool ShouldDrop(const TTSQueueContext& context, double p, const DanmakuTTSMessage::Queue& queue,
                DanmakuTTSMessage::Kind kind) {
  static std::minstd_rand random(std::random_device{}());
  if (queue.size() >= 2) {
    double a = AverageInterval(context.now, queue, kind);
    double r = 6 / a;
    p = a < 6 ? 1 - (1 - p) / r : p - (r - 1) * p;
  }
  return p > static_cast<double>(random() % 1000) / 1000;
}

// The limit follows the square root of the interval: 1.5 s between messages halves it, 24 s
// doubles it.
bool IsExpired(int64_t now, int64_t created, double limit, const DanmakuTTSMessage::Queue& queue,
               DanmakuTTSMessage::Kind kind) {
  if (queue.size() >= 2)
    limit *= std::sqrt(AverageInterval(now, queue, kind) / 6);
  return now - created > limit;
}

// How likely a comment of age `t` seconds is left unsaid.
double DropWeight(double t) {
  // This cut also keeps t - 8 at 2 or more below, so the division is defined. The weight then
  // climbs from 0 at 10 s to 0.25 at 12 s and 0.64 at 18 s.
  if (t < 10)
    return 0;
  double base = 1 - 2 / (t - 8);
  return base > 0 ? base * base : 0;
}

std::string Speak(const TTSQueueContext& context, std::initializer_list<std::wstring> pieces) {
  orvelle::SpeechTextBuilder builder(context.japanese_voice);
  for (const std::wstring& piece : pieces)
    builder.Append(base::WideToUTF8(piece));
  return builder.GetText();
}

}  // namespace

// static
int64_t DanmakuTTSMessage::NowSeconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec;
}

// The first result is kept, and later calls ignore their context. Prepare() must not run on its
// own output: a slang rewrite touches one match per pass, so a second pass would turn "六六六六和666"
// into "六六六六和六六六".
bool DanmakuTTSMessage::Evaluate(const TTSQueueContext& context) {
  if (!evaluated_) {
    accepted_ = Prepare(context);
    evaluated_ = true;
  }
  return accepted_;
}

std::wstring CountText(int count, bool show_one) {
  if (!show_one && count == 1)
    return std::wstring();
  if (count == 2)
    return L"两个";
  return std::to_wstring(count) + L"个";
}

std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring joined;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0)
      joined += i + 1 == names.size() ? L"和" : L"、";
    joined += names[i];
  }
  return joined;
}

std::wstring NormalizeSpeechText(const std::wstring& input, const std::wstring& mascot_suffix) {
  const SpeechPatterns& p = Patterns();
  std::wstring text = input;
  std::replace(text.begin(), text.end(), L'_', L' ');
  std::wsmatch match;
  if (std::regex_search(text, match, p.trailing_punctuation)) {
    if (match.position(0) == 0)
      return std::wstring();
    text.erase(match.position(0), match.length(0));
  }
  RewriteFirst(&text, p.danmaku_word, [](const std::wstring&) { return std::wstring(L"蛋幕"); });
  // Comes before the laughs: in "233娘" with the suffix "娘" the 33 turns into 三三 here, and
  // laugh_233 then finds no match.
  if (!mascot_suffix.empty()) {
    const std::wstring suffix = EscapeForPattern(mascot_suffix);
    RewriteFirst(&text, std::wregex(L"[2２]{2}" + suffix),
                 [&](const std::wstring&) { return L"二二" + mascot_suffix; });
    RewriteFirst(&text, std::wregex(L"[3３]{2}" + suffix),
                 [&](const std::wstring&) { return L"三三" + mascot_suffix; });
  }
  // One numeral per digit, so the length of the laugh is kept: "2333" becomes 二 and three 三.
  RewriteFirst(&text, p.laugh_233, [](const std::wstring& m) { return L"二" + std::wstring(m.size() - 1, L'三'); });
  RewriteFirst(&text, p.cheer_666, [](const std::wstring& m) { return std::wstring(m.size(), L'六'); });
  RewriteFirst(&text, p.written_laugh, [](const std::wstring& m) { return std::wstring(m.size(), L'哈'); });
  return text;
}

// Has to see the raw text, because NormalizeSpeechText() replaces the digits and letters these
// patterns look for.
int ClassifyComment(const std::wstring& text) {
  const SpeechPatterns& p = Patterns();
  if (std::regex_search(text, p.laugh_233_only))
    return CommentTTSMessage::kLaugh233;
  if (std::regex_search(text, p.cheer_666_only))
    return CommentTTSMessage::kCheer666;
  if (std::regex_search(text, p.written_laugh_only))
    return CommentTTSMessage::kWrittenLaugh;
  return CommentTTSMessage::kOrdinary;
}

// Gifts ---

GiftTTSMessage::GiftTTSMessage(bool is_gold, std::wstring uname, std::wstring gift_name, int count, int coin,
                               int64_t created)
    : DanmakuTTSMessage(created),
      is_gold(is_gold),
      uname(std::move(uname)),
      gift_name(std::move(gift_name)),
      count(count),
      coin(coin) {}

bool GiftTTSMessage::IsFiltered(const TTSQueueContext& context) const {
  return context.filter_flags & (is_gold ? kFilterGoldGift : kFilterSilverGift);
}

bool GiftTTSMessage::Prepare(const TTSQueueContext& context) {
  if (count == 0)
    return false;
  uname = NormalizeSpeechText(uname, context.mascot_suffix);
  gift_name = NormalizeSpeechText(gift_name, context.mascot_suffix);
  return true;
}

// Merges the waiting gifts of the same sender, wherever they stand in the queue. A repeated gift
// name adds up count and coin. Merged gifts are gone from the queue even if the sentence then
// turns out too old.
std::string GiftTTSMessage::BuildText(Queue* queue, TTSQueueContext* context) {
  // Copies: the queued gifts merged into the list leave the queue.
  std::vector<GiftTTSMessage> gifts{*this};
  int64_t newest = created();
  for (auto it = queue->begin(); it != queue->end();) {
    auto* gift = static_cast<GiftTTSMessage*>((*it)->AsKind(kGift));
    if (!gift || gift->uname != uname) {
      ++it;
      continue;
    }
    // The newest gift sets the age, so a sender who keeps giving keeps the earlier gifts worth
    // saying.
    newest = std::max(newest, gift->created());
    auto same = std::find_if(gifts.begin(), gifts.end(), [&](const auto& g) { return g.gift_name == gift->gift_name; });
    if (same != gifts.end()) {
      same->count += gift->count;
      same->coin += gift->coin;
    } else {
      gifts.push_back(*gift);
    }
    it = queue->erase(it);
  }
  int gold = 0;
  bool show_one = false;
  for (const GiftTTSMessage& gift : gifts) {
    if (gift.is_gold)
      gold += gift.coin;
    // One count other than 1 makes each item carry its number: one X and two Y read "1个X和两个Y",
    // whereas one of each reads "X和Y".
    show_one = show_one || gift.count != 1;
  }
  // Integer division: 4000 gold coins give 20 + 8 = 28 s, while 199 add nothing. allow_drop plays
  // no part here.
  double limit = gold / 200 + 8;
  if (queue->size() >= 2)
    limit *= std::sqrt(AverageInterval(context->now, *queue, kGift) / 6);
  if (context->now - newest > limit)
    return std::string();
  std::vector<std::wstring> items;
  for (const GiftTTSMessage& gift : gifts)
    items.push_back(CountText(gift.count, show_one) + gift.gift_name);
  return Speak(*context, {uname, L" 投喂了 ", JoinNames(items)});
}

// Comments ---

CommentTTSMessage::CommentTTSMessage(std::wstring uname, std::wstring text, int64_t created)
    : DanmakuTTSMessage(created), uname(std::move(uname)), text(std::move(text)) {}

bool CommentTTSMessage::IsFiltered(const TTSQueueContext& context) const {
  return context.filter_flags & kFilterComment;
}

bool CommentTTSMessage::Prepare(const TTSQueueContext& context) {
  uname = NormalizeSpeechText(uname, context.mascot_suffix);
  if (category == kUnclassified)
    category = ClassifyComment(text);
  text = NormalizeSpeechText(text, context.mascot_suffix);
  return !text.empty();
}

// First takes out comments anywhere in the queue that have the same category or, for ordinary
// ones, the same text, so "666" and "6666" of two users become one sentence. If that leaves a
// single speaker, the user's next comments are appended instead.
std::string CommentTTSMessage::BuildText(Queue* queue, TTSQueueContext* context) {
  if (text.empty())
    return std::string();
  std::set<std::wstring> speakers{uname};
  int64_t newest_merged = -1;
  for (auto it = queue->begin(); it != queue->end();) {
    auto* comment = static_cast<CommentTTSMessage*>((*it)->AsKind(kComment));
    bool same = comment && (category == kOrdinary ? comment->text == text : comment->category == category);
    if (!same) {
      ++it;
      continue;
    }
    speakers.insert(comment->uname);
    newest_merged = std::max(newest_merged, comment->created());
    it = queue->erase(it);
  }
  // Needs a second name, not just a second comment: one user repeating a text is read as that user
  // alone, once.
  const bool several = newest_merged >= 0 && speakers.size() > 1;
  int64_t age = 0;
  if (several) {
    age = context->now - newest_merged;
  } else {
    age = context->now - created();
    // Stops at the first message of another kind or user, so nothing is pulled ahead of what
    // arrived in between.
    while (!queue->empty()) {
      auto* next = static_cast<CommentTTSMessage*>(queue->front()->AsKind(kComment));
      if (!next || next->uname != uname)
        break;
      text += L"。" + next->text;
      queue->pop_front();
    }
  }
  if (context->allow_drop && ShouldDrop(*context, DropWeight(static_cast<double>(age)), *queue, kComment))
    return std::string();
  if (several)
    return Speak(*context, {CountText(static_cast<int>(speakers.size()), true), L"人说：", text});
  return Speak(*context, {uname, L" 说：", text});
}

// Welcomes ---

WelcomeTTSMessage::WelcomeTTSMessage(int tier, std::wstring uname, std::wstring title, int64_t created)
    : DanmakuTTSMessage(created), tier(tier), uname(std::move(uname)), title(std::move(title)) {}

bool WelcomeTTSMessage::IsFiltered(const TTSQueueContext& context) const {
  return context.filter_flags & kFilterWelcome;
}

bool WelcomeTTSMessage::Prepare(const TTSQueueContext& context) {
  uname = NormalizeSpeechText(uname, context.mascot_suffix);
  title = NormalizeSpeechText(title, context.mascot_suffix);
  return true;
}

// Expiry is judged on this welcome alone, before merging, so the waiting ones keep their own turn
// if it is dropped.
std::string WelcomeTTSMessage::BuildText(Queue* queue, TTSQueueContext* context) {
  // Seconds a welcome of each tier stays worth saying; higher tiers wait.
  constexpr double kTierLimits[] = {10, 12, 30, 3600, 3600};
  constexpr size_t kMaxNames = 9;
  // The range check guards the array read; a tier outside 0 to 4 does not expire.
  if (context->allow_drop && tier >= 0 && tier < 5 &&
      IsExpired(context->now, created(), kTierLimits[tier], *queue, kWelcome))
    return std::string();
  std::vector<std::wstring> names{uname};
  // At nine names the loop stops and the remaining welcomes wait for the next sentence. A repeated
  // name leaves the queue without taking a place.
  for (auto it = queue->begin(); it != queue->end() && names.size() < kMaxNames;) {
    auto* welcome = static_cast<WelcomeTTSMessage*>((*it)->AsKind(kWelcome));
    if (!welcome || welcome->title != title) {
      ++it;
      continue;
    }
    if (std::find(names.begin(), names.end(), welcome->uname) == names.end())
      names.push_back(welcome->uname);
    it = queue->erase(it);
  }
  return Speak(*context, {title, L" ", JoinNames(names), L" 进入房间 "});
}

// Guard purchases ---

GuardTTSMessage::GuardTTSMessage(std::wstring uname, std::wstring text, int count, int64_t created)
    : DanmakuTTSMessage(created), uname(std::move(uname)), text(std::move(text)), count(count) {}

bool GuardTTSMessage::IsFiltered(const TTSQueueContext& context) const {
  return context.filter_flags & kFilterGuard;
}

bool GuardTTSMessage::Prepare(const TTSQueueContext& context) {
  uname = NormalizeSpeechText(uname, context.mascot_suffix);
  text = NormalizeSpeechText(text, context.mascot_suffix);
  return true;
}

// Neither merges nor expires, so each purchase gets its own sentence; a count of 1 is not spoken.
std::string GuardTTSMessage::BuildText(Queue* queue, TTSQueueContext* context) {
  return Speak(*context, {uname, L" 购买了 ", CountText(count, false), text});
}
