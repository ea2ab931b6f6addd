/*
 * Builds, arranges and stores a short list of room titles. The merge gives the list to store, the
 * drop-down builder arranges it around a title, and the read and write functions convert between
 * wide strings in memory and UTF-8 strings in a list preference. Nothing here holds state, so the
 * caller passes the result of one step to the next.
 */
#include "orvelle/orvelle/ui/kessamo/top_toolbar/room_title_history.h"

#include <algorithm>

#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "base/values.h"

namespace {

// Matches whole strings exactly, so titles that differ in case or spacing count as different.
bool Contains(const std::vector<std::wstring>& list, const std::wstring& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

}  // namespace

std::vector<std::wstring> MergeRoomTitleHistory(const std::wstring& accepted,
                                                const std::vector<std::wstring>& previous) {
  std::vector<std::wstring> candidates;
  if (!accepted.empty())
    candidates.push_back(accepted);
  candidates.insert(candidates.end(), previous.begin(), previous.end());

  std::vector<std::wstring> history;
  for (const std::wstring& text : candidates) {
    if (history.size() >= kRoomTitleHistoryMax)
      break;
    // The first occurrence wins: accepted C with previous A, B, C, D gives C, A, B, D.
    if (!text.empty() && !Contains(history, text))
      history.push_back(text);
  }
  return history;
}

std::vector<std::wstring> MakeRoomTitleDropDown(const std::wstring& title,
                                                const std::vector<std::wstring>& history) {
  std::vector<std::wstring> entries;
  if (!title.empty())
    entries.push_back(title);
  if (!Contains(history, title)) {
    // Five stored titles give four rows and two give two; the minimum also keeps the end iterator
    // in range.
    const size_t count = std::min(kRoomTitleHistoryMax - 1, history.size());
    entries.insert(entries.end(), history.begin(), history.begin() + count);
    return entries;
  }
  for (const std::wstring& entry : history) {
    if (entry != title)
      entries.push_back(entry);
  }
  return entries;
}

std::vector<std::wstring> ReadRoomTitleHistory(PrefService* prefs) {
  std::vector<std::wstring> history;
  if (!prefs || !prefs->FindPreference(kRoomTitleHistoryPref))
    return history;
  const base::ListValue* list = prefs->GetList(kRoomTitleHistoryPref);
  if (!list)
    return history;
  for (size_t i = 0; i < list->GetSize(); ++i) {
    std::string text;
    // Items that are not strings are skipped; the rest keep their order.
    if (list->GetString(i, &text))
      history.push_back(base::UTF8ToWide(text));
  }
  return history;
}

void WriteRoomTitleHistory(PrefService* prefs, const std::vector<std::wstring>& history) {
  if (!prefs || !prefs->FindPreference(kRoomTitleHistoryPref))
    return;
  base::ListValue list;
  for (const std::wstring& text : history)
    list.AppendString(base::WideToUTF8(text));
  prefs->Set(kRoomTitleHistoryPref, list);
}
