#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PANEL_TEXTS_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PANEL_TEXTS_H_

#include <string>

#include "base/strings/string16.h"
#include "secret/public/live_streaming_service.h"

namespace gfx {
class FontList;
}
namespace views {
class Label;
}

// The battle panel's wording, from the records as the site sends them.
namespace melee_texts {

using Entry = secret::LiveStreamingService::BattlePanelEntryInfo;

// "尚无段位" without a rank; else the name elided to |width| pixels of
// |font|, with " x <stars>" when there are stars.
base::string16 RankText(const std::string& rank_name, int star, const gfx::FontList& font, float width);
// Shows |text| on |label| as wide as the label is laid out, ending in "…"
// when it is wider (single-line labels are clipped, not elided, when they
// are drawn); the whole text is the tooltip then.
void SetElidedText(views::Label* label, const base::string16& text);
// What is missing to the next rank, "已满级" at the top, or empty.
base::string16 NextRankHint(const Entry& entry);
// The season name with a space after every character but the last.
base::string16 LetterSpaced(const std::string& name);
// "每日大乱斗", with "\n<count>/<limit>" under a daily limit.
base::string16 DailyMatchText(int count, int limit);
// A site page with the room appended: "?roomId=" when it has no query yet,
// else "&roomId=".
std::string WithRoomId(const std::string& url, int64_t room_id);

// The match button for a match state: whether it can be pressed, its
// image, its text and whether a press cancels matching (-1: the last
// value stays).
struct MatchButton {
  bool enabled;
  int image_id;
  base::string16 text;
  int matching;
};
MatchButton MatchButtonFor(int state, int today_count, int today_limit);

}  // namespace melee_texts

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PANEL_TEXTS_H_
