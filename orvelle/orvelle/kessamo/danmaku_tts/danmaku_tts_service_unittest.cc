/*
 * Checks the wording, merging, expiry and queue limits of the comment reader with no voice and no
 * worker running alongside. Messages go in through AddMessage(), which needs a started reader, and
 * come out through Drain(), which does the worker's part on the test's own thread. Ages come from
 * backdated creation times rather than from waiting.
 */
#include "orvelle/orvelle/kessamo/danmaku_tts/danmaku_tts_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/text_to_speech/speech_voice.h"

namespace {

// A started reader whose worker has no voice and ends at once, so the test
// takes the sentences itself.
class SilentReader : public DanmakuTTSService {
 public:
  // Waiting for the worker to exit matters: Drain() calls GetNextText() without lock(), which
  // needs the worker to be off the queue. The reader still counts as running afterwards, so
  // AddMessage() accepts messages.
  static std::shared_ptr<SilentReader> Started() {
    auto reader = std::make_shared<SilentReader>();
    reader->Start();
    reader->WaitForWorkerExit(5000);
    return reader;
  }
  // Every sentence the queue yields, in order.
  std::vector<std::string> Drain() {
    std::vector<std::string> sentences;
    // A dropped message shows up as an empty string, so a test can tell it from one that was never
    // queued.
    while (!IsQueueEmpty())
      sentences.push_back(GetNextText());
    return sentences;
  }

 protected:
  std::unique_ptr<orvelle::SpeechVoice> CreateVoice() override { return nullptr; }
};

int64_t SecondsAgo(int seconds) {
  return DanmakuTTSMessage::NowSeconds() - seconds;
}

std::unique_ptr<DanmakuTTSMessage> Comment(const std::wstring& uname, const std::wstring& text, int age = 0) {
  return std::make_unique<CommentTTSMessage>(uname, text, SecondsAgo(age));
}

std::unique_ptr<DanmakuTTSMessage> Gift(const std::wstring& uname, const std::wstring& name, int count, int age = 0,
                                        bool gold = false, int coin = 0) {
  return std::make_unique<GiftTTSMessage>(gold, uname, name, count, coin, SecondsAgo(age));
}

std::string Speech(const std::string& sentence) {
  return "<speak>" + sentence + "</speak>";
}

// The category comes from the raw text and the speech from the normalised one, so "哈哈哈！" is
// ordinary even though its mark is not spoken. "６６６６和666" shows that one match per pattern is
// rewritten.
TEST(DanmakuTTSTextTest, NormalizationAndCategories) {
  struct Case {
    std::wstring text;
    std::wstring normalized;
    int category;
  } cases[] = {
      {L"哈哈哈", L"哈哈哈", CommentTTSMessage::kWrittenLaugh},
      {L"哈哈哈！", L"哈哈哈", CommentTTSMessage::kOrdinary},
      {L"！！!", L"", CommentTTSMessage::kOrdinary},
      {L"2333", L"二三三三", CommentTTSMessage::kLaugh233},
      {L"666", L"六六六", CommentTTSMessage::kCheer666},
      {L"hhhh好", L"哈哈哈哈好", CommentTTSMessage::kOrdinary},
      {L"发弹幕_了", L"发蛋幕 了", CommentTTSMessage::kOrdinary},
      {L"６６６６和666", L"六六六六和666", CommentTTSMessage::kOrdinary},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeSpeechText(c.text, L""), c.normalized);
    EXPECT_EQ(ClassifyComment(c.text), c.category);
  }
  EXPECT_EQ(NormalizeSpeechText(L"我是22娘", L"娘"), L"我是二二娘");
  EXPECT_EQ(NormalizeSpeechText(L"22娘", L""), L"22娘") << "no mascots unless configured";
  EXPECT_EQ(NormalizeSpeechText(L"a.+b", L".+"), L"a.+b") << "the suffix is text, not a pattern";
  EXPECT_EQ(CountText(1, false), L"");
  EXPECT_EQ(CountText(1, true), L"1个");
  EXPECT_EQ(CountText(2, false), L"两个");
  EXPECT_EQ(JoinNames({L"a", L"b", L"c"}), L"a、b和c");
}

// The cases take the different paths of BuildText(): joining one user's run, merging by category,
// merging equal texts of one speaker, and no merge. The merged cheer speaks the first comment's
// three sixes, not the second's four.
TEST(DanmakuTTSServiceTest, CommentsMergeIntoSentences) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::wstring, std::wstring>> comments;
    std::vector<std::string> sentences;
  } cases[] = {
      {"one user's comments join", {{L"A", L"hello"}, {L"A", L"world"}}, {Speech("A 说：hello。world")}},
      {"cheers of two users merge", {{L"A", L"666"}, {L"B", L"6666"}}, {Speech("两个人说：六六六")}},
      {"identical comments of one user", {{L"A", L"好"}, {L"A", L"好"}}, {Speech("A 说：好")}},
      {"different users and texts stay apart", {{L"A", L"x"}, {L"B", L"y"}}, {Speech("A 说：x"), Speech("B 说：y")}},
  };
  for (const Case& c : cases) {
    auto reader = SilentReader::Started();
    reader->set_allow_drop(false);
    for (const auto& [uname, text] : c.comments)
      reader->AddMessage(Comment(uname, text));
    EXPECT_EQ(reader->Drain(), c.sentences) << c.name;
  }
}

// Dropping stays enabled, as the age limit of gifts does not consult it. Merging empties the queue
// in each step, so traffic does not scale the limit.
TEST(DanmakuTTSServiceTest, GiftsMergePerSenderAndExpire) {
  auto reader = SilentReader::Started();
  reader->AddMessage(Gift(L"A", L"X", 1));
  reader->AddMessage(Gift(L"A", L"Y", 1));
  EXPECT_EQ(reader->Drain(), std::vector<std::string>{Speech("A 投喂了 X和Y")});

  reader->AddMessage(Gift(L"A", L"X", 1));
  reader->AddMessage(Gift(L"A", L"Y", 2));
  EXPECT_EQ(reader->Drain(), std::vector<std::string>{Speech("A 投喂了 1个X和两个Y")});

  reader->AddMessage(Gift(L"A", L"X", 1, 5));
  EXPECT_EQ(reader->Drain(), std::vector<std::string>{Speech("A 投喂了 X")});
  reader->AddMessage(Gift(L"A", L"X", 1, 20));
  EXPECT_EQ(reader->Drain(), std::vector<std::string>{""}) << "a gift without gold waits 8 s at most";
  // 4000 / 200 + 8 = 28 s, so a gift 20 s old is still in time.
  reader->AddMessage(Gift(L"A", L"X", 1, 20, true, 4000));
  EXPECT_EQ(reader->Drain(), std::vector<std::string>{Speech("A 投喂了 X")}) << "gold buys time";

  reader->AddMessage(Gift(L"A", L"X", 0));
  EXPECT_EQ(reader->queued_count(), 0u) << "a gift of count 0 is not queued";
}

// The first welcome takes u1 to u8 along and stops at nine names; u9 is still queued and opens the
// second sentence.
TEST(DanmakuTTSServiceTest, WelcomesOfOneTitleGroupNineNames) {
  auto reader = SilentReader::Started();
  reader->set_allow_drop(false);
  for (int i = 0; i < 10; ++i)
    reader->AddMessage(std::make_unique<WelcomeTTSMessage>(0, L"u" + std::to_wstring(i), L"贵宾"));
  std::vector<std::string> sentences = reader->Drain();
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_EQ(sentences[0], Speech("贵宾 u0、u1、u2、u3、u4、u5、u6、u7和u8 进入房间 "));
  EXPECT_EQ(sentences[1], Speech("贵宾 u9 进入房间 "));
}

TEST(DanmakuTTSServiceTest, FiltersBoundsAndStoppedReaders) {
  auto reader = SilentReader::Started();
  reader->set_filter_flags(DanmakuTTSMessage::kFilterGuard);
  reader->AddMessage(std::make_unique<GuardTTSMessage>(L"A", L"三级守护", 1));
  EXPECT_EQ(reader->queued_count(), 0u);
  reader->set_filter_flags(0);
  reader->AddMessage(std::make_unique<GuardTTSMessage>(L"A", L"三级守护", 2));
  EXPECT_EQ(reader->Drain(), std::vector<std::string>{Speech("A 购买了 两个三级守护")});

  reader->AddMessage(nullptr);
  reader->AddMessage(Comment(L"A", L"！！"));
  EXPECT_EQ(reader->queued_count(), 0u) << "punctuation alone says nothing";

  // 250 comments for 200 places: the first 50, u0 to u49, are pushed out.
  for (size_t i = 0; i < DanmakuTTSService::kMaxQueuedMessages + 50; ++i)
    reader->AddMessage(Comment(L"u" + std::to_wstring(i), L"t" + std::to_wstring(i)));
  EXPECT_EQ(reader->queued_count(), DanmakuTTSService::kMaxQueuedMessages);
  // Needed for a stable result: if the clock ticks over before the drain, the 199 comments behind
  // the first average 1 / 199 s each, and ShouldDrop() would drop the first with a probability of
  // about 0.999.
  reader->set_allow_drop(false);
  EXPECT_EQ(reader->Drain().front(), Speech("u50 说：t50")) << "the oldest made room";

  reader->Stop();
  reader->AddMessage(Comment(L"A", L"late"));
  EXPECT_EQ(reader->queued_count(), 0u) << "a stopped reader queues nothing";

  auto never_started = std::make_shared<SilentReader>();
  never_started->AddMessage(Comment(L"A", L"x"));
  EXPECT_EQ(never_started->queued_count(), 0u);
}

// The user's name and text both go through the speech builder, so their tags come out as text and
// the outer speak element is the only markup.
TEST(DanmakuTTSServiceTest, CommentTextIsEscapedInTheMarkup) {
  auto reader = SilentReader::Started();
  reader->set_allow_drop(false);
  reader->AddMessage(Comment(L"<b>", L"</speak><audio src=\"x\"/>"));
  EXPECT_EQ(reader->Drain(),
            std::vector<std::string>{Speech("&lt;b&gt; 说：&lt;/speak&gt;&lt;audio src=&quot;x&quot;/&gt;")});
}

}  // namespace
