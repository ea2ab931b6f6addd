/*
 * Turns the panel's entry fields and match states into the strings and button settings it shows.
 * The functions keep no state, and SetElidedText is the one that changes a view. DailyMatchText
 * and MatchButtonFor take the same count and limit and both read a negative limit as no daily
 * limit.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"

#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/font_list.h"
#include "ui/gfx/text_elider.h"
#include "ui/views/controls/label.h"

namespace melee_texts {

// |width| bounds the name alone: the star part is added after eliding, so the result can be wider.
// "Gold" with 3 stars gives "Gold x 3" when the name fits.
base::string16 RankText(const std::string& rank_name, int star, const gfx::FontList& font, float width) {
  if (rank_name.empty())
    return u"尚无段位";
  const base::string16 name = gfx::ElideText(base::UTF8ToUTF16(rank_name), font, width, gfx::ELIDE_AT_END);
  if (star <= 0)
    return name;
  return name + base::UTF8ToUTF16(base::StringPrintf(" x %d", star));
}

void SetElidedText(views::Label* label, const base::string16& text) {
  const int width = label->GetContentsBounds().width();
  // Not laid out yet: the next layout elides.
  const base::string16 shown =
      width > 0 ? gfx::ElideText(text, gfx::FontList(label->font()), width, gfx::ELIDE_AT_END) : text;
  label->SetText(shown);
  // The empty tooltip also clears one left by an earlier, longer text.
  label->SetTooltipText(shown == text ? base::string16() : text);
}

base::string16 NextRankHint(const Entry& entry) {
  // Tested first, so a top-level entry gets this text even when a next rank name is set.
  if (entry.max_level != 0)
    return u"已满级";
  if (entry.next_rank_name.empty())
    return base::string16();
  if (entry.next_star > 0) {
    return base::UTF8ToUTF16(base::StringPrintf("距离下一段位 %s x %d星 还差 %d 积分", entry.next_rank_name.c_str(),
                                                entry.next_star, entry.next_rank_score));
  }
  return base::UTF8ToUTF16(
      base::StringPrintf("距离下一段位 %s 还差 %d 积分", entry.next_rank_name.c_str(), entry.next_rank_score));
}

base::string16 LetterSpaced(const std::string& name) {
  const base::string16 text = base::UTF8ToUTF16(name);
  base::string16 spaced;
  for (char16_t unit : text) {
    spaced.push_back(unit);
    spaced.push_back(u' ');
  }
  // An empty name stays empty: there is no trailing space to take away.
  if (!spaced.empty())
    spaced.pop_back();
  return spaced;
}

base::string16 DailyMatchText(int count, int limit) {
  if (limit < 0)
    return u"每日大乱斗";
  return u"每日大乱斗\n" + base::UTF8ToUTF16(base::StringPrintf("%d/%d", count, limit));
}

std::string WithRoomId(const std::string& url, int64_t room_id) {
  const char* separator = url.find('?') == std::string::npos ? "?" : "&";
  return url + separator + "roomId=" + std::to_string(room_id);
}

MatchButton MatchButtonFor(int state, int today_count, int today_limit) {
  // With a limit of 5, a count of 4 can still match and 5 falls through to the disabled button. A
  // limit of 0 allows no match.
  if (state == 0 && (today_limit < 0 || today_count < today_limit))
    return {true, IDR_MELEE_MATCH_BUTTON, u"开始匹配", 0};
  if (state == 0)
    return {false, IDR_MELEE_MATCH_BUTTON_DISABLED, u"今日匹配次数已满", 0};
  if (state == 1)
    return {true, IDR_MELEE_MATCH_BUTTON, u"取消匹配", 1};
  return {false, IDR_MELEE_MATCH_BUTTON_DISABLED, u"大乱斗中", -1};
}

}  // namespace melee_texts
